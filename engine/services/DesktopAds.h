#pragma once
// Adverts shown locally: a full-screen overlay in the native layer, above everything and taking every touch,
// with a countdown of a few seconds (engine timers) after which its close button appears. A rewarded video
// also has a skip button during the countdown; it completes only when watched until the countdown ends.
// An advert left open closes itself closeAfterSeconds after its countdown, so every advert shown reports
// back, also to a player who walked away. Caching takes loadMs; a network must be started before it caches.
//
// Overlay names: "advert" (the layer), "advertCountdown", "advertClose", "advertSkip" (videos only).
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Owner.h"
#include "engine/core/Timers.h"
#include "engine/display/Group.h"
#include "engine/display/Text.h"
#include "engine/services/Adverts.h"
#include "engine/services/Deliver.h"

namespace engine {

struct DesktopAdsOptions {
  double loadMs = 500;
  int interstitialSeconds = 5;
  int videoSeconds = 15;
  int closeAfterSeconds = 10;
};

class DesktopAds final : public Adverts {
 public:
  explicit DesktopAds(std::vector<std::string> networks, DesktopAdsOptions options = {});
  ~DesktopAds() override;

  std::vector<std::string> networks() const override { return networks_; }
  void start(const std::string& network, const AdCredentials& credentials) override;
  void setListener(Listener listener) override { listener_ = std::move(listener); }
  void cache(const std::string& network, AdKind kind, const std::string& place) override;
  bool isLoaded(const std::string& network, AdKind kind, const std::string& place) const override;
  void showInterstitial(const std::string& network, const std::string& place, InterstitialCallback cb) override;
  void showRewardedVideo(const std::string& network, const std::string& place, VideoCallback cb) override;
  bool isShowing() const override { return showing_.has_value(); }

  // Closes the advert now, as a system back gesture would; a video not yet watched to the end gives false.
  void dismiss();
  Group* overlay() const { return overlay_.lock().get(); }
  // How many times a network was started.
  int sessions(const std::string& network) const;
  // Calls as received, without credentials.
  std::vector<ServiceCall> calls;

 private:
  using Key = std::tuple<std::string, AdKind, std::string>;
  struct Showing {
    std::string network, place;
    AdKind kind = AdKind::interstitial;
    InterstitialCallback interstitial;
    VideoCallback video;
    int secondsLeft = 0;
    bool watched = false;
    TimerId countdown = 0;
    TimerId selfClose = 0;
  };
  bool known(const std::string& network) const;
  // Why a network cannot show or cache now; empty when it can.
  std::string problem(const std::string& network) const;
  void emit(AdEvent e);
  void show(const std::string& network, AdKind kind, const std::string& place, InterstitialCallback icb,
            VideoCallback vcb);
  void buildOverlay(const Showing& s);
  void tick();
  void close();

  std::vector<std::string> networks_;
  DesktopAdsOptions options_;
  Listener listener_;
  std::map<std::string, int> sessions_;
  std::set<Key> loaded_, loading_;
  std::optional<Showing> showing_;
  std::weak_ptr<Group> overlay_;
  std::weak_ptr<Text> countdown_;
  std::weak_ptr<Group> close_, skip_;
  ScopedOwner owner_;  // every answer and timer of this provider dies with it
};

}  // namespace engine
