/*
 * Runs adverts as a small state machine keyed by network, kind and place: cache puts a key into
 * loading_, a timer moves it to loaded_, and show takes it out and fills showing_. From there tick
 * counts down once a second, and close ends the advert, whether a button, the self-close timer or
 * dismiss asked for it. Listener events and callbacks go through deliverLater, so none runs inside
 * the call that caused it. At most one advert shows at a time.
 */
#include "engine/services/DesktopAds.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Viewport.h"
#include "engine/services/NativeUi.h"

namespace engine {
namespace {

std::string countdownText(const std::string& prefix, int seconds) {
  return prefix + " " + std::to_string(seconds) + " s";
}

}  // namespace

DesktopAds::DesktopAds(std::vector<std::string> networks, DesktopAdsOptions options)
    : networks_(std::move(networks)), options_(options) {
  // The countdowns need at least one second because the close button only appears in the tick that
  // reaches zero.
  options_.interstitialSeconds = std::max(1, options_.interstitialSeconds);
  options_.videoSeconds = std::max(1, options_.videoSeconds);
  options_.loadMs = std::max(0.0, options_.loadMs);
  options_.closeAfterSeconds = std::max(1, options_.closeAfterSeconds);
}

DesktopAds::~DesktopAds() {
  // Releasing the owner comes first: the pending timers capture this and must not fire once the
  // provider is gone. The overlay is held only weakly here, so it has to be removed explicitly.
  owner_.release();
  if (auto o = overlay_.lock()) o->removeSelf();
}

bool DesktopAds::known(const std::string& network) const {
  return std::find(networks_.begin(), networks_.end(), network) != networks_.end();
}

std::string DesktopAds::problem(const std::string& network) const {
  if (!known(network)) return "unknown network";
  if (!sessions_.count(network)) return "network not started";
  return {};
}

int DesktopAds::sessions(const std::string& network) const {
  auto it = sessions_.find(network);
  return it == sessions_.end() ? 0 : it->second;
}

void DesktopAds::start(const std::string& network, const AdCredentials& credentials) {
  calls.push_back({"start", {{"network", network}, {"appId", credentials.appId}}});
  // An unknown network is recorded in calls but gets no session, so problem() keeps refusing it.
  if (known(network)) ++sessions_[network];
}

void DesktopAds::emit(AdEvent e) {
  // listener_ is read on delivery, not when the event is made, so a listener set in between
  // receives it.
  deliverLater(owner_, [this, e = std::move(e)] {
    if (listener_) listener_(e);
  });
}

void DesktopAds::cache(const std::string& network, AdKind kind, const std::string& place) {
  calls.push_back({"cache", {{"network", network}, {"kind", toString(kind)}, {"place", place}}});
  if (auto why = problem(network); !why.empty()) {
    return emit({network, kind, place, AdPhase::failed, false, why});
  }
  const Key key{network, kind, place};
  // A repeated request for a key already loading or loaded starts no second timer and emits no
  // event.
  if (loaded_.count(key) || loading_.count(key)) return;
  loading_.insert(key);
  auto done = [this, key] {
    if (!loading_.erase(key)) return;
    loaded_.insert(key);
    emit({std::get<0>(key), std::get<1>(key), std::get<2>(key), AdPhase::loaded, false, {}});
  };
  current().timers().performWithDelay(options_.loadMs, std::function<void()>(done), 1, owner_);
}

bool DesktopAds::isLoaded(const std::string& network, AdKind kind, const std::string& place) const {
  return loaded_.count({network, kind, place}) > 0;
}

void DesktopAds::showInterstitial(const std::string& network, const std::string& place, InterstitialCallback cb) {
  calls.push_back({"showInterstitial", {{"network", network}, {"place", place}}});
  show(network, AdKind::interstitial, place, std::move(cb), {});
}

void DesktopAds::showRewardedVideo(const std::string& network, const std::string& place, VideoCallback cb) {
  calls.push_back({"showRewardedVideo", {{"network", network}, {"place", place}}});
  show(network, AdKind::rewardedVideo, place, {}, std::move(cb));
}

void DesktopAds::show(const std::string& network, AdKind kind, const std::string& place,
                      InterstitialCallback icb, VideoCallback vcb) {
  // The first reason found wins. These checks run before loaded_ is touched, so a refused show
  // leaves a cached advert available for a later attempt.
  std::string why = problem(network);
  if (why.empty() && showing_) why = "an advert is already showing";
  if (why.empty() && !loaded_.count({network, kind, place})) why = "no advert loaded";
  if (!why.empty()) {
    // At most one of the two callbacks is set, since each public show method passes an empty one
    // for the other kind.
    deliverLater(owner_, [icb = std::move(icb), vcb = std::move(vcb)] {
      if (icb) icb(AdPhase::failed);
      if (vcb) vcb(false);
    });
    return emit({network, kind, place, AdPhase::failed, false, why});
  }
  // A cached advert is used up by showing it; the same key must be cached again before the next
  // show.
  loaded_.erase({network, kind, place});
  Showing s;
  s.network = network;
  s.place = place;
  s.kind = kind;
  s.interstitial = std::move(icb);
  s.video = std::move(vcb);
  s.secondsLeft = kind == AdKind::interstitial ? options_.interstitialSeconds : options_.videoSeconds;
  buildOverlay(s);
  // Ticks once a second, secondsLeft times. With 5 seconds, the first four ticks rewrite the label
  // to 4, 3, 2 and 1, and the fifth reaches zero and reveals the close button.
  s.countdown = current().timers().performWithDelay(
      1000, [this] { tick(); }, s.secondsLeft, owner_);
  // The callback is copied here, not moved, because close() needs it again to report closed.
  if (s.interstitial) deliverLater(owner_, [icb = s.interstitial] { icb(AdPhase::shown); });
  showing_ = std::move(s);
  emit({network, kind, place, AdPhase::shown, false, {}});
}

// Takes the advert as a parameter because showing_ is not filled until after the overlay is built.
// Only weak pointers to the parts are kept, so later users must lock and check them.
void DesktopAds::buildOverlay(const Showing& s) {
  const double w = kContentWidth, h = kContentHeight;
  auto o = nativeui::newLayer("advert");
  overlay_ = o;
  nativeui::newBlocker(*o, "advertBackdrop", {0.04f, 0.04f, 0.07f, 1});
  auto art = newRect(o.get(), w / 2, h / 2, w * 0.6, h * 0.45);
  art->name = "advertArt";
  art->fill = s.kind == AdKind::interstitial ? Color{0.2f, 0.35f, 0.7f, 1} : Color{0.6f, 0.25f, 0.55f, 1};
  nativeui::newLabel(*o, "advertTitle", s.kind == AdKind::interstitial ? "Advertisement" : "Rewarded video",
                     w / 2, h * 0.14, 34);
  nativeui::newLabel(*o, "advertSource", s.network + " / " + s.place, w / 2, h * 0.86, 20, {0.7f, 0.7f, 0.75f, 1});
  const std::string prefix = s.kind == AdKind::interstitial ? "Close in" : "Reward in";
  countdown_ = nativeui::newLabel(*o, "advertCountdown", countdownText(prefix, s.secondsLeft), w - 110, 50, 22);
  auto closeNow = [this] { close(); };
  auto closeButton = nativeui::newButton(*o, "advertClose", "Close", w - 80, 50, 120, 56, {0.3f, 0.3f, 0.35f, 1}, closeNow);
  closeButton->isVisible = false;
  close_ = closeButton;
  if (s.kind == AdKind::rewardedVideo) {
    skip_ = nativeui::newButton(*o, "advertSkip", "Skip", w - 80, h - 50, 120, 56, {0.3f, 0.3f, 0.35f, 1}, closeNow);
  }
}

void DesktopAds::tick() {
  if (!showing_) return;
  --showing_->secondsLeft;
  auto countdown = countdown_.lock();
  if (showing_->secondsLeft > 0) {
    if (countdown) {
      countdown->setText(countdownText(showing_->kind == AdKind::interstitial ? "Close in" : "Reward in",
                                       showing_->secondsLeft));
    }
    return;
  }
  if (countdown) countdown->isVisible = false;
  if (auto b = close_.lock()) b->isVisible = true;
  if (auto b = skip_.lock()) b->isVisible = false;
  // The timer's id is stored so that close() can cancel it; left running, it could close the next
  // advert early.
  showing_->selfClose = current().timers().performWithDelay(
      options_.closeAfterSeconds * 1000.0, [this] { close(); }, 1, owner_);
  if (showing_->kind == AdKind::rewardedVideo) {
    // The reward event goes out when the countdown ends, while the video callback waits until the
    // advert closes.
    showing_->watched = true;
    emit({showing_->network, showing_->kind, showing_->place, AdPhase::reward, true, {}});
  }
}

void DesktopAds::close() {
  if (!showing_) return;
  // The state is moved out and cleared first, so a second close() returns at once and the
  // callbacks are delivered a single time.
  Showing s = std::move(*showing_);
  showing_.reset();
  current().timers().cancel(s.countdown);
  if (s.selfClose) current().timers().cancel(s.selfClose);
  if (auto o = overlay_.lock()) o->removeSelf();
  overlay_.reset();
  // A 15-second video skipped after 9 seconds never had watched set, so its callback and its
  // closed event both carry false. An interstitial's closed event carries false as well.
  const bool completed = s.kind == AdKind::rewardedVideo && s.watched;
  deliverLater(owner_, [icb = std::move(s.interstitial), vcb = std::move(s.video), completed] {
    if (icb) icb(AdPhase::closed);
    if (vcb) vcb(completed);
  });
  emit({s.network, s.kind, s.place, AdPhase::closed, completed, {}});
}

void DesktopAds::dismiss() {
  calls.push_back({"dismiss"});
  close();
}

}  // namespace engine
