#pragma once
// The settings: the music and sound switches (shared with the pause popup through the stored keys) and a
// button that connects or disconnects the game services, relabelled every second while the popup is open.
#include <memory>

#include "engine/display/Image.h"
#include "engine/scene/Scene.h"
#include "engine/widget/Button.h"

namespace UI {

inline constexpr double kRelabelMs = 1000;

class KirvoSettingsPopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;

  void relabelGameServicesButton();
  engine::widget::Button* gameServicesButton() const { return button_.get(); }

 private:
  struct Switch {
    std::shared_ptr<engine::Image> on, off;
  };
  Switch makeSwitch(engine::Group& view, const char* onFrame, const char* offFrame, std::string_view key, double x,
                    double y);
  void close();
  std::shared_ptr<engine::widget::Button> button_;
  bool relabelling_ = false;
  bool closing_ = false;
};

}  // namespace UI
