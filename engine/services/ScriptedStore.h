#pragma once
// A store for tests: answers purchases from a queue of outcomes and records every call.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Owner.h"
#include "engine/services/Deliver.h"
#include "engine/services/Store.h"

namespace engine {

class ScriptedStore final : public Store {
 public:
  explicit ScriptedStore(std::vector<StoreProduct> products = {});
  ~ScriptedStore() override;

  std::string name() const override { return "scripted"; }
  // Delivers again every purchased or consumed transaction not yet finished.
  void init(TransactionListener listener) override;
  bool isActive() const override { return active; }
  bool canLoadProducts() const override { return active && loadsProducts; }
  bool canMakePurchases() const override { return active && purchasesAllowed; }
  void loadProducts(const std::vector<std::string>& productIds, ProductsCallback callback) override;
  // Takes the next outcome from purchaseOutcomes (failed when the queue is empty): purchased, cancelled or
  // failed; transaction ids count up as "scripted.1", "scripted.2"...
  void purchase(const std::string& productId) override;
  // Consumed for a purchased transaction of this store not yet consumed, else failed.
  void consumePurchase(const StoreTransaction& transaction) override;
  void finishTransaction(const StoreTransaction& transaction) override;
  // Delivers restoreTransactions, each as "restored".
  void restore() override;

  // Sends any transaction to the listener, on a later frame.
  void deliver(StoreTransaction t);

  std::vector<StoreProduct> products;
  std::deque<TransactionState> purchaseOutcomes;
  std::vector<StoreTransaction> restoreTransactions;
  bool active = false;  // set by init
  bool loadsProducts = true;
  bool purchasesAllowed = true;
  std::vector<ServiceCall> calls;
  std::vector<std::string> finished;  // transaction ids, in the order finished

 private:
  std::vector<std::string> purchasedIds_;  // purchased and not yet consumed
  std::vector<StoreTransaction> unfinished_;
  int nextId_ = 0;
  TransactionListener listener_;
  ScopedOwner owner_;  // every answer and timer of this provider dies with it
};

}  // namespace engine
