#pragma once
// The koban bank: six packs of the app store, bought for real money. The bank never credits kobans itself:
// each bought pack goes to the backend, which verifies the store's receipt and answers with the new
// balance; only then is the store's transaction finished (an uncredited purchase stays with the store and
// comes back at the next opening), and only then does the bank confirm the purchase.
//
// Opened as the overlay UI/kirvoVillageBankPopup, with BankPopupParams or none.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Text.h"
#include "engine/scene/Scene.h"
#include "engine/services/Store.h"
#include "engine/widget/ScrollView.h"

namespace UI {

// The app's package identifier, a setting; the store's product ids start with it.
std::string packageIdentifier();
// The six packs' product ids, cheapest pack first.
std::vector<std::string> kobanProductIds(const std::string& packageId);
std::vector<std::string> kobanProductIds();

struct BankPopupParams {
  // Called when the bank's close button is tapped (before it hides) and after a credited purchase (the bank
  // then hides without the confirmation); also the close action of the connectivity retry popup.
  std::function<void()> callback{};
  // True: the bank leaves the music alone.
  std::optional<bool> fromRevive{};
  // Packs of fewer kobans get no buy button and ignore taps.
  std::optional<std::int64_t> minimumPurchase{};
};

// What the transaction handler keeps beyond one opening of the bank.
struct BankState;
// How the handler reaches the open bank.
struct BankHooks {
  std::function<void()> purchased, credited;
};

class KirvoVillageBankPopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;

  bool purchaseBusy() const { return purchaseBusy_; }

 private:
  void onProductsLoaded(const engine::StoreProductsResult& result);
  void layOutPack(int k, const engine::StoreProduct& product);
  void buy(const std::string& productId);
  void onKobansCredited();
  void closeBank();
  void refreshBalance();
  void checkConnectivity();

  BankPopupParams params_;
  std::shared_ptr<BankState> state_;
  std::shared_ptr<BankHooks> hooks_;
  bool purchaseBusy_ = false;
  bool bankClosing_ = false;
  bool closed_ = false;  // the close button ran once
  std::shared_ptr<engine::Text> balance_;
  std::shared_ptr<engine::widget::ScrollView> packs_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The confirmation of a credited purchase: title, message, the koban icon and one button (or, without
// button text, a close of its own after 2000 ms). Opened with PopupParams.
class KirvoKobansPurchasedPopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;

 private:
  void close();
  bool closing_ = false;
};

}  // namespace UI
