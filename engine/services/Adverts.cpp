/*
 * Gives advert kinds and phases their fixed text names; a phase value outside the enum falls
 * through to "failed" as well.
 */
#include "engine/services/Adverts.h"

namespace engine {

const char* toString(AdKind k) { return k == AdKind::interstitial ? "interstitial" : "rewardedVideo"; }

const char* toString(AdPhase p) {
  switch (p) {
    case AdPhase::loaded: return "loaded";
    case AdPhase::shown: return "shown";
    case AdPhase::reward: return "reward";
    case AdPhase::closed: return "closed";
    case AdPhase::failed: return "failed";
  }
  return "failed";
}

}  // namespace engine
