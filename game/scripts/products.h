#pragma once
// The item catalogue (what each item is called, costs and adds, and how the shops treat it), the revive
// prices, the items' pictures, and the purchase log "productPurchases.db" with its upload to the backend.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/syncListener.h"

namespace engine {
class Image;
}

namespace scripts::products {

struct ItemForSale {
  std::string name;                        // texts row
  std::optional<std::string> description;  // texts row; absent for the garbs
  int discount = 0;                        // percentage; shown nowhere and never applied
  std::string buyText;                     // label of the card's buy button
  std::string id;                          // the item key itself
  int price = 0;                           // kobans taken by one purchase
  int amount = 0;                          // units one purchase adds
  bool oneAtATime = true;                  // buyable only while the count is 0
  std::optional<bool> infinite;            // no count shown under it when equipped
  std::optional<bool> comingSoon;          // neither buyable nor equippable
  std::string equiptext;                   // label of the card's equip button
};

using Catalogue = std::map<std::string, ItemForSale, std::less<>>;

// The catalogue, built from the texts table the first time it is asked for (the texts must be read by
// then) and unchanged afterwards.
const Catalogue& itemsForSale();
// The record of an item key, or null for text that is no item.
const ItemForSale* item(std::string_view itemKey);
// Builds the catalogue again from the current texts table (a new app, a test with other texts).
void load();

// The item groups, each in the order the screens show them.
inline constexpr std::array<std::string_view, 4> kWeapons = {"katana", "shuriken", "bombs", "sikleChain"};
inline constexpr std::array<std::string_view, 4> kPowers = {"mitsutama", "hannyaGaze", "dragonSpirit",
                                                            "lightnessBeing"};
inline constexpr std::array<std::string_view, 4> kGarbs = {"suitNormal", "suitBrowneShadow", "suitZaradGi",
                                                           "suitTreeSpirit"};

// The price and the item key of the n-th revive of a run, n from 1 to 5; absent for any other n.
std::optional<int> getReviveCost(int n);
std::optional<std::string> getReviveID(int n);

// A new image of the item's card icon, or of its large picture (equipped slots, back of a flipped card),
// unparented; null for an item without that picture and for text that is no item. The caller owns it.
std::shared_ptr<engine::Image> getImage(std::string_view itemKey);
std::shared_ptr<engine::Image> getImageChangingRoomBright(std::string_view itemKey);

// ---- The purchase log ----

// Column names of the log, by field.
struct PurchaseKeyTable {
  std::string_view id = "objectId";
  std::string_view uploaded = "uploaded";
  std::string_view localid = "localid";
  std::string_view cost = "cost";
  std::string_view itemid = "itemid";
};
inline constexpr PurchaseKeyTable Keys{};

struct ProductPurchaseRow {
  std::string objectId;  // the backend's id; "" until confirmed
  int uploaded = 0;      // 0 pending, 1 confirmed
  std::int64_t localid = 0;
  std::int64_t cost = 0;
  std::string itemid;
  bool operator==(const ProductPurchaseRow&) const = default;
};

// Records one purchase as pending under the next local id.
void writeProductPurchase(std::string_view objectId, std::int64_t cost, std::string_view itemId);
// Whether any purchase waits for its upload (reads one index entry, not the log).
bool anyProductPurchasePending();
// Every pending row, in the order they were stored.
std::vector<ProductPurchaseRow> readProductPurchasesForUpload();
// Marks the row of that local id confirmed, with the backend's id. A local id with no row changes nothing.
void setProductPurchaseUploaded(std::string_view objectId, std::int64_t localid);
// Sends every pending row at once; each confirmed reply marks the row it names, then asks the listener (when
// given) to check with the callback. Failures leave rows pending for the next pass.
void trySyncProductPurchases(SyncListener listener, SyncCallback callback);

}  // namespace scripts::products
