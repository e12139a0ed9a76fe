#pragma once
// One catalogue item in a horizontal list of a shop or of the changing room's item window, 229 by 368: its
// name, picture, count, description, price, and the equip and buy buttons (or a coming-soon banner). The
// garbs, which have no description, turn round to show how the hero wears them. The owner decides what
// equipping and buying do.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/display/Group.h"
#include "engine/widget/Button.h"

namespace scripts::products {
struct ItemForSale;
}

namespace UI {

inline constexpr double kItemCardWidth = 229;
inline constexpr double kItemCardHeight = 368;
inline constexpr double kItemCardFlipMs = 200;

class ItemCard {
 public:
  using Equip = std::function<void(const std::string& itemKey)>;
  using Buy = std::function<void(const std::string& itemKey, int price)>;

  // Built into `into`, centred at x, y. The count is read from the item store now.
  ItemCard(engine::Group& into, double x, double y, const scripts::products::ItemForSale& item,
           std::string_view selectionSound, Equip equip, Buy buy);

  // After a purchase: a one-at-a-time item loses its buy button, which uncovers the equip button. The price
  // line and the count keep what they showed.
  void markPurchased();

  const std::string& itemKey() const { return key_; }
  engine::Group& group() const { return *group_; }
  bool buyShown() const { return buy_ != nullptr; }

 private:
  // Shrinks one face to nothing across, then grows the other from nothing.
  static void flip(const std::weak_ptr<engine::Group>& from, const std::weak_ptr<engine::Group>& to);
  std::string key_;
  bool oneAtATime_ = true;
  std::shared_ptr<engine::Group> group_, front_, back_;
  std::shared_ptr<engine::widget::Button> buy_;
};

}  // namespace UI
