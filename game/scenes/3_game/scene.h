#pragma once
// The run scene: one run of one level, entered with `gameParameters`. It owns the run's physics world (the
// scene's own, stepped by the engine) and the run; everything it starts is tagged with its owner and dies with it.
#include <memory>

#include "engine/physics/World.h"
#include "engine/scene/Scene.h"
#include "scenes/3_game/params.h"
#include "scenes/3_game/run.h"

namespace engine {
class Random;
}

namespace scenes::game {

class Scene final : public engine::Scene {
 public:
  Scene();
  ~Scene() override;

  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  // Null before creation, and for a level the run has no content for.
  Run* run() { return run_.get(); }
  engine::physics::World* world() { return world_; }

  // The hero has died: the revive offer and the results take over here; until they exist the run ends
  // once the time an untouched offer lasts has passed.
  void heroDied();
  // Game over: item counts written back, the hero clips parked, the level map with GameOverParams.
  void endRun();

 private:
  class Random;
  engine::physics::World* world_ = nullptr;  // the scene's own
  std::unique_ptr<Random> random_;
  std::unique_ptr<Run> run_;
  gameParameters params_;
  bool refused_ = false;
  bool ended_ = false;
};

}  // namespace scenes::game
