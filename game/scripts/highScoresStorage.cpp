#include "scripts/highScoresStorage.h"

#include <filesystem>
#include <utility>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Sql.h"
#include "scripts/jsonValues.h"
#include "scripts/localStorage.h"
#include "scripts/parse.h"
#include "scripts/storeFile.h"
#include "scripts/wholeNumber.h"

namespace scripts::highScoresStorage {
namespace {

using engine::sql::Database;
using engine::sql::Param;
using engine::sql::Result;
using nlohmann::json;

std::filesystem::path databaseFile() {
  return engine::current().device().documentsDirectory / "highScoresStorage.db";
}

// Column lists are made from our own constants only; every value goes in as a bound parameter.
std::string joined(auto columns, std::string_view separator = ", ") {
  std::string out;
  for (std::string_view c : columns) {
    if (!out.empty()) out += separator;
    out += c;
  }
  return out;
}

std::vector<std::string_view> allColumns() {
  std::vector<std::string_view> all;
  for (std::string_view c : Keys.baseColumns()) all.push_back(c);
  for (std::string_view c : Keys.loadoutColumns()) all.push_back(c);
  return all;
}

// Every column but rank, the order of the upload rows.
std::vector<std::string_view> uploadColumns() {
  std::vector<std::string_view> cols;
  for (std::string_view c : allColumns()) {
    if (c != Keys.rank) cols.push_back(c);
  }
  return cols;
}

std::string placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 1; i <= n; ++i) out += (i > 1 ? ", ?" : "?") + std::to_string(i);
  return out;
}

const std::string& insertStatement() {
  static const std::string s = "INSERT OR REPLACE INTO json (" + joined(allColumns()) + ") VALUES (" +
                               placeholders(allColumns().size()) + ")";
  return s;
}

// Creates the table when missing and adds the loadout columns that a file from before them lacks, in
// their order; runs when the file is opened (also anew when it was replaced behind our back). The index
// keeps the question "is anything pending?" from reading the whole table on every upload reply.
Result makeSchema(Database& db) {
  const std::string create = "CREATE TABLE IF NOT EXISTS json (" + joined(Keys.baseColumns()) + ", PRIMARY KEY (" +
                             std::string(Keys.userid) + ", " + std::string(Keys.localid) + "))";
  if (Result r = db.exec(create); !r.ok()) {
    engine::log::print("highScoresStorage: cannot make the table: %s", r.error.c_str());
    return r;
  }
  Result info = db.exec("PRAGMA table_info(json)");
  if (!info.ok()) return info;
  auto has = [&info](std::string_view column) {
    for (const auto& row : info.rows) {
      if (row.size() > 1 && row[1] && *row[1] == column) return true;
    }
    return false;
  };
  for (std::string_view column : Keys.loadoutColumns()) {
    if (has(column)) continue;
    if (Result r = db.exec("ALTER TABLE json ADD COLUMN " + std::string(column)); !r.ok()) {
      engine::log::print("highScoresStorage: cannot add a column: %s", r.error.c_str());
      return r;
    }
  }
  return db.exec("CREATE INDEX IF NOT EXISTS pending ON json (" + std::string(Keys.uploaded) + ") WHERE " +
                 std::string(Keys.uploaded) + " = 0");
}

// In one transaction: on a new file each step would otherwise write and sync a journal of its own.
Result ensureSchema(Database& db) {
  if (Result r = db.exec("BEGIN"); !r.ok()) return r;
  Result r = makeSchema(db);
  if (r.ok()) {
    Result commit = db.exec("COMMIT");
    if (commit.ok()) return r;
    r = std::move(commit);
  }
  db.exec("ROLLBACK");
  return r;
}

std::optional<Result> runOnce(std::string_view statement, const std::vector<Param>& params) {
  return storeFile::run(databaseFile(), ensureSchema, statement, params, "highScoresStorage");
}

