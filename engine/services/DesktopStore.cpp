/*
 * Sells catalogue products through a confirmation dialog and reports each outcome to the listener
 * on a later frame. A purchase opens the dialog, a tap on either button reaches answer(), and that
 * builds and signs a receipt before deliver() records the transaction and queues it. The records,
 * kept by transaction id with a separate list for their order, are what consuming, finishing,
 * restoring and replaying work from. init() has to come first, since purchase() and restore()
 * return without an answer until it has run.
 */
#include "engine/services/DesktopStore.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Signature.h"
#include "engine/data/Json.h"
#include "engine/render/Viewport.h"
#include "engine/services/NativeUi.h"

namespace engine {
namespace {

// 0.99 with "EUR" gives "0.99 EUR"; with no currency it gives "0.99", without a trailing space.
std::string defaultPrice(double price, const std::string& currency) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", price);
  return currency.empty() ? std::string(buf) : std::string(buf) + " " + currency;
}

// A value of the wrong type counts as missing, so a numeric "id" yields the fallback instead of
// making get() throw.
std::string textOr(const nlohmann::json& obj, const char* key, std::string fallback = {}) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : fallback;
}

nlohmann::json idsJson(const std::vector<std::string>& ids) {
  // Starts as an array because a default json value is null; an empty list is thus recorded as [].
  nlohmann::json a = nlohmann::json::array();
  for (const auto& id : ids) a.push_back(id);
  return a;
}

}  // namespace

std::vector<StoreCatalogueEntry> parseStoreCatalogue(std::string_view text) {
  std::vector<StoreCatalogueEntry> out;
  auto doc = json::parse(text);
  if (!doc || !doc->is_object()) return out;
  const std::string currency = textOr(*doc, "currency");
  auto products = doc->find("products");
  if (products == doc->end() || !products->is_array()) return out;
  for (const auto& p : *products) {
    if (!p.is_object()) continue;
    auto price = p.find("price");
    const std::string id = textOr(p, "id"), title = textOr(p, "title");
    if (id.empty() || title.empty() || price == p.end() || !price->is_number()) continue;
    const double amount = price->get<double>();
    // The upper bound keeps the micros below within 64 bits: 1e9 becomes 1e15.
    if (!std::isfinite(amount) || amount < 0 || amount > 1e9) continue;
    StoreCatalogueEntry e;
    e.product.productIdentifier = id;
    e.product.title = title;
    e.product.description = textOr(p, "description");
    e.product.price = amount;
    // Rounded, not truncated, so that 0.99 stays 990000 even if the product lands a hair below it.
    e.product.priceAmountMicros = std::llround(amount * 1e6);
    e.product.priceCurrencyCode = currency;
    e.product.localizedPrice = textOr(p, "localizedPrice", defaultPrice(amount, currency));
    auto consumable = p.find("consumable");
    // Only a literal false makes a product non-consumable; a missing value or the string "false"
    // leaves it consumable.
    e.consumable = consumable == p.end() || !consumable->is_boolean() || consumable->get<bool>();
    bool duplicate = false;
    // The first entry with an id wins, so find() has one possible match for each id.
    for (const auto& seen : out) duplicate = duplicate || seen.product.productIdentifier == id;
    if (!duplicate) out.push_back(std::move(e));
  }
  return out;
}

DesktopStore::DesktopStore(std::string_view catalogueJson, std::string signingKey)
    : catalogue_(parseStoreCatalogue(catalogueJson)), signingKey_(std::move(signingKey)) {}

// Queued deliveries capture this, so they are cancelled through the owner before anything else
// goes. The dialog's buttons capture it too, hence the dialog is removed as well.
DesktopStore::~DesktopStore() {
  owner_.release();
  if (auto d = dialog_.lock()) d->removeSelf();
}

// The result points into catalogue_, which is filled by the constructor and not changed
// afterwards, so it stays valid as long as the store.
const StoreCatalogueEntry* DesktopStore::find(const std::string& id) const {
  for (const auto& e : catalogue_) {
    if (e.product.productIdentifier == id) return &e;
  }
  return nullptr;
}

