/*
 * Lays an invisible touch area over an image button and opens the connectivity popups. Presses and
 * taps land on the area: its touch listener plays the click, holds the focus of the touch and can
 * shrink the button, while its tap listener hands the tap to the button's own listeners. Both
 * connectivity popups go through one helper, which pauses the audio before it shows a modal
 * overlay.
 */
#include "UI/global.h"

#include "UI/popupParams.h"
#include "engine/core/Engine.h"
#include "engine/widget/Button.h"
#include "engine/widget/NineSlice.h"
#include "scenes/registry.h"
#include "scripts/audioController.h"
#include "scripts/secureText.h"
#include "shared.h"
#include "textRows.h"

namespace {

// The button as the touch area sees it: hit-testable, or visible and not transparent.
bool isActive(const engine::DisplayObject& button) {
  // A hit-testable button counts even at alpha 0. The high score tabs rely on this: an unselected
  // tab is transparent and must still take taps.
  return !button.isRemoved() && (button.isHitTestable || (button.alpha != 0 && button.isVisible));
}

void playClick() {
  auto* audio = shared().audioController.get();
  if (!audio) return;
  const auto it = audio->sounds.find(scripts::SoundKeys.GameButtons);
  audio->play(it != audio->sounds.end() ? it->second : nullptr, scripts::PlayOptions(scripts::AudioChannel.buttons));
}

std::shared_ptr<engine::DisplayObject> makeTouchArea(const std::shared_ptr<engine::DisplayObject>& button,
                                                     engine::Group& group, bool pressFeedback) {
  // Position and size are taken once: an 83 by 83 button gets an area of 99.6 by 99.6, which stays
  // put if the button moves or is resized later.
  auto area = engine::newRect(&group, button->x, button->y, button->width() * 1.2, button->height() * 1.2);
  area->name = button->name.empty() ? "touchArea" : button->name + "TouchArea";
  // Invisible so that nothing is drawn, hit-testable so that touches still arrive.
  area->isVisible = false;
  area->isHitTestable = true;
  // Weak: the area must not keep a button alive that its owner removed.
  std::weak_ptr<engine::DisplayObject> weakButton = button;
  engine::DisplayObject* self = area.get();  // the listener dies with the area, so this cannot dangle

  area->addTouchListener([weakButton, self, pressFeedback](engine::TouchEvent& e) {
    auto b = weakButton.lock();
    auto& input = engine::current().input();
    // Focus is looked up by touch id, so the release of another finger does not end this press.
    const bool holding = input.focus(e.id) == self;
    // A press already held ends cleanly even when the button stopped being active meanwhile.
    if (holding && (e.phase == engine::TouchEvent::ended || e.phase == engine::TouchEvent::cancelled)) {
      if (b && pressFeedback) b->xScale = b->yScale = 1;
      input.setFocus(nullptr, e.id);
      return true;
    }
    if (!b || !isActive(*b)) return false;
    if (e.phase == engine::TouchEvent::began) {
      if (pressFeedback) b->xScale = b->yScale = 0.9;
      // With the focus set, the release comes back here even when the finger has left the area, so
      // the button gets its full scale back.
      input.setFocus(self, e.id);
      playClick();
    }
    return true;
  });
  area->addTapListener([weakButton](engine::TapEvent& e) {
    auto b = weakButton.lock();
    // A button without tap listeners does not swallow the tap.
    if (!b || !isActive(*b) || !b->hasTapListeners()) return false;
    b->dispatchTap(e);
    return true;
  });
  return area;
}

void showModal(const char* path, UI::PopupParams params) {
  if (auto* audio = shared().audioController.get()) audio->pause();
  engine::OverlayOptions o;
  o.effect = engine::SceneEffect::fade;
  o.isModal = true;
  o.params = std::move(params);
  engine::current().scenes()->showOverlay(path, std::move(o));
}

}  // namespace

std::shared_ptr<engine::DisplayObject> G_makeButtonTouchable(const std::shared_ptr<engine::DisplayObject>& button,
                                                             engine::Group& group) {
  return makeTouchArea(button, group, true);
}

std::shared_ptr<engine::DisplayObject> G_makeButtonSound(const std::shared_ptr<engine::DisplayObject>& button,
                                                         engine::Group& group) {
  return makeTouchArea(button, group, false);
}

void G_showConnectivityErrorPopup() {
  const auto& texts = shared().texts;
  showModal(scenes::kPopup, {.title = texts[textRows::kNoConnectionTitle],
                             .message = texts[textRows::kNoConnectionMessage],
                             .buttonText = texts[textRows::kNoConnectionOk]});
}

void G_showConnectivityRetryPopup(std::function<void()> callbackClose, std::function<void()> callbackRetry) {
  const auto& texts = shared().texts;
  showModal(scenes::kRetryPopup, {.title = texts[textRows::kNoConnectionTitle],
                                   .message = texts[textRows::kNoConnectionMessage],
                                   .callbackClose = std::move(callbackClose),
                                   .callbackRetry = std::move(callbackRetry)});
}

std::string generateRandomPassword() { return scripts::secureRandomText(16); }

// No parent group is passed, so the caller has to insert the panel where it belongs.
std::shared_ptr<engine::widget::Button> getButtonBackground(double width, double height) {
  return engine::widget::newPanel(nullptr, UI::kPanelPicture, UI::kPanelCell, UI::kPanelCell, width, height);
}
