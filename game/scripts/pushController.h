#pragma once
// Push notifications: registration at load, and the listener that keeps the latest message for the map.
#include <string>

#include "engine/services/Push.h"

namespace scripts::pushController {

// Registers the device for push messages and installs notificationListener. Once per process.
void load();
void notificationListener(const engine::Notification& event);
// The token the platform gave, empty until it did.
const std::string& deviceToken();

}  // namespace scripts::pushController
