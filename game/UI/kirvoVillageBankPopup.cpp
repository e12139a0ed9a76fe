/*
 * Runs the koban bank overlay: it loads the store's products, lays them out as packs and sees each
 * purchase through to its credit. A tap on a pack starts the purchase; the store answers through
 * onTransaction, sendCredit asks the backend, and a good reply consumes or finishes the
 * transaction and calls the open bank through BankHooks. That chain works on BankState, which the
 * store's handler keeps alive, so it goes on after the overlay has closed. Late answers reach the
 * popup through weak pointers and are dropped once it is gone. A second, smaller scene shows the
 * confirmation.
 */
#include "UI/kirvoVillageBankPopup.h"
#include "UI/popupParts.h"

#include <algorithm>
#include <set>

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/popupParams.h"
#include "UI/screens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/DialogParts.h"
#include "engine/scene/SceneManager.h"
#include "engine/widget/Alert.h"
#include "globals.h"
#include "scenes/registry.h"
#include "scripts/audioController.h"
#include "scripts/highScoresStorage.h"
#include "scripts/parse.h"
#include "scripts/spriteSheetController.h"
#include "scripts/user.h"
#include "shared.h"

namespace UI {

// Shared by successive openings of the bank. It must not own the popup, or the handler would keep
// a closed bank alive.
struct BankState {
  // Not owned; create() compares it with the engine's current store and starts a new state when
  // they differ.
  engine::Store* store = nullptr;
  // Set at each opening. It decides how packs are sorted, whether a credited pack is consumed or
  // finished, and whether canMakePurchases() is asked before loading.
  bool apple = false;
  // The loaded products, cheapest first, for the price lookups of the credit requests.
  std::vector<engine::StoreProduct> products;
  // Transactions whose credit request is out, and those credited in this run of the app.
  std::set<std::string> crediting, credited;
  // The open bank's answers; they die with the bank.
  std::weak_ptr<BankHooks> bank;
};

namespace {

constexpr double kPanelW = 876, kPanelH = 562;
// Centred on 512, 384, the panel has its top left corner at 74, 103 (512 - 438 and 384 - 281).
constexpr double kPanelLeft = 512 - kPanelW / 2, kPanelTopY = 384 - kPanelH / 2;
constexpr double kPackAreaW = 817, kPackAreaH = 368;
constexpr double kColumnStep = 268, kRowStep = 183;
constexpr double kBoxW = 252, kBoxH = 163;
// Amounts in a deep gold: the panel and the pack boxes are light parchment.
constexpr engine::Color kGold{0.62f, 0.4f, 0.04f, 1};

// Held weakly: the popup and the store's handler own the state, and once both have let go the next
// opening starts with a new one.
std::weak_ptr<BankState>& sharedState() {
  static std::weak_ptr<BankState> s;
  return s;
}

// Null when the sheet gives no picture; where a tap target is needed, the callers then put a
// rectangle in its place.
std::shared_ptr<engine::Image> shopImage(engine::Group& into, const char* frame, double w, double h, double x,
                                         double y) {
  auto img = shared().spriteSheetController->getImageFromSpriteSheet("Shop", "RGBA8888", frame, w, h);
  if (!img) return nullptr;
  img->name = frame;
  img->x = x;
  img->y = y;
  into.insert(img);
  return img;
}

// anchorX tells which end of the text stands at x: 0 the left, 0.5 the middle, 1 the right. A
// width is passed on only when it is positive.
std::shared_ptr<engine::Text> text(engine::Group& into, const std::string& s, double size, double x, double y,
                                   double anchorX, engine::Color color, const char* name, double width = 0) {
  engine::TextOptions t = engine::centredText(s, G_font, size, color);
  t.x = x;
  t.y = y;
  if (width > 0) t.width = width;
  auto txt = engine::current().display().newText(&into, t);
  txt->anchorX = anchorX;
  txt->x = x;
  txt->name = name;
  return txt;
}

// The amount a pack's title starts with: its first 5 characters, 6 for the biggest pack.
std::string amountText(const engine::StoreProduct& p) {
  // The suffix has 13 characters; the size test comes first because size() - 13 would wrap around
  // on a shorter id.
  const bool biggest = p.productIdentifier.size() >= 13 &&
                       p.productIdentifier.compare(p.productIdentifier.size() - 13, 13, ".koban_200000") == 0;
  // A title starting "1000 Kobans" gives "1000 " with its space, which amountOf stops at. A cut at
  // 5 would turn "200000" into "20000".
  return p.title.substr(0, biggest ? 6 : 5);
}

// The amount text as a whole number; absent when it does not start with digits.
std::optional<std::int64_t> amountOf(const std::string& s) {
  std::int64_t n = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const std::size_t first = i;
  // At most 12 digits are read, so the number stays below 10^12 and cannot overflow 64 bits.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && i - first < 12; ++i) n = n * 10 + (s[i] - '0');
  if (i == first) return std::nullopt;
  return n;
}

// Null while no products are loaded or for an id not among them. The pointer leads into
// st.products and must not be kept across a new load.
const engine::StoreProduct* productOf(const BankState& st, const std::string& id) {
  for (const auto& p : st.products) {
    if (p.productIdentifier == id) return &p;
  }
  return nullptr;
}

// Calls one of the open bank's hooks, chosen by member pointer. With the bank gone or the hook
// empty nothing happens; the locked pointer keeps the hooks alive during the call.
void tellBank(const BankState& st, std::function<void()> BankHooks::*which) {
  if (auto hooks = st.bank.lock(); hooks && (*hooks).*which) ((*hooks).*which)();
}

// Asks the backend to credit a transaction and lets the store close it only after a good reply.
// The identifier stands in crediting from the request to either reply, so one transaction never
// has two requests out at once.
void sendCredit(const std::shared_ptr<BankState>& st, const engine::StoreTransaction& t, bool consumeAfter) {
  if (st->crediting.count(t.identifier)) return;  // already out: a redelivery while its credit is on the way
  st->crediting.insert(t.identifier);
  scripts::user::KobanPurchase purchase{t.productIdentifier, t.receipt, t.signature, t.identifier, {}, {}};
  // A transaction may arrive before the products are loaded; its credit then goes out without a
  // price.
  if (const auto* p = productOf(*st, t.productIdentifier)) {
    // The Apple store's products carry no micros; the desktop store and Google Play do.
    if (!st->apple || p->priceAmountMicros > 0) {
      purchase.priceAmountMicros = p->priceAmountMicros;
      purchase.priceCurrencyCode = p->priceCurrencyCode;
    }
  }
  // The reply holds the state weakly. If the state is gone by then, the transaction is neither
  // consumed nor finished here and stays with the store.
  std::weak_ptr<BankState> weak = st;
  scripts::user::buyGoldGoogle(
      purchase,
      [weak, t, consumeAfter](const scripts::parse::Reply&) {
        auto s = weak.lock();
        if (!s) return;
        s->crediting.erase(t.identifier);
        // Must be noted before consumePurchase below: the consumed transaction that follows is
        // finished only if it is found here, and would be credited a second time otherwise.
        s->credited.insert(t.identifier);
        // Credited: only now may the store forget the purchase.
        if (consumeAfter) {
          s->store->consumePurchase(t);
        } else {
          s->store->finishTransaction(t);
        }
        tellBank(*s, &BankHooks::credited);
      },
      [weak, t](const scripts::parse::Reply& reply) {
        // Takes the mark off so that a redelivery can try again; left in, the test at the top of
        // sendCredit would drop it for as long as the state lives.
        if (auto s = weak.lock()) s->crediting.erase(t.identifier);
        engine::log::error("bank: a bought koban pack is not credited yet (%s); it stays with the store and is "
                             "sent again at the bank's next opening",
                             reply.outcome == scripts::parse::Outcome::NoReply ? "no reply from the backend"
                                                                              : "refused by the backend");
      });
}

void onTransaction(const std::shared_ptr<BankState>& st, const engine::StoreTransaction& t) {
  using engine::TransactionState;
  switch (t.state) {
    case TransactionState::purchased:
      // Told before the credit goes out, so that the bank is marked busy first and the credited
      // hook clears the mark afterwards.
      tellBank(*st, &BankHooks::purchased);
      // The phone stores consume a pack (Google Play) or finish it (Apple) once it is credited.
      sendCredit(st, t, !st->apple);
      return;
    case TransactionState::consumed:
      // Consumed after its credit; one delivered again after a restart is credited again (the backend
      // credits a transaction once) before it is finished.
      if (st->credited.count(t.identifier)) {
        st->store->finishTransaction(t);
      } else {
        // Passes false because the pack is already consumed: after the credit it only has to be
        // finished.
        sendCredit(st, t, false);
      }
      return;
    default:
      // The other states carry nothing to credit, so the transaction is closed at once.
      st->store->finishTransaction(t);
  }
}

}  // namespace

std::string packageIdentifier() { return engine::current().settings().text("packageIdentifier", "com.example.quorvel"); }

std::vector<std::string> kobanProductIds(const std::string& packageId) {
  std::vector<std::string> ids;
  // amountText looks for the last suffix by its text; if the biggest pack changes, both places
  // must change together.
  for (const char* suffix : {".koban_1000", ".koban_3000", ".koban_10000", ".koban_20000", ".koban_50000",
                             ".koban_200000"}) {
    ids.push_back(packageId + suffix);
  }
  return ids;
}

std::vector<std::string> kobanProductIds() { return kobanProductIds(packageIdentifier()); }

void KirvoVillageBankPopup::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<BankPopupParams>()) params_ = *p;
  auto& eng = engine::current();
  const auto& texts = shared().texts;

  // 1-2. The store, and the handler that outlives this opening.
  engine::Store* store = eng.store();
  if (!store) {
    engine::widget::showAlert({.title = "Notice",
                               .message = "In-app purchases are not supported on this device.",
                               .buttons = {"OK"}});
  } else {
    // A state left by an earlier opening is taken over with its crediting and credited sets, so a
    // purchase still on its way is not sent twice. A different store gets a state of its own.
    state_ = sharedState().lock();
    if (!state_ || state_->store != store) {
      state_ = std::make_shared<BankState>();
      state_->store = store;
      sharedState() = state_;
    }
    state_->apple = eng.device().platformName == "iPhone OS";
    hooks_ = std::make_shared<BankHooks>();
    // The hooks capture a bare this. They stay valid because the popup is the only lasting owner
    // of hooks_ and the state refers to them weakly.
    hooks_->purchased = [this] { purchaseBusy_ = true; };
    hooks_->credited = [this] { onKobansCredited(); };
    state_->bank = hooks_;
    // The store holds the state through its handler: a purchase answered after the bank closed is still
    // credited. A transaction left unfinished comes again here.
    store->init([st = state_](const engine::StoreTransaction& t) { onTransaction(st, t); });
  }

  newDimLayer(event.view, "bankDim");
  auto& view = newBandBox(event.view, kPanelH, "bankPopup");
  shopImage(view, "qz_screen5_StorePopUp", kPanelW, kPanelH, 512, 384);
  balance_ = text(view, "-----", 30, kPanelLeft + kPanelW - 90, kPanelTopY + 48, 1, kGold, "bankBalance");
  text(view, texts[46], 34, kPanelLeft + 40, kPanelTopY + 48, 0, kInk, "bankTitle");
  std::shared_ptr<engine::DisplayObject> close = shopImage(view, "qz_screen5_PopUp_CloseButton", 42, 42, kPanelLeft + kPanelW - 36, kPanelTopY + 36);
  // Without the picture a plain rectangle takes the taps, so the bank can still be closed.
  if (!close) close = engine::newRect(&view, kPanelLeft + kPanelW - 36, kPanelTopY + 36, 42, 42);
  // Expires when the popup is destroyed; the callbacks below test it before they touch this.
  std::weak_ptr<int> alive = alive_;
  makeTapButton(close, view, "bankClose", [this, alive] {
    if (!alive.expired()) closeBank();
  });
  shopImage(view, "qz_screen5_StorePopUp_BankIcon", 104, 142, kPanelLeft + 100, kPanelTopY + 170);
  auto description = text(view, texts[9], 22, kPanelLeft + 170, kPanelTopY + 110, 0, kInk, "bankDescription", 640);
  description->anchorY = 0;
  engine::widget::ScrollViewOptions so;
  so.x = 512;
  // The centre of an area that ends 20 units above the panel's bottom: 103 + 562 - 20 - 184 = 461,
  // so it spans 277 to 645.
  so.y = kPanelTopY + kPanelH - 20 - kPackAreaH / 2;
  so.width = kPackAreaW;
  so.height = kPackAreaH;
  so.scrollWidth = 1300;
  so.scrollHeight = kPackAreaH;
  so.verticalScrollDisabled = true;
  so.isBounceEnabled = false;
  packs_ = engine::widget::newScrollView(&view, so);
  packs_->name = "bankPacks";

  // The products.
  if (store && store->isActive() && store->canLoadProducts() && (!state_->apple || store->canMakePurchases())) {
    store->loadProducts(kobanProductIds(), [this, alive](const engine::StoreProductsResult& r) {
      if (!alive.expired()) onProductsLoaded(r);
    });
  }
  // The balance as the backend knows it, once the pass has brought it.
  scripts::highScoresStorage::trySyncScores([this, alive] {
    if (!alive.expired()) refreshBalance();
  });
  checkConnectivity();
}

