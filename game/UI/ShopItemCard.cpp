/*
 * Builds a shop item's card as display groups under the caller's parent and answers the taps on
 * it. The stored count of the item, read once during construction, decides which controls the
 * front gets; the buy button lies exactly over the equip button, so equip becomes reachable when
 * buy is removed or lets a tap through. Buying and equipping are handed to the caller's callbacks,
 * and the caller reports a finished purchase through markPurchased. Tap listeners and flip
 * callbacks hold a plain `this`, so the card object has to live as long as its groups can be
 * tapped or animated.
 */
#include "UI/ShopItemCard.h"

#include "UI/popupParts.h"
#include "engine/anim/Transitions.h"
#include "engine/core/Engine.h"
#include "globals.h"
#include "scripts/audioController.h"
#include "scripts/localStorageSecure.h"
#include "shared.h"

namespace UI {
namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
// Heights from the face's origin, growing downward: the price at 108 sits 42 above the button row
// at 150.
constexpr double kNameY = -158, kButtonY = 150, kPriceY = 108;
constexpr double kInnerWidth = 205;

// Tap listeners that swallow the tap and run fn, or let it through when fn says so.
void onTap(engine::DisplayObject& o, std::function<bool()> fn) {
  // What fn returns becomes the listener's answer: true keeps the tap, false passes it to what
  // lies beneath.
  o.addTapListener([fn = std::move(fn)](engine::TapEvent&) { return fn(); });
}

std::shared_ptr<engine::Group> newFace(engine::Group& parent) {
  auto g = engine::newGroup(&parent);
  return g;
}

}  // namespace

ShopItemCard::ShopItemCard(engine::Group& parent, const scripts::products::ItemForSale& item, ShopItemCardActions actions,
                   double x, double y)
    : item_(item), actions_(std::move(actions)) {
  group_ = engine::newGroup(&parent);
  group_->name = "itemCard_" + item_.id;
  group_->x = x;
  group_->y = y;
  front_ = newFace(*group_);
  front_->name = "itemCardFront";
  buildFront(*front_, scripts::localStorageSecure::read(item_.id));
  // Only an item without a description gets a back; buildFront adds the flip arrow under the same
  // condition, so the two must change together.
  if (!item_.description) {
    back_ = newFace(*group_);
    back_->name = "itemCardBack";
    buildBack(*back_);
    back_->isVisible = false;
    // Starts squeezed to no width, the state from which the second half of a flip widens it.
    back_->xScale = 0;
  }
}

void ShopItemCard::buildFront(engine::Group& face, int count) {
  sheetImage(face, "Shop", "RGBA8888", "qz_screen5_StorePopUp_ShopsBox2", kShopItemCardWidth, kShopItemCardHeight, 0, 0);
  newLabel(face, item_.name, 0, kNameY, {.font = G_fontKirvo, .size = 22, .color = kWhite, .maxWidth = kInnerWidth},
           "itemCardName");

  const bool described = item_.description.has_value();
  // A described item's picture stands 42 higher, which leaves room for the text below it.
  const double imageY = described ? -78 : -36;
  if (auto img = scripts::products::getImage(item_.id)) {
    img->name = "itemCardImage";
    img->x = 0;
    img->y = imageY;
    // Long pictures (the katana) keep inside the card's border.
    if (img->width() * img->xScale > kInnerWidth) {
      // Both scales shrink by the same factor, keeping the proportions: a picture 410 wide at
      // scale 1 gets k = 205 / 410 = 0.5.
      const double k = kInnerWidth / (img->width() * img->xScale);
      img->xScale *= k;
      img->yScale *= k;
    }
    face.insert(img);
  }

  const bool comingSoon = item_.comingSoon.value_or(false);
  // A one-at-a-time item can be bought only while none is stored; others stay buyable at any
  // count.
  const bool buyable = !item_.oneAtATime || count == 0;
  if (item_.amount != 1) {
    // Shows how many are owned, or the size of one purchase while none is: with an amount of 5, a
    // count of 0 gives "x 5" and a count of 12 gives "x 12".
    const int shown = count > 0 ? count : item_.amount;
    count_ = newLabel(face, "x " + std::to_string(shown), 100, imageY + 48,
                      {.font = G_font, .size = 22, .color = kInk, .align = engine::TextAlign::right, .maxWidth = 60},
                      "itemCardCount");
  }
  if (described) {
    auto d = newLabel(face, *item_.description, 0, 10,
                      {.font = G_font, .size = 17, .color = kInk, .wrap = kInnerWidth - 10, .maxHeight = 76, .minSize = 10},
                      "itemCardDescription");
    d->anchorY = 0;  // the first line stays under the picture however many lines follow
    // Replaces the y given above. With its top here, text of the full 76 height ends at 68, clear
    // of the price row.
    d->y = -8;
  }
  if (!comingSoon && buyable) {
    auto line = engine::newGroup(&face);
    line->name = "itemCardPrice";
    line->y = kPriceY;
    auto icon = sheetImage(*line, "Main", "RGBA8888", "qz_PopUp_KobanIcon_PlayerKobanAmount", 40, 40, 0, 0);
    auto price = newLabel(*line, std::to_string(item_.price), 0, 0,
                          {.font = G_font, .size = 26, .color = kInk, .align = engine::TextAlign::left, .maxWidth = 150},
                          "itemCardPriceText");
    // The icon and the number centred together.
    const double total = 40 + 8 + price->width();
    // For a price 52 wide the total is 100: the icon's centre goes to -30 and the number starts at
    // -2, 8 past the icon's right edge, and ends at 50.
    if (icon) icon->x = -total / 2 + 20;
    price->x = -total / 2 + 48;
    price_ = line;
  }
  if (!comingSoon) {
    // Made before the buy button, so that the buy button covers it, and made even when nothing is
    // owned yet.
    auto equip = sheetImage(face, "Shop", "RGBA8888", "qz_screen5_StorePopUp_GoldenButton", 133, 35, 0, kButtonY);
    newLabel(face, item_.equiptext, 0, kButtonY, {.font = G_font, .size = 20, .color = kInk, .maxWidth = 120},
             "itemCardEquipLabel");
    if (equip) {
      equip->name = "itemCardEquip";
      onTap(*equip, [this] {
        onEquipTap();
        return true;
      });
    }
    equip_ = equip;
    if (buyable) {
      auto buy = sheetImage(face, "Shop", "RGBA8888", "qz_screen5_StorePopUp_GreenButton", 133, 35, 0, kButtonY);
      buyLabel_ = newLabel(face, item_.buyText, 0, kButtonY, {.font = G_font, .size = 20, .color = kWhite, .maxWidth = 120},
                           "itemCardBuyLabel");
      if (buy) {
        buy->name = "itemCardBuy";
        onTap(*buy, [this] { return onBuyTap(); });
      }
      buy_ = buy;
    }
  } else if (buyable) {
    // Reached only for a coming-soon item that is still buyable; one already owned and limited to
    // one shows neither banner nor buttons.
    auto banner = sheetImage(face, "Shop", "RGBA8888", "qz_Market_ComingSoon_NoText", 209, 32, 0, kButtonY);
    newLabel(face, shared().texts[65], 0, kButtonY - 1, {.font = G_font, .size = 18, .color = kWhite, .maxWidth = 160},
             "itemCardComingSoon");
    // The banner takes the tap so that nothing under the card answers it.
    if (banner) onTap(*banner, [] { return true; });
    banner_ = banner;
  }
  if (!described) {
    auto arrow = sheetImage(face, "Products", "RGBA8888", "qz_screen5_Tailor_Flip_Arrow", 70, 75, -88, 50);
    if (arrow) {
      arrow->name = "itemCardFlip";
      onTap(*arrow, [this] {
        flip();
        return true;
      });
    }
  }
}

