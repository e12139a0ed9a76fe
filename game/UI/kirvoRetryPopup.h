#pragma once
// The connectivity retry popup: a title, a message, a close button and a retry button. It never closes by
// itself; the retry button only calls callbackRetry, whose caller shows what comes next.
#include "UI/popupParams.h"
#include "engine/scene/Scene.h"

namespace UI {

class KirvoRetryPopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;

 private:
  PopupParams params_;
};

}  // namespace UI
