#include "scripts/chartboost_interstitials.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace scripts::chartboost_interstitials {
namespace {

using engine::AdKind;
using engine::AdPhase;

struct Module {
  // Held by a listener of the app the state belongs to: it expires with that app's engine.
  std::weak_ptr<int> app;
  engine::Adverts* provider = nullptr;  // the one the listener is set on
  int turn = 1;
  bool isAdLoaded = false;
  std::function<void(bool)> videoCallback;
  // Counts the videos asked for: an answer for an earlier one (replaced, or timed out) is dropped.
  int videoSerial = 0;
  engine::OwnerId owner = engine::newOwnerId();
};

Module& state() {
  static Module m;
  return m;
}

bool android() { return engine::current().device().platformName == "Android"; }

// The settings of one network, for this platform: adNetworkAAppIdIos, adNetworkBAppKeyAndroid...
engine::AdCredentials credentials(const std::string& letter, const char* idName, bool signed_) {
  const auto& s = engine::current().settings();
  const std::string suffix = android() ? "Android" : "Ios";
  const std::string base = "adNetwork" + letter;
  return {s.text(base + idName + suffix, ""), signed_ ? s.text(base + "AppSignature" + suffix, "") : ""};
}

void startA() { engine::current().adverts().start(kNetworkA, credentials("A", "AppId", true)); }

void onEvent(const engine::AdEvent& e) {
  Module& m = state();
  if (e.network != kNetworkB || e.kind != AdKind::interstitial) return;
  if (e.phase == AdPhase::failed) {
    engine::log::print("adverts: %s: %s", kNetworkB, e.error.c_str());
  } else if (e.phase == AdPhase::loaded) {
    m.isAdLoaded = true;
  }
}

Module& loaded() {
  Module& m = state();
  auto& eng = engine::current();
  if (!m.app.expired() && m.provider == &eng.adverts()) return m;
  auto token = std::make_shared<int>(0);
  m = Module{};
  m.app = token;
  auto& ads = eng.adverts();
  m.provider = &ads;
  ads.setListener(onEvent);
  ads.start(kNetworkB, credentials("B", "AppKey", false));
  ads.start(kNetworkC, credentials("C", "AppId", false));
  startA();
  eng.systemEvents().addListener([token](const std::string& type) {
    if (type == "applicationResume") startA();
  });
  return m;
}

void design(const char* id) { engine::current().analytics().designEvent(id, 1); }

// Shows network A's interstitial, or B's when it has one; true when one was shown.
bool showFrom(const char* network) {
  Module& m = state();
  auto& ads = engine::current().adverts();
  if (network == kNetworkA) {
    if (!ads.isLoaded(kNetworkA, AdKind::interstitial, kPlaceLevelComplete)) return false;
    ads.showInterstitial(kNetworkA, kPlaceLevelComplete, {});
    design("ShowAdCalled:Chartboost");
    return true;
  }
  if (!m.isAdLoaded) return false;
  m.isAdLoaded = false;
  ads.showInterstitial(kNetworkB, kPlaceDeath, {});
  design("ShowAdCalled:AdRally");
  return true;
}

}  // namespace

void showAd() {
  Module& m = loaded();
  if (m.turn == 1) {
    if (!showFrom(kNetworkA)) showFrom(kNetworkB);
    m.turn = 2;
  } else {
    if (!showFrom(kNetworkB)) showFrom(kNetworkA);
    m.turn = 1;
  }
}

void cacheAd() {
  Module& m = loaded();
  auto& ads = engine::current().adverts();
  if (!ads.isLoaded(kNetworkA, AdKind::interstitial, kPlaceLevelComplete)) {
    ads.cache(kNetworkA, AdKind::interstitial, kPlaceLevelComplete);
  }
  if (ads.isLoaded(kNetworkB, AdKind::interstitial, kPlaceDeath)) m.isAdLoaded = true;
  if (!m.isAdLoaded) ads.cache(kNetworkB, AdKind::interstitial, kPlaceDeath);
}

void cacheVideo() {
  loaded();
  auto& ads = engine::current().adverts();
  if (!ads.isLoaded(kNetworkA, AdKind::rewardedVideo, kPlaceRevive)) {
    ads.cache(kNetworkA, AdKind::rewardedVideo, kPlaceRevive);
  }
  // Network C's facility keeps a video of its own ready.
  if (!ads.isLoaded(kNetworkC, AdKind::rewardedVideo, kPlaceIncentivized)) {
    ads.cache(kNetworkC, AdKind::rewardedVideo, kPlaceIncentivized);
  }
}

bool isVideoCached() {
  loaded();
  auto& ads = engine::current().adverts();
  return ads.isLoaded(kNetworkA, AdKind::rewardedVideo, kPlaceRevive) ||
         ads.isLoaded(kNetworkC, AdKind::rewardedVideo, kPlaceIncentivized);
}

void showVideo(std::function<void(bool watched)> callback) {
  Module& m = loaded();
  auto& eng = engine::current();
  auto& ads = eng.adverts();
  const char* network = nullptr;
  const char* place = nullptr;
  if (ads.isLoaded(kNetworkA, AdKind::rewardedVideo, kPlaceRevive)) {
    network = kNetworkA;
    place = kPlaceRevive;
  } else if (ads.isLoaded(kNetworkC, AdKind::rewardedVideo, kPlaceIncentivized)) {
    network = kNetworkC;
    place = kPlaceIncentivized;
  } else {
    if (callback) callback(false);
    return;
  }
  const int serial = ++m.videoSerial;
  m.videoCallback = std::move(callback);
  // Called once per video: by the network, or by the timeout, whichever comes first.
  auto answer = [serial](bool watched, bool timedOut) {
    Module& mod = state();
    if (mod.videoSerial != serial || !mod.videoCallback) return;
    if (timedOut) engine::log::error("adverts: a rewarded video never reported back; counted as not watched");
    auto fn = std::move(mod.videoCallback);
    mod.videoCallback = nullptr;
    fn(watched);
  };
  // Both die with the app's engine, so neither reaches the state of a later app.
  eng.timers().performWithDelay(kVideoTimeoutMs, [answer] { answer(false, true); }, 1, m.owner);
  ads.showRewardedVideo(network, place, [answer](bool completed) { answer(completed, false); });
  design(network == kNetworkA ? "ShowVideoCalled:Chartboost" : "ShowVideoCalled:Vungle");
}

int turn() { return loaded().turn; }

}  // namespace scripts::chartboost_interstitials