void ShopItemCard::buildBack(engine::Group& face) {
  sheetImage(face, "Shop", "RGBA8888", "qz_screen5_StorePopUp_ShopsBox2", kShopItemCardWidth, kShopItemCardHeight, 0, 0);
  newLabel(face, item_.name, 0, kNameY, {.font = G_fontKirvo, .size = 22, .color = kWhite, .maxWidth = kInnerWidth},
           "itemCardBackName");
  // Without a picture the back still gets its frame, name and return arrow.
  if (auto img = scripts::products::getImageChangingRoomBright(item_.id)) {
    img->name = "itemCardWorn";
    img->x = 0;
    img->y = 20;
    face.insert(img);
  }
  auto arrow = sheetImage(face, "Products", "RGBA8888", "qz_screen5_Tailor_FlipBack_Arrow", 70, 71, 88, 50);
  if (arrow) {
    arrow->name = "itemCardFlipBack";
    onTap(*arrow, [this] {
      flip();
      return true;
    });
  }
}

// The handle can outlive the button's place on the display, so a non-null pointer alone does not
// prove the button is shown.
bool ShopItemCard::showsBuyButton() const { return buy_ && !buy_->isRemoved(); }

bool ShopItemCard::onBuyTap() {
  // Owned already: the tap goes on to the equip button beneath.
  if (scripts::localStorageSecure::read(item_.id) > 0) return false;
  // The button stays in place here; it goes only when markPurchased is called. Without a buy
  // callback the tap is still consumed.
  if (actions_.buy) actions_.buy(item_.id, item_.price);
  return true;
}

void ShopItemCard::onEquipTap() {
  playSound(actions_.selectionSound, scripts::AudioChannel.pickups);
  if (actions_.equip) actions_.equip(item_.id);
}

void ShopItemCard::markPurchased() {
  // An item that can be bought repeatedly keeps its buy button.
  if (!item_.oneAtATime) return;
  if (buy_) buy_->removeSelf();
  if (buyLabel_) buyLabel_->removeSelf();
  // Dropping the handles after the removal makes a second call do nothing.
  buy_.reset();
  buyLabel_.reset();
}

void ShopItemCard::flip() {
  if (!back_ || flipping_) return;
  // Stays set through both halves, so taps on either arrow are ignored until the new face is fully
  // open.
  flipping_ = true;
  // The visible face tells the direction, so both arrows can share this method.
  const bool toBack = front_->isVisible;
  std::weak_ptr<engine::Group> from = toBack ? front_ : back_, to = toBack ? back_ : front_;
  std::weak_ptr<engine::Group> card = group_;
  auto& transitions = engine::current().transitions();
  // The card is gone with its group: the weak handles stop the second half and the flag.
  transitions.to(from.lock(), {.time = kShopCardFlipHalfMs, .xScale = 0.0, .onComplete = [this, from, to, card] {
                                 auto f = from.lock();
                                 auto t = to.lock();
                                 if (!f || !t || !card.lock()) return;
                                 // The faces change places while the old one has no width, which
                                 // hides the switch; the new one then opens from 0 to 1 in the
                                 // same time.
                                 f->isVisible = false;
                                 t->isVisible = true;
                                 t->xScale = 0;
                                 engine::current().transitions().to(t, {.time = kShopCardFlipHalfMs, .xScale = 1.0,
                                                                        .onComplete = [this, card] {
                                                                          if (card.lock()) flipping_ = false;
                                                                        }});
                               }});
}

}  // namespace UI
