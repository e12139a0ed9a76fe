/*
 * Plays the part of advert networks, with outcomes decided by the test. cache() or setLoaded()
 * marks a place as loaded, and showing an advert uses that mark up, so each show needs a new load.
 * Results go out through a queue under owner_, to the listener as events and to the caller's
 * callback separately.
 */
#include "engine/services/ScriptedAds.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

ScriptedAds::ScriptedAds(std::vector<std::string> networks) : networks_(std::move(networks)) {}

ScriptedAds::~ScriptedAds() {
  owner_.release();
}

void ScriptedAds::start(const std::string& network, const AdCredentials& credentials) {
  // Only the app id is copied from the credentials, so nothing else in them can end up in the
  // record.
  calls.push_back({"start", {{"network", network}, {"appId", credentials.appId}}});
}

void ScriptedAds::emit(AdEvent e) {
  deliverLater(owner_, [this, e = std::move(e)] {
    if (listener_) listener_(e);
  });
}

void ScriptedAds::cache(const std::string& network, AdKind kind, const std::string& place) {
  calls.push_back({"cache", {{"network", network}, {"kind", toString(kind)}, {"place", place}}});
  // With loading switched off or an unlisted network, the call is recorded and nothing follows,
  // not even a failed event.
  if (!cacheLoads || std::find(networks_.begin(), networks_.end(), network) == networks_.end()) return;
  // Takes effect at once, so isLoaded() is already true before the "loaded" event arrives.
  loaded_.insert({network, kind, place});
  emit({network, kind, place, AdPhase::loaded, false, {}});
}

bool ScriptedAds::isLoaded(const std::string& network, AdKind kind, const std::string& place) const {
  return loaded_.count({network, kind, place}) > 0;
}

void ScriptedAds::setLoaded(const std::string& network, AdKind kind, const std::string& place, bool loaded) {
  if (loaded) {
    loaded_.insert({network, kind, place});
  } else {
    loaded_.erase({network, kind, place});
  }
}

bool ScriptedAds::takeLoaded(const std::string& network, AdKind kind, const std::string& place) {
  // Tests and clears in one step: erase() returns 1 if the place was loaded and 0 if not.
  return loaded_.erase({network, kind, place}) > 0;
}

void ScriptedAds::showInterstitial(const std::string& network, const std::string& place, InterstitialCallback cb) {
  calls.push_back({"showInterstitial", {{"network", network}, {"place", place}}});
  const auto kind = AdKind::interstitial;
  if (!takeLoaded(network, kind, place)) {
    if (cb) deliverLater(owner_, [cb] { cb(AdPhase::failed); });
    return emit({network, kind, place, AdPhase::failed, false, "no advert loaded"});
  }
  // For each phase the callback is queued ahead of the listener's event: shown to both, then
  // closed to both.
  if (cb) deliverLater(owner_, [cb] { cb(AdPhase::shown); });
  emit({network, kind, place, AdPhase::shown, false, {}});
  if (cb) deliverLater(owner_, [cb] { cb(AdPhase::closed); });
  emit({network, kind, place, AdPhase::closed, false, {}});
}

void ScriptedAds::showRewardedVideo(const std::string& network, const std::string& place, VideoCallback cb) {
  calls.push_back({"showRewardedVideo", {{"network", network}, {"place", place}}});
  const auto kind = AdKind::rewardedVideo;
  if (!takeLoaded(network, kind, place)) {
    if (cb) deliverLater(owner_, [cb] { cb(false); });
    return emit({network, kind, place, AdPhase::failed, false, "no advert loaded"});
  }
  // Three cases: true gives shown, reward, closed and cb(true); false gives shown, closed and
  // cb(false); an empty entry gives shown alone, and cb is not called. An entry is used up only
  // when an advert was loaded.
  std::optional<bool> outcome = true;
  if (!videoOutcomes.empty()) {
    outcome = videoOutcomes.front();
    videoOutcomes.pop_front();
  }
  emit({network, kind, place, AdPhase::shown, false, {}});
  // Tests whether there is an outcome at all, not whether it is true; false goes on to the close
  // below.
  if (!outcome) return;
  const bool completed = *outcome;
  if (completed) emit({network, kind, place, AdPhase::reward, true, {}});
  emit({network, kind, place, AdPhase::closed, completed, {}});
  if (cb) deliverLater(owner_, [cb, completed] { cb(completed); });
}

}  // namespace engine