// Makes a small backend call just to see whether it succeeds, and offers a retry when it does not.
void KirvoVillageBankPopup::checkConnectivity() {
  std::weak_ptr<int> alive = alive_;
  scripts::parse::callCloudCode("getMyGold", nlohmann::ordered_json{{"dummy", "dummy"}},
                                [this, alive](const scripts::parse::NetworkEvent& e) {
                                  if (scripts::parse::decode(e).succeeded()) return;
                                  // Only over this bank: a closed one has already handed back (the revive
                                  // offer's callback must not run twice).
                                  if (alive.expired() || bankClosing_) return;
                                  // Copied because the retry may run after this bank is gone; the
                                  // reopened bank gets the same callback, revive flag and minimum.
                                  BankPopupParams params = params_;
                                  G_showConnectivityRetryPopup(
                                      params.callback, [params] { openModal(scenes::kBankPopup, params); });
                                });
}

void KirvoVillageBankPopup::show(engine::SceneEvent& event) {
  // An absent fromRevive counts as not from a revive, here and in closeBank().
  if (event.will() && params_.fromRevive != true) playBackgroundLoop(scripts::MusicKeys.Bank_BackLoop);
}

void KirvoVillageBankPopup::hide(engine::SceneEvent& event) {
  // Set however the overlay comes to hide. From here on a late product list lays out no packs and
  // a failed connectivity check opens no popup.
  if (event.will()) bankClosing_ = true;
}

