#include "scenes/registry.h"

#include "engine/scene/SceneManager.h"
#include "scenes/0_splash/scene.h"

namespace scenes {

void registerAll(engine::SceneManager& manager) {
  manager.registerScene("scenes/0_splash/scene", [] { return std::make_unique<splash::Scene>(); });
}

}  // namespace scenes
