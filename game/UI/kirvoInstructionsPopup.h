#pragma once
// The run's first-play tutorials: level 1's jumping, powers and weapons on two pages with arrows
// (UI/kirvoInstructions1Popup), level 2's shuriken against the hornet (UI/kirvoInstructions3Popup) and
// level 3's falling rocks (UI/kirvoInstructions4Popup). Each is an overlay with a picture panel and a close
// button; closing calls the opener back (the run then starts its countdown).
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Group.h"
#include "engine/scene/Scene.h"

namespace UI {

struct InstructionsPopupParams {
  std::function<void()> onSubmitCallback{};
};

class KirvoInstructionsPopup : public engine::Scene {
 public:
  // Which tutorial: 1, 3 or 4.
  explicit KirvoInstructionsPopup(int tutorial) : tutorial_(tutorial) {}
  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent&) override {}

  int page() const { return page_; }
  // Moves every page layer off the stage and the given page's back onto it.
  void showTutorialPage(int page);

 private:
  void closeTutorial();
  void buildPage1(engine::Group& layer);
  void buildPage2(engine::Group& layer);
  void buildSinglePage(engine::Group& layer);
  void next();
  void previous();

  int tutorial_;
  int page_ = 1;
  bool closing_ = false;
  InstructionsPopupParams params_;
  std::vector<std::shared_ptr<engine::Group>> pages_;
  std::shared_ptr<engine::DisplayObject> nextArrow_, previousArrow_;
};

}  // namespace UI
