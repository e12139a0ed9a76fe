// The synchronisation pass of the high-score storage: uploads of every kind of pending record, and the
// download of the backend's counts, level locks and balance once nothing is pending any more.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "scripts/achievements.h"
#include "scripts/gameServicesController.h"
#include "scripts/highScoresStorage.h"
#include "scripts/jsonValues.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/parse.h"
#include "scripts/products.h"
#include "scripts/user.h"
#include "scripts/wholeNumber.h"

namespace scripts {
namespace {
// Local changes of the economy since start; a download remembers the count it was sent at.
std::uint64_t localChanges = 0;
}  // namespace

void noteLocalChange() { ++localChanges; }

}  // namespace scripts

namespace scripts::highScoresStorage {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

std::string installId() {
  auto id = localStorage::read(localStorage::Keys.installID);
  return id && id->is_string() ? id->get<std::string>() : std::string();
}

// The levelCompleted2 record of a pending row, its fields in the backend's order. A column that holds
// nothing (a row from before the loadout columns) is left out rather than sent as "".
ordered_json levelCompletedRequest(const HighScoreRow& row, const std::string& deviceId) {
  ordered_json request = ordered_json::object();
  auto cell = [&row](std::string_view column) -> const std::optional<std::string>* {
    auto it = row.find(column);
    return it == row.end() || !it->second ? nullptr : &it->second;
  };
  auto text = [&](std::string_view name, std::string_view column) {
    if (const auto* c = cell(column)) request[std::string(name)] = **c;
  };
  auto number = [&](std::string_view name, std::string_view column) {
    if (const auto* c = cell(column)) request[std::string(name)] = wholeNumberIn(**c).value_or(0);
  };
  text("level", Keys.level);
  text("score", Keys.score);
  number("gold", Keys.gold);
  request["shuriken"] = 0;
  number("localid", Keys.localid);
  text("username", Keys.user);
  request["deviceID"] = deviceId;
  for (std::string_view column : Keys.loadoutColumns()) text(column, column);
  return request;
}

}  // namespace

bool anythingPending() {
  return anyHighScorePending() || products::anyProductPurchasePending() ||
         achievements::anyUnUploadedAchievements() || user::isAnyLevelNotUploaded();
}

SyncListener listener() {
  return [](SyncCallback callback) { checkIfAllScoresSynced(std::move(callback)); };
}

namespace {

// The backend's counts and level flags. A member whose name begins with "Level" is a flag, never a count;
// any other member is a count, also one named after no item we know.
void storeItems(const json& result) {
  for (const auto& [name, value] : result.items()) {
    if (name.rfind("Level", 0) == 0) continue;
    auto count = wholeNumber(value);
    if (!count) continue;
    localStorageSecure::write(name, static_cast<int>(std::clamp<std::int64_t>(*count, 0, INT32_MAX)));
  }
  // Only a JSON true unlocks; the stored value is the flag itself, never the number 1 or 0, since 1 would
  // read as a bought level whose upload is pending. Level 1 is always open and stays as it is.
  for (int n = 2; n <= 7; ++n) {
    auto it = result.find("Level" + std::to_string(n) + "Unlocked");
    const bool unlocked = it != result.end() && it->is_boolean() && it->get<bool>();
    user::writeLevelLock(n, unlocked ? user::LevelLockState::UnlockedByBackend : user::LevelLockState::LockedByBackend);
  }
}

// A download reply computed before a local change would undo it (relock a fresh unlock, reset a bought
// one-at-a-time item, drop a run's kobans), also when the change's own upload was confirmed before the
// reply came; so a reply is taken only if nothing changed since it was sent and nothing is pending. The
// pass that uploads the change downloads again afterwards.
bool stillCurrent(const char* what, std::uint64_t sentAt) {
  if (sentAt == localChanges && !anythingPending()) return true;
  engine::log::print("sync: %s reply set aside, the economy changed while it was in flight", what);
  return false;
}

void download(const SyncCallback& callback) {
  json myItems = json::object();
  for (std::string_view key : localStorageSecure::Keys.all()) myItems[std::string(key)] = localStorageSecure::read(key);
  const std::uint64_t sentAt = localChanges;
  parse::callCloudCode("downloadMyItems", {{"myItems", myItems}}, [sentAt](const parse::NetworkEvent& event) {
    const parse::Reply reply = parse::decode(event);
    if (!reply.succeeded() || !reply.result.is_object() || !stillCurrent("downloadMyItems", sentAt)) return;
    storeItems(reply.result);
  });
  parse::callCloudCode("getMyGold", parse::noInput(), [callback, sentAt](const parse::NetworkEvent& event) {
    const parse::Reply reply = parse::decode(event);
    if (!reply.succeeded()) return;
    auto gold = wholeNumber(reply.result);
    if (!gold || !stillCurrent("getMyGold", sentAt)) return;
    user::writeGold(*gold);
    if (callback) callback();
  });
}

void uploadRuns(const SyncCallback& callback) {
  const std::string deviceId = installId();
  for (const HighScoreRow& row : readHighScoresForUpload()) {
    parse::callCloudCode("levelCompleted2", levelCompletedRequest(row, deviceId),
                         [callback](const parse::NetworkEvent& event) {
                           const parse::Reply reply = parse::decode(event);
                           if (!reply.succeeded()) return;
                           // The echoed local id, not the request, names the row that is done.
                           if (reply.result.is_object()) {
                             auto localId = reply.result.contains("localId")
                                                ? wholeNumber(reply.result["localId"])
                                                : std::nullopt;
                             const std::string objectId =
                                 reply.result.contains("objectId") ? textOf(reply.result["objectId"]) : "";
                             if (localId) setHighScoreUploaded(objectId, *localId);
                           }
                           checkIfAllScoresSynced(callback);
                         });
  }
}

// What is stored now goes to the platform's leaderboards, whatever the uploads bring.
void postBestScores() {
  for (int level = 1; level <= 3; ++level) {
    for (const HighScoreRow& best : readMyBestHighScoresForLevel(level)) {
      if (auto score = wholeNumberIn(field(best, Keys.score))) gameServicesController::setHighScore(level, *score);
    }
  }
}

}  // namespace

void checkIfAllScoresSynced(SyncCallback callback) {
  if (anythingPending()) return;
  download(callback);
}

void trySyncScores(SyncCallback callback) {
  products::trySyncProductPurchases(listener(), callback);
  if (achievements::anyUnUploadedAchievements()) achievements::uploadAchievements(listener(), callback);
  user::uploadLevelPurchases(listener(), callback);
  uploadRuns(callback);
  checkIfAllScoresSynced(callback);
  postBestScores();
}

}  // namespace scripts::highScoresStorage
