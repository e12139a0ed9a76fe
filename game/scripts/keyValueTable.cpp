#include "scripts/keyValueTable.h"

#include <string>
#include <vector>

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

// Opens the store (a damaged file is moved aside there) and makes sure the table exists.
Database openTable(const std::filesystem::path& file, int busyTimeoutMs) {
  Database db = engine::sql::openStore(file, busyTimeoutMs);
  if (!db.isOpen()) return {};
  if (Result r = db.exec(kCreate); !r.ok()) {
    engine::log::print("store %s: cannot prepare the table: %s", file.c_str(), r.error.c_str());
    return {};
  }
  return db;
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
