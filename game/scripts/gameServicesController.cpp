#include "scripts/gameServicesController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace scripts::gameServicesController {

void addListener() {
  engine::current().systemEvents().addListener([](const std::string& type) {
    if (type == "applicationStart") {
      engine::current().gameServices().init([](const engine::GameServicesEvent& ev) { engine::log::print("game services: %s", ev.type.c_str()); });
    } else {
      engine::log::print("system event: %s", type.c_str());
    }
  });
}

}  // namespace scripts::gameServicesController
