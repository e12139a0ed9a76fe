/*
 * Signs the player in to the platform's game services, links or restores the backend account, and
 * sends scores and achievements. A sign-in runs as a chain of callbacks: login, then loading the
 * local player, then either onPlayerLoaded, which links the account, or onRestorePlayerLoaded,
 * which replaces the one on the device. On Android the services are initialised once at
 * application start and asked directly whether they are signed in; elsewhere each sign-in begins
 * with init, and a flag here holds the connection. addListener has to run before the
 * applicationStart event arrives.
 */
#include "scripts/gameServicesController.h"

#include <functional>

#include "UI/popupParams.h"
#include "UI/screens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "scenes/registry.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"
#include "scripts/parse.h"
#include "scripts/user.h"
#include "scripts/wholeNumber.h"
#include "shared.h"

namespace scripts::gameServicesController {
namespace {

using engine::GameServicesEvent;
using Listener = engine::GameServices::Listener;

// Off Android: set by a successful sign-in or a loaded player, cleared by a disconnect.
bool isGameCenterConnected = false;

// Looked up on each use, so a callback that runs later reaches the engine current at that time.
engine::GameServices& services() { return engine::current().gameServices(); }
bool onAndroid() { return engine::current().device().platformName == "Android"; }

// The leaderboards' identifiers are settings; these are the defaults.
std::string leaderboardOf(int level) {
  // Any level other than 2 or 3 gets the first board, so level 1 needs no test of its own.
  const auto& settings = engine::current().settings();
  if (level == 2) return settings.text("leaderboardLevel2", "QVL2LevelTwoBoard0");
  if (level == 3) return settings.text("leaderboardLevel3", "QVL3LevelThreeBrd0");
  return settings.text("leaderboardLevel1", "QVL1LevelOneBoard0");
}

void logReply(const GameServicesEvent& ev) {
  if (ev.isError) {
    engine::log::error("game services: %s failed: %s", ev.type.c_str(), ev.errorMessage.c_str());
  } else {
    engine::log::print("game services: %s", ev.type.c_str());
  }
}

// The player id and the services' proof of it, as the backend's link and restore functions take them.
nlohmann::json playerRecord(const engine::GamePlayer& player) {
  // The JSON library makes this an object only because every element is a pair starting with a
  // string; an element of another shape would turn the whole value into an array.
  return {{onAndroid() ? "GPGSID" : "GCID", player.playerId}, {"proof", player.proof}};
}

void logBackendReply(const char* function, const parse::NetworkEvent& event) {
  const parse::Reply reply = parse::decode(event);
  if (reply.succeeded()) {
    engine::log::print("game services: %s done", function);
  } else {
    engine::log::error("game services: %s %s%s", function,
                       reply.outcome == parse::Outcome::NoReply ? "got no reply" : "was refused: ",
                       reply.error.c_str());
  }
}

// Player loaded after a normal sign-in: remember to sign in silently next time and link the account.
void onPlayerLoaded(const GameServicesEvent& ev) {
  if (ev.isError || !ev.player) return;
  // Written before the backend answers, so silent sign-in at the next start does not depend on the
  // link succeeding.
  localStorage::write(localStorage::Keys.gpgsAutoConnect, true);
  const char* function = onAndroid() ? "registerGPGSToUserAccount" : "registerGCToUserAccount";
  parse::callCloudCode(function, playerRecord(*ev.player),
                       [function](const parse::NetworkEvent& event) { logBackendReply(function, event); });
  if (!onAndroid()) isGameCenterConnected = true;
}

// A sign-in's answer: load the player with `loaded`.
Listener signInListener(Listener loaded) {
  // The next step is passed in, so linking and restoring share the same sign-in and error
  // handling.
  return [loaded = std::move(loaded)](const GameServicesEvent& ev) {
    if (ev.isError) {
      logReply(ev);
      return;
    }
    services().loadLocalPlayer(loaded);
    // The restore path has no other place that sets the flag, whereas onPlayerLoaded sets it again
    // itself.
    if (!onAndroid() && ev.player) isGameCenterConnected = true;
  };
}

// Off Android, starting the services is the sign-in: start the provider, then sign in.
void startGameCenter(bool userInitiated, Listener signIn) {
  services().init([userInitiated, signIn = std::move(signIn)](const GameServicesEvent& ev) {
    // Events of other types are ignored, so login waits until the provider reports its init.
    if (ev.type != "init") return;
    services().login(userInitiated, signIn);
  });
}

// message: the platform's row when empty.
void showRestoreRefused(const std::string& message = {}) {
  const auto& texts = shared().texts;
  UI::openModal(scenes::kPopup, UI::PopupParams{.title = texts[115],
                                               .message = message.empty() ? texts[onAndroid() ? 116 : 121] : message,
                                               .buttonText = texts[117]});
  // A refused restore also ends the session with the services, which the sign-in had just opened.
  services().logout(logReply);
}

// A missing or unusable amount becomes 0 and does not block the restore: {"gold": 250} gives 250,
// an empty object gives 0.
std::int64_t restoredGold(const nlohmann::json& result) {
  if (!result.is_object() || !result.contains("gold")) return 0;
  return wholeNumber(result["gold"]).value_or(0);
}

// The restore: the account linked to the loaded player replaces whatever this device holds.
void onRestorePlayerLoaded(const GameServicesEvent& ev) {
  if (ev.isError || !ev.player) return;
  const char* function = onAndroid() ? "getUserAccountFromGPGS" : "getUserAccountFromGC";
  parse::callCloudCode(function, playerRecord(*ev.player), [function](const parse::NetworkEvent& event) {
    const parse::Reply reply = parse::decode(event);
    // With no answer nothing is known about the account, so this only logs: the device keeps its
    // data, no popup opens and the player stays signed in.
    if (reply.outcome == parse::Outcome::NoReply) {
      engine::log::error("game services: %s got no reply", function);
      return;
    }
    // A refusal by the backend is mapped to incomplete, so the one test below covers it together
    // with accounts that could not be stored. storeAccount runs only on a successful reply.
    const auto stored = reply.succeeded() ? user::storeAccount(reply.result, restoredGold(reply.result))
                                          : user::AccountStored::incomplete;
    if (stored != user::AccountStored::stored) {
      engine::log::error("game services: %s was refused: %s", function, reply.error.c_str());
      // Only a failed save has its own text; the empty string makes the popup use the platform's
      // row.
      showRestoreRefused(stored == user::AccountStored::notSaved ? user::accountNotSavedText() : std::string());
      return;
    }
    // Reached only once the account is stored, so the menu opens and the score calls start after
    // the replacement.
    UI::goTo(scenes::kMenuMain);
    highScoresStorage::trySyncScores();
    highScoresStorage::downloadHighScores();
  });
}

}  // namespace

void addListener() {
  engine::current().systemEvents().addListener([](const std::string& type) {
    if (type != "applicationStart") {
      engine::log::print("system event: %s", type.c_str());
      return;
    }
    const auto autoConnect = localStorage::read(localStorage::Keys.gpgsAutoConnect);
    // Only a stored JSON true counts. The type is tested first because get<bool> throws on any
    // other type; an absent value, as on a first run, means no silent sign-in.
    const bool silently = autoConnect && autoConnect->is_boolean() && autoConnect->get<bool>();
    if (onAndroid()) {
      // Initialised even without a silent sign-in, because the later Android logins call login
      // directly and never init.
      services().init([silently](const GameServicesEvent& ev) {
        if (ev.type == "init" && silently) services().login(false, signInListener(onPlayerLoaded));
      });
    } else if (silently) {
      startGameCenter(false, signInListener(onPlayerLoaded));
    }
  });
}

bool isConnected() { return onAndroid() ? services().isSignedIn() : isGameCenterConnected; }

void loginIfRequired() {
  if (onAndroid()) {
    if (!services().isSignedIn()) services().login(true, signInListener(onPlayerLoaded));
    return;
  }
  // Runs without asking whether a player is already connected, and repeats init each time.
  startGameCenter(true, signInListener(onPlayerLoaded));
}

// Skips the login step and so relies on a session that already exists; if loading the player
// fails, nothing is stored or linked.
void loginAndRegisterUser() { services().loadLocalPlayer(onPlayerLoaded); }

void disconnect() {
  // Written even when not connected, so the next start does not sign in silently.
  localStorage::write(localStorage::Keys.gpgsAutoConnect, false);
  // Read before the flag is cleared: off Android isConnected returns that flag, and reading it
  // afterwards would skip the logout.
  const bool wasConnected = isConnected();
  // Cleared at once, so the settings show the disconnect and offer the sign-in again in this run.
  isGameCenterConnected = false;
  if (wasConnected) services().logout(logReply);
}

// Follows the same route as loginIfRequired but ends in the restore, so the backend's account
// replaces the local one instead of being linked to it.
void loginOnFirstScreen() {
  if (onAndroid()) {
    if (!services().isSignedIn()) services().login(true, signInListener(onRestorePlayerLoaded));
    return;
  }
  startGameCenter(true, signInListener(onRestorePlayerLoaded));
}

// A score given while disconnected is dropped here, not queued, and the services' answer is only
// logged.
void setHighScore(int level, std::int64_t score) {
  if (!isConnected()) return;
  services().submitScore(leaderboardOf(level), score, logReply);
}

void unlockAchievement(const std::string& identifier) {
  if (!isConnected()) return;
  services().unlockAchievement(identifier, !onAndroid(), logReply);
}

// Clears the flag alone: unlike disconnect it neither logs out nor changes the stored auto-connect
// choice, and on Android isConnected is unaffected.
void reset() { isGameCenterConnected = false; }

}  // namespace scripts::gameServicesController
