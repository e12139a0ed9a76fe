/*
 * Builds a market shop from a ShopDefinition and handles buying and equipping in it. create() lays
 * out the panel and gives each item card two actions: buy goes through tryBuyItem to the backend
 * and comes back in onItemBought, while equip stores the item key and closes the shop. The balance
 * is read from storage at opening, after a sync and after a purchase. closing_ and alive_ keep
 * late answers and repeated taps from acting on a shop that is leaving.
 */
#include "UI/kirvoVillageShop.h"

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/popupParams.h"
#include "UI/popupParts.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "globals.h"
#include "scripts/audioController.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"
#include "shared.h"

namespace UI {
namespace {

constexpr double kPanelW = 876, kPanelH = 562;
constexpr double kBoxLeft = 512 - kPanelW / 2, kBoxTop = 384 - kPanelH / 2;
constexpr double kListW = 817, kListH = 368, kListContentW = 1300;
// 103 + 164 = 267 from the top of the screen; the list ends at 635, inside the panel's bottom at
// 665.
constexpr double kListTop = kBoxTop + 164;
// Card centres stand at 125, 364, 603 and 842. The last lies beyond the visible 817 units, which
// is why the list scrolls sideways.
constexpr double kCardStep = 239, kFirstCardX = 125;

using scripts::MusicKeys;
using scripts::SoundKeys;

// Takes three row numbers of the shared texts, not the texts themselves.
void showMessage(int title, int message, int button) {
  const auto& texts = shared().texts;
  engine::OverlayOptions o;
  o.effect = engine::SceneEffect::fade;
  o.timeMs = kPopupCloseMs;
  o.isModal = true;
  o.params = PopupParams{.title = texts[title], .message = texts[message], .buttonText = texts[button]};
  engine::current().scenes()->showOverlay("UI/kirvoPopup", std::move(o));
}

}  // namespace

// ShopPopup keeps a reference to its definition, so a definition must outlive the popup, as these
// three do at namespace scope.
const ShopDefinition kTailor{"UI/kirvoVillageClothesPopup", 160, 161, false, "qz_screen5_StorePopUp_TailorIcon",
                             {"suitNormal", "suitBrowneShadow", "suitZaradGi", "suitTreeSpirit"},
                             scripts::localStorage::Keys.lastUsedSuit, SoundKeys.Blacksmith_ItemSelected,
                             MusicKeys.Blacksmith_BackLoop, true};
const ShopDefinition kBlacksmith{"UI/kirvoVillageBlacksmithPopup", 37, 10, false,
                                 "qz_screen5_StorePopUp_BlacksmithIcon", {"katana", "shuriken", "bombs", "sikleChain"},
                                 scripts::localStorage::Keys.lastUsedWeaponRanged, SoundKeys.Blacksmith_ItemSelected,
                                 MusicKeys.Blacksmith_BackLoop, false};
const ShopDefinition kTemple{"UI/kirvoVillageTemplePopup", 36, 23, true, "qz_screen5_StorePopUp_TempleIcon",
                             {"mitsutama", "hannyaGaze", "dragonSpirit", "lightnessBeing"},
                             scripts::localStorage::Keys.lastUsedPowerYang, SoundKeys.Temple_ItemSelected,
                             MusicKeys.Temple_Backloop, false};

void ShopPopup::create(engine::SceneEvent& event) {
  const auto& texts = shared().texts;
  newBackdrop(event.view);
  // The close button stands 11 units out of the panel's corner.
  auto& view = newBandBox(event.view, kPanelH + 22, "shopPopup");
  sheetImage(view, "Shop", "RGBA8888", "qz_screen5_StorePopUp", kPanelW, kPanelH, 512, 384);

  balance_ = std::make_unique<KobanBalanceLabel>(
      view, KobanBalanceLabel::Options{.form = KobanBalanceLabel::Form::shop, .x = kBoxLeft + kPanelW - 44,
                                       .y = kBoxTop + 52, .fontSize = 32, .color = kInk});
  refreshBalance();

  // The title gets the 536 units from 224 to 760. Its right limit leaves room for the balance,
  // whose right end stands at 906.
  const double textLeft = kBoxLeft + 150, textRight = kBoxLeft + kPanelW - 190;
  LabelOptions title{.font = G_fontKirvo, .size = 40, .color = kInk,
                     .align = def_.titleRight ? engine::TextAlign::right : engine::TextAlign::left,
                     .maxWidth = textRight - textLeft};
  newLabel(view, texts[def_.titleRow], def_.titleRight ? textRight : textLeft, kBoxTop + 56, title, "shopTitle");

  auto closeButton = sheetImage(view, "Shop", "RGBA8888", "qz_screen5_PopUp_CloseButton", 42, 42, kBoxLeft + kPanelW - 10,
                          kBoxTop + 10);
  makeTapButton(closeButton, view, "shopClose", [this] { closeShop(); });
  sheetImage(view, "Shop", "RGBA8888", def_.icon, 104, 142, kBoxLeft + 76, kBoxTop + 86);
  newLabel(view, texts[def_.descriptionRow], textLeft, kBoxTop + 122,
           {.font = G_font, .size = 24, .color = kInk, .align = engine::TextAlign::left,
            .maxWidth = kBoxLeft + kPanelW - 50 - textLeft},
           "shopDescription");

  engine::widget::ScrollViewOptions so;
  so.left = 512 - kListW / 2;
  so.top = kListTop;
  so.width = kListW;
  so.height = kListH;
  so.scrollWidth = kListContentW;
  so.scrollHeight = kListH;
  so.verticalScrollDisabled = true;
  so.isBounceEnabled = false;
  list_ = engine::widget::newScrollView(&view, so);
  list_->name = "shopItems";
  for (std::size_t i = 0; i < def_.items.size(); ++i) {
    const auto* item = scripts::products::item(def_.items[i]);
    // An unknown key gets no card but keeps its place, since the position goes by i: with the
    // second missing, the third still stands at 603.
    if (!item) continue;
    ShopItemCardActions actions{
        .selectionSound = std::string(def_.selectionSound),
        .equip = [this](const std::string& key) {
          // The choice is written before the shop starts to close. Buying, in contrast, leaves the
          // shop open.
          equipItem(key);
          closeShop();
        },
        .buy = [this](const std::string& key, int price) { tryBuyItem(key, price); },
    };
    auto card = std::make_unique<ShopItemCard>(list_->content(), *item, std::move(actions),
                                           kFirstCardX + kCardStep * static_cast<double>(i), kListH / 2);
    cards_.push_back(std::move(card));
  }
  // The pass replaces the balance when the backend has a newer one; a reply after the shop went is dropped.
  std::weak_ptr<int> alive = alive_;
  scripts::highScoresStorage::trySyncScores([this, alive] {
    // alive_ covers a popup already destroyed, closing_ one that is still fading out.
    if (!alive.expired() && !closing_) refreshBalance();
  });
}

void ShopPopup::show(engine::SceneEvent& event) {
  if (event.will()) playBackgroundLoop(def_.music);
}

void ShopPopup::closeShop() {
  // Equipping and the close button both end here; the guard keeps a second call from hiding again
  // and restarting the music.
  if (closing_) return;
  closing_ = true;
  manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
  playBackgroundLoop(MusicKeys.Market_BackLoop);
}

void ShopPopup::tryBuyItem(const std::string& itemKey, int price) {
  // A price equal to the balance is enough: with 500 kobans an item of 500 can be bought, one of
  // 501 brings the message.
  if (!purchaseInProgress_ && price <= scripts::user::readGold()) {
    for (auto& c : cards_) {
      // Points into cards_ without owning. Cards are added only in create() and never removed, so
      // the pointer holds until the reply.
      if (c->itemKey() == itemKey) buying_ = c.get();
    }
    // Set before the request goes out, so that the reply is what clears it.
    purchaseInProgress_ = true;
    scripts::user::buyItem(itemKey, [this](const scripts::user::BuyItemReply& reply) { onItemBought(reply); });
    return;
  }
  showMessage(85, 86, 87);
}

// The reply's content is not read. The balance is taken from storage again, so the new amount
// shows only if it was stored before this call.
void ShopPopup::onItemBought(const scripts::user::BuyItemReply&) {
  purchaseInProgress_ = false;
  playSound(def_.selectionSound, scripts::AudioChannel.pickups);
  refreshBalance();
  if (buying_) buying_->markPurchased();
  if (def_.suitBoughtPopup) showMessage(88, 89, 90);
}

void ShopPopup::equipItem(const std::string& itemKey) {
  // Each write replaces the last, so the shop's key holds one item: the one equipped most
  // recently.
  scripts::localStorage::write(def_.equipKey, itemKey);
}

void ShopPopup::refreshBalance() {
  if (balance_) balance_->refresh();
}

}  // namespace UI