// May be called again: the new listener replaces the old one and hears the unfinished transactions
// once more, cancelled ones included, until finishTransaction() is called for them.
void DesktopStore::init(TransactionListener listener) {
  calls.push_back({"init"});
  listener_ = std::move(listener);
  active_ = true;
  // As a phone's store does after a restart: whatever was left unfinished comes again.
  for (const auto& t : unfinished()) deliverLater(owner_, [this, t] { if (listener_) listener_(t); });
}

// Works out the answer at once and only delays handing it over. Products keep the order of the
// request, and unknown ids are listed apart instead of failing the whole call.
void DesktopStore::loadProducts(const std::vector<std::string>& productIds, ProductsCallback callback) {
  calls.push_back({"loadProducts", {{"ids", idsJson(productIds)}}});
  StoreProductsResult result;
  for (const auto& id : productIds) {
    if (const auto* e = find(id)) {
      result.products.push_back(e->product);
    } else {
      result.invalidProducts.push_back(id);
    }
  }
  if (!callback) return;
  deliverLater(owner_, [callback = std::move(callback), result = std::move(result)] { callback(result); });
}

void DesktopStore::purchase(const std::string& productId) {
  calls.push_back({"purchase", {{"id", productId}}});
  if (!active_) return;
  const auto* entry = find(productId);
  if (!entry) return fail(productId, "unknown product");
  // One dialog at a time: a second purchase fails while the first is open, and the open one is
  // left as it is.
  if (dialog_.lock()) return fail(productId, "another purchase is waiting for the player");

  const double cx = kContentWidth / 2, cy = kContentHeight / 2;
  auto d = nativeui::newLayer("storeDialog");
  // Held weakly, because the display tree keeps the dialog alive; once it is gone, lock() gives
  // null and a new purchase can start.
  dialog_ = d;
  nativeui::newBlocker(*d, "storeBackdrop", {0, 0, 0, 0.6f});
  nativeui::newPanel(*d, "storePanel", cx, cy, 560, 300);
  nativeui::newLabel(*d, "storeHeading", "Confirm your purchase", cx, cy - 110, 22, {0.8f, 0.8f, 0.85f, 1});
  nativeui::newLabel(*d, "storeTitle", entry->product.title, cx, cy - 60, 30);
  nativeui::newLabel(*d, "storePrice", entry->product.localizedPrice, cx, cy - 10, 28, {1, 0.85f, 0.3f, 1});
  // The buttons go with the dialog, which goes with the store: no tap reaches a dead one.
  auto onAnswer = [this, productId](bool bought) { return [this, productId, bought] { answer(productId, bought); }; };
  // Both buttons are 200 wide with centres 120 either side of the middle, so Buy covers cx - 220
  // to cx - 20 and Cancel mirrors it, leaving a gap of 40 within the panel's 560.
  nativeui::newButton(*d, "storeBuy", "Buy", cx - 120, cy + 80, 200, 60, {0.15f, 0.55f, 0.25f, 1}, onAnswer(true));
  nativeui::newButton(*d, "storeCancel", "Cancel", cx + 120, cy + 80, 200, 60, {0.45f, 0.45f, 0.5f, 1},
                      onAnswer(false));
}

// Both buttons end here. The id is made before the choice is looked at, so a cancelled purchase
// also has one and is recorded like a completed one.
void DesktopStore::answer(const std::string& productId, bool bought) {
  closeDialog();
  StoreTransaction t;
  t.productIdentifier = productId;
  t.identifier = secureHex(12);
  if (t.identifier.empty()) return fail(productId, "no secure random source");
  // The prefix goes on after the check for emptiness; added earlier, it would make a failed id
  // look filled.
  t.identifier = "desktop." + t.identifier;
  if (!bought) {
    t.state = TransactionState::cancelled;
    return deliver(std::move(t));
  }
  const auto nonce = secureHex(16);
  if (nonce.empty()) return fail(productId, "no secure random source");
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
  // Encoded once and kept as text, since the signature covers exactly these bytes; encoding the
  // fields again later might not reproduce them.
  t.receipt = json::encode({{"store", "desktop"},
                            {"productId", productId},
                            {"transactionId", t.identifier},
                            {"purchaseTime", now},
                            {"nonce", nonce}});
  auto signature = crypto::signEd25519(signingKey_, t.receipt);
  if (!signature) {
    log::error("store: no purchase is possible, the store's signing key is missing or unreadable");
    // fail() starts from a fresh transaction, so the unsigned receipt and its id are dropped and
    // nothing is recorded.
    return fail(productId, "the store cannot sign receipts");
  }
  t.signature = std::move(*signature);
  t.state = TransactionState::purchased;
  const auto* entry = find(productId);
  // restore() offers only what is in this set, so consumables are kept out of it.
  if (entry && !entry->consumable) owned_.insert(productId);
  deliver(std::move(t));
}

