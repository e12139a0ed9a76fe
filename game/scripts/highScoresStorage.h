#pragma once
// The score table of "highScoresStorage.db": the player's own finished runs (pending until the backend has
// them) and the leaderboards last downloaded, in one table. The module also carries the synchronisation
// pass, which uploads every pending record and, once nothing is pending, takes the backend's item counts,
// level locks and balance. The file is reached through its one kept connection (storeFile.h).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/syncListener.h"

namespace scripts::highScoresStorage {

// Field names to column names. The loadout columns were added after the first release (see load()).
struct KeyTable {
  std::string_view id = "objectId";
  std::string_view userid = "userId";
  std::string_view user = "username";
  std::string_view score = "score";
  std::string_view level = "level";
  std::string_view uploaded = "uploaded";
  std::string_view localid = "localid";
  std::string_view gold = "gold";
  std::string_view rank = "rank";
  std::string_view rangedType = "rangedType";
  std::string_view rangedDelta = "rangedDelta";
  std::string_view meleeType = "meleeType";
  std::string_view meleeDelta = "meleeDelta";
  std::string_view yangType = "yangType";
  std::string_view yangDelta = "yangDelta";
  std::string_view yingType = "yingType";
  std::string_view yingDelta = "yingDelta";
  std::string_view armourType = "armourType";
  std::string_view armourDelta = "armourDelta";

  // The columns the table was first made with, in order.
  constexpr std::array<std::string_view, 9> baseColumns() const {
    return {id, userid, user, score, level, uploaded, localid, gold, rank};
  }
  // The loadout columns, in the order they are added.
  constexpr std::array<std::string_view, 10> loadoutColumns() const {
    return {rangedType, rangedDelta, meleeType,  meleeDelta, yangType,
            yangDelta,  yingType,    yingDelta,  armourType, armourDelta};
  }
};

inline constexpr KeyTable Keys{};

// One row, column name -> the stored value as text (numbers in their decimal form); a column that holds
// nothing (a loadout field of a row stored before those columns existed) maps to nullopt.
using HighScoreRow = std::map<std::string, std::optional<std::string>, std::less<>>;

// The value of a column of a row, "" when the row lacks it or it holds nothing.
std::string field(const HighScoreRow& row, std::string_view column);

// One finished run of the player, as the run hands it over.
struct OwnRun {
  std::string objectId{};  // "" until the backend has it
  std::string userId{};
  std::string username{};
  std::int64_t score = 0;
  int level = 0;
  std::int64_t gold = 0;  // kobans collected in the run
  std::string rangedType{};
  std::int64_t rangedDelta = 0;
  std::string meleeType{};
  std::int64_t meleeDelta = 0;
  std::string yangType{};
  std::int64_t yangDelta = 0;
  std::string yingType{};
  std::int64_t yingDelta = 0;
  std::string armourType{};
  std::int64_t armourDelta = 0;
};

// The column migration: creates the table when missing and adds the loadout columns a file from before
// them lacks, keeping its rows. The splash calls it at start; the same runs whenever the file is opened,
// so no operation below ever meets a table without those columns.
void load();

// Stores the run as pending under the next local id; raises uploadedLocalID, gamesSinceRated and
// gamesSinceAd by one each.
void writeHighScore(const OwnRun& run);
// Whether any own row waits for its upload (reads one index entry, not the rows).
bool anyHighScorePending();
// The player's pending rows (every column but rank), in the order they were stored.
std::vector<HighScoreRow> readHighScoresForUpload();
// Marks the own row of that local id as confirmed under the backend's id.
void setHighScoreUploaded(std::string_view objectId, std::int64_t localid);
// The level's leaderboard: ranked rows, by rank as a whole number, at most 10.
std::vector<HighScoreRow> readHighScoresForLevel(int level);
// The player's best row of the level (own runs and downloaded rows of the stored account), at most 1.
std::vector<HighScoreRow> readMyBestHighScoresForLevel(int level);
// Replaces every confirmed row with the backend's leaderboards; callback() after success.
void downloadHighScores(SyncCallback callback = {});

// The synchronisation pass: starts every upload and returns at once. callback() each time the pass's
// download step has replaced the local balance.
void trySyncScores(SyncCallback callback = {});
// When nothing at all is pending, downloads the backend's item counts, level locks and balance; callback()
// after the balance is stored.
void checkIfAllScoresSynced(SyncCallback callback = {});
// checkIfAllScoresSynced as the listener that the upload operations call after a confirmed upload.
SyncListener listener();

// True while any own score row, purchase row, claimed achievement or bought level waits for its upload.
bool anythingPending();

}  // namespace scripts::highScoresStorage
