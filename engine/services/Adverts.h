#pragma once
// Advert networks, each known by name: interstitials and rewarded videos shown at a place (a location or
// zone of that network, or an ad type such as "incentivized"). A network is started once with its
// credentials, asked to cache an advert for a place, and can show one when that place is loaded; showing
// uses the cached advert up.
//
// Every answer arrives on a later frame on the event thread, never inside the call.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class AdKind { interstitial, rewardedVideo };
enum class AdPhase { loaded, shown, reward, closed, failed };
const char* toString(AdKind k);   // "interstitial", "rewardedVideo"
const char* toString(AdPhase p);  // "loaded", "shown", "reward", "closed", "failed"

struct AdEvent {
  std::string network;
  AdKind kind = AdKind::interstitial;
  std::string place;
  AdPhase phase = AdPhase::failed;
  bool completed = false;  // closed rewarded videos: watched to the end
  std::string error;       // failed: why
};

// What a network is started with. The signature is a credential: providers never record or show it.
struct AdCredentials {
  std::string appId;
  std::string appSignature;
};

class Adverts {
 public:
  using Listener = std::function<void(const AdEvent&)>;
  // shown, then closed; or failed alone.
  using InterstitialCallback = std::function<void(AdPhase)>;
  // Once, when the video is gone: true only when it was watched to the end.
  using VideoCallback = std::function<void(bool completed)>;

  virtual ~Adverts() = default;
  virtual std::vector<std::string> networks() const = 0;
  // Starts (or, after the app comes back, restarts) a network's session.
  virtual void start(const std::string& network, const AdCredentials& credentials) = 0;
  // Every event of every network: loaded, shown, reward, closed, failed.
  virtual void setListener(Listener listener) = 0;
  // Asks the network to have an advert ready; "loaded" follows when it is.
  virtual void cache(const std::string& network, AdKind kind, const std::string& place) = 0;
  virtual bool isLoaded(const std::string& network, AdKind kind, const std::string& place) const = 0;
  virtual void showInterstitial(const std::string& network, const std::string& place, InterstitialCallback cb) = 0;
  virtual void showRewardedVideo(const std::string& network, const std::string& place, VideoCallback cb) = 0;
  // An advert covers the screen.
  virtual bool isShowing() const = 0;
};

}  // namespace engine