void KirvoVillageBankPopup::refreshBalance() {
  if (balance_) balance_->setText(std::to_string(scripts::user::readGold()));
}

void KirvoVillageBankPopup::onProductsLoaded(const engine::StoreProductsResult& result) {
  std::vector<engine::StoreProduct> sorted = result.products;
  const bool byMicros = !state_->apple;
  // Packs of equal price keep the order in which the store gave them. The Apple store's are
  // compared by price, as their micros may be missing.
  std::stable_sort(sorted.begin(), sorted.end(), [byMicros](const auto& a, const auto& b) {
    return byMicros ? a.priceAmountMicros < b.priceAmountMicros : a.price < b.price;
  });
  // Stored before the closing test, since a credit sent after the bank closes still looks up its
  // price here.
  state_->products = sorted;
  if (bankClosing_) return;
  for (std::size_t k = 0; k < sorted.size() && k < 6; ++k) layOutPack(static_cast<int>(k) + 1, sorted[k]);
  // Asked last, so that a transaction it brings back finds its product's price already stored.
  state_->store->restore();
}

void KirvoVillageBankPopup::layOutPack(int k, const engine::StoreProduct& product) {
  auto& content = packs_->content();
  // k counts from 1 and fills three columns by two rows: k = 5 gives column 1, row 1, the middle
  // of the lower row.
  const int column = (k - 1) % 3, row = k <= 3 ? 0 : 1;
  // The free width is split evenly at both sides: (817 - 536 - 252) / 2 = 14.5, so the centres
  // stand at 140.5, 408.5 and 676.5.
  const double x = (kPackAreaW - 2 * kColumnStep - kBoxW) / 2 + kBoxW / 2 + column * kColumnStep;
  const double y = (kPackAreaH - kRowStep - kBoxH) / 2 + kBoxH / 2 + row * kRowStep;
  auto pack = engine::newGroup(&content);
  pack->name = "bankPack";
  std::shared_ptr<engine::DisplayObject> box = shopImage(*pack, "qz_screen5_StorePopUp_BankBox", kBoxW, kBoxH, x, y);
  if (!box) box = engine::newRect(pack.get(), x, y, kBoxW, kBoxH);
  box->name = "bankPackBox";
  shopImage(*pack, "qz_screen5_StorePopUp_KobanIcon", 70, 70, x - kBoxW / 2 + 50, y - 25);
  const std::string amount = amountText(product);
  text(*pack, amount, 30, x - kBoxW / 2 + 95, y - 35, 0, kGold, "bankPackAmount");
  text(*pack, product.localizedPrice, 22, x - kBoxW / 2 + 95, y + 5, 0, kInk, "bankPackPrice");
  const auto value = amountOf(amount);
  // With a minimum set, an amount that cannot be read counts as too small. With a minimum of 5000,
  // the pack of 3000 stays visible but gets neither button nor tap listener.
  const bool buyable = !params_.minimumPurchase || (value && *params_.minimumPurchase <= *value);
  if (!buyable) return;
  auto button = shopImage(*pack, "qz_screen5_StorePopUp_GreenButton", 123, 35, x + kBoxW / 2 - 72, y + kBoxH / 2 - 30);
  if (button) {
    button->name = "bankPackBuy";
    // Press feedback and the click only: the tap goes on to the box.
    G_makeButtonTouchable(button, *pack);
    text(*pack, shared().texts[66], 20, button->x, button->y, 0.5, {1, 1, 1, 1}, "bankPackBuyLabel");
  }
  std::weak_ptr<int> alive = alive_;
  const std::string id = product.productIdentifier;
  // The whole box buys, not just the button, so a pack can be bought even when the button's
  // picture is missing.
  box->addTapListener([this, alive, id](engine::TapEvent&) {
    if (!alive.expired()) buy(id);
    return true;
  });
}

