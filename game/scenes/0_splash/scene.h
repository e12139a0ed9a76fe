#pragma once
// The first scene: the loading screen shown while the app comes up.
#include "engine/scene/Scene.h"

namespace scenes::splash {

class Scene final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;
};

}  // namespace scenes::splash
