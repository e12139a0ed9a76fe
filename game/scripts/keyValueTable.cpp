/*
 * Runs one fixed SQL statement per call against a store file. get, put and erase hand their
 * statement to runOnce, which passes it to storeFile::run together with prepareTable, the step
 * that makes the table. An empty result from there means failure, which put and erase turn into
 * false.
 */
#include "scripts/keyValueTable.h"

#include <string>
#include <vector>

#include "engine/data/Sql.h"
#include "scripts/storeFile.h"

namespace scripts {
namespace {

using engine::sql::Database;
using engine::sql::Param;
using engine::sql::Result;

constexpr std::string_view kCreate = "CREATE TABLE IF NOT EXISTS json (name TEXT PRIMARY KEY, data TEXT)";
constexpr std::string_view kSelect = "SELECT data FROM json WHERE name = ?1";
// This overwrites instead of adding a second row because name is the primary key.
constexpr std::string_view kReplace = "INSERT OR REPLACE INTO json (name, data) VALUES (?1, ?2)";
constexpr std::string_view kDelete = "DELETE FROM json WHERE name = ?1";

Result prepareTable(Database& db) { return db.exec(kCreate); }

std::optional<Result> runOnce(const std::filesystem::path& file, int busyTimeoutMs, std::string_view statement,
                              const std::vector<Param>& params) {
  return storeFile::run(file, prepareTable, statement, params, "store " + file.string(), busyTimeoutMs);
}

}  // namespace

std::optional<std::string> KeyValueTable::get(std::string_view name) const {
  auto r = runOnce(file_, busyTimeoutMs_, kSelect, {std::string(name)});
  // A failed run and a missing row both end here, so a caller cannot tell them apart.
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
