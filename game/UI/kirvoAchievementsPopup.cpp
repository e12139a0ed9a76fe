/*
 * Draws the achievements as rows in a scrolling list under the koban balance and lets the player
 * claim the unlocked ones. create builds each row and records its button, label and tick in rows_.
 * A tap leads to claim, which asks the achievements module and, on success, swaps the button for
 * the tick and refreshes the balance. close fades the overlay out and then runs the opener's
 * callback.
 */
#include "UI/kirvoAchievementsPopup.h"

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/popupParts.h"
#include "engine/scene/SceneManager.h"
#include "globals.h"
#include "scripts/achievements.h"
#include "scripts/audioController.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace UI {
namespace {

constexpr engine::Color kBlack{0, 0, 0, 1};
constexpr engine::Color kLockedTitle{87 / 255.f, 63 / 255.f, 25 / 255.f, 1};
constexpr engine::Color kLockedText{143 / 255.f, 109 / 255.f, 45 / 255.f, 1};
constexpr engine::Color kGold{1, 0.9f, 0.45f, 1};
constexpr double kPanelW = 873, kPanelH = 560;
// The layout is centred on 512, 384, which puts the panel's top left corner at 75.5, 104.
constexpr double kBoxLeft = 512 - kPanelW / 2, kBoxTop = 384 - kPanelH / 2;
constexpr double kListW = 817, kListH = 417, kRowStep = 146, kRowScale = 0.97;
// The list runs from 216 to 633, inside a panel that ends at 664.
constexpr double kListTop = kBoxTop + 112;

}  // namespace

void KirvoAchievementsPopup::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<AchievementsPopupParams>()) params_ = *p;
  shared().spriteSheetController->loadBothSpriteSheets("Achievements");
  const auto& texts = shared().texts;
  newBackdrop(event.view);
  // The close button stands 9 units out of the panel's corner.
  auto& view = newBandBox(event.view, kPanelH + 18, "achievementsPopup");
  sheetImage(view, "Achievements", "RGBA8888", "qz_achievement_Achievement_PopUp", kPanelW, kPanelH, 512, 384);
  sheetImage(view, "Achievements", "RGBA8888", "qz_achievement_Achievement_PopUp_Icon", 76, 81, kBoxLeft + 70,
             kBoxTop + 56);
  const double frameX = kBoxLeft + kPanelW - 170;
  sheetImage(view, "Achievements", "RGBA8888", "kobansurround", 242, 57, frameX, kBoxTop + 56);
  // The title starts at 197.5 and the balance frame's left edge is at 657.5 (778.5 less half of
  // 242), so the title has 440 units with a gap of 20 left over.
  newLabel(view, texts[141], kBoxLeft + 122, kBoxTop + 56,
           {.font = G_fontKirvo, .size = 38, .color = kBlack, .align = engine::TextAlign::left,
            .maxWidth = frameX - 121 - 20 - (kBoxLeft + 122)},
           "achievementsTitle");
  balance_ = std::make_unique<KobanBalanceLabel>(
      view, KobanBalanceLabel::Options{.form = KobanBalanceLabel::Form::shop, .x = frameX + 100, .y = kBoxTop + 56,
                                       .fontSize = 30, .color = kGold});
  balance_->refresh();

  engine::widget::ScrollViewOptions so;
  so.left = 512 - kListW / 2;
  so.top = kListTop;
  so.width = kListW;
  so.height = kListH;
  so.scrollWidth = kListW;
  // Fixed for five rows: 730 units, of which 417 show at a time. A sixth row would be centred at
  // 803, beyond the scrolling height, unless this grows too.
  so.scrollHeight = kRowStep * 5;
  so.horizontalScrollDisabled = true;
  so.isBounceEnabled = false;
  list_ = engine::widget::newScrollView(&view, so);
  list_->name = "achievementsList";

  int i = 0;
  for (const auto& a : scripts::achievements::getAchievements()) {
    auto row = engine::newGroup(&list_->content());
    row->name = "achievementRow";
    row->x = kListW / 2;
    // Rows are centred at 73, 219, 365 and so on. Scaled to 0.97, a box 136 high takes about 132
    // of each step of 146, which leaves the gap between rows.
    row->y = kRowStep / 2 + kRowStep * i++;
    row->xScale = row->yScale = kRowScale;
    auto box = sheetImage(*row, "Achievements", "RGBA8888", "qz_achievement_Achievement_Box", 800, 136, 0, 0);
    if (auto icon = scripts::achievements::getAchievementIcon(a.id)) {
      icon->x = -328;
      icon->y = 0;
      row->insert(icon);
    }
    const bool locked = !a.unlocked;
    newLabel(*row, a.title, -252, -30,
             {.font = G_fontKirvo, .size = 28, .color = locked ? kLockedTitle : kBlack,
              .align = engine::TextAlign::left, .maxWidth = 370},
             "achievementTitle");
    auto how = newLabel(*row, a.messageLocked, -252, 2,
                        {.font = G_font, .size = 20, .color = locked ? kLockedText : kBlack,
                         .align = engine::TextAlign::left, .wrap = 350, .maxHeight = 56, .minSize = 12},
                        "achievementHowTo");
    // Anchored at its top, so further lines run downwards instead of up into the title.
    how->anchorY = 0;
    sheetImage(*row, "Main", "RGBA8888", "qz_PopUp_KobanIcon_PlayerKobanAmount", 51, 51, 128, 0);
    newLabel(*row, std::to_string(a.reward), 158, 0,
             {.font = G_font, .size = 28, .color = kBlack, .align = engine::TextAlign::left, .maxWidth = 62},
             "achievementReward");

    // Claimable means unlocked and not yet claimed. Other rows get no button and no tap listener.
    Row r{.id = a.id, .claimable = a.unlocked && !a.claimed};
    r.tick = sheetImage(*row, "Achievements", "RGBA8888", "qz_achievement_GreenTick", 117, 115, 300, 0);
    if (r.tick) r.tick->isVisible = a.claimed;
    if (r.claimable) {
      auto button =
          sheetImage(*row, "Achievements", "RGBA8888", "qz_screen5_StorePopUp_GreenButton", 176, 61, 300, 0);
      r.buttonLabel = newLabel(*row, texts[135], 300, 0,
                               {.font = G_font, .size = 24, .color = {1, 1, 1, 1}, .maxWidth = 150}, "achievementClaim");
      r.button = button;
      // The listener finds its row by id and not by address, because rows_ may move its elements
      // as it grows.
      const std::string id = a.id;
      auto onClaim = [this, id](engine::TapEvent&) {
        claim(id);
        return true;
      };
      if (box) box->addTapListener(onClaim);
      if (button) {
        button->name = "achievementClaimButton";
        button->addTapListener(onClaim);
        G_makeButtonTouchable(button, *row);
      }
    }
    rows_.push_back(std::move(r));
  }

  auto closeButton = sheetImage(view, "HighScore", "RGBA8888", "qz_screen5_PopUp_CloseButton", 42, 42,
                          kBoxLeft + kPanelW - 12, kBoxTop + 12);
  makeTapButton(closeButton, view, "achievementsClose", [this] { close(); });
}

