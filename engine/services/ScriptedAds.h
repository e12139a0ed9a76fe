#pragma once
// Advert networks for tests: loaded places set by the test or by cache(), video outcomes from a queue,
// every call recorded. A shown advert closes at once (shown, then closed, on later frames).
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Owner.h"
#include "engine/services/Adverts.h"
#include "engine/services/Deliver.h"

namespace engine {

class ScriptedAds final : public Adverts {
 public:
  explicit ScriptedAds(std::vector<std::string> networks);
  ~ScriptedAds() override;

  std::vector<std::string> networks() const override { return networks_; }
  void start(const std::string& network, const AdCredentials& credentials) override;
  void setListener(Listener listener) override { listener_ = std::move(listener); }
  // Loads the place at once (and reports "loaded") when cacheLoads is true.
  void cache(const std::string& network, AdKind kind, const std::string& place) override;
  bool isLoaded(const std::string& network, AdKind kind, const std::string& place) const override;
  void showInterstitial(const std::string& network, const std::string& place, InterstitialCallback cb) override;
  // Completed as the next videoOutcomes entry says (true when the queue is empty); an empty entry is a video
  // that never reports back (shown, and then nothing), as a broken network's would.
  void showRewardedVideo(const std::string& network, const std::string& place, VideoCallback cb) override;
  bool isShowing() const override { return false; }

  void setLoaded(const std::string& network, AdKind kind, const std::string& place, bool loaded);
  // Sends any event to the listener, on a later frame.
  void emit(AdEvent e);

  bool cacheLoads = true;
  std::deque<std::optional<bool>> videoOutcomes;
  std::vector<ServiceCall> calls;  // credentials are not recorded

 private:
  using Key = std::tuple<std::string, AdKind, std::string>;
  bool takeLoaded(const std::string& network, AdKind kind, const std::string& place);

  std::vector<std::string> networks_;
  std::set<Key> loaded_;
  Listener listener_;
  ScopedOwner owner_;  // every answer and timer of this provider dies with it
};

}  // namespace engine
