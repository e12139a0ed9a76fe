/*
 * Shows the koban balance as a number with, in the full form, an icon and a "+" that leads to the
 * bank. Each new number goes through setText(), which then calls place(), because the icon's
 * position depends on the number's width.
 */
#include "UI/kobanBalanceLabel.h"

#include "UI/global.h"
#include "UI/screens.h"
#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "gameParameters.h"
#include "globals.h"
#include "scenes/registry.h"
#include "scripts/user.h"

namespace UI {

KobanBalanceLabel::KobanBalanceLabel(engine::Group& into, Options options) : options_(std::move(options)) {
  engine::TextOptions t = engine::centredText("-----", G_font, options_.fontSize, options_.color);
  t.align = engine::TextAlign::right;
  text_ = engine::current().display().newText(&into, t);
  text_->name = "kobanBalance";
  text_->anchorX = 1;
  text_->x = options_.x;
  text_->y = options_.y;
  // The shop form leaves koban_ and plus_ null, so place() does nothing for it.
  if (options_.form == Form::shop) return;

  koban_ = sheetImage(into, "Main", "RGBA8888", "qz_PopUp_KobanIcon_PlayerKobanAmount", 51, 51, 0, options_.y);
  plus_ = sheetImage(into, "Main", "RGBA8888", "qz_PopUp_PurchasePlusIcon", 58, 58, options_.x + 30, options_.y);
  if (plus_) {
    plus_->name = "kobanBalancePlus";
    plus_->addTapListener([before = options_.beforeBank](engine::TapEvent&) {
      // Runs before goTo(), while the owner's scene is still the current one.
      if (before) before();
      engine::GotoOptions o;
      o.params = ShopSceneParams{.gotoBank = true};
      goTo(scenes::kShop, std::move(o));
      return true;
    });
    G_makeButtonTouchable(plus_, into);
  }
  place();
}

void KobanBalanceLabel::refresh() { setText(std::to_string(scripts::user::readGold())); }

void KobanBalanceLabel::setText(const std::string& text) {
  if (!text_ || text_->isRemoved()) return;
  text_->setText(text);
  place();
}

void KobanBalanceLabel::place() {
  // With the right end at 600 and a number 80 wide, the icon's x is 490.
  if (koban_ && !koban_->isRemoved()) koban_->x = options_.x - text_->width() - 30;
}

}  // namespace UI