std::vector<HighScoreRow> selectRows(const std::vector<std::string_view>& columns, std::string_view where,
                                     const std::vector<Param>& params) {
  auto r = runOnce("SELECT " + joined(columns) + " FROM json " + std::string(where), params);
  std::vector<HighScoreRow> rows;
  if (!r) return rows;
  for (const auto& cells : r->rows) {
    HighScoreRow row;
    for (std::size_t i = 0; i < columns.size() && i < cells.size(); ++i) row[std::string(columns[i])] = cells[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

// A stored counter of the local store; absent or not a whole number counts as 0.
std::int64_t storedCount(std::string_view key) {
  return countOf(localStorage::read(key));
}

std::int64_t raise(std::string_view key) {
  const std::int64_t next = storedCount(key) + 1;
  localStorage::write(key, next);
  return next;
}

}  // namespace

std::string field(const HighScoreRow& row, std::string_view column) {
  auto it = row.find(column);
  if (it == row.end() || !it->second) return "";
  return *it->second;
}

void load() {
  storeFile::withConnection(databaseFile(), ensureSchema, [](Database&) { return true; });
}

void writeHighScore(const OwnRun& run) {
  const std::int64_t localId = raise(localStorage::Keys.uploadedLocalID);
  raise(localStorage::Keys.gamesSinceRated);
  raise(localStorage::Keys.gamesSinceAd);
  using std::to_string;
  runOnce(insertStatement(),
          {run.objectId, run.userId, run.username, to_string(run.score), to_string(run.level), std::int64_t{0}, localId,
           run.gold, std::string(), run.rangedType, to_string(run.rangedDelta), run.meleeType,
           to_string(run.meleeDelta), run.yangType, to_string(run.yangDelta), run.yingType, to_string(run.yingDelta),
           run.armourType, to_string(run.armourDelta)});
  noteLocalChange();
}

bool anyHighScorePending() {
  auto r = runOnce("SELECT 1 FROM json WHERE " + std::string(Keys.uploaded) + " = 0 LIMIT 1", {});
  return r && !r->rows.empty();
}

std::vector<HighScoreRow> readHighScoresForUpload() {
  return selectRows(uploadColumns(), "WHERE " + std::string(Keys.uploaded) + " = 0 ORDER BY rowid", {});
}

void setHighScoreUploaded(std::string_view objectId, std::int64_t localid) {
  runOnce("UPDATE json SET " + std::string(Keys.id) + " = ?1, " + std::string(Keys.uploaded) + " = 1 WHERE " +
              std::string(Keys.localid) + " = ?2",
          {std::string(objectId), localid});
}

std::vector<HighScoreRow> readHighScoresForLevel(int level) {
  const std::string rank(Keys.rank);
  return selectRows(allColumns(),
                    "WHERE " + std::string(Keys.level) + " = ?1 AND " + rank + " != '' ORDER BY CAST(" + rank +
                        " AS INTEGER) ASC LIMIT 10",
                    {std::to_string(level)});
}

std::vector<HighScoreRow> readMyBestHighScoresForLevel(int level) {
  auto me = localStorage::read(localStorage::Keys.id);
  if (!me || !me->is_string()) return {};
  return selectRows(allColumns(),
                    "WHERE " + std::string(Keys.level) + " = ?1 AND " + std::string(Keys.userid) +
                        " = ?2 ORDER BY CAST(" + std::string(Keys.score) + " AS INTEGER) DESC LIMIT 1",
                    {std::to_string(level), me->get<std::string>()});
}

namespace {

// One downloaded leaderboard row at its place in the download (1, 2, ...).
std::vector<Param> remoteRowParams(const json& remote, std::size_t place) {
  auto member = [&remote](const char* name) -> std::string {
    auto it = remote.find(name);
    return it == remote.end() ? std::string() : textOf(*it);
  };
  // A number as the backend should send it; a text of digits is still read as that number.
  auto gold = wholeNumber(remote.value("gold", json()));
  if (!gold) gold = wholeNumberIn(member("gold"));
  const std::string rank = remote.contains("rank") && !remote["rank"].is_null() ? member("rank") : "100+";
  const std::string zero = "0";
  std::string localId = "-";  // appended, not "-" + text: GCC 12 at -O3 misreads that as an overlapping copy
  localId += std::to_string(place);
  return {member("id"),         member("userid"),    member("user"),      member("score"),
          member("level"),      std::int64_t{1},     localId,             gold.value_or(0),
          rank,                 member("rangedType"), zero,              member("meleeType"),
          zero,                 member("yangType"),  zero,                member("yingType"),
          zero,                 member("armourType"), zero};
}

// Replaces every confirmed row with the downloaded ones, all or nothing.
bool replaceLeaderboards(const json& rows) {
  const auto file = databaseFile();
  return storeFile::withConnection(file, ensureSchema, [&](Database& db) {
    if (!db.exec("BEGIN").ok()) return false;
    bool ok = db.exec("DELETE FROM json WHERE " + std::string(Keys.uploaded) + " = 1").ok();
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
      if (!rows[i].is_object()) continue;
      ok = db.exec(insertStatement(), remoteRowParams(rows[i], i + 1)).ok();
    }
    if (ok) ok = db.exec("COMMIT").ok();
    if (!ok) {
      engine::log::print("highScoresStorage: the leaderboards were not replaced: %s", db.lastError().c_str());
      // A kept connection must not stay inside the failed transaction.
      if (!db.exec("ROLLBACK").ok()) storeFile::forget(file);
    }
    return ok;
  });
}

}  // namespace

void downloadHighScores(SyncCallback callback) {
  parse::callCloudCode("downloadHighScores3", parse::noInput(),
                       [callback = std::move(callback)](const parse::NetworkEvent& event) {
                         const parse::Reply reply = parse::decode(event);
                         if (!reply.succeeded() || !reply.result.is_array()) return;
                         if (!replaceLeaderboards(reply.result)) return;
                         if (callback) callback();
                       });
}

}  // namespace scripts::highScoresStorage
