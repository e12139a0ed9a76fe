#pragma once
// Every screen and popup of the game, by path.
namespace engine {
class SceneManager;
}

namespace scenes {

void registerAll(engine::SceneManager& manager);

}  // namespace scenes
