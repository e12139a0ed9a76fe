/*
 * Builds the popups that stand before a locked level: one sells the unlocking, the other only
 * shows a notice. Both get their dim layer, panel, message, back arrow and balance label from
 * buildLevelGate() and add their own row at kGateActionY. Both also ask for a score sync and
 * refresh the balance when it calls back. In the selling popup, applyEnableRule() decides from the
 * gold at hand whether the button or the shortage text shows, and unlock() reloads the opener's
 * levels before closing.
 */
#include "UI/kirvoLevelUnlockPopup.h"
#include "UI/popupParts.h"

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/screens.h"
#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "globals.h"
#include "scripts/highScoresStorage.h"
#include "scripts/user.h"
#include "shared.h"

namespace UI {

namespace {

constexpr double kPanelHeight = 362;
constexpr double kLeftX = 370, kRightX = 640;
constexpr double kTopY = kPanelTop + 40;

struct Picture {
  const char* frame;
  double w, h;
};
// Levels 1 to 3 show their map picture.
constexpr Picture kPictures[] = {{"qz_screen1_Map_Jungle_ON", 166, 170},
                                 {"qz_screen1_Map_Ruins_ON", 167, 120},
                                 {"qz_screen1_Map_Mountain_ON", 157, 164}};

void close(engine::Scene& popup) { popup.manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs); }

}  // namespace

// The caller must keep the returned label as long as the popup shows it, and must refresh it: no
// refresh happens here.
std::unique_ptr<KobanBalanceLabel> buildLevelGate(engine::Scene& popup, const LevelPopupParams& params,
                                                  bool withPicture) {
  auto& view = popup.view();
  newDimLayer(view, "popupDim");

  auto panel = getButtonBackground(kPanelWidth, kPanelHeight);
  panel->name = "popupPanel";
  panel->x = 512;
  panel->y = kPanelTop + kPanelHeight / 2;
  view.insert(panel);

  const int level = params.gameParameters.level;
  // The range check guards the table: level 2 takes kPictures[1], while a level outside 1 to 3
  // gets no picture.
  if (withPicture && level >= 1 && level <= 3) {
    const auto& p = kPictures[level - 1];
    sheetImage(view, "Main", "RGBA8888", p.frame, p.w, p.h, kLeftX, kPanelTop + 175);
  }
  auto message = inkText(view, params.message, 22, kRightX, kPanelTop + 95, 240, "levelGateMessage");
  // Anchored at its top, so a message that wraps to more lines grows downwards.
  message->anchorY = 0;

  auto back = sheetImage(view, "Main", "RGBA8888", "qz_PopUp_BackArrow_Button", 43, 51, 275, kTopY);
  if (back) {
    back->addTapListener([&popup](engine::TapEvent&) {
      close(popup);
      return true;
    });
    G_makeButtonTouchable(back, view);
  }
  return std::make_unique<KobanBalanceLabel>(
      view, KobanBalanceLabel::Options{.x = 715, .y = kTopY, .fontSize = 28, .color = kInk});
}

void KirvoLevelUnlockPopup::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<LevelPopupParams>()) params_ = *p;
  balance_ = buildLevelGate(*this, params_, true);
  balance_->refresh();
  auto& view = event.view;

  sheetImage(view, "Main", "RGBA8888", "qz_PopUp_KobanIcon_ItemCost", 43, 42, 300, kGateActionY);
  auto price = inkText(view, std::to_string(params_.cost), 28, 330, kGateActionY, 0, "levelGatePrice");
  price->anchorX = 0;

  // This text and the button share one spot; applyEnableRule() at the end of create() settles
  // which of them is seen.
  notEnough_ = inkText(view, "Not Enough Koban", 22, kGateActionX, kGateActionY, 0, "levelGateNotEnough");
  button_ = newTextButton(view, kGateActionX, kGateActionY, shared().texts[153], "levelGateUnlock",
                          [this] { unlock(); });

  std::weak_ptr<bool> alive = alive_;
  scripts::highScoresStorage::trySyncScores([this, alive] {
    if (!alive.lock()) return;
    balance_->refresh();
    // The sync may have changed the gold, so the choice between button and text is made again.
    applyEnableRule();
  });
  applyEnableRule();
}

void KirvoLevelUnlockPopup::applyEnableRule() {
  // Gold equal to the cost is enough: at a cost of 300, 299 keeps the text and 300 brings the
  // button. The text is removed from the view, not hidden, so later calls must find notEnough_
  // empty.
  const bool covered = scripts::user::readGold() >= params_.cost;
  if (button_) {
    button_->isVisible = covered;
    button_->setEnabled(covered);
  }
  if (covered && notEnough_) {
    notEnough_->removeSelf();
    notEnough_.reset();
  }
}

void KirvoLevelUnlockPopup::unlock() {
  // The gold is read again at the tap, since it may have changed after the button was enabled.
  // busy_ turns away a second tap while the first request is pending.
  if (busy_ || scripts::user::readGold() < params_.cost) return;
  busy_ = true;
  std::weak_ptr<bool> alive = alive_;
  scripts::user::unlockLevel({.level = params_.gameParameters.level, .cost = params_.cost},
                             [this, alive](const scripts::user::UnlockLevelReply&) {
                               if (!alive.lock()) return;
                               if (auto reload = params_.reloadLevels) reload();
                               busy_ = false;
                               close(*this);
                             });
}

void KirvoLevelComingSoon::create(engine::SceneEvent& event) {
  LevelPopupParams params;
  if (const auto* p = event.paramsAs<LevelPopupParams>()) params = *p;
  // No picture here, and the params stay local because nothing needs them after the layout.
  balance_ = buildLevelGate(*this, params, false);
  inkText(event.view, shared().texts[65], 28, kGateActionX, kGateActionY, 0, "levelGateComingSoon");
  std::weak_ptr<bool> alive = alive_;
  scripts::highScoresStorage::trySyncScores([this, alive] {
    if (alive.lock()) balance_->refresh();
  });
}

}  // namespace UI
