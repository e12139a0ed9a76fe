/*
 * Serves the shop's items and their pictures from constant tables, and keeps a log of purchases
 * until the backend has confirmed them. The catalogue is built once from the item table and the
 * shared texts, and lookups hand out pointers into it. Pictures are found by item key in a table
 * of their own and cut from the "Products" sheet. A purchase is logged as pending under a fresh
 * local id; a sync pass sends the pending rows, and each reply marks the row whose id it echoes,
 * so a row without a confirmation goes out again on the next pass.
 */
#include "scripts/products.h"

#include <charconv>
#include <optional>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Sql.h"
#include "scripts/localStorage.h"
#include "scripts/parse.h"
#include "scripts/spriteSheetController.h"
#include "scripts/storeFile.h"
#include "scripts/wholeNumber.h"
#include "shared.h"

namespace scripts::products {
namespace {

// ---- Catalogue ----

// One item as the texts table numbers it; 0 marks an absent text or flag.
struct ItemRow {
  std::string_view id;
  int nameRow, descriptionRow, buyTextRow, equipTextRow;
  int price, amount;
  int discount;
  // Absent is kept apart from false: the garbs leave infinite absent, while most other items state
  // it.
  std::optional<bool> infinite, comingSoon;
};

constexpr std::optional<bool> kNo = false;
constexpr std::optional<bool> kYes = true;
constexpr std::optional<bool> kAbsent = std::nullopt;

// Values are positional and follow the fields of ItemRow. For hannyaGaze: name row 28, description
// row 29, buy label row 67, equip label row 152, price 700, 3 units per purchase, discount 20, not
// infinite, coming soon.
constexpr ItemRow kItems[] = {
    {"suitNormal", 126, 0, 67, 155, 1000, 1, 0, kAbsent, kAbsent},
    {"suitBrowneShadow", 128, 0, 67, 155, 2000, 1, 0, kAbsent, kAbsent},
    {"suitZaradGi", 156, 0, 67, 155, 10000, 1, 0, kAbsent, kAbsent},
    {"suitTreeSpirit", 158, 0, 67, 155, 5000, 1, 0, kAbsent, kYes},
    {"revivePower", 73, 74, 67, 152, 500, 1, 0, kNo, kAbsent},
    {"revivePower2", 73, 74, 67, 152, 1000, 1, 0, kNo, kAbsent},
    {"revivePower3", 73, 74, 67, 152, 2000, 1, 0, kNo, kAbsent},
    {"revivePower4", 73, 74, 67, 152, 4000, 1, 0, kNo, kAbsent},
    {"revivePower5", 73, 74, 67, 152, 8000, 1, 0, kNo, kAbsent},
    {"lightnessBeing", 24, 25, 67, 152, 3000, 1, 0, kNo, kYes},
    {"dragonSpirit", 26, 27, 67, 152, 6000, 1, 0, kNo, kYes},
    {"hannyaGaze", 28, 29, 67, 152, 700, 3, 20, kNo, kYes},
    {"mitsutama", 30, 31, 67, 152, 1000, 5, 0, kNo, kAbsent},
    {"dragonWings", 32, 33, 67, 152, 10000, 1, 0, kNo, kYes},
    {"killerGoblin", 34, 35, 67, 152, 10000, 1, 0, kNo, kYes},
    {"shuriken", 13, 14, 66, 152, 1000, 20, 0, kNo, kAbsent},
    {"bombs", 15, 16, 66, 152, 2000, 8, 0, kNo, kYes},
    {"katana", 11, 12, 67, 152, 10000, 1, 0, kYes, kAbsent},
    {"smokeBombs", 19, 20, 66, 152, 2000, 5, 0, kNo, kYes},
    {"sikleChain", 17, 18, 66, 152, 20000, 1, 0, kNo, kYes},
    {"throwingKnife", 21, 22, 66, 152, 5000, 10, 0, kNo, kYes},
};

// The position is the revive's number less one, so the order decides which price each revive of a
// run costs.
constexpr std::string_view kRevives[] = {"revivePower", "revivePower2", "revivePower3", "revivePower4",
                                         "revivePower5"};

std::optional<Catalogue>& catalogue() {
  static std::optional<Catalogue> c;
  return c;
}

Catalogue build() {
  const auto& texts = shared().texts;
  Catalogue c;
  for (const ItemRow& row : kItems) {
    ItemForSale item;
    item.name = texts[row.nameRow];
    // Row 0 means no description, so the text in row 0 can't serve as one.
    if (row.descriptionRow != 0) item.description = texts[row.descriptionRow];
    item.discount = row.discount;
    item.buyText = texts[row.buyTextRow];
    item.id = std::string(row.id);
    item.price = row.price;
    item.amount = row.amount;
    item.oneAtATime = true;
    item.infinite = row.infinite;
    item.comingSoon = row.comingSoon;
    item.equiptext = texts[row.equipTextRow];
    // The key is copied before the item is moved, because a pair builds its first member first.
    // emplace keeps an existing entry, so if an id stood twice in the table, the earlier row would
    // win.
    c.emplace(item.id, std::move(item));
  }
  return c;
}

// ---- Pictures ----

struct Picture {
  std::string_view frame;
  double width, height;
};
struct ItemPictures {
  std::string_view id;
  // An absent picture makes the image functions return null, as revivePower does for its icon.
  std::optional<Picture> icon, bright;
};

constexpr Picture kGarbIcon(std::string_view frame) { return {frame, 175, 135}; }
constexpr Picture kGarbBright(std::string_view frame) { return {frame, 118, 252}; }
constexpr Picture kSlot(std::string_view frame) { return {frame, 128, 128}; }

constexpr std::string_view kHannyaIcon = "qz_screen5_StorePopUp_Hannya_PowerIcon";
constexpr std::string_view kDragonSpiritIcon = "qz_screen5_StorePopUp_DragonSpirit_PowerIcon";
constexpr std::string_view kLightnessIcon = "qz_screen5_StorePopUp_LightnessOfBeing_PowerIcon";
constexpr std::string_view kBombsIcon = "qz_screen5_StorePopUp_Houroku-hiya_RangeWeaponIcon";
constexpr std::string_view kDragonSpiritSlot = "qz_screen8_KirvoChangingRoom_ITEM_selected_DRAGON_SPIRIT";
constexpr std::string_view kShurikenSlot = "qz_screen8_KirvoChangingRoom_ITEM_selected_SHURIKEN";
constexpr std::string_view kBombsSlot = "qz_screen8_KirvoChangingRoom_ITEM_selected_HOUROKUHIYA";

// Several items may share a frame. An id without an entry, such as revivePower2, gets no picture
// at all.
const ItemPictures kPictures[] = {
    {"suitNormal", kGarbIcon("qz_Garb_1_KeshSuit_DEFAULT"), kGarbBright("qz_KirvoGarb_1_KeshSuit_DEFAULT")},
    {"suitBrowneShadow", kGarbIcon("qz_Garb_2_BrownShadow"), kGarbBright("qz_KirvoGarb_2_BrownShadow")},
    {"suitZaradGi", kGarbIcon("qz_Garb_3_Zarad-Gi"), kGarbBright("qz_KirvoGarb_3_Zarad-Gi")},
    {"suitTreeSpirit", kGarbIcon("qz_Garb_4_TreeSpirit"), kGarbBright("qz_KirvoGarb_4_TreeSpirit")},
    {"mitsutama", Picture{"qz_screen5_StorePopUp_Mitsutama_PowerIcon", 130, 124},
     kSlot("qz_screen8_KirvoChangingRoom_ITEM_selected_MITSUTAMA")},
    {"hannyaGaze", Picture{kHannyaIcon, 88, 115}, kSlot("qz_screen8_KirvoChangingRoom_ITEM_selected_HANNYA_GRAZE")},
    {"dragonSpirit", Picture{kDragonSpiritIcon, 179, 124}, kSlot(kDragonSpiritSlot)},
    {"lightnessBeing", Picture{kLightnessIcon, 90, 103},
     kSlot("qz_screen8_KirvoChangingRoom_ITEM_selected_LIGHTNESS_OF_BEING")},
    {"dragonWings", Picture{kHannyaIcon, 88, 115}, kSlot(kDragonSpiritSlot)},
    {"killerGoblin", Picture{kDragonSpiritIcon, 179, 124}, kSlot(kDragonSpiritSlot)},
    {"shuriken", Picture{"qz_screen5_StorePopUp_Shuriken_RangeWeaponIcon", 100, 103}, kSlot(kShurikenSlot)},
    {"bombs", Picture{kBombsIcon, 132, 105}, kSlot(kBombsSlot)},
    {"katana", Picture{"qz_screen5_StorePopUp_Katana_MeleeWeaponIcon", 257, 131},
     kSlot("qz_screen8_KirvoChangingRoom_ITEM_selected_KATANA")},
    {"smokeBombs", Picture{kBombsIcon, 132, 105}, kSlot(kBombsSlot)},
    {"sikleChain", Picture{"qz_screen5_StorePopUp_Kusarigama_MeleeWeaponIcon", 130, 109},
     kSlot("qz_screen8_KirvoChangingRoom_ITEM_selected_KUSARIGAMA")},
    {"throwingKnife", Picture{kLightnessIcon, 90, 103}, kSlot(kShurikenSlot)},
    {"revivePower", std::nullopt, kSlot("qz_screen8_KirvoChangingRoom_ITEM_selected_REVIVE")},
};

// The member pointer picks icon or bright, so both public image functions share this one search.
// It returns null while there is no sprite sheet controller.
std::shared_ptr<engine::Image> picture(std::string_view itemKey, std::optional<Picture> ItemPictures::*which) {
  auto* sheets = shared().spriteSheetController.get();
  if (!sheets) return nullptr;
  for (const auto& entry : kPictures) {
    if (entry.id != itemKey) continue;
    const auto& p = entry.*which;
    if (!p) return nullptr;
    return sheets->getImageFromSpriteSheet("Products", "RGBA8888", p->frame, p->width, p->height);
  }
  return nullptr;
}

// ---- Purchase log ----

using engine::sql::Database;
using engine::sql::Param;
using engine::sql::Result;

// localid has no declared type, so SQLite keeps it as a column apart from the hidden rowid. Ids
// are therefore unique by localid, while ORDER BY rowid gives the order of storing.
constexpr std::string_view kCreate =
    "CREATE TABLE IF NOT EXISTS json (objectId, uploaded, localid PRIMARY KEY, cost, itemid)";
// On an empty log this still returns one row, whose single cell is NULL; cellNumber turns that
// into no number.
constexpr std::string_view kMaxLocalId = "SELECT MAX(localid) FROM json";
constexpr std::string_view kInsert =
    "INSERT OR REPLACE INTO json (objectId, uploaded, localid, cost, itemid) VALUES (?1, 0, ?2, ?3, ?4)";
constexpr std::string_view kPending =
    "SELECT objectId, uploaded, localid, cost, itemid FROM json WHERE uploaded = 0 ORDER BY rowid";
// The index holds pending rows only. SQLite uses it just for queries whose condition implies its
// own, so the condition here and in the pending queries must change together.
constexpr std::string_view kPendingIndex = "CREATE INDEX IF NOT EXISTS pending ON json (uploaded) WHERE uploaded = 0";
constexpr std::string_view kAnyPending = "SELECT 1 FROM json WHERE uploaded = 0 LIMIT 1";
// Setting uploaded to 1 also takes the row out of the pending index, so the index stays small as
// the log grows.
constexpr std::string_view kMarkUploaded = "UPDATE json SET objectId = ?1, uploaded = 1 WHERE localid = ?2";

std::filesystem::path logFile() { return engine::current().device().documentsDirectory / "productPurchases.db"; }

// The table, and an index that answers "is anything pending?" without reading the log.
Result prepareLog(Database& db) {
  // The index needs the table, so a failure to create the table is returned without trying the
  // index.
  Result r = db.exec(kCreate);
  return r.ok() ? db.exec(kPendingIndex) : r;
}

// Every statement on the log passes through here, together with prepareLog. Callers take an empty
// optional as no answer: no highest id, nothing pending, no rows.
std::optional<Result> runOnce(std::string_view statement, const std::vector<Param>& params = {}) {
  return storeFile::run(logFile(), prepareLog, statement, params, "products: purchase log");
}

// The whole cell must be a number: "12" gives 12, while "12a", " 12", an empty text, NULL and a
// value beyond 64 bits give none.
std::optional<std::int64_t> cellNumber(const engine::sql::Cell& cell) {
  if (!cell) return std::nullopt;
  std::int64_t n = 0;
  const char* end = cell->data() + cell->size();
  auto [ptr, ec] = std::from_chars(cell->data(), end, n);
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  return n;
}

std::int64_t storedCounter() {
  return countOf(localStorage::read(localStorage::Keys.uploadedProductsLocalID));
}

}  // namespace

// The old records are destroyed here, so a pointer obtained from item() must not be kept across a
// call.
void load() { catalogue() = build(); }

const Catalogue& itemsForSale() {
  if (!catalogue()) load();
  return *catalogue();
}

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer holds until the next load().
const ItemForSale* item(std::string_view itemKey) {
  const auto& c = itemsForSale();
  auto it = c.find(itemKey);
  return it == c.end() ? nullptr : &it->second;
}

// For n = 3 the id is "revivePower3" and the cost 2000; for 0 or 6 there is no id and so no cost.
std::optional<int> getReviveCost(int n) {
  auto id = getReviveID(n);
  if (!id) return std::nullopt;
  const auto* record = item(*id);
  return record ? std::optional<int>(record->price) : std::nullopt;
}

std::optional<std::string> getReviveID(int n) {
  if (n < 1 || n > static_cast<int>(std::size(kRevives))) return std::nullopt;
  return std::string(kRevives[n - 1]);
}

std::shared_ptr<engine::Image> getImage(std::string_view itemKey) { return picture(itemKey, &ItemPictures::icon); }

std::shared_ptr<engine::Image> getImageChangingRoomBright(std::string_view itemKey) {
  return picture(itemKey, &ItemPictures::bright);
}

void writeProductPurchase(std::string_view objectId, std::int64_t cost, std::string_view itemId) {
  // The counter lives in the other store and can be lost while this file stays. Counting on from the
  // highest id in the log as well means a lost counter never hands out an id again: a reused id would
  // replace a pending row here and look like a repeat of an old purchase to the backend.
  std::int64_t last = storedCounter();
  // With a stored counter of 4 and a highest logged id of 9, last becomes 9 and the new purchase
  // gets 10. If the log can't be read, the counter alone decides.
  if (auto r = runOnce(kMaxLocalId); r && !r->rows.empty() && !r->rows.front().empty()) {
    if (auto highest = cellNumber(r->rows.front().front()); highest && *highest > last) last = *highest;
  }
  const std::int64_t localid = last + 1;
  // The counter moves before the row is stored, so an insert that fails leaves a gap in the ids
  // and not a number used twice.
  localStorage::write(localStorage::Keys.uploadedProductsLocalID, localid);
  runOnce(kInsert, {std::string(objectId), localid, cost, std::string(itemId)});
}

// A log that can't be read also answers false.
bool anyProductPurchasePending() {
  auto r = runOnce(kAnyPending);
  return r && !r->rows.empty();
}

std::vector<ProductPurchaseRow> readProductPurchasesForUpload() {
  std::vector<ProductPurchaseRow> rows;
  auto r = runOnce(kPending);
  if (!r) return rows;
  for (const auto& cells : r->rows) {
    // The cell positions below follow the column order of kPending: objectId, uploaded, localid,
    // cost, itemid.
    if (cells.size() < 5) continue;
    auto localid = cellNumber(cells[2]);
    if (!localid) continue;  // a row whose id was never ours: it cannot be confirmed, so it is not sent
    ProductPurchaseRow row;
    row.objectId = cells[0].value_or("");
    // The query selects only rows with 0 here, so the cell need not be read.
    row.uploaded = 0;
    row.localid = *localid;
    // An unreadable cost doesn't hold the row back; it is sent with cost 0.
    row.cost = cellNumber(cells[3]).value_or(0);
    row.itemid = cells[4].value_or("");
    rows.push_back(std::move(row));
  }
  return rows;
}

void setProductPurchaseUploaded(std::string_view objectId, std::int64_t localid) {
  runOnce(kMarkUploaded, {std::string(objectId), localid});
}

// Returns before the replies arrive. Rows stay pending until then, so another pass started
// meanwhile sends them again under the same local ids.
void trySyncProductPurchases(SyncListener listener, SyncCallback callback) {
  const auto rows = readProductPurchasesForUpload();
  if (rows.empty()) return;
  auto installId = localStorage::read(localStorage::Keys.installID);
  // Without a stored text the purchases are still sent, with an empty device id.
  const std::string deviceId = installId && installId->is_string() ? installId->get<std::string>() : "";
  for (const auto& row : rows) {
    const nlohmann::json request = {
        {"cost", row.cost}, {"localid", row.localid}, {"deviceID", deviceId}, {"itemId", row.itemid}};
    // Each call gets its own copy of listener and callback, since the replies come after this
    // function has returned.
    parse::callCloudCode("uploadProductPurchase", request, [listener, callback](const parse::NetworkEvent& event) {
      const parse::Reply reply = parse::decode(event);
      if (!reply.succeeded()) return;
      // The echo, not the request, names the row: a reply that names none marks none.
      if (reply.result.is_object()) {
        // The reply spells it "localId", the request "localid"; the two are different keys.
        const auto localId = reply.result.find("localId");
        const auto objectId = reply.result.find("objectId");
        auto id = localId != reply.result.end() ? wholeNumber(*localId) : std::nullopt;
        // A missing or non-text objectId still confirms the row and is stored as "".
        if (id) {
          setProductPurchaseUploaded(
              objectId != reply.result.end() && objectId->is_string() ? objectId->get<std::string>() : "", *id);
        }
      }
      // Runs once for each successful reply, even one that named no row: with three rows sent and
      // one failed, the listener is called twice.
      if (listener) listener(callback);
    });
  }
}

}  // namespace scripts::products
