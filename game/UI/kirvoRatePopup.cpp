/*
 * Lays out two picture popups, the rating prompt with its picture on the right and the welcome
 * with its picture on the left, each with text in the other half. Both take their title, message
 * and callback from PopupParams and end in closeOverlay, which uses the popup's own closing_ flag
 * to act once. The rate button does its work first and then closes by the same path as the later
 * button.
 */
#include "UI/kirvoRatePopup.h"

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/popupParts.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/widget/NineSlice.h"
#include "globals.h"
#include "scripts/localStorage.h"
#include "scripts/rateit.h"
#include "shared.h"

namespace UI {
namespace {

constexpr double kHeight = 352;
// Centres of the panel's two halves, a quarter of its width to either side of 512.
constexpr double kLeftHalfX = 512 - kPanelWidth / 4, kRightHalfX = 512 + kPanelWidth / 4;
// The rate popup's texts keep clear of the frame on the left (its border is some 30 units thick) and of
// the picture on the right.
constexpr double kRateTextX = kLeftHalfX + 12;
constexpr double kRateText = kPanelWidth / 2 - 76;

// The flag comes in by reference so that it stays set in the popup: a second tap during the fade
// neither hides again nor repeats the callback. The callback runs from a copy, after the hiding
// has been started.
void closeOverlay(bool& closing, engine::SceneManager& manager, const PopupParams& params) {
  if (closing) return;
  closing = true;
  manager.hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
  if (auto fn = params.callback) fn();
}

}  // namespace

void KirvoRatePopup::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<PopupParams>()) params_ = *p;
  auto& view = event.view;
  newBackdrop(view);
  auto panel = getButtonBackground(kPanelWidth, kHeight);
  panel->x = 512;
  panel->y = kPanelTop + kHeight / 2;
  panel->name = "popupPanel";
  view.insert(panel);
  sheetImage(view, "Main", "RGBA8888", "qz_PopUp_Raiting_bg", 268, 310, kRightHalfX, kPanelTop + kHeight / 2);
  newLabel(view, params_.title, kRateTextX, kPanelTop + 52,
           {.font = G_fontKirvo, .size = 32, .color = kInk, .maxWidth = kRateText}, "rateTitle");
  auto message = newLabel(view, params_.message, kRateTextX, kPanelTop + 84,
                          {.font = G_font, .size = 22, .color = kInk, .wrap = kRateText, .maxHeight = 180, .minSize = 12},
                          "rateMessage");
  // Pins the top edge, so longer text grows downwards. With maxHeight 180 it should end by
  // kPanelTop + 264, above the buttons' centre at kPanelTop + 290.
  message->anchorY = 0;
  const double buttonY = kPanelTop + kHeight - 62;
  newTextButton(view, 512 - 122, buttonY, shared().texts[130], "rateButton", [this] {
    scripts::rateit::openURL();
    // Stored on the tap itself, whether or not the player goes on to write a review.
    scripts::localStorage::write(scripts::localStorage::Keys.appRated, true);
    close();
  });
  newTextButton(view, 512 + 122, buttonY, shared().texts[131], "rateLaterButton", [this] { close(); });

  const auto& settings = engine::current().settings();
  // The rate button calls openURL without an argument, so the addresses are set here before create
  // returns, all three whatever the platform.
  scripts::rateit::setiTunesURL(settings.text("iosStoreAppId", "1044551234"));
  scripts::rateit::setAndroidURL(settings.text("androidPackage", "com.quorvel.game"));
  scripts::rateit::setDesktopURL(settings.text("desktopReviewUrl", "https://quorvel.example/reviews"));
}

void KirvoRatePopup::close() { closeOverlay(closing_, manager(), params_); }

void KirvoWelcomePopup::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<PopupParams>()) params_ = *p;
  auto& view = event.view;
  newBackdrop(view);
  auto panel = engine::widget::newPanel(nullptr, "popup_background2.png", kPanelCell, kPanelCell, kPanelWidth, kHeight);
  panel->x = 512;
  panel->y = kPanelTop + kHeight / 2;
  panel->name = "popupPanel";
  // The panel is made without a parent and inserted here, after the backdrop and before the
  // picture, so that it is drawn between them.
  view.insert(panel);
  sheetImage(view, "Main", "RGBA8888", "qz_PopUp_SenseiMessage_bg", 266, 326, kLeftHalfX, kPanelTop + kHeight / 2);
  const double right = 512 + kPanelWidth / 2 - 30;
  // Measured leftwards from right, this room ends at 512 + 10, which keeps the text inside the
  // right half of the panel.
  const double room = kPanelWidth / 2 - 40;
  newLabel(view, params_.title, right, kPanelTop + 50,
           {.font = G_fontKirvo, .size = 30, .color = kInk, .align = engine::TextAlign::right, .maxWidth = room},
           "welcomeTitle");
  // The quotation marks are added here, so the caller passes the message without them.
  auto message = newLabel(view, "\"" + params_.message + "\"", right, kPanelTop + 80,
                          {.font = G_font, .size = 22, .color = kInk, .align = engine::TextAlign::right, .wrap = room,
                           .maxHeight = 170, .minSize = 12},
                          "welcomeMessage");
  message->anchorY = 0;
  newTextButton(view, kRightHalfX, kPanelTop + kHeight - 62, shared().texts[132], "welcomeButton", [this] { close(); });
}

void KirvoWelcomePopup::close() { closeOverlay(closing_, manager(), params_); }

}  // namespace UI
