#pragma once
// The helpers every screen shares: touch behaviour for image buttons, the connectivity popups, the random
// text of installation ids and passwords, and the popups' panel.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Group.h"

namespace engine::widget {
class Button;
}

// Gives an image button a touch area 1.2 times its size, centred where the button is now and put on top of
// `group`: pressing it shrinks the button to 0.9 until the touch ends and plays the click on the buttons'
// channel; a tap on it goes to the button's own tap listeners. It acts only while the button is hit-testable,
// or visible and not transparent; otherwise touches pass to what lies beneath. Returns the area.
std::shared_ptr<engine::DisplayObject> G_makeButtonTouchable(const std::shared_ptr<engine::DisplayObject>& button,
                                                             engine::Group& group);
// The same touch area, click and tap forwarding, without the press feedback.
std::shared_ptr<engine::DisplayObject> G_makeButtonSound(const std::shared_ptr<engine::DisplayObject>& button,
                                                         engine::Group& group);

// Pause all audio (nothing here resumes it) and open the modal message popup telling the player there is no
// connection.
void G_showConnectivityErrorPopup();
// The same with the retry popup; an empty callbackClose lets the close button just close it.
void G_showConnectivityRetryPopup(std::function<void()> callbackClose, std::function<void()> callbackRetry);

// 16 letters and digits from the cryptographic source: installation ids and account passwords must not be
// guessable, so the seeded gameplay generator is never used for them.
std::string generateRandomPassword();

// The popups' nine-slice panel at that size, centred at 0, 0 until moved; it swallows every tap.
std::shared_ptr<engine::widget::Button> getButtonBackground(double width, double height);

namespace UI {

// The popup panel's picture and the size of its nine cells.
inline constexpr const char* kPanelPicture = "popup_background.png";
inline constexpr double kPanelCell = 75;

}  // namespace UI
