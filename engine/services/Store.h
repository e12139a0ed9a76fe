#pragma once
// The app store: products with their prices, the purchase flow and its transactions.
//
// Every answer (products, transactions) arrives on a later frame on the event thread, never inside the
// call that asked for it. A transaction stays the store's business until it is finished; consumable
// products are consumed once, after which they can be bought again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct StoreProduct {
  std::string productIdentifier{};
  std::string title{};
  std::string description{};
  std::string localizedPrice{};  // the price as the player reads it, currency included
  double price = 0;            // in units of the currency
  std::int64_t priceAmountMicros = 0;
  std::string priceCurrencyCode{};
};

struct StoreProductsResult {
  std::vector<StoreProduct> products;        // valid identifiers, in the order asked
  std::vector<std::string> invalidProducts;  // identifiers the store has no product for
};

enum class TransactionState { purchased, restored, consumed, cancelled, failed };
// "purchased", "restored", "consumed", "cancelled", "failed".
const char* toString(TransactionState s);

struct StoreTransaction {
  TransactionState state = TransactionState::failed;
  std::string productIdentifier;
  std::string identifier;  // the store's transaction id
  std::string receipt;
  std::string signature;
  std::string errorString;  // why, for "failed"
};

class Store {
 public:
  using TransactionListener = std::function<void(const StoreTransaction&)>;
  using ProductsCallback = std::function<void(const StoreProductsResult&)>;

  virtual ~Store() = default;
  // Which store this is ("desktop", "scripted").
  virtual std::string name() const = 0;
  // Starts the store; every transaction, those of restore() and of consumption included, goes to the
  // listener. Transactions left unfinished by an earlier init are delivered again.
  virtual void init(TransactionListener listener) = 0;
  virtual bool isActive() const = 0;
  virtual bool canLoadProducts() const = 0;
  virtual bool canMakePurchases() const = 0;
  virtual void loadProducts(const std::vector<std::string>& productIds, ProductsCallback callback) = 0;
  // Asks the player; the outcome comes as a transaction: purchased, cancelled or failed.
  virtual void purchase(const std::string& productId) = 0;
  // Answers with a "consumed" transaction, or "failed" when there is nothing of it to consume.
  virtual void consumePurchase(const StoreTransaction& transaction) = 0;
  virtual void finishTransaction(const StoreTransaction& transaction) = 0;
  // Delivers a "restored" transaction for every non-consumable product the player owns.
  virtual void restore() = 0;
};

}  // namespace engine
