#include "scripts/gameServicesController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace scripts::gameServicesController {
namespace {

// Set by a successful Game Center sign-in; nothing sets it back within a run of the app.
bool isGameCenterConnected = false;

bool onAndroid() { return engine::current().device().platformName == "Android"; }

// The leaderboards' identifiers are settings; these are the defaults.
std::string leaderboardOf(int level) {
  const auto& settings = engine::current().settings();
  if (level == 2) return settings.text("leaderboardLevel2", "QVL2LevelTwoBoard0");
  if (level == 3) return settings.text("leaderboardLevel3", "QVL3LevelThreeBrd0");
  return settings.text("leaderboardLevel1", "QVL1LevelOneBoard0");
}

void logReply(const engine::GameServicesEvent& ev) {
  engine::log::print("game services: %s%s", ev.type.c_str(), ev.isError ? " failed" : "");
}

}  // namespace

void addListener() {
  engine::current().systemEvents().addListener([](const std::string& type) {
    if (type == "applicationStart") {
      engine::current().gameServices().init([](const engine::GameServicesEvent& ev) { engine::log::print("game services: %s", ev.type.c_str()); });
    } else {
      engine::log::print("system event: %s", type.c_str());
    }
  });
}

bool isConnected() { return onAndroid() ? engine::current().gameServices().isSignedIn() : isGameCenterConnected; }

void setHighScore(int level, std::int64_t score) {
  if (!isConnected()) return;
  engine::current().gameServices().submitScore(leaderboardOf(level), score, logReply);
}

void unlockAchievement(const std::string& identifier) {
  if (!isConnected()) return;
  engine::current().gameServices().unlockAchievement(identifier, !onAndroid(), logReply);
}

}  // namespace scripts::gameServicesController
