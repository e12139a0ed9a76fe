#pragma once
// Platform game services: a local player signed in silently or at the player's request, leaderboards and
// achievements. Every answer goes to the listener of the call that asked (or, when it gave none, to the one
// given to init) on a later frame, never inside the call.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct GamePlayer {
  std::string playerId{};
  std::string alias{};
  // The provider's signature of playerId (Base64), which the backend checks before it trusts the id;
  // empty when the provider cannot vouch for it.
  std::string proof{};
  bool operator==(const GamePlayer&) const = default;
};

struct GameServicesEvent {
  // "init", "login", "loadLocalPlayer", "logout", "submitScore", "unlockAchievement"
  std::string type{};
  bool isError = false;
  std::string errorMessage{};
  std::optional<GamePlayer> player{};  // login and loadLocalPlayer, when signed in
  std::string leaderboardId{};       // submitScore
  std::int64_t value = 0;            // submitScore
  std::string achievementId{};       // unlockAchievement
  bool newlyUnlocked = false;        // unlockAchievement: it was not unlocked before
};

class GameServices {
 public:
  using Listener = std::function<void(const GameServicesEvent&)>;
  virtual ~GameServices() = default;

  // Starts the provider; "init" follows. Sets `initialised` at once.
  virtual void init(Listener listener) = 0;
  // Silently (only a player who signed in before and did not sign out) or at the player's request.
  virtual void login(bool userInitiated, Listener listener = {}) = 0;
  virtual bool isSignedIn() const = 0;
  // The signed-in player, or nothing.
  virtual std::optional<GamePlayer> localPlayer() const = 0;
  // As localPlayer(), as an event: an error when nobody is signed in.
  virtual void loadLocalPlayer(Listener listener = {}) = 0;
  virtual void logout(Listener listener = {}) = 0;
  // Errors while nobody is signed in; nothing is queued for later.
  virtual void submitScore(const std::string& leaderboardId, std::int64_t value, Listener listener = {}) = 0;
  // showsBanner: the platform's completion banner, the first time it unlocks.
  virtual void unlockAchievement(const std::string& achievementId, bool showsBanner, Listener listener = {}) = 0;

  bool initialised = false;
};

}  // namespace engine
