#pragma once
// Account creation: the player types the hero's name and signs up; the game then goes on to the level map.
#include <memory>

#include "UI/kirvoTextField.h"
#include "engine/scene/Scene.h"

namespace scenes::create_user {

// Longer names are refused; counted in bytes.
inline constexpr std::size_t kMaxNameBytes = 30;

class Scene final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;

 private:
  void submit();
  UI::KirvoTextField field_;
};

}  // namespace scenes::create_user
