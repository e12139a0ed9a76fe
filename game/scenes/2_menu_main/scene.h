#pragma once
// The level map: the player's name, koban balance and which of the seven levels are open.
#include "engine/scene/Scene.h"

namespace scenes::menu_main {

class Scene final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;

 private:
  // Name, balance and locks are read afresh at each showing.
  void refresh();
  engine::Group* board_ = nullptr;
};

}  // namespace scenes::menu_main
