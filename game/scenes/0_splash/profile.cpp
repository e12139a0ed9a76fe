/*
 * Forwards the splash's profile steps to the user, score and achievement scripts, keeping no state
 * of its own and passing no result back to the caller.
 */
#include "scenes/0_splash/profile.h"

#include "scripts/achievements.h"
#include "scripts/highScoresStorage.h"
#include "scripts/user.h"

namespace scenes::splash::profile {

void migrateLevelLocks() { scripts::user::upgradeLevelLockedVariables(); }

void loadScoreStorage() { scripts::highScoresStorage::load(); }

void startBackgroundSync() {
  scripts::highScoresStorage::trySyncScores();
  scripts::highScoresStorage::downloadHighScores();
  scripts::achievements::downloadAchievements();
}

}  // namespace scenes::splash::profile
