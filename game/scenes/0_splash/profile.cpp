#include "scenes/0_splash/profile.h"

#include "scripts/user.h"

namespace scenes::splash::profile {

void migrateLevelLocks() { scripts::user::upgradeLevelLockedVariables(); }

// The score storage and the achievements are not part of the game yet: until they are, there is nothing to
// ready or to synchronise.
void loadScoreStorage() {}

void startBackgroundSync() {}

}  // namespace scenes::splash::profile
