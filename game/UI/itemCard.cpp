/*
 * Builds a card as one or two faces in a group, from the item's data and the count in the local
 * store. The buy button is laid exactly over the equip button, so removing it after a purchase is
 * enough to offer equipping. An item without a description also gets a hidden back face, and
 * arrows on the two faces call flip with the faces in opposite order. The listeners hold copies or
 * weak references, not the card, so they do not depend on the ItemCard object staying alive.
 */
#include "UI/itemCard.h"
#include "UI/popupParts.h"

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/screens.h"
#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "globals.h"
#include "scripts/audioController.h"
#include "scripts/localStorageSecure.h"
#include "scripts/products.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace UI {

namespace {

// Shared by the equip button, the buy button and the banner, which take the same place on the
// card.
constexpr double kButtonY = 148;

// Returns null when no sheet is found for the frame, and the card then goes without that button.
// The action is called unchecked on release, so it must not be empty.
std::shared_ptr<engine::widget::Button> shopButton(engine::Group& into, const char* frame, double w, double h,
                                                   const std::string& label, const std::string& id,
                                                   std::function<void()> action) {
  auto& sheets = *shared().spriteSheetController;
  auto look = sheets.getSpriteSheetFromImageName("Shop", "RGBA8888", frame);
  if (!look) return nullptr;
  const auto info = sheets.getSpriteInfoFromImageName("Shop", "RGBA8888", frame);
  engine::widget::ButtonOptions o;
  o.x = 0;
  o.y = kButtonY;
  o.width = w;
  o.height = h;
  // Frame 1 stands in when the sheet has no index for the name.
  o.look = engine::widget::SheetLook{*look, info->getFrameIndex(frame).value_or(1), 0};
  o.label = buttonLabel(label, {1, 1, 1, 1});
  o.label.fontSize = 18;
  o.id = id;
  o.onRelease = [fn = std::move(action)](const engine::widget::ButtonEvent&) { fn(); };
  return engine::widget::newButton(&into, o);
}

}  // namespace

