#pragma once
// Five achievements that reward a good run, a rich run and hornets killed over all runs. A met rule
// unlocks one on the device and on the game services; the player claims its kobans in the achievements
// popup, credited at once and uploaded afterwards. States and the hornet counter live in
// "achievements2.db", a key-value table of its own.
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/syncListener.h"

namespace engine {
class Image;
}

namespace scripts::achievements {

// The achievements' identifiers: the same texts name them to the game services and the backend. They
// are the settings achievementFirstSteps ... achievementPestControl; the values here are the defaults.
struct KeyTable {
  std::string FirstSteps;
  std::string KirvoGraduate;
  std::string ExpertKirvo;
  std::string Hoarder;
  std::string PestControl;
  std::string numberOfHornetsKilled = "numberOfHornetsKilled";

  // The five identifiers in display order.
  std::array<std::string, 5> displayOrder() const { return {FirstSteps, KirvoGraduate, ExpertKirvo, PestControl, Hoarder}; }
};

// The table as the settings give it now.
KeyTable Keys();

// Stored per identifier; absent is locked.
enum class AchievementState : int {
  Unlocked = 1,  // reward not claimed yet
  Claimed = 2,   // reward credited on the device, upload pending
  Known = 3,     // the backend has the claim
};

struct Achievement {
  std::string id;
  std::string title;
  std::string messageLocked;  // how to earn it
  std::int64_t reward = 0;    // kobans
  bool unlocked = false;      // state 1 or more
  bool claimed = false;       // state 2 or more
};

// The stored state, nullopt when locked.
std::optional<AchievementState> state(std::string_view identifier);

// Tests the rules after a run (level is not used by any rule) and adds the run's hornets to the counter.
void checkAfterLevelComplete(int level, std::int64_t score, std::int64_t coins, std::int64_t hornetsKilled);
// The five in display order, flags as stored now.
std::vector<Achievement> getAchievements();
// A new 125 x 125 image of the achievement's icon; null for an unknown identifier.
std::shared_ptr<engine::Image> getAchievementIcon(std::string_view identifier);
bool anyUnclaimedAchievements();
bool anyUnUploadedAchievements();
// Credits the reward of an unlocked achievement once and starts its upload; callback(true) in every case.
void claimAchievement(std::string_view identifier, const std::function<void(bool)>& callback);
// Sends every claimed achievement in one call; on success those sent become known to the backend, then
// listener(callback) when a listener is given.
void uploadAchievements(SyncListener listener = {}, SyncCallback callback = {});
// Stores every achievement the backend lists as known to it.
void downloadAchievements();

}  // namespace scripts::achievements
