#pragma once
// Game services for tests: sign-in outcomes from a queue, a player set by the test, every call recorded,
// and the scores and achievements that went through.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Owner.h"
#include "engine/services/Deliver.h"
#include "engine/services/GameServices.h"

namespace engine {

class ScriptedGameServices final : public GameServices {
 public:
  ScriptedGameServices() = default;
  ~ScriptedGameServices() override;

  void init(Listener listener) override;
  // Succeeds as the next loginOutcomes entry says; with the queue empty, an interactive sign-in succeeds
  // and a silent one fails. A success needs a player.
  void login(bool userInitiated, Listener listener = {}) override;
  bool isSignedIn() const override { return signedIn; }
  std::optional<GamePlayer> localPlayer() const override;
  void loadLocalPlayer(Listener listener = {}) override;
  void logout(Listener listener = {}) override;
  void submitScore(const std::string& leaderboardId, std::int64_t value, Listener listener = {}) override;
  void unlockAchievement(const std::string& achievementId, bool showsBanner, Listener listener = {}) override;

  std::optional<GamePlayer> player = GamePlayer{"scripted-player", "Scripted", ""};
  std::deque<bool> loginOutcomes;
  bool signedIn = false;
  std::vector<ServiceCall> calls;
  std::vector<std::pair<std::string, std::int64_t>> scores;  // accepted, in order
  std::vector<std::string> achievements;                     // accepted, in order

 private:
  void answer(const Listener& listener, GameServicesEvent e);
  bool refuse(const std::string& type, const Listener& listener);
  Listener listener_;
  ScopedOwner owner_;  // every answer and timer of this provider dies with it
};

}  // namespace engine
