#pragma once
// The message popup: a title, a message and either one button or, without button text, a close of its own
// after two seconds. Opened as an overlay with PopupParams.
#include "UI/popupParams.h"
#include "engine/scene/Scene.h"

namespace UI {

inline constexpr double kSelfCloseMs = 2000;

class KirvoPopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;

 private:
  // Hides the popup and then calls back, once however often it is asked.
  void close();
  PopupParams params_;
  bool closing_ = false;
};

}  // namespace UI
