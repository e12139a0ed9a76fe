#pragma once
// A small RAII connection to an SQLite file. Every statement takes its values as bound parameters only, so no
// SQL text is ever built from data. Nothing here throws: failures come back as results.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine::sql {

enum class OpenMode {
  ReadOnly,
  ReadWrite,  // the file must exist
  Create,     // read-write, made when missing
};

// A bound parameter: null, an integer, a real or a text.
using Param = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// A column of a result row as text; SQL NULL is nullopt. Numbers come back in SQLite's text form.
using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;

struct Result {
  int code = 0;        // SQLite's (extended) result code; 0 is success
  std::string error;   // empty on success
  std::vector<Row> rows;
  int changes = 0;     // rows inserted, updated or deleted by the statement

  bool ok() const { return code == 0; }
  // SQLite's primary code, the low byte of the extended one.
  int primaryCode() const { return code & 0xff; }
};

// The primary codes callers branch on, without pulling in sqlite3.h.
inline constexpr int kBusy = 5;
inline constexpr int kCorrupt = 11;
inline constexpr int kCantOpen = 14;
inline constexpr int kNotADatabase = 26;

class Database {
 public:
  Database() = default;
  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens the file. The busy timeout lets a write wait that long for another connection's lock instead of
  // failing at once. Check isOpen() / lastError() on the result.
  static Database open(const std::filesystem::path& file, OpenMode mode, int busyTimeoutMs = 2000);

  bool isOpen() const { return db_ != nullptr; }
  int lastCode() const { return lastCode_; }
  const std::string& lastError() const { return lastError_; }

  // Prepares exactly one statement (anything after it but white space or a ';' is refused), binds the
  // parameters to ?1, ?2, ... in order, steps it to the end and collects its rows.
  Result exec(std::string_view statement, const std::vector<Param>& params = {});

  // SQLite's own check of every page and index (PRAGMA quick_check). Damaged: the check found a fault or
  // the file is no database; a check that could not run (a lock held too long, an I/O error) is not damage.
  enum class Integrity { sound, damaged, unknown };
  Integrity checkIntegrity(std::string* problem = nullptr);

  // Closes the file; safe to call twice. The destructor calls it.
  void close();

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  Result run(std::string_view statement, const std::vector<Param>& params);
  sqlite3* db_ = nullptr;
  int lastCode_ = 0;
  std::string lastError_;
};

// Opens one of the app's own stores read-write, making the file and its directory when missing. A file that
// is no database or fails the integrity check would make every later call on it fail; it is the player's
// data all the same, so it is never deleted: it moves aside, with its journal, as <file>.corrupt-N (said on
// stderr), and a fresh store starts in its place. Not open when no usable file can be had.
Database openStore(const std::filesystem::path& file, int busyTimeoutMs = 2000);

}  // namespace engine::sql
