#pragma once
// The market tutorial: one page on kobans and the market, shown on an installation's first visit.
#include "engine/scene/Scene.h"

namespace UI {

class KirvoInstructions2Popup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;

 private:
  bool closing_ = false;
};

}  // namespace UI
