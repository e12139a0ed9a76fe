/*
 * Answers game service calls from state the test can set, such as the player and the queue of
 * login outcomes. Each call is recorded first, then checked or applied at once, and its result is
 * queued through answer() for a later frame. The calls that need a player go through refuse()
 * before they change anything.
 */
#include "engine/services/ScriptedGameServices.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

ScriptedGameServices::~ScriptedGameServices() {
  owner_.release();
}

// The call's own listener wins over the one from init(); with neither, the event is dropped. The
// lambda copies the chosen listener, so a later init() does not redirect answers already queued.
void ScriptedGameServices::answer(const Listener& listener, GameServicesEvent e) {
  const Listener& to = listener ? listener : listener_;
  if (!to) return;
  deliverLater(owner_, [to, e = std::move(e)] { to(e); });
}

// True means the error has already been sent, so the caller must return without a second answer.
bool ScriptedGameServices::refuse(const std::string& type, const Listener& listener) {
  if (signedIn) return false;
  answer(listener, {.type = type, .isError = true, .errorMessage = "not signed in"});
  return true;
}

void ScriptedGameServices::init(Listener listener) {
  calls.push_back({"init"});
  listener_ = std::move(listener);
  initialised = true;
  // The empty listener makes answer() fall back on listener_, which therefore has to be set first.
  answer({}, {.type = "init"});
}

void ScriptedGameServices::login(bool userInitiated, Listener listener) {
  calls.push_back({"login", {{"userInitiated", userInitiated}}});
  bool ok = userInitiated;
  if (!loginOutcomes.empty()) {
    // A scripted outcome overrides the default either way, so a silent login can succeed and a
    // requested one can fail. It is used up even when the missing player then turns it into a
    // refusal.
    ok = loginOutcomes.front();
    loginOutcomes.pop_front();
  }
  ok = ok && player.has_value();
  // A refusal leaves signedIn alone, so a player who was already signed in stays so.
  if (!ok) return answer(listener, {.type = "login", .isError = true, .errorMessage = "scripted refusal"});
  signedIn = true;
  answer(listener, {.type = "login", .player = player});
}

std::optional<GamePlayer> ScriptedGameServices::localPlayer() const {
  if (!signedIn) return std::nullopt;
  return player;
}

void ScriptedGameServices::loadLocalPlayer(Listener listener) {
  calls.push_back({"loadLocalPlayer"});
  if (refuse("loadLocalPlayer", listener)) return;
  answer(listener, {.type = "loadLocalPlayer", .player = player});
}

void ScriptedGameServices::logout(Listener listener) {
  calls.push_back({"logout"});
  // The player is kept, so a later login can succeed without setting it again.
  signedIn = false;
  answer(listener, {.type = "logout"});
}

void ScriptedGameServices::submitScore(const std::string& leaderboardId, std::int64_t value, Listener listener) {
  calls.push_back({"submitScore", {{"leaderboardId", leaderboardId}, {"value", value}}});
  if (refuse("submitScore", listener)) return;
  // Each accepted score is appended, including repeats and lower ones.
  scores.emplace_back(leaderboardId, value);
  answer(listener, {.type = "submitScore", .leaderboardId = leaderboardId, .value = value});
}

void ScriptedGameServices::unlockAchievement(const std::string& achievementId, bool showsBanner, Listener listener) {
  calls.push_back({"unlockAchievement", {{"achievementId", achievementId}, {"showsBanner", showsBanner}}});
  if (refuse("unlockAchievement", listener)) return;
  // Looked up before the id is added: the first unlock reports newlyUnlocked as true, and a second
  // one succeeds with false and leaves the list unchanged.
  const bool fresh = std::find(achievements.begin(), achievements.end(), achievementId) == achievements.end();
  if (fresh) achievements.push_back(achievementId);
  answer(listener, {.type = "unlockAchievement", .achievementId = achievementId, .newlyUnlocked = fresh});
}

}  // namespace engine
