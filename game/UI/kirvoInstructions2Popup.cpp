#include "UI/kirvoInstructions2Popup.h"

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/popupParts.h"
#include "engine/scene/SceneManager.h"
#include "globals.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace UI {
namespace {
constexpr engine::Color kLabel{0.55f, 0.12f, 0.06f, 1};
constexpr double kPanelW = 876, kPanelH = 462;
constexpr double kBoxLeft = 512 - kPanelW / 2, kBoxTop = 384 - kPanelH / 2;
}  // namespace

void KirvoInstructions2Popup::create(engine::SceneEvent& event) {
  // Loaded here and kept: the run's tutorials use the same sheet.
  shared().spriteSheetController->loadBothSpriteSheets("HelpPopUp");
  const auto& texts = shared().texts;
  newBackdrop(event.view);
  // The close button stands 11 units out of the panel's corner.
  auto& view = newBandBox(event.view, kPanelH + 22, "tutorialPopup");
  sheetImage(view, "HelpPopUp", "RGBA8888", "qz_screen7_HelpPopUp", kPanelW, kPanelH, 512, 384);
  auto closeButton = sheetImage(view, "HelpPopUp", "RGBA8888", "qz_screen7_PopUp_CloseButton", 42, 42,
                          kBoxLeft + kPanelW - 10, kBoxTop + 10);
  const double pictureY = kBoxTop + kPanelH - 26 - 294.5 / 2;
  sheetImage(view, "HelpPopUp", "RGBA8888", "qz_screen7_HelpPopUp_KobansAndMarket", 639.5, 294.5, 512, pictureY);

  newLabel(view, texts[57], 512, kBoxTop + 42, {.font = G_fontKirvo, .size = 36, .color = kInk, .maxWidth = 760},
           "tutorialTitle");
  // Between the title's band (down to 82 below the panel's top) and the picture, clear of both.
  auto body = newLabel(view, texts[58], 512, kBoxTop + 86,
                       {.font = G_font, .size = 22, .color = kInk, .wrap = 740, .maxHeight = 54, .minSize = 14},
                       "tutorialText");
  body->anchorY = 0;
  // Over the picture's upper part, one label above each of its three scenes.
  const double labelY = pictureY - 294.5 / 2 + 26;
  const int rows[] = {46, 37, 47};
  for (int i = 0; i < 3; ++i) {
    newLabel(view, texts[rows[i]], 512 + (i - 1) * 213, labelY,
             {.font = G_fontKirvo, .size = 26, .color = kLabel, .maxWidth = 190}, "tutorialLabel");
  }
  makeTapButton(closeButton, view, "tutorialClose", [this] {
    if (closing_) return;
    closing_ = true;
    manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
  });
}

}  // namespace UI
