#pragma once
// Account creation: the player types the hero's name and signs up; the game then goes on to the level map.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "UI/kirvoTextField.h"
#include "engine/scene/Scene.h"

namespace scenes::create_user {

// Longer names are refused; counted in bytes.
inline constexpr std::size_t kMaxNameBytes = 30;
// What a scripted (manual-clock) run counts its seconds from when seeding the name draws.
inline constexpr std::int64_t kScriptedEpoch = 1700000000;
// The seed moves that start by its remainder of this many seconds.
inline constexpr std::uint64_t kScriptedSeedSeconds = 1000000000;

// Takes the keyboard focus away; true.
bool hideKeyboard();

class Scene final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;

 private:
  void submit();
  // Seeds the generator with the second, draws a name (female and male first names in turn) into the field.
  void randomName();
  static void restoreAccount();
  static std::int64_t nowSeconds();
  void goldenButton(engine::Group& view, double x, const std::string& text, const char* id,
                    std::function<void()> action);

  UI::KirvoTextField field_;
  bool female_ = true;      // the first random name is a female one
  bool signingUp_ = false;  // the sign-up request is out: the field keeps the name that was sent
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace scenes::create_user
