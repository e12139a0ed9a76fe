#pragma once
// The hook through which the upload operations tell the high-score storage that a record was confirmed,
// so that it can check whether everything is now synced. Kept apart so the uploaders need not include it.
#include <functional>

namespace scripts {

using SyncCallback = std::function<void()>;              // empty: none
using SyncListener = std::function<void(SyncCallback)>;  // empty: none

}  // namespace scripts
