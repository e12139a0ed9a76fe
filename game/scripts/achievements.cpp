/*
 * Keeps the state of five achievements in a small key-value file and moves each one forward: no
 * entry while locked, then Unlocked by a qualifying run, Claimed when the player takes the reward,
 * and Known once the backend has it. checkAfterLevelComplete makes the first step,
 * claimAchievement the second and pays the gold, and a successful upload the third; a download can
 * set Known directly. The running hornet count lives in the same file, beside the states.
 */
#include "scripts/achievements.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "scripts/gameServicesController.h"
#include "scripts/keyValueTable.h"
#include "scripts/parse.h"
#include "scripts/spriteSheetController.h"
#include "scripts/user.h"
#include "scripts/wholeNumber.h"
#include "shared.h"

namespace scripts::achievements {
namespace {

using nlohmann::json;

// What each achievement is: its place in the key table, texts rows, reward and icon.
struct Definition {
  // The identifier itself comes from the settings at run time, so the constant table names the
  // KeyTable field that holds it.
  std::string KeyTable::*key;
  const char* setting;
  // Handed to the settings lookup as the default for the identifier.
  const char* defaultId;
  // This and the next are indexes into shared().texts.
  int titleRow;
  int messageLockedRow;
  // Gold, paid when the achievement is claimed.
  std::int64_t reward;
  const char* icon;
};

constexpr std::array<Definition, 5> kDefinitions{{
    {&KeyTable::FirstSteps, "achievementFirstSteps", "tIn38tH21qEOvC1apK", 101, 136, 100,
     "qz_achievement_ICON_1_FirstSteps"},
    {&KeyTable::KirvoGraduate, "achievementKirvoGraduate", "5Sg6oJJbicfHlpAjm2", 103, 137, 300,
     "qz_achievement_ICON_2_KirvoGraduate"},
    {&KeyTable::ExpertKirvo, "achievementExpertKirvo", "JspsuZwJczDjPxBhYI", 105, 138, 1000,
     "qz_achievement_ICON_3_ExpertKirvo"},
    {&KeyTable::Hoarder, "achievementHoarder", "b738DK3rh1618Zk3HL", 107, 139, 200, "qz_achievement_ICON_4_Hoarder"},
    {&KeyTable::PestControl, "achievementPestControl", "DYjawI1aiagzbs4Fdd", 109, 140, 200,
     "qz_achievement_ICON_5_PestControl"},
}};

// Compares against the current keys, so an identifier from older settings is unknown and gives
// null. The result points into the constant table and needs no freeing.
const Definition* definitionOf(std::string_view identifier) {
  const KeyTable keys = Keys();
  for (const auto& d : kDefinitions) {
    if (keys.*d.key == identifier) return &d;
  }
  return nullptr;
}

KeyValueTable table() {
  return KeyValueTable(engine::current().device().documentsDirectory / "achievements2.db");
}

// Empty when the key has no entry; otherwise whatever the parser makes of the stored text.
std::optional<json> read(std::string_view key) {
  auto data = table().get(key);
  if (!data) return std::nullopt;
  return engine::json::parseValue(*data);
}

// Callers are not told of a failure: it is logged and they carry on.
void write(std::string_view key, const json& value) {
  if (!table().put(key, engine::json::encode(value))) {
    engine::log::print("achievements: a value was not stored; the old one stays");
  }
}

void store(std::string_view identifier, AchievementState s) { write(identifier, static_cast<int>(s)); }

// A locked achievement has an empty state, which equals none of the three, so this is false for
// it.
bool inState(std::string_view identifier, AchievementState s) { return state(identifier) == s; }

void unlock(const std::string& identifier) {
  // Claimed and Known must not fall back to Unlocked, or the reward could be claimed a second
  // time. An empty state passes both tests and is stored as Unlocked.
  const auto s = state(identifier);
  if (s != AchievementState::Claimed && s != AchievementState::Known) store(identifier, AchievementState::Unlocked);
  // Every qualifying run asks again: the game services may have missed it while signed out.
  gameServicesController::unlockAchievement(identifier);
}

std::vector<std::string> identifiersIn(AchievementState s) {
  std::vector<std::string> ids;
  for (const auto& id : Keys().displayOrder()) {
    if (inState(id, s)) ids.push_back(id);
  }
  return ids;
}

std::int64_t storedWhole(std::string_view key) {
  return countOf(read(key));
}

}  // namespace

// Made afresh on each call. Only the five identifiers are set from the settings; the other fields,
// such as the hornet counter's key, keep what KeyTable gives them.
KeyTable Keys() {
  KeyTable keys;
  const auto& settings = engine::current().settings();
  for (const auto& d : kDefinitions) keys.*d.key = settings.text(d.setting, d.defaultId);
  return keys;
}

// Anything but a whole number from 1 to 3 reads as locked. The range is checked before the cast,
// so callers meet no value outside the enum.
std::optional<AchievementState> state(std::string_view identifier) {
  auto v = read(identifier);
  if (!v || !v->is_number_integer()) return std::nullopt;
  const auto n = v->get<std::int64_t>();
  if (n < 1 || n > 3) return std::nullopt;
  return static_cast<AchievementState>(n);
}

// The limits are exclusive and independent: a score of 1000 unlocks nothing, 10001 unlocks
// FirstSteps and KirvoGraduate together. Coins count for this run alone, hornets over all runs.
void checkAfterLevelComplete(int /*level*/, std::int64_t score, std::int64_t coins, std::int64_t hornetsKilled) {
  const KeyTable keys = Keys();
  if (score > 1000) unlock(keys.FirstSteps);
  if (score > 10000) unlock(keys.KirvoGraduate);
  if (score > 60000) unlock(keys.ExpertKirvo);
  if (coins > 100) unlock(keys.Hoarder);
  // The counter only grows.
  const std::int64_t total = storedWhole(keys.numberOfHornetsKilled) + std::max<std::int64_t>(hornetsKilled, 0);
  write(keys.numberOfHornetsKilled, total);
  if (total > 30) unlock(keys.PestControl);
}

std::vector<Achievement> getAchievements() {
  std::vector<Achievement> list;
  for (const auto& id : Keys().displayOrder()) {
    const Definition* d = definitionOf(id);
    if (d == nullptr) continue;
    const auto s = state(id);
    // claimed covers both Claimed and Known, since the upload makes no difference to the player.
    list.push_back({.id = id,
                    .title = shared().texts[d->titleRow],
                    .messageLocked = shared().texts[d->messageLockedRow],
                    .reward = d->reward,
                    .unlocked = s.has_value(),
                    .claimed = s && *s != AchievementState::Unlocked});
  }
  return list;
}

std::shared_ptr<engine::Image> getAchievementIcon(std::string_view identifier) {
  const Definition* d = definitionOf(identifier);
  if (d == nullptr || !shared().spriteSheetController) return nullptr;
  return shared().spriteSheetController->getImageFromSpriteSheet("Achievements", "RGBA8888", d->icon, 125, 125);
}

bool anyUnclaimedAchievements() { return !identifiersIn(AchievementState::Unlocked).empty(); }

bool anyUnUploadedAchievements() { return !identifiersIn(AchievementState::Claimed).empty(); }

// Pays only from Unlocked, so a second tap or an unknown identifier changes nothing; the callback
// gets true in those cases too, and does not wait for the upload.
void claimAchievement(std::string_view identifier, const std::function<void(bool)>& callback) {
  const Definition* d = definitionOf(identifier);
  if (d != nullptr && inState(identifier, AchievementState::Unlocked)) {
    // The state moves on before the gold is added, so a repeated call finds Claimed and pays
    // nothing. With 50 gold, claiming Hoarder leaves 250.
    store(identifier, AchievementState::Claimed);
    user::writeGold(user::readGold() + d->reward);
    noteLocalChange();
    uploadAchievements();
  }
  if (callback) callback(true);
}

void uploadAchievements(SyncListener listener, SyncCallback callback) {
  // The list is copied into the request and then moved into the reply handler, so both hold the
  // same identifiers.
  std::vector<std::string> sent = identifiersIn(AchievementState::Claimed);
  json request = {{"unlockedAchievements", sent}};
  parse::callCloudCode(
      "unlockAchievement", request,
      [sent = std::move(sent), listener = std::move(listener),
       callback = std::move(callback)](const parse::NetworkEvent& event) {
        // On failure the states stay Claimed, so the next upload sends them again, and the
        // listener is not called.
        if (!parse::decode(event).succeeded()) return;
        // Only what this request carried is known to the backend now; a claim made after it left stays
        // pending for its own upload.
        for (const auto& id : sent) {
          if (inState(id, AchievementState::Claimed)) store(id, AchievementState::Known);
        }
        // The callback is not run here; it is passed on to the listener.
        if (listener) listener(callback);
      });
}

// Takes the backend's word over the local state: a listed achievement becomes Known even if it was
// locked or unclaimed here, and no gold is paid for it. Those not listed keep their state, and a
// failed or malformed reply changes nothing.
void downloadAchievements() {
  parse::callCloudCode("downloadAchievements", parse::noInput(), [](const parse::NetworkEvent& event) {
    const parse::Reply reply = parse::decode(event);
    if (!reply.succeeded() || !reply.result.is_object()) return;
    auto it = reply.result.find("achievements");
    if (it == reply.result.end() || !it->is_array()) return;
    for (const auto& id : *it) {
      // Only our five: any other name would land in the same table as the hornet counter.
      if (id.is_string() && definitionOf(id.get<std::string>()) != nullptr) {
        store(id.get<std::string>(), AchievementState::Known);
      }
    }
  });
}

}  // namespace scripts::achievements
