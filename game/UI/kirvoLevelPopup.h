#pragma once
// The changing room, over the level map: the player's name, the balance and three turning slots (power on
// the left, garb in the middle, weapon on the right) with what is equipped in each. A tap on a slot opens a
// window of its four item cards to equip or buy from; Play starts the run with the stored loadout.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/itemCard.h"
#include "UI/kobanBalanceLabel.h"
#include "engine/scene/Scene.h"
#include "engine/widget/ScrollView.h"
#include "gameParameters.h"

namespace UI {

inline constexpr double kTurnEveryMs = 50;
inline constexpr double kWeaponTurnDegrees = 0.2;
inline constexpr double kGarbOffsetDegrees = 0.22;
inline constexpr double kPowerOffsetDegrees = 0.18;
// The height the room needs: its frame with the name above and the buttons below.
inline constexpr double kRoomHeight = 620;

class KirvoLevelPopup final : public engine::Scene {
 public:
  enum class Slot { power, garb, weapon };

  void create(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  // Show the item in the slot and store it: an absent key or an item of count 0 leaves power and weapon
  // empty (and the stored key as it was); the garb is always stored, suitNormal when absent.
  void selectPower(const std::optional<std::string>& itemKey);
  void selectSuit(const std::optional<std::string>& itemKey);
  void selectWeapon(const std::optional<std::string>& itemKey);
  // Completes gameParameters from the stored loadout and starts the run.
  void play();

  bool leaving() const { return leaving_; }

 private:
  struct SlotView {
    std::shared_ptr<engine::DisplayObject> base, empty;
    std::shared_ptr<engine::Group> shown;  // the picture, name and count of what is equipped
    double x = 0, y = 0, size = 0;
  };
  void select(Slot slot, const std::optional<std::string>& itemKey);
  void openWindow(Slot slot);
  void closeWindow();
  void buy(const std::string& itemKey, int price);
  void turn();
  // Leaves for the bank in the market.
  void toBank();

  gameParameters params_;
  engine::Group* room_ = nullptr;  // everything but the dim layer
  std::array<SlotView, 3> slots_{};
  std::unique_ptr<KobanBalanceLabel> balance_;
  std::shared_ptr<engine::Group> window_;
  std::shared_ptr<engine::widget::ScrollView> strip_;
  std::vector<std::unique_ptr<ItemCard>> cards_;
  std::optional<std::size_t> lastCard_;
  bool leaving_ = false;
  bool purchaseInProgress_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace UI
