#pragma once
// The hook through which the upload operations tell the high-score storage that a record was confirmed,
// so that it can check whether everything is now synced. Kept apart so the uploaders need not include it.
#include <functional>

namespace scripts {

using SyncCallback = std::function<void()>;              // empty: none
using SyncListener = std::function<void(SyncCallback)>;  // empty: none

// Every local change of the economy (a purchase, an unlock, a claim, a run's end, a credited koban pack)
// calls this: a download sent before it is stale, even once the change's own upload is confirmed.
void noteLocalChange();

}  // namespace scripts
