/*
 * Puts two buttons on the shared popup frame and hands their outcome to the callbacks in
 * PopupParams. Only the close button has a default of its own.
 */
#include "UI/kirvoRetryPopup.h"

#include "UI/popupFrame.h"
#include "engine/scene/SceneManager.h"
#include "shared.h"
#include "textRows.h"

namespace UI {

namespace {
constexpr double kButtonOffset = 135;  // each button's centre from the panel's middle
}  // namespace

void KirvoRetryPopup::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<PopupParams>()) params_ = *p;
  PopupFrame frame = buildPopupFrame(event.view, params_.title, params_.message, kMessagePanelHeight);
  const auto& texts = shared().texts;
  newTextButton(event.view, 512 - kButtonOffset, frame.buttonY(), texts[textRows::kClose], "retryPopupClose", [this] {
    // A callbackClose replaces the default: when it is set, nothing here hides the overlay, so the
    // callback has to see to that.
    if (auto fn = params_.callbackClose) return fn();
    manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
  });
  newTextButton(event.view, 512 + kButtonOffset, frame.buttonY(), texts[textRows::kRetry], "retryPopupRetry", [this] {
    if (auto fn = params_.callbackRetry) fn();
  });
}

}  // namespace UI
