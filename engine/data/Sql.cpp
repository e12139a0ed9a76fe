/*
 * Runs SQL one statement at a time on an SQLite connection and turns every outcome into a result
 * value. exec checks the handle and the text length, lets run prepare, bind and step the
 * statement, then records the code and message that lastCode and lastError report. checkIntegrity
 * is itself an exec call, so it overwrites that record too. openStore ties the pieces together:
 * open, check, and on damage close, rename the file and open once more.
 */
#include "engine/data/Sql.h"

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <system_error>
#include <utility>

#include "engine/core/Device.h"
#include "engine/core/Log.h"

namespace engine::sql {
namespace {

// A prepared statement that is finalized whatever path leaves the scope.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  // sqlite3_finalize does nothing with null, so a return after a failed prepare needs no special
  // case.
  ~Statement() { sqlite3_finalize(stmt); }
};

// tail is where SQLite stopped reading, just past the first statement. A trailing SQL comment
// counts as more text: for "SELECT 1; -- x" the scan passes the space, meets '-' and returns
// false.
bool onlySpaceOrSemicolons(const char* tail, const char* end) {
  for (; tail < end; ++tail) {
    // The cast matters because isspace is undefined for negative values, which a plain char of a
    // non-ASCII byte can have.
    if (*tail != ';' && !std::isspace(static_cast<unsigned char>(*tail))) return false;
  }
  return true;
}

// Copies the message out at once, because SQLite's text belongs to the connection and the next
// call on it may replace it. Without a connection the generic text of the code is used.
Result failure(sqlite3* db, int code) {
  Result r;
  r.code = code;
  r.error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  if (r.error.empty()) r.error = sqlite3_errstr(code);
  return r;
}

int bindOne(sqlite3_stmt* stmt, int index, const Param& p) {
  return std::visit(
      [&](const auto& v) -> int {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          return sqlite3_bind_null(stmt, index);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return sqlite3_bind_int64(stmt, index, v);
        } else if constexpr (std::is_same_v<T, double>) {
          return sqlite3_bind_double(stmt, index, v);
        } else {
          // The length is passed as an int; a larger size could turn negative, which SQLite takes
          // as "read up to the first NUL".
          if (v.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
          // SQLITE_TRANSIENT makes SQLite copy the bytes, so the statement never depends on the
          // parameter's lifetime. The explicit length keeps any NUL inside the text.
          return sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
      },
      p);
}

Cell readCell(sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_BLOB: {
      // A zero-length blob comes back as a null pointer and becomes an empty string, distinct from
      // the nullopt of SQL NULL.
      const void* p = sqlite3_column_blob(stmt, col);
      int n = sqlite3_column_bytes(stmt, col);
      return std::string(static_cast<const char*>(p), p ? static_cast<std::size_t>(n) : 0);
    }
    default: {
      // Fetch the text before its length: this call may convert a number to text, and the byte
      // count must be that of the converted form.
      const unsigned char* p = sqlite3_column_text(stmt, col);
      int n = sqlite3_column_bytes(stmt, col);
      return std::string(reinterpret_cast<const char*>(p), p ? static_cast<std::size_t>(n) : 0);
    }
  }
}

}  // namespace

Database::~Database() { close(); }

// The source is left with a null handle, so its destructor closes nothing and the connection keeps
// a single owner.
Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      lastCode_(other.lastCode_),
      lastError_(std::move(other.lastError_)) {}

Database& Database::operator=(Database&& other) noexcept {
  // Without this test a self-move would close the very handle it is meant to keep.
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    lastCode_ = other.lastCode_;
    lastError_ = std::move(other.lastError_);
  }
  return *this;
}