void KirvoAchievementsPopup::claim(const std::string& id) {
  for (auto& r : rows_) {
    // Skips a row that has already been asked for, so a second tap on the button or the box sends
    // no second request.
    if (r.id != id || !r.claimable) continue;
    r.claimable = false;  // one claim per opening; the store credits once however often it is asked
    std::weak_ptr<int> alive = alive_;
    scripts::achievements::claimAchievement(id, [this, alive, id](bool ok) {
      // The answer may come after the popup is gone. alive_ dies with the popup, so it must be
      // tested before anything that uses this. After a failure the button stays visible, but
      // claimable remains false until the popup is opened anew.
      if (alive.expired() || !ok) return;
      playSound(scripts::SoundKeys.Achievement_Notification, scripts::AudioChannel.pickups);
      for (auto& row : rows_) {
        if (row.id != id) continue;
        if (row.button) row.button->isVisible = false;
        if (row.buttonLabel) row.buttonLabel->isVisible = false;
        if (row.tick) row.tick->isVisible = true;
      }
      balance_->refresh();
    });
  }
}

void KirvoAchievementsPopup::close() {
  // Repeated taps during the fade must not hide the overlay or run the callback a second time.
  if (closing_) return;
  closing_ = true;
  manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
  if (auto fn = params_.callback) fn();
}

void KirvoAchievementsPopup::destroy(engine::SceneEvent&) {
  shared().spriteSheetController->unloadBothSpriteSheets("Achievements");
  // The close button's picture comes from the HighScore sheet, so that sheet is let go along with
  // the popup's own.
  shared().spriteSheetController->unloadBothSpriteSheets("HighScore");
}

}  // namespace UI
