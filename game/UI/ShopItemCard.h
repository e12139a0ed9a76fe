#pragma once
// One catalogue item in a horizontal list, 229 x 368: its name, picture, count, description and price, an
// equip button under a buy button, or a coming-soon banner. A garb (no description) flips to show it worn.
// The tailor, blacksmith and temple build them; so does the changing room with its own actions.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Group.h"
#include "engine/display/Text.h"
#include "scripts/products.h"

namespace UI {

inline constexpr double kShopItemCardWidth = 229;
inline constexpr double kShopItemCardHeight = 368;
inline constexpr double kShopCardFlipHalfMs = 200;

struct ShopItemCardActions {
  std::string selectionSound;                                 // played on the pickups channel on equip
  std::function<void(const std::string& itemKey)> equip;      // the owner's equip action
  std::function<void(const std::string& itemKey, int price)> buy;  // the owner's buy action
};

class ShopItemCard {
 public:
  // Builds the card centred at x, y in `parent`, with the item's count read from the item store now.
  ShopItemCard(engine::Group& parent, const scripts::products::ItemForSale& item, ShopItemCardActions actions, double x,
           double y);

  // After a purchase: a one-at-a-time item loses its buy button and label, uncovering the equip button.
  void markPurchased();

  const std::string& itemKey() const { return item_.id; }
  engine::Group& group() const { return *group_; }
  bool showsBuyButton() const;
  bool showsEquipButton() const { return equip_ != nullptr; }
  bool showsBanner() const { return banner_ != nullptr; }
  bool showsPrice() const { return price_ != nullptr; }
  // The count label's text, empty when it has none.
  std::string countText() const { return count_ ? count_->text() : std::string(); }
  bool flips() const { return back_ != nullptr; }
  // Turns the card over (front to back or back again): 200 ms shrinking, then 200 ms growing.
  void flip();

 private:
  void buildFront(engine::Group& face, int count);
  void buildBack(engine::Group& face);
  bool onBuyTap();
  void onEquipTap();

  scripts::products::ItemForSale item_;
  ShopItemCardActions actions_;
  std::shared_ptr<engine::Group> group_, front_, back_;
  std::shared_ptr<engine::DisplayObject> buy_, equip_, banner_, price_;
  std::shared_ptr<engine::Text> buyLabel_, count_;
  bool flipping_ = false;
};

}  // namespace UI