Database Database::open(const std::filesystem::path& file, OpenMode mode, int busyTimeoutMs) {
  int flags = SQLITE_OPEN_EXRESCODE;
  switch (mode) {
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  if (rc != SQLITE_OK) {
    Database failed;
    failed.lastCode_ = rc;
    // The message lives in the handle, so it is copied before the handle is closed.
    failed.lastError_ = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    sqlite3_close_v2(raw);  // a handle is returned even on failure and must be released
    return failed;
  }
  sqlite3_extended_result_codes(raw, 1);
  // Zero or less turns waiting off, so a locked file fails at once with a busy code.
  sqlite3_busy_timeout(raw, busyTimeoutMs > 0 ? busyTimeoutMs : 0);
  return Database(raw);
}

// Writes to problem only when the answer is not sound; a null problem is allowed.
Database::Integrity Database::checkIntegrity(std::string* problem) {
  Result r = exec("PRAGMA quick_check");
  if (!r.ok()) {
    if (problem) *problem = r.error;
    // SQLite reads the file lazily, so a file that is no database can open well and fail only
    // here. The primary code is compared because extended ones carry detail in higher bits: 267 &
    // 0xff is 11, still SQLITE_CORRUPT.
    return r.primaryCode() == SQLITE_CORRUPT || r.primaryCode() == SQLITE_NOTADB ? Integrity::damaged
                                                                                   : Integrity::unknown;
  }
  // A sound file gives exactly one row holding "ok"; otherwise the rows describe faults, and only
  // the first is passed on.
  if (r.rows.size() == 1 && r.rows[0].size() == 1 && r.rows[0][0] == "ok") return Integrity::sound;
  if (problem) *problem = r.rows.empty() || r.rows[0].empty() || !r.rows[0][0] ? "damaged" : *r.rows[0][0];
  return Integrity::damaged;
}

Result Database::exec(std::string_view statement, const std::vector<Param>& params) {
  Result r;
  if (!db_) {
    r.code = SQLITE_MISUSE;
    r.error = "database is not open";
  } else if (statement.size() > static_cast<std::size_t>(INT_MAX)) {
    r.code = SQLITE_TOOBIG;
    r.error = sqlite3_errstr(SQLITE_TOOBIG);
  } else {
    r = run(statement, params);
  }
  // Recorded for refused calls as well, and a success clears the message of an earlier failure.
  lastCode_ = r.code;
  lastError_ = r.error;
  return r;
}

// Relies on exec having checked that the connection is open and the text length fits an int.
Result Database::run(std::string_view statement, const std::vector<Param>& params) {
  Statement s;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, statement.data(), static_cast<int>(statement.size()), &s.stmt, &tail);
  if (rc != SQLITE_OK) return failure(db_, rc);
  // Text of only white space or SQL comments prepares without error but yields no statement.
  if (!s.stmt) return Result{SQLITE_MISUSE, "empty statement", {}, 0};
  if (!onlySpaceOrSemicolons(tail, statement.data() + statement.size())) {
    return Result{SQLITE_MISUSE, "more than one statement", {}, 0};
  }
  // SQLite would read an unbound parameter as NULL, so a mismatch is refused before anything runs.
  // The count is the highest parameter number: a statement using ?1 twice needs one value.
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(s.stmt)) {
    return Result{SQLITE_RANGE, "parameter count does not match the statement", {}, 0};
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers parameters from 1, so params[0] goes to ?1.
    rc = bindOne(s.stmt, static_cast<int>(i) + 1, params[i]);
    if (rc != SQLITE_OK) return failure(db_, rc);
  }
  Result r;
  const int columns = sqlite3_column_count(s.stmt);
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    Row row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(readCell(s.stmt, c));
    r.rows.push_back(std::move(row));
  }
  // A failure partway drops the rows gathered so far, so callers never get a partial set.
  if (rc != SQLITE_DONE) return failure(db_, rc);
  r.changes = sqlite3_changes(db_);
  return r;
}

void Database::close() {
  if (!db_) return;
  // Every statement is finalized inside exec, so a plain close releases the file at once.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

namespace {

// Beyond this many kept copies something is wrong with the directory itself; stop making more.
constexpr int kMaxCorruptCopies = 100;

// Takes the first free number from 1 up; true means the original path is free for a new file. The
// caller must have closed the database first.
bool moveAside(const std::filesystem::path& file, const std::string& problem) {
  std::error_code ec;
  for (int n = 1; n <= kMaxCorruptCopies; ++n) {
    std::filesystem::path dest = file;
    dest += ".corrupt-" + std::to_string(n);
    if (std::filesystem::exists(dest, ec) || ec) continue;
    std::filesystem::rename(file, dest, ec);
    if (ec) {
      log::error("store %s is damaged (%s) and cannot be moved aside: %s", file.c_str(), problem.c_str(),
                 ec.message().c_str());
      return false;
    }
    // Side files left behind would be found by the fresh store under the old name. Adding the
    // suffix after the number keeps them paired with the copy: "a.db.corrupt-1" goes with
    // "a.db.corrupt-1-wal", the name SQLite looks for.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      std::filesystem::path side = file;
      side += suffix;
      if (!std::filesystem::exists(side, ec)) continue;
      std::filesystem::path sideDest = dest;
      sideDest += suffix;
      std::filesystem::rename(side, sideDest, ec);
    }
    log::error("store %s was damaged (%s); kept it as %s and started a fresh one", file.c_str(), problem.c_str(),
               dest.c_str());
    return true;
  }
  log::error("store %s is damaged (%s); too many damaged copies kept already, so it stays as it is", file.c_str(),
             problem.c_str());
  return false;
}

}  // namespace

Database openStore(const std::filesystem::path& file, int busyTimeoutMs) {
  // The second pass exists only to open the fresh file after a move; damage found again ends the
  // attempt.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (file.has_parent_path() && !ensurePrivateDirectory(file.parent_path())) {
      log::error("store %s: cannot make its directory", file.c_str());
      return {};
    }
    Database db = Database::open(file, OpenMode::Create, busyTimeoutMs);
    if (!db.isOpen()) {
      log::error("store %s: cannot open: %s", file.c_str(), db.lastError().c_str());
      return {};
    }
    std::string problem;
    // An unknown result still returns the connection, so a store that is merely locked is not
    // moved away.
    if (db.checkIntegrity(&problem) != Database::Integrity::damaged) return db;
    db.close();
    if (attempt > 0 || !moveAside(file, problem)) return {};
  }
  return {};
}

}  // namespace engine::sql
