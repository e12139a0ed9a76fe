#include "UI/kirvoPopup.h"

#include "UI/popupFrame.h"
#include "engine/scene/SceneManager.h"

namespace UI {

void KirvoPopup::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<PopupParams>()) params_ = *p;
  PopupFrame frame = buildPopupFrame(event.view, params_.title, params_.message, kMessagePanelHeight);
  if (params_.buttonText) {
    newTextButton(event.view, 512, frame.buttonY(), *params_.buttonText, "popupButton", [this] { close(); });
  } else {
    // A timer of this scene: it dies with the popup, so a popup that replaced this one is never closed by it.
    performWithDelay(kSelfCloseMs, [this] { close(); });
  }
}

void KirvoPopup::close() {
  // The scene manager already keeps input from a popup being hidden; this also covers a release and the
  // timer falling due in one frame.
  if (closing_) return;
  closing_ = true;
  manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
  if (auto fn = params_.callback) fn();  // a copy: the callback may open a popup that replaces this one
}

}  // namespace UI
