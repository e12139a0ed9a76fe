/*
 * Turns push events into one stored message and, when the current scene allows it, a jump to the
 * main menu. load() installs the listener before it asks for registration, so an early reply finds
 * it in place. From then on control enters through notificationListener. A token event keeps the
 * token in memory and starts the device registration.
 */
#include "scripts/pushController.h"

#include <vector>

#include "config.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "scenes/registry.h"
#include "scripts/localStorage.h"

namespace scripts::pushController {
namespace {

std::string g_token;
constexpr double kRegistrationRetryMs = 30000;

// Scenes during which a message only waits for the next visit to the map.
bool keepsMessageWaiting(const std::string& scene) {
  return scene == scenes::kSplash || scene == scenes::kCreateUser || scene == scenes::kGame;
}

void registerDevice() {
  // Only the phone platforms have a device registration at the backend.
  const std::string& platform = engine::current().device().platformName;
  if (platform != "Android" && platform != "iPhone OS") return;
  engine::log::print("push: registration for %s is not available here", platform.c_str());
}

void tryRegister() {
  // The token can arrive before an id is stored. Until one is, this looks again every 30 seconds,
  // with no limit on the tries.
  if (localStorage::read(localStorage::Keys.id)) {
    registerDevice();
    return;
  }
  engine::current().timers().performWithDelay(kRegistrationRetryMs, [] { tryRegister(); });
}

}  // namespace

void load() {
  auto& push = engine::current().push();
  push.setListener(&notificationListener);
  push.registerForNotifications(std::vector<std::string>(std::begin(config::pushTypes), std::end(config::pushTypes)));
}

void notificationListener(const engine::Notification& event) {
  if (event.type == "remote") {
    // A payload that is not an object still stores an empty object, so the key is written for each
    // remote message.
    nlohmann::json pending = nlohmann::json::object();
    if (event.custom.is_object()) {
      for (const char* field : {"title", "message"}) {
        if (event.custom.contains(field)) pending[field] = event.custom[field];
      }
    }
    // Stored before the scene change, so the menu can already read it.
    localStorage::write(localStorage::Keys.pendingNotification, pending);
    auto& engine = engine::current();
    if (engine.scenes() && !keepsMessageWaiting(engine.scenes()->currentSceneName())) {
      engine.scenes()->gotoScene(scenes::kMenuMain, {});
    }
    engine.push().cancelAllNotifications();
  } else if (event.type == "remoteRegistration") {
    g_token = event.token;
    tryRegister();
  }
}

const std::string& deviceToken() { return g_token; }

}  // namespace scripts::pushController
