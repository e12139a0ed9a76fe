#pragma once
// The pause popup over a stopped run: back to the level map (the run's results kept), the high-score chart,
// a restart of the level and continuing, with the music and sound switches the settings popup shares.
// Every way back into the run goes through the run's countdown. Each opening acts once: a second tap
// during the closing fade runs nothing again.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/scene/Scene.h"

namespace UI {

struct PausePopupParams {
  // After the popup closes by continue, restart or the close button; also handed to the chart.
  std::function<void()> onSubmitCallback{};
  // The map icon, before the scene changes.
  std::function<void(const PausePopupParams&)> callBackDestroy{};
  // The restart icon, before the popup closes.
  std::function<void(const PausePopupParams&)> callBackRestartLevel{};
  long long score = 0;
  long long coins = 0;
  int level = 1;
  std::string rangedWeapon{}, yangWeapon{}, suit{};
};

class KirvoPausePopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;

 private:
  void closePausePopup();
  void toMap();
  void toHighScores();
  void restart();
  // Builds a switch pair on one place; only the opaque image answers.
  void buildSwitch(engine::Group& view, const char* onFrame, const char* offFrame, std::string_view key, double x,
                   double y);

  PausePopupParams params_;
  bool done_ = false;  // one way out per opening
};

}  // namespace UI
