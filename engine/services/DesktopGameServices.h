#pragma once
// Game services kept on this machine: one local player, the best score of each leaderboard and the
// unlocked achievements, in a JSON file in the documents directory (rewritten atomically on each change).
// A file that does not read as ours counts as none and is replaced at the next change. Silent sign-in
// works once the player has signed in at their request and not signed out since; the first such sign-in
// makes the player (a random id). A newly unlocked achievement can show a banner ("achievementBanner") at
// the top of the native layer, which fades after bannerMs; banners wait their turn. With a signing key the
// provider vouches for its player id as a platform's service does: the player carries an Ed25519 signature
// of the id that the backend checks against the matching public key.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Owner.h"
#include "engine/display/Group.h"
#include "engine/services/Deliver.h"
#include "engine/services/GameServices.h"

namespace engine {

struct DesktopGameServicesOptions {
  // Empty: "gameServices.json" in the engine's documents directory; no documents directory: memory only.
  std::filesystem::path file{};
  // The new player's alias; empty: $USER, else "Player".
  std::string alias{};
  // Shown on banners in place of the identifier.
  std::map<std::string, std::string> achievementTitles{};
  // Base64 of the 32 seed bytes of an Ed25519 private key, or PEM; empty: players carry no proof (the
  // backend will not link or restore them), which is said on stderr at the first sign-in.
  std::string signingKey{};
  double bannerMs = 2000;
  double fadeMs = 400;
};

class DesktopGameServices final : public GameServices {
 public:
  explicit DesktopGameServices(DesktopGameServicesOptions options = {});
  ~DesktopGameServices() override;

  // Reads the file.
  void init(Listener listener) override;
  void login(bool userInitiated, Listener listener = {}) override;
  bool isSignedIn() const override { return signedIn_; }
  std::optional<GamePlayer> localPlayer() const override;
  void loadLocalPlayer(Listener listener = {}) override;
  void logout(Listener listener = {}) override;
  // Keeps the best (highest) value of each leaderboard.
  void submitScore(const std::string& leaderboardId, std::int64_t value, Listener listener = {}) override;
  void unlockAchievement(const std::string& achievementId, bool showsBanner, Listener listener = {}) override;

  std::optional<std::int64_t> bestScore(const std::string& leaderboardId) const;
  bool isUnlocked(const std::string& achievementId) const { return achievements_.count(achievementId) > 0; }
  // The banner on screen, if any.
  Group* banner() const { return banner_.lock().get(); }
  const std::filesystem::path& file() const { return file_; }
  std::vector<ServiceCall> calls;

 private:
  void answer(const Listener& listener, GameServicesEvent e);
  bool notReady(const std::string& type, const Listener& listener);
  void load();
  bool save();
  void queueBanner(const std::string& achievementId);
  void showNextBanner();
  // The player as handed out: with its proof.
  GamePlayer vouched() const;

  DesktopGameServicesOptions options_;
  Listener listener_;
  std::filesystem::path file_;
  std::optional<GamePlayer> player_;
  std::string proof_;  // of player_, made at sign-in
  bool signedIn_ = false;
  bool signedInBefore_ = false;  // silent sign-in allowed
  std::map<std::string, std::int64_t> best_;
  std::set<std::string> achievements_;
  std::deque<std::string> banners_;
  std::weak_ptr<Group> banner_;
  ScopedOwner owner_;  // every answer and timer of this provider dies with it
};

}  // namespace engine
