#pragma once
// The run scene: one run of one level, entered with `gameParameters`. It owns the run's physics world (the
// scene's own, stepped by the engine) and the run; everything it starts is tagged with its owner and dies with it.
#include <memory>

#include "engine/physics/World.h"
#include "engine/scene/Scene.h"
#include "scenes/3_game/params.h"
#include "scenes/3_game/reviveOffer.h"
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

  ReviveOffer* offer() { return offer_.get(); }

  // The hero has died: the revive offer when one is due, else the end of the run.
  void heroDied();
  // The run's kobans into the balance, one score row, the achievements check and the synchronisation pass;
  // once per run, whichever way it ends.
  void saveRunResults();
  // Game over: the results, then the level map with GameOverParams.
  void endRun();
  // The pause popup's ways on: leave for the map (the popup changes the scene), start the level again,
  // go on after a fresh countdown.
  void quitRun();
  void restartRun();
  void resumeRun();
  // The pause button: the run stands still and the pause popup opens.
  void pauseRun();
  bool paused() const { return paused_; }
  // Score rows this scene has stored (one per run).
  int rowsSaved() const { return rowsSaved_; }

 private:
  class Random;
  engine::physics::World* world_ = nullptr;  // the scene's own
  std::unique_ptr<Random> random_;
  std::unique_ptr<Run> run_;
  gameParameters params_;
  std::unique_ptr<ReviveOffer> offer_;
  bool refused_ = false;
  bool ended_ = false;   // the scene is being left: nothing more of the run runs
  bool saved_ = false;   // this run's results are stored
  bool paused_ = false;  // the pause popup or a tutorial holds the run
  bool shown_ = false;
  int rowsSaved_ = 0;

  // The first-play tutorial of the level, when it is still due; true when one opened.
  bool openTutorial();
  void destroyClips(bool withRevive);
};

}  // namespace scenes::game