// Records a transaction that has an id, then queues it. Failures carry no id, so they are reported
// once and do not come again at the next init().
void DesktopStore::deliver(StoreTransaction t) {
  if (!t.identifier.empty()) {
    // Must be tested before the next line, where operator[] creates the entry and would make every
    // id look known.
    if (!records_.count(t.identifier)) recordOrder_.push_back(t.identifier);
    records_[t.identifier].transaction = t;
  }
  deliverLater(owner_, [this, t = std::move(t)] {
    // The listener is looked up when the delivery runs, so one set by a later init() receives it.
    if (listener_) listener_(t);
  });
}

void DesktopStore::fail(const std::string& productId, const std::string& why) {
  StoreTransaction t;
  t.state = TransactionState::failed;
  t.productIdentifier = productId;
  t.errorString = why;
  deliver(std::move(t));
}

void DesktopStore::closeDialog() {
  if (auto d = dialog_.lock()) d->removeSelf();
  dialog_.reset();
}

void DesktopStore::consumePurchase(const StoreTransaction& transaction) {
  calls.push_back({"consumePurchase", {{"id", transaction.productIdentifier}, {"transaction", transaction.identifier}}});
  auto it = records_.find(transaction.identifier);
  const auto* entry = find(transaction.productIdentifier);
  // The caller's transaction is not taken at its word: the stored record must name the same
  // product, be a purchase and not be consumed yet. A second call for the same id therefore fails.
  const bool consumable = it != records_.end() && entry && entry->consumable &&
                          it->second.transaction.productIdentifier == transaction.productIdentifier &&
                          it->second.transaction.state == TransactionState::purchased && !it->second.consumed;
  if (!consumable) return fail(transaction.productIdentifier, "nothing to consume");
  // The record keeps the state "purchased" and only this flag changes; the consumed state is put
  // on the copy that is sent, which bypasses deliver() so as not to overwrite the record.
  it->second.consumed = true;
  StoreTransaction t = it->second.transaction;
  t.state = TransactionState::consumed;
  deliverLater(owner_, [this, t = std::move(t)] {
    if (listener_) listener_(t);
  });
}

// Only stops the replay at init(); a finished non-consumable can still be restored. Unknown ids
// are ignored.
void DesktopStore::finishTransaction(const StoreTransaction& transaction) {
  calls.push_back({"finishTransaction", {{"transaction", transaction.identifier}}});
  auto it = records_.find(transaction.identifier);
  if (it != records_.end()) it->second.finished = true;
}

void DesktopStore::restore() {
  calls.push_back({"restore"});
  if (!active_) return;
  for (const auto& id : recordOrder_) {
    const Record& r = records_.at(id);
    // The state is checked as well as ownership, because a cancelled attempt at a product that was
    // also bought has a record of its own.
    if (r.transaction.state != TransactionState::purchased || !owned_.count(r.transaction.productIdentifier)) continue;
    StoreTransaction t = r.transaction;
    // Set on a copy, which keeps the original id, receipt and signature; the record stays
    // "purchased", so restoring can be repeated.
    t.state = TransactionState::restored;
    deliverLater(owner_, [this, t = std::move(t)] {
      if (listener_) listener_(t);
    });
  }
}

// The pointer does not keep the dialog alive; it is null when none is open and must not be held
// across frames.
Group* DesktopStore::dialog() const { return dialog_.lock().get(); }

std::vector<StoreTransaction> DesktopStore::unfinished() const {
  std::vector<StoreTransaction> out;
  for (const auto& id : recordOrder_) {
    const Record& r = records_.at(id);
    if (r.finished) continue;
    out.push_back(r.transaction);
    // The flag becomes a state here, so a purchase consumed but not finished is replayed as
    // consumed and is not granted twice.
    if (r.consumed) out.back().state = TransactionState::consumed;
  }
  return out;
}

}  // namespace engine
