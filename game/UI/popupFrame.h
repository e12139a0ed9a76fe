#pragma once
// The frame most popups share: a dimming layer over the content, the nine-slice panel, a title, a message
// and text buttons of "submit_button.png". Everything is built into the popup's view.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"

#include "engine/widget/Button.h"

namespace UI {

inline constexpr double kPanelWidth = 568;
// The panel's top edge stays here whatever its height, so taller popups grow downwards.
inline constexpr double kPanelTop = 203;
inline constexpr double kMessageWrap = 500;
// The message and retry popups' panel.
inline constexpr double kMessagePanelHeight = 362;
inline constexpr double kTextButtonWidth = 225;
inline constexpr double kTextButtonHeight = 60;
// Every popup closes itself with a fade of this length.
inline constexpr double kPopupCloseMs = 100;

struct PopupFrame {
  std::shared_ptr<engine::Rect> dim;
  std::shared_ptr<engine::widget::Button> panel;
  std::shared_ptr<engine::Text> title;
  std::shared_ptr<engine::Text> message;
  double panelHeight = 0;
  // The height of the band in which the text buttons sit, near the panel's bottom.
  double buttonY() const { return kPanelTop + panelHeight - 70; }
};

// The modal layer under a popup: dims the content and swallows every touch that misses the popup.
std::shared_ptr<engine::Rect> newDimLayer(engine::Group& view, const char* name);

PopupFrame buildPopupFrame(engine::Group& view, const std::string& title, const std::string& message,
                           double panelHeight);

// A button label in the body font, dimmed while pressed.
engine::widget::ButtonLabel buttonLabel(const std::string& text, engine::Color color);
// Sets a button's label at the size buttonLabel gives and shrinks it until it fits inside the button's look
// (a longer language's text would run past the picture).
void setButtonLabel(engine::widget::Button& button, const std::string& text);

// A text button centred at x, y; `onRelease` runs when a touch that began on it ends over it.
std::shared_ptr<engine::widget::Button> newTextButton(engine::Group& view, double x, double y,
                                                      const std::string& label, const std::string& id,
                                                      std::function<void()> onRelease);

}  // namespace UI
