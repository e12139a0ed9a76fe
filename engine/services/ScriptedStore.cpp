/*
 * Answers store calls from scripted data: each call is logged in calls first, its result is worked
 * out at once, and the answer is queued through deliverLater under owner_. Purchases, consumption
 * and restores all end in deliver, which keeps purchased and consumed transactions in unfinished_
 * until finishTransaction removes them. purchasedIds_ is a separate list of what can still be
 * consumed, so a finished purchase can still be consumed.
 */
#include "engine/services/ScriptedStore.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

ScriptedStore::ScriptedStore(std::vector<StoreProduct> p) : products(std::move(p)) {}

ScriptedStore::~ScriptedStore() {
  // Queued answers capture this, so they are let go before the members they read, such as
  // listener_, are destroyed.
  owner_.release();
}

// The replay loops over unfinished_ while deliver writes to it. Each id is already in the list, so
// its entry is overwritten in place and the vector does not grow under the loop.
void ScriptedStore::init(TransactionListener listener) {
  calls.push_back({"init"});
  listener_ = std::move(listener);
  active = true;
  // As a phone's store: what was delivered and never finished comes again.
  for (const auto& t : unfinished_) deliver(t);
}

void ScriptedStore::loadProducts(const std::vector<std::string>& productIds, ProductsCallback callback) {
  nlohmann::json ids = nlohmann::json::array();
  for (const auto& id : productIds) ids.push_back(id);
  calls.push_back({"loadProducts", {{"ids", ids}}});
  // Repeats are kept: with only "a" on sale, asking for a, x, a gives products a, a and
  // invalidProducts x.
  StoreProductsResult result;
  for (const auto& id : productIds) {
    auto it = std::find_if(products.begin(), products.end(), [&](const StoreProduct& p) { return p.productIdentifier == id; });
    if (it != products.end()) {
      result.products.push_back(*it);
    } else {
      result.invalidProducts.push_back(id);
    }
  }
  if (!callback) return;
  deliverLater(owner_, [callback = std::move(callback), result = std::move(result)] { callback(result); });
}

void ScriptedStore::purchase(const std::string& productId) {
  calls.push_back({"purchase", {{"id", productId}}});
  StoreTransaction t;
  t.productIdentifier = productId;
  t.state = TransactionState::failed;
  if (!purchaseOutcomes.empty()) {
    t.state = purchaseOutcomes.front();
    purchaseOutcomes.pop_front();
  }
  // The number advances whatever the outcome: after a failed first purchase, a successful second
  // one is "scripted.2" with "receipt.2".
  const std::string n = std::to_string(++nextId_);
  t.identifier = "scripted." + n;
  if (t.state == TransactionState::purchased) {
    t.receipt = "receipt." + n;
    t.signature = "signature." + n;
    purchasedIds_.push_back(t.identifier);
  } else if (t.state == TransactionState::failed) {
    t.errorString = "scripted failure";
  }
  deliver(std::move(t));
}

void ScriptedStore::consumePurchase(const StoreTransaction& transaction) {
  calls.push_back({"consumePurchase", {{"id", transaction.productIdentifier}, {"transaction", transaction.identifier}}});
  StoreTransaction t = transaction;
  // Removing the id makes consumption work once; a second call for the same transaction takes the
  // failed branch.
  auto it = std::find(purchasedIds_.begin(), purchasedIds_.end(), transaction.identifier);
  if (it != purchasedIds_.end()) {
    purchasedIds_.erase(it);
    t.state = TransactionState::consumed;
  } else {
    t.state = TransactionState::failed;
    t.errorString = "nothing to consume";
  }
  deliver(std::move(t));
}

void ScriptedStore::finishTransaction(const StoreTransaction& transaction) {
  calls.push_back({"finishTransaction", {{"transaction", transaction.identifier}}});
  finished.push_back(transaction.identifier);
  std::erase_if(unfinished_, [&](const StoreTransaction& t) { return t.identifier == transaction.identifier; });
}

void ScriptedStore::restore() {
  calls.push_back({"restore"});
  // Copies each entry, so the scripted list keeps its own states and can be restored again.
  for (auto t : restoreTransactions) {
    t.state = TransactionState::restored;
    deliver(std::move(t));
  }
}

void ScriptedStore::deliver(StoreTransaction t) {
  if (t.state == TransactionState::purchased || t.state == TransactionState::consumed) {
    auto it = std::find_if(unfinished_.begin(), unfinished_.end(),
                           [&](const StoreTransaction& u) { return u.identifier == t.identifier; });
    // A purchase finished before it is consumed comes back here under the same id; the consumed
    // answer is still sent, but init will not replay it.
    const bool finishedAlready = std::find(finished.begin(), finished.end(), t.identifier) != finished.end();
    if (it != unfinished_.end()) {
      *it = t;
    } else if (!finishedAlready) {
      unfinished_.push_back(t);
    }
  }
  // listener_ is read when the answer runs, so one queued before a second init goes to the new
  // listener.
  deliverLater(owner_, [this, t = std::move(t)] {
    if (listener_) listener_(t);
  });
}

}  // namespace engine
