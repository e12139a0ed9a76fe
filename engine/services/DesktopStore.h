#pragma once
// A store that sells locally: products and prices from a JSON catalogue, and a confirmation dialog in the
// native layer in place of the platform's purchase sheet. Nothing is charged; a confirmed purchase gets a
// fresh random transaction id and a receipt describing it, signed as a phone's store signs its receipts
// (Ed25519 over the receipt's text, base64), so that the backend can tell it from a forged one. Without a
// signing key the store sells nothing: a purchase fails, and says why on stderr.
//
// Receipt: {"store":"desktop","productId":...,"transactionId":...,"purchaseTime":ms,"nonce":hex}
//
// Catalogue: {"currency": "EUR", "products": [{"id": "...", "title": "...", "description": "...",
//             "price": 0.99, "localizedPrice": "0,99 €", "consumable": true}, ...]}
// "id", "title" and a non-negative "price" are required of each product; entries without them are left out.
// "localizedPrice" defaults to the price with two decimals and the currency code, "consumable" to true.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Owner.h"
#include "engine/display/Group.h"
#include "engine/services/Deliver.h"
#include "engine/services/Store.h"

namespace engine {

struct StoreCatalogueEntry {
  StoreProduct product;
  bool consumable = true;
};

// The valid products of a catalogue text; empty for text that is not a catalogue.
std::vector<StoreCatalogueEntry> parseStoreCatalogue(std::string_view json);

class DesktopStore final : public Store {
 public:
  // signingKey: the store's Ed25519 private key (base64 of its 32 bytes, or PEM); a secret, never shown.
  explicit DesktopStore(std::string_view catalogueJson, std::string signingKey = {});
  ~DesktopStore() override;

  std::string name() const override { return "desktop"; }
  void init(TransactionListener listener) override;
  bool isActive() const override { return active_; }
  bool canLoadProducts() const override { return active_; }
  bool canMakePurchases() const override { return active_; }
  void loadProducts(const std::vector<std::string>& productIds, ProductsCallback callback) override;
  void purchase(const std::string& productId) override;
  void consumePurchase(const StoreTransaction& transaction) override;
  void finishTransaction(const StoreTransaction& transaction) override;
  void restore() override;

  // The confirmation dialog while it is open (named "storeDialog"; its buttons "storeBuy", "storeCancel").
  Group* dialog() const;
  // Transactions delivered and not yet finished.
  std::vector<StoreTransaction> unfinished() const;
  std::vector<ServiceCall> calls;

 private:
  struct Record {
    StoreTransaction transaction;
    bool consumed = false;
    bool finished = false;
  };
  const StoreCatalogueEntry* find(const std::string& id) const;
  void answer(const std::string& productId, bool bought);
  void deliver(StoreTransaction t);
  void fail(const std::string& productId, const std::string& why);
  void closeDialog();

  std::vector<StoreCatalogueEntry> catalogue_;
  std::string signingKey_;
  TransactionListener listener_;
  bool active_ = false;
  std::weak_ptr<Group> dialog_;
  std::vector<std::string> recordOrder_;  // transaction ids in the order made
  std::map<std::string, Record> records_;
  std::set<std::string> owned_;  // non-consumables bought
  ScopedOwner owner_;  // every answer and timer of this provider dies with it
};

}  // namespace engine