ItemCard::ItemCard(engine::Group& into, double x, double y, const scripts::products::ItemForSale& item,
                   std::string_view selectionSound, Equip equip, Buy buy)
    : key_(item.id), oneAtATime_(item.oneAtATime) {
  group_ = engine::newGroup(&into);
  group_->name = "itemCard_" + item.id;
  group_->x = x;
  group_->y = y;
  front_ = engine::newGroup(group_.get());
  front_->name = "itemCardFront";
  auto& f = *front_;

  const int count = scripts::localStorageSecure::read(item.id);
  const bool comingSoon = item.comingSoon.value_or(false);
  // A one-at-a-time item is for sale only while none is owned: with a count of 1 it gets no price
  // and no buy button. Other items stay for sale at any count.
  const bool forSale = !item.oneAtATime || count == 0;
  const bool hasDescription = item.description.has_value();

  sheetImage(f, "Shop", "RGBA8888", "qz_screen5_StorePopUp_ShopsBox2", kItemCardWidth, kItemCardHeight, 0, 0);
  inkText(f, item.name, 22, 0, -150, 200, "itemCardName");
  if (auto img = scripts::products::getImage(item.id)) {
    img->name = "itemCardImage";
    img->x = 0;
    img->y = hasDescription ? -70 : -40;
    f.insert(img);
  }
  if (item.amount != 1) {
    // An owned count wins over the item's amount: with an amount of 5 the label reads "x 5" at
    // count 0 and "x 12" at count 12.
    inkText(f, "x " + std::to_string(count > 0 ? count : item.amount), 20, 78, hasDescription ? -40 : -10, 0,
            "itemCardCount");
  }
  if (hasDescription) inkText(f, *item.description, 15, 0, 40, 205, "itemCardDescription");
  if (!comingSoon && forSale) {
    sheetImage(f, "Main", "RGBA8888", "qz_PopUp_KobanIcon_PlayerKobanAmount", 40, 40, -30, 105);
    auto price = inkText(f, std::to_string(item.price), 22, -5, 105, 0, "itemCardPrice");
    // Anchored at its left, so a longer price grows away from the coin picture.
    price->anchorX = 0;
  }

  // Owned strings, as the listeners outlive the string view and the item reference passed in.
  const std::string sound(selectionSound), key = item.id;
  if (!comingSoon) {
    shopButton(f, "qz_screen5_StorePopUp_GoldenButton", 133, 35, item.equiptext, "itemCardEquip", [sound, key, equip] {
      playSound(sound, scripts::AudioChannel.pickups);
      if (equip) equip(key);
    });
  }
  if (!comingSoon && forSale) {
    const int price = item.price;
    // Made after the equip button, so it lies on top and takes the taps.
    buy_ = shopButton(f, "qz_screen5_StorePopUp_GreenButton", 133, 35, item.buyText, "itemCardBuy",
                      [sound, key, price, equip, buy] {
                        // Owned meanwhile: the tap goes on to the equip button beneath.
                        if (scripts::localStorageSecure::read(key) > 0) {
                          playSound(sound, scripts::AudioChannel.pickups);
                          if (equip) equip(key);
                          return;
                        }
                        if (buy) buy(key, price);
                      });
  }
  if (comingSoon && forSale) {
    sheetImage(f, "Shop", "RGBA8888", "qz_Market_ComingSoon_NoText", 209, 32, 0, kButtonY);
    inkText(f, shared().texts[65], 18, 0, kButtonY, 0, "itemCardComingSoon");
  }

  if (!hasDescription) {
    back_ = engine::newGroup(group_.get());
    back_->name = "itemCardBack";
    back_->isVisible = false;
    // The same state in which flip leaves a hidden face: invisible and without width.
    back_->xScale = 0;
    sheetImage(*back_, "Shop", "RGBA8888", "qz_screen5_StorePopUp_ShopsBox2", kItemCardWidth, kItemCardHeight, 0, 0);
    inkText(*back_, item.name, 22, 0, -150, 200, "itemCardName");
    if (auto img = scripts::products::getImageChangingRoomBright(item.id)) {
      img->x = 0;
      img->y = 20;
      back_->insert(img);
    }
    auto toBack = sheetImage(f, "Products", "RGBA8888", "qz_screen5_Tailor_Flip_Arrow", 70, 75, -85, -95);
    auto toFront = sheetImage(*back_, "Products", "RGBA8888", "qz_screen5_Tailor_FlipBack_Arrow", 70, 71, 85, -95);
    // Weak: the listeners live on the card's own pictures and must not keep them alive.
    std::weak_ptr<engine::Group> front = front_, back = back_;
    if (toBack) toBack->addTapListener([front, back](engine::TapEvent&) { return flip(front, back), true; });
    if (toFront) toFront->addTapListener([front, back](engine::TapEvent&) { return flip(back, front), true; });
  }
}

void ItemCard::markPurchased() {
  // Nothing happens for items that can be bought again, nor on a second call, as buy_ is empty by
  // then.
  if (!oneAtATime_ || !buy_) return;
  buy_->removeSelf();
  buy_.reset();
}

// The two halves take 400 ms in all. The second starts from the first's onComplete, where the
// faces are swapped while neither has any width. The weak references let the card go away in
// mid-turn.
void ItemCard::flip(const std::weak_ptr<engine::Group>& fromFace, const std::weak_ptr<engine::Group>& toFace) {
  auto from = fromFace.lock();
  if (!from || from->isRemoved()) return;
  auto& tr = engine::current().transitions();
  std::weak_ptr<engine::Group> weakTo = toFace;
  engine::TransitionParams shrink;
  shrink.time = kItemCardFlipMs;
  shrink.xScale = 0;
  shrink.onComplete = [fromWeak = fromFace, weakTo] {
    auto f = fromWeak.lock();
    auto t = weakTo.lock();
    if (!t || t->isRemoved() || !f) return;
    f->isVisible = false;
    t->isVisible = true;
    t->xScale = 0;
    engine::TransitionParams grow;
    grow.time = kItemCardFlipMs;
    grow.xScale = 1;
    engine::current().transitions().to(t, grow);
  };
  tr.to(from, shrink);
}

}  // namespace UI
