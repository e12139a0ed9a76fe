#pragma once
// The popup that ends a run, over the level map: the run's score and kobans, the game-over soundtrack and
// bells, and five ways on: the same level again (through the changing room), the map, that level's high
// scores, the achievements and the market. Opened with DeadPopupParams.
#include "engine/scene/Scene.h"
#include "gameParameters.h"

namespace UI {

class KirvoDeadPopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;

 private:
  DeadPopupParams params_;
};

}  // namespace UI
