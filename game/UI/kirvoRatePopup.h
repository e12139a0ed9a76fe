#pragma once
// The rating prompt: its rate button opens the store's review page and stores that the player rated, so
// the prompt never returns; its later button only closes it. Opened with PopupParams (title, message,
// callback after closing).
#include "UI/popupParams.h"
#include "engine/scene/Scene.h"

namespace UI {

class KirvoRatePopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;

 private:
  void close();
  PopupParams params_;
  bool closing_ = false;
};

// The sensei's greeting of a new player, with one button. Opened with PopupParams.
class KirvoWelcomePopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;

 private:
  void close();
  PopupParams params_;
  bool closing_ = false;
};

}  // namespace UI
