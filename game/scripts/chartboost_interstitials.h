#pragma once
// The app's advert service over the platform's advert networks: full-screen interstitials after finished
// runs, from network A or network B in turn, and rewarded videos for the revive offer, from network A or,
// failing that, network C. Each advert shown is reported to analytics.
//
// The module loads itself on first use with the running app (and afresh for a new app): the networks are
// started with their settings, the turn is 1 and no video is pending.
#include <functional>
#include <string>

namespace scripts::chartboost_interstitials {

// The networks as the platform's advert facility knows them, and their places.
inline constexpr const char* kNetworkA = "networkA";
inline constexpr const char* kNetworkB = "networkB";
inline constexpr const char* kNetworkC = "networkC";
inline constexpr const char* kPlaceLevelComplete = "Level Complete";  // A, interstitial
inline constexpr const char* kPlaceRevive = "Revive";                 // A, rewarded video
inline constexpr const char* kPlaceDeath = "Death";                   // B, interstitial
inline constexpr const char* kPlaceIncentivized = "incentivized";     // C, rewarded video

// A rewarded video that has not reported back by then counts as not watched, so that nothing waiting for
// it (the revive offer holds its countdown) waits for ever.
inline constexpr double kVideoTimeoutMs = 60000;

// Shows at most one interstitial: turn 1 tries network A first, turn 2 network B; the turn flips on every
// call, also when nothing could be shown.
void showAd();
// Asks both interstitial networks to have an advert ready.
void cacheAd();
// Asks for a rewarded video ahead of use.
void cacheVideo();
// True when a rewarded video can be shown now.
bool isVideoCached();
// Shows a rewarded video; the callback is called once with true when the player watched it to the end, with
// false otherwise (at once, before this returns, when no video is available; after kVideoTimeoutMs when the
// network never answers). Calling it again while a video shows replaces the pending callback.
void showVideo(std::function<void(bool watched)> callback);

// Which network the next showAd tries first (1: A, 2: B); for tests.
int turn();

}  // namespace scripts::chartboost_interstitials