void KirvoVillageBankPopup::buy(const std::string& productId) {
  // Busy lasts from the store's report of a purchase to its credit, not from the tap.
  if (purchaseBusy_ || !state_) return;
  state_->store->purchase(productId);
}

void KirvoVillageBankPopup::onKobansCredited() {
  purchaseBusy_ = false;
  refreshBalance();
  playSound(scripts::SoundKeys.Bank_ItemSelected, scripts::AudioChannel.pickups);
  if (params_.callback) {
    // Run from a copy, before the bank hides; the confirmation further down is for a bank opened
    // without a callback.
    auto fn = params_.callback;
    fn();
    manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
    return;
  }
  const auto& texts = shared().texts;
  openModal(scenes::kKobansPurchasedPopup, PopupParams{.title = texts[82], .message = texts[83], .buttonText = texts[84]});
}

void KirvoVillageBankPopup::closeBank() {
  if (closed_) return;
  // Set before the callback runs, so that a second tap during the fade cannot run it again.
  closed_ = true;
  if (auto fn = params_.callback) fn();
  manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
  if (params_.fromRevive != true) playBackgroundLoop(scripts::MusicKeys.Market_BackLoop);
}

void KirvoKobansPurchasedPopup::create(engine::SceneEvent& event) {
  PopupParams params;
  if (const auto* p = event.paramsAs<PopupParams>()) params = *p;
  PopupFrame frame = buildPopupFrame(event.view, params.title, params.message, kMessagePanelHeight);
  // Between the message's last line and the button, whatever the message's length in each language; a
  // narrow gap gets a smaller icon, and one too narrow none, rather than an icon over the text.
  const double messageBottom = frame.message ? frame.message->contentBounds().yMax : kPanelTop + 160;
  const double buttonTop = frame.buttonY() - kTextButtonHeight / 2;
  // Leaves 4 units above and below the icon: a gap of 60 gives a side of 52, one of 78 or more the
  // full 70, and one of 27 only 19, so no icon.
  const double side = std::min(buttonTop - messageBottom - 8, 70.0);
  if (side >= 20) {
    auto icon = shopImage(event.view, "qz_screen5_StorePopUp_KobanIcon", side, side, 512, (messageBottom + buttonTop) / 2);
    if (icon) icon->name = "kobansPurchasedIcon";
  }
  if (params.buttonText) {
    newTextButton(event.view, 512, frame.buttonY(), *params.buttonText, "kobansPurchasedButton", [this] { close(); });
  } else {
    performWithDelay(2000, [this] { close(); });
  }
}

void KirvoKobansPurchasedPopup::close() {
  // A second tap while the popup fades must not hide an overlay again.
  if (closing_) return;
  closing_ = true;
  manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
}

}  // namespace UI
