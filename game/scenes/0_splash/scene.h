#pragma once
// The first scene: the splash picture, the logo and a loading text. Once shown it starts the audio, brings
// stored state up to date and routes to account creation or, with a stored session, to the level map.
#include "engine/scene/Scene.h"

namespace scenes::splash {

class Scene final : public engine::Scene {
 public:
  Scene();
  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;
};

}  // namespace scenes::splash
