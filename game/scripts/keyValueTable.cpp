#include "scripts/keyValueTable.h"

#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/data/Sql.h"

namespace scripts {
namespace {

using engine::sql::Database;
using engine::sql::Param;
using engine::sql::Result;

constexpr std::string_view kCreate = "CREATE TABLE IF NOT EXISTS json (name TEXT PRIMARY KEY, data TEXT)";
constexpr std::string_view kSelect = "SELECT data FROM json WHERE name = ?1";
constexpr std::string_view kReplace = "INSERT OR REPLACE INTO json (name, data) VALUES (?1, ?2)";
constexpr std::string_view kDelete = "DELETE FROM json WHERE name = ?1";

// Beyond this many kept copies something is wrong with the directory itself; stop making more.
constexpr int kMaxCorruptCopies = 100;

bool fileIsUnusable(int primaryCode) {
  return primaryCode == engine::sql::kNotADatabase || primaryCode == engine::sql::kCorrupt;
}

// A file that is not a database (or whose schema is damaged) would make every later call fail. It is the
// player's data all the same, so it is never deleted: it moves aside, with its journal, as
// <file>.corrupt-N, and a fresh store starts in its place.
bool moveAside(const std::filesystem::path& file) {
  std::error_code ec;
  for (int n = 1; n <= kMaxCorruptCopies; ++n) {
    std::filesystem::path dest = file;
    dest += ".corrupt-" + std::to_string(n);
    if (std::filesystem::exists(dest, ec) || ec) continue;
    std::filesystem::rename(file, dest, ec);
    if (ec) {
      engine::log::print("store %s: cannot move the damaged file aside: %s", file.c_str(), ec.message().c_str());
      return false;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      std::filesystem::path side = file;
      side += suffix;
      if (!std::filesystem::exists(side, ec)) continue;
      std::filesystem::path sideDest = dest;
      sideDest += suffix;
      std::filesystem::rename(side, sideDest, ec);
    }
    engine::log::print("store %s was not a readable database; kept it as %s and started a fresh one",
                       file.c_str(), dest.c_str());
    return true;
  }
  engine::log::print("store %s: too many damaged copies kept already; leaving the file as it is", file.c_str());
  return false;
}

// Opens the file and makes sure the table exists. On a damaged file, moves it aside once and tries again.
Database openTable(const std::filesystem::path& file, int busyTimeoutMs) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (file.has_parent_path() && !engine::ensurePrivateDirectory(file.parent_path())) {
      engine::log::print("store %s: cannot make its directory", file.c_str());
      return {};
    }
    Database db = Database::open(file, engine::sql::OpenMode::Create, busyTimeoutMs);
    if (!db.isOpen()) {
      engine::log::print("store %s: cannot open: %s", file.c_str(), db.lastError().c_str());
      return {};
    }
    Result r = db.exec(kCreate);
    if (r.ok()) return db;
    db.close();
    if (attempt == 0 && fileIsUnusable(r.primaryCode()) && moveAside(file)) continue;
    engine::log::print("store %s: cannot prepare the table: %s", file.c_str(), r.error.c_str());
    return {};
  }
  return {};
}

// Runs one statement on the table and closes the file before returning.
std::optional<Result> runOnce(const std::filesystem::path& file, int busyTimeoutMs, std::string_view statement,
                              const std::vector<Param>& params) {
  Database db = openTable(file, busyTimeoutMs);
  if (!db.isOpen()) return std::nullopt;
  Result r = db.exec(statement, params);
  db.close();
  if (!r.ok()) {
    engine::log::print("store %s: statement failed: %s", file.c_str(), r.error.c_str());
    return std::nullopt;
  }
  return r;
}

}  // namespace

std::optional<std::string> KeyValueTable::get(std::string_view name) const {
  auto r = runOnce(file_, busyTimeoutMs_, kSelect, {std::string(name)});
  if (!r || r->rows.empty() || r->rows.front().empty()) return std::nullopt;
  return r->rows.front().front();
}

bool KeyValueTable::put(std::string_view name, std::string_view data) const {
  return runOnce(file_, busyTimeoutMs_, kReplace, {std::string(name), std::string(data)}).has_value();
}

bool KeyValueTable::erase(std::string_view name) const {
  return runOnce(file_, busyTimeoutMs_, kDelete, {std::string(name)}).has_value();
}

}  // namespace scripts
