#include "scenes/0_splash/profile.h"

namespace scenes::splash::profile {

void migrateLevelLocks() {}

void loadScoreStorage() {}

void startBackgroundSync() {}

}  // namespace scenes::splash::profile
