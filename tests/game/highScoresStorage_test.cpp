/*
 * Exercises the score store through its functions and checks the SQLite file behind it over
 * separate connections, so both the answers and the stored cells are fixed. A run is written as
 * pending with the next positive local id, and confirming that id marks it uploaded. A successful
 * download then replaces uploaded rows and keeps pending ones. Backend replies are scripted and
 * take effect only on delivery, so a test sets the reply, makes the request and then delivers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Sql.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"
#include "sync_rig.h"

namespace hs = scripts::highScoresStorage;
namespace ls = scripts::localStorage;
using engine::sql::Database;
using engine::sql::OpenMode;
using nlohmann::json;

namespace {

class HighScores : public qvtest::SyncRig {
 protected:
  std::filesystem::path file() const { return dir_.path() / "highScoresStorage.db"; }

  // Raw cells straight from the file, with a connection of the test's own.
  std::vector<engine::sql::Row> raw(const std::string& select) const {
    // A new read-only connection for each query sees what has reached the file, not what the store
    // may hold in memory.
    Database d = Database::open(file(), OpenMode::ReadOnly);
    auto r = d.exec(select);
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns rows.
    EXPECT_TRUE(r.ok()) << r.error;
    return r.rows;
  }
  std::vector<std::string> columns() const {
    std::vector<std::string> names;
    // In the rows of table_info, cell 1 is the column name.
    for (const auto& row : raw("PRAGMA table_info(json)")) names.push_back(*row[1]);
    return names;
  }
  // A leaderboard row as the backend sends it.
  static json remote(const std::string& user, int level, int score, std::optional<std::string> rank) {
    json r = {{"id", "obj-" + user + std::to_string(score)}, {"userid", user}, {"user", user},
              {"score", score}, {"level", level}, {"gold", 3}};
    // Without a rank the key is left out altogether, not sent as null, which is the case the store
    // must fill in.
    if (rank) r["rank"] = *rank;
    return r;
  }
  // The reply is set before the request, and the rows are stored only once deliver() runs. With
  // calls given, it counts how often the completion callback ran.
  void download(const json& rows, int* calls = nullptr) {
    answer("downloadHighScores3", json{{"result", rows}}.dump());
    hs::downloadHighScores([calls] {
      if (calls) ++*calls;
    });
    deliver();
  }
  static std::vector<std::string> fieldOf(const std::vector<hs::HighScoreRow>& rows, std::string_view column) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(hs::field(r, column));
    return out;
  }
};

TEST_F(HighScores, AnOldFileGainsTheLoadoutColumnsInOrderAndKeepsItsRows) {
  // The old file must exist before load(), which then finds the table and adds the columns it
  // lacks.
  oldScoreFile("Me", "700", 2, 4, 9);
  hs::load();
  const std::vector<std::string> expected = {"objectId",    "userId",     "username",  "score",      "level",
                                             "uploaded",    "localid",    "gold",      "rank",       "rangedType",
                                             "rangedDelta", "meleeType",  "meleeDelta", "yangType",  "yangDelta",
                                             "yingType",    "yingDelta",  "armourType", "armourDelta"};
  EXPECT_EQ(columns(), expected);
  hs::load();  // a second load finds nothing to add
  EXPECT_EQ(columns(), expected);

  auto pending = hs::readHighScoresForUpload();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(hs::field(pending[0], hs::Keys.score), "700");
  EXPECT_EQ(hs::field(pending[0], hs::Keys.localid), "4");
  EXPECT_FALSE(pending[0].at("rangedType").has_value()) << "a row from before the columns holds nothing there";
  // The two cases differ: rangedType is a key without a value because the cell is NULL, while rank
  // is not part of an upload row at all.
  EXPECT_FALSE(pending[0].contains("rank"));
}

TEST_F(HighScores, RunsTakeTheNextLocalIdsAndRaiseTheCountersAsPending) {
  // The counter holds the last id given out, so three runs from 5 get 6, 7 and 8 and leave it at
  // 8.
  ls::write(ls::Keys.uploadedLocalID, 5);
  ls::write(ls::Keys.gamesSinceAd, 2);
  ownRun(1, 900, 4);
  ownRun(1, 1000);
  ownRun(2, 80);
  EXPECT_EQ(ls::read(ls::Keys.uploadedLocalID), json(8));
  EXPECT_EQ(ls::read(ls::Keys.gamesSinceRated), json(3)) << "absent counts as 0";
  // The stored 2 plus three runs.
  EXPECT_EQ(ls::read(ls::Keys.gamesSinceAd), json(5));

  const auto pending = hs::readHighScoresForUpload();
  EXPECT_EQ(fieldOf(pending, hs::Keys.localid), (std::vector<std::string>{"6", "7", "8"}));
  EXPECT_EQ(fieldOf(pending, hs::Keys.uploaded), (std::vector<std::string>{"0", "0", "0"}));
  // Numbers the table names are stored as numbers, everything else as text.
  const auto types = raw("SELECT typeof(score), typeof(level), typeof(uploaded), typeof(localid), typeof(gold), "
                         "typeof(rank), typeof(rangedDelta), typeof(userId) FROM json WHERE localid = 6");
  ASSERT_EQ(types.size(), 1u);
  // Score and level are text here, so any ordering by them has to convert to a number first.
  const std::vector<std::string> expected = {"text", "text", "integer", "integer", "integer", "text", "text", "text"};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(*types[0][i], expected[i]) << "column " << i;

  // 900 beats 1000 as text, not as a number; own pending runs count.
  auto best = hs::readMyBestHighScoresForLevel(1);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(hs::field(best[0], hs::Keys.score), "1000");
  EXPECT_TRUE(hs::readHighScoresForLevel(1).empty()) << "own runs have no rank";
}

TEST_F(HighScores, ConfirmingMarksOnlyTheRowOfThatLocalId) {
  ownRun(1, 10);
  ownRun(1, 20);
  // The two runs have local ids 1 and 2, so this confirms the second and must leave the first
  // pending.
  hs::setHighScoreUploaded("server-2", 2);
  hs::setHighScoreUploaded("server-9", 9);  // names no row
  const auto pending = hs::readHighScoresForUpload();
  EXPECT_EQ(fieldOf(pending, hs::Keys.localid), (std::vector<std::string>{"1"}));
  const auto done = raw("SELECT objectId, uploaded FROM json WHERE localid = 2");
  ASSERT_EQ(done.size(), 1u);
  // Confirming stores the server's id together with the uploaded flag.
  EXPECT_EQ(*done[0][0], "server-2");
  EXPECT_EQ(*done[0][1], "1");
}

TEST_F(HighScores, WhetherAnythingIsPendingFollowsRunsConfirmationsDownloadsAndOtherWriters) {
  EXPECT_FALSE(hs::anyHighScorePending());
  ownRun(1, 10);
  ownRun(1, 20);
  EXPECT_TRUE(hs::anyHighScorePending());
  hs::setHighScoreUploaded("server-1", 1);
  EXPECT_TRUE(hs::anyHighScorePending());
  hs::setHighScoreUploaded("server-2", 2);
  EXPECT_FALSE(hs::anyHighScorePending());
  {
    // Another writer of the same file (a second app on the same documents, say) is seen at once.
    Database d = Database::open(file(), OpenMode::ReadWrite);
    // The flag is changed behind the store's back. An answer remembered from the last confirmation
    // would still say that nothing is pending.
    ASSERT_TRUE(d.exec("UPDATE json SET uploaded = 0 WHERE localid = 1").ok());
  }
  EXPECT_TRUE(hs::anyHighScorePending());
  EXPECT_EQ(fieldOf(hs::readHighScoresForUpload(), hs::Keys.localid), (std::vector<std::string>{"1"}));
  // Confirmed again so that no own run is pending and the check after the download depends on the
  // downloaded row alone.
  hs::setHighScoreUploaded("server-1", 1);
  download(json::array({remote("Other", 1, 500, "1")}));
  EXPECT_FALSE(hs::anyHighScorePending()) << "downloaded rows are never pending";
  // The answer comes from an index, not from reading the rows.
  const auto plan = raw("EXPLAIN QUERY PLAN SELECT 1 FROM json WHERE uploaded = 0 LIMIT 1");
  ASSERT_FALSE(plan.empty());
  // The last cell of a plan row is its description. The text searched for matches both a plain and
  // a covering use of the index.
  EXPECT_NE(plan[0].back()->find("INDEX pending"), std::string::npos) << *plan[0].back();
}

TEST_F(HighScores, ADownloadReplacesConfirmedRowsAndKeepsPendingOnes) {
  ownRun(1, 500);  // confirmed below, so the download removes it
  ownRun(1, 600);  // stays pending
  hs::setHighScoreUploaded("s1", 1);

  json rows = json::array();
  // 149 rows with ranks 1 to 149 and falling scores, u1 having 99999. The player's own row follows
  // as number 150.
  for (int i = 1; i <= 149; ++i) rows.push_back(remote("u" + std::to_string(i), 1, 100000 - i, std::to_string(i)));
  json mine = remote(kMe, 1, 550, std::nullopt);  // delivered without rank or loadout
  rows.push_back(mine);
  rows[0]["rangedType"] = "shuriken";
  rows[1]["gold"] = "12";  // a count sent as text is still read as the number
  int calls = 0;
  download(rows, &calls);
  EXPECT_EQ(calls, 1);

  // 150 downloaded rows and the one pending run; the confirmed run is no longer counted.
  EXPECT_EQ(*raw("SELECT COUNT(*) FROM json")[0][0], "151");
  const auto localIds = raw("SELECT localid, typeof(localid) FROM json WHERE uploaded = 1 ORDER BY rowid");
  // Downloaded rows are numbered -1, -2 and so on in the order received, so they cannot collide
  // with the positive ids of own runs.
  EXPECT_EQ(*localIds.front()[0], "-1");
  EXPECT_EQ(*localIds.back()[0], "-150");
  // These ids are stored as text, unlike the integer ids of own runs, which is why the queries
  // below quote them.
  EXPECT_EQ(*localIds.back()[1], "text");
  const auto own = raw("SELECT rank, rangedType, rangedDelta, armourType, gold, typeof(gold) FROM json WHERE "
                       "localid = '-150'");
  // What the backend left out is filled in: the rank becomes 100+, a missing type an empty string
  // and a missing delta 0.
  EXPECT_EQ(own[0], (engine::sql::Row{"100+", "", "0", "", "3", "integer"}));
  EXPECT_EQ(*raw("SELECT rangedType FROM json WHERE localid = '-1'")[0][0], "shuriken");
  EXPECT_EQ(raw("SELECT gold, typeof(gold) FROM json WHERE localid = '-2'")[0], (engine::sql::Row{"12", "integer"}));
  EXPECT_EQ(fieldOf(hs::readHighScoresForUpload(), hs::Keys.score), (std::vector<std::string>{"600"}));
  EXPECT_TRUE(raw("SELECT * FROM json WHERE localid = 1").empty()) << "the confirmed own run is gone";

  // The player's best: the pending 600 over the downloaded 550.
  EXPECT_EQ(hs::field(hs::readMyBestHighScoresForLevel(1).at(0), hs::Keys.score), "600");
}

TEST_F(HighScores, TheLeaderboardComesByRankAsANumberAtMostTen) {
  json rows = json::array();
  // Twelve ranks out of order, two more than the board returns. Sorted as text, 10 and 100 would
  // come before 2; sorted as numbers, 100 and 100+ fall behind the first ten.
  for (const char* rank : {"100+", "10", "2", "9", "1", "8", "7", "6", "5", "4", "3", "100"}) {
    rows.push_back(remote(std::string("r") + rank, 3, 10, std::string(rank)));
  }
  // This row also has rank 1 and would show up as a second 1 if the level were not filtered.
  rows.push_back(remote("other-level", 4, 10, std::string("1")));
  download(rows);
  const auto board = hs::readHighScoresForLevel(3);
  EXPECT_EQ(fieldOf(board, hs::Keys.rank),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_TRUE(hs::readHighScoresForLevel(5).empty());
  EXPECT_TRUE(hs::readMyBestHighScoresForLevel(3).empty()) << "none of these rows is the player's";
}

TEST_F(HighScores, AFailedDownloadLeavesTheFileAsItWas) {
  // The file starts with one downloaded and one pending row, so a deletion made before the reply
  // is checked would show up.
  download(json::array({remote("a", 1, 10, std::string("1"))}));
  ownRun(1, 5);
  const auto before = raw("SELECT * FROM json ORDER BY rowid");
  // The four failures are no reply at all, an error object, a result that is an object instead of
  // a list, and a body that is not JSON.
  for (std::optional<std::string> body : {std::optional<std::string>(), std::optional<std::string>(R"({"error":"x"})"),
                                          std::optional<std::string>(R"({"result":{"rows":[]}})"),
                                          std::optional<std::string>("<html>busy</html>")}) {
    answers["downloadHighScores3"] = [body](const json&) { return body; };
    int calls = 0;
    hs::downloadHighScores([&calls] { ++calls; });
    deliver();
    // The callback reports success only; a caller that waits for it hears nothing after a failed
    // download.
    EXPECT_EQ(calls, 0) << body.value_or("no reply");
    EXPECT_EQ(raw("SELECT * FROM json ORDER BY rowid"), before) << body.value_or("no reply");
  }
}

TEST_F(HighScores, NamesWithQuotesAndBackslashesRoundTrip) {
  // The name goes in by two routes, a local run and a downloaded row. If either pasted it into the
  // SQL text, the single quote would end the string early.
  const std::string name = "O'Hara \"Kage\" \\ ninja; DROP TABLE json";
  hs::writeHighScore({.userId = kMe, .username = name, .score = 10, .level = 1});
  EXPECT_EQ(hs::field(hs::readHighScoresForUpload().at(0), hs::Keys.user), name);
  // The pending run stays in the file but has no rank, so the first row of the board is the
  // downloaded one.
  download(json::array({remote(name, 1, 10, std::string("1"))}));
  EXPECT_EQ(hs::field(hs::readHighScoresForLevel(1).at(0), hs::Keys.user), name);
}

TEST_F(HighScores, WithoutAStoredAccountThereIsNoOwnBest) {
  ownRun(1, 10);
  // The run itself stays in the file. The player's rows are found by the stored account id, and
  // without one the answer is an empty list.
  ls::delete_(ls::Keys.id);
  EXPECT_TRUE(hs::readMyBestHighScoresForLevel(1).empty());
}

}  // namespace
