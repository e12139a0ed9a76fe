#pragma once
// The three item shops of the market, one pattern filled from three definitions: the tailor's garbs, the
// blacksmith's weapons and the temple's powers. A shop shows the balance and four item cards; a card buys
// its item or equips it as the last-used item of its loadout slot.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "UI/ShopItemCard.h"
#include "UI/kobanBalanceLabel.h"
#include "engine/scene/Scene.h"
#include "engine/widget/ScrollView.h"
#include "scripts/user.h"

namespace UI {

struct ShopDefinition {
  const char* module;
  int titleRow;
  int descriptionRow;
  bool titleRight;  // the temple's title stands at the right
  const char* icon;
  std::array<std::string_view, 4> items;
  std::string_view equipKey;  // where an equip stores the item key
  std::string_view selectionSound;
  std::string_view music;
  bool suitBoughtPopup;  // the tailor announces a new garb
};

extern const ShopDefinition kTailor;
extern const ShopDefinition kBlacksmith;
extern const ShopDefinition kTemple;

class ShopPopup final : public engine::Scene {
 public:
  explicit ShopPopup(const ShopDefinition& definition) : def_(definition) {}
  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;

  void closeShop();
  void tryBuyItem(const std::string& itemKey, int price);
  void onItemBought(const scripts::user::BuyItemReply& reply);
  void equipItem(const std::string& itemKey);
  void refreshBalance();

  const std::vector<std::unique_ptr<ShopItemCard>>& cards() const { return cards_; }
  engine::widget::ScrollView* list() const { return list_.get(); }

 private:
  const ShopDefinition& def_;
  std::unique_ptr<KobanBalanceLabel> balance_;
  std::vector<std::unique_ptr<ShopItemCard>> cards_;
  std::shared_ptr<engine::widget::ScrollView> list_;
  bool purchaseInProgress_ = false;
  ShopItemCard* buying_ = nullptr;  // the card whose purchase was started last
  bool closing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // gone with the popup: late callbacks do nothing
};

}  // namespace UI
