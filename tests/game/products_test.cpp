/*
 * Checks the shop catalogue and the log of purchases waiting for upload. The catalogue tests look
 * items up by key and compare prices, texts, revive costs and pictures with tables written out
 * here. The purchase tests write rows through the products functions, let a sync pass send the
 * pending ones over a scripted transport, and then look at which rows are still pending. A reply
 * takes effect only once deliver() has run, so checks on the log come after it. The last test
 * starts the whole app once per language.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "backend_rig.h"
#include "engine/data/Sql.h"
#include "engine/display/Image.h"
#include "harness/Harness.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/products.h"
#include "scripts/spriteSheetController.h"

namespace products = scripts::products;
namespace ls = scripts::localStorage;
using nlohmann::json;
using products::ProductPurchaseRow;

namespace {

class Catalogue : public qvtest::BackendRig {};

// Takes a plain function pointer, so the lambdas handed in can't capture anything. The sorted set
// makes the comparison independent of the catalogue's own order.
std::set<std::string> keysWhere(bool (*pick)(const products::ItemForSale&)) {
  std::set<std::string> keys;
  for (const auto& [key, item] : products::itemsForSale()) {
    if (pick(item)) keys.insert(key);
  }
  return keys;
}

}  // namespace

TEST_F(Catalogue, EveryItemKeyHasItsPriceAndAmount) {
  struct Case {
    const char* key;
    int price, amount;
  };
  const Case cases[] = {
      {"suitNormal", 1000, 1},     {"suitBrowneShadow", 2000, 1}, {"suitZaradGi", 10000, 1},
      {"suitTreeSpirit", 5000, 1}, {"revivePower", 500, 1},       {"revivePower2", 1000, 1},
      {"revivePower3", 2000, 1},   {"revivePower4", 4000, 1},     {"revivePower5", 8000, 1},
      {"lightnessBeing", 3000, 1}, {"dragonSpirit", 6000, 1},     {"hannyaGaze", 700, 3},
      {"mitsutama", 1000, 5},      {"dragonWings", 10000, 1},     {"killerGoblin", 10000, 1},
      {"shuriken", 1000, 20},      {"bombs", 2000, 8},            {"katana", 10000, 1},
      {"smokeBombs", 2000, 5},     {"sikleChain", 20000, 1},      {"throwingKnife", 5000, 10},
  };
  // The 21 keys in the table differ, so an equal count together with a hit for each key means the
  // catalogue holds exactly these items. An item added to the catalogue fails here until it gets a
  // row above.
  ASSERT_EQ(products::itemsForSale().size(), std::size(cases));
  for (const auto& c : cases) {
    const auto* item = products::item(c.key);
    // Stops the test on a missing item, since the lines below dereference the pointer.
    ASSERT_NE(item, nullptr) << c.key;
    EXPECT_EQ(item->id, c.key);
    EXPECT_EQ(item->price, c.price) << c.key;
    EXPECT_EQ(item->amount, c.amount) << c.key;
    EXPECT_TRUE(item->oneAtATime) << c.key;
  }
  // The catalogue and the item store name the same items.
  for (std::string_view key : scripts::localStorageSecure::Keys.all()) EXPECT_NE(products::item(key), nullptr) << key;
  // An unknown key gives null rather than a default item, so callers have to test the result.
  EXPECT_EQ(products::item("ninjaStar"), nullptr);
}

TEST_F(Catalogue, FlagsAndTexts) {
  // value_or(false) counts an unset flag as false. Whether the infinite flag is set at all is a
  // separate check further down.
  EXPECT_EQ(keysWhere([](const auto& i) { return i.comingSoon.value_or(false); }),
            (std::set<std::string>{"suitTreeSpirit", "lightnessBeing", "dragonSpirit", "hannyaGaze", "dragonWings",
                                   "killerGoblin", "bombs", "smokeBombs", "sikleChain", "throwingKnife"}));
  EXPECT_EQ(keysWhere([](const auto& i) { return i.infinite.value_or(false); }), std::set<std::string>{"katana"});
  EXPECT_EQ(keysWhere([](const auto& i) { return i.discount != 0; }), std::set<std::string>{"hannyaGaze"});
  EXPECT_EQ(products::item("hannyaGaze")->discount, 20);
  // The garbs have neither a description nor the infinite flag; every other item has both.
  EXPECT_EQ(keysWhere([](const auto& i) { return !i.description.has_value(); }),
            (std::set<std::string>(products::kGarbs.begin(), products::kGarbs.end())));
  EXPECT_EQ(keysWhere([](const auto& i) { return !i.infinite.has_value(); }),
            (std::set<std::string>(products::kGarbs.begin(), products::kGarbs.end())));

  // The texts come from the table's rows (the rig's row n reads "text n").
  const auto* shuriken = products::item("shuriken");
  // Because row n reads "text n", an index that is off by one shows up directly: a name taken from
  // row 14 would read "text 14" here.
  EXPECT_EQ(shuriken->name, "text 13");
  EXPECT_EQ(shuriken->description, "text 14");
  EXPECT_EQ(shuriken->buyText, "text 66");
  EXPECT_EQ(shuriken->equiptext, "text 152");
  const auto* zarad = products::item("suitZaradGi");
  EXPECT_EQ(zarad->name, "text 156");
  EXPECT_EQ(zarad->buyText, "text 67");
  EXPECT_EQ(zarad->equiptext, "text 155");
  EXPECT_EQ(products::item("revivePower4")->name, "text 73");
}

TEST_F(Catalogue, RevivePricesAndKeys) {
  const std::pair<int, int> costs[] = {{1, 500}, {2, 1000}, {3, 2000}, {4, 4000}, {5, 8000}};
  // Both functions return optionals. Comparing one with a plain value fails when it is empty, so
  // no separate has_value check is needed.
  for (auto [n, cost] : costs) {
    EXPECT_EQ(products::getReviveCost(n), cost) << n;
    // The first revive's key has no number: 1 gives "revivePower", 2 gives "revivePower2".
    EXPECT_EQ(products::getReviveID(n), n == 1 ? "revivePower" : "revivePower" + std::to_string(n));
  }
  // 0 and 6 lie just outside the valid range of 1 to 5. Both functions answer with an empty
  // optional there instead of clamping to the nearest revive.
  for (int n : {-1, 0, 6}) {
    EXPECT_FALSE(products::getReviveCost(n).has_value()) << n;
    EXPECT_FALSE(products::getReviveID(n).has_value()) << n;
  }
}

TEST_F(Catalogue, PicturesComeFromTheProductsSheetAtTheirDrawnSizes) {
  // getImage and getImageChangingRoomBright take only a key, so the sheets have to be in the
  // shared state before the first call.
  shared().spriteSheetController = std::make_unique<scripts::SpriteSheetController>(engine_->display());
  struct Case {
    const char* key;
    const char* iconFrame;
    double iconW, iconH;
    const char* brightFrame;
  };
  // Frame names can't be derived from the keys, as some items borrow another item's picture:
  // dragonWings shows the Hannya icon and the DRAGON_SPIRIT large picture, and throwingKnife uses
  // the SHURIKEN one.
  const Case cases[] = {
      {"suitNormal", "qz_Garb_1_KeshSuit_DEFAULT", 175, 135, "qz_KirvoGarb_1_KeshSuit_DEFAULT"},
      {"katana", "qz_screen5_StorePopUp_Katana_MeleeWeaponIcon", 257, 131,
       "qz_screen8_KirvoChangingRoom_ITEM_selected_KATANA"},
      {"dragonWings", "qz_screen5_StorePopUp_Hannya_PowerIcon", 88, 115,
       "qz_screen8_KirvoChangingRoom_ITEM_selected_DRAGON_SPIRIT"},
      {"throwingKnife", "qz_screen5_StorePopUp_LightnessOfBeing_PowerIcon", 90, 103,
       "qz_screen8_KirvoChangingRoom_ITEM_selected_SHURIKEN"},
      {"smokeBombs", "qz_screen5_StorePopUp_Houroku-hiya_RangeWeaponIcon", 132, 105,
       "qz_screen8_KirvoChangingRoom_ITEM_selected_HOUROKUHIYA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto icon = products::getImage(c.key);
    auto bright = products::getImageChangingRoomBright(c.key);
    ASSERT_TRUE(icon && bright);
    EXPECT_EQ(icon->frameName(), c.iconFrame);
    EXPECT_EQ(icon->width(), c.iconW);
    EXPECT_EQ(icon->height(), c.iconH);
    EXPECT_EQ(bright->frameName(), c.brightFrame);
    // rfind with position 0 is a starts-with test. Garbs have tall large pictures of 118 by 252,
    // the other items here square ones of 128 by 128.
    const bool garb = std::string(c.key).rfind("suit", 0) == 0;
    EXPECT_EQ(bright->width(), garb ? 118 : 128);
    EXPECT_EQ(bright->height(), garb ? 252 : 128);
    // The picture comes back in no group, so whoever asks for it has to place it.
    EXPECT_EQ(icon->parent(), nullptr);
  }
  // Every item with pictures finds both of them in the sheet; shared pictures are separate objects.
  for (std::string_view key : scripts::localStorageSecure::Keys.all()) {
    // The revive keys are left out because they lack an icon and, after the first, a large picture
    // too. They are checked separately below.
    if (key.rfind("revivePower", 0) == 0) continue;
    EXPECT_NE(products::getImage(key), nullptr) << key;
    EXPECT_NE(products::getImageChangingRoomBright(key), nullptr) << key;
  }
  EXPECT_NE(products::getImage("smokeBombs"), products::getImage("bombs"));
  // Asking twice for the same key also gives two objects, so one caller can move or remove its
  // picture without touching another's.
  EXPECT_NE(products::getImage("bombs"), products::getImage("bombs"));
  // The first revive has only its large picture; the later ones and unknown keys have none.
  EXPECT_EQ(products::getImage("revivePower"), nullptr);
  ASSERT_NE(products::getImageChangingRoomBright("revivePower"), nullptr);
  EXPECT_EQ(products::getImageChangingRoomBright("revivePower")->frameName(),
            "qz_screen8_KirvoChangingRoom_ITEM_selected_REVIVE");
  for (const char* none : {"revivePower2", "revivePower5", "ninjaStar", ""}) {
    EXPECT_EQ(products::getImage(none), nullptr) << none;
    EXPECT_EQ(products::getImageChangingRoomBright(none), nullptr) << none;
  }
}

// ---- The purchase log ----

namespace {

// Adds to the rig a fixed installation id, a direct view of the log's database and a scripted
// answer for uploads.
class PurchaseLog : public qvtest::BackendRig {
 protected:
  void SetUp() override {
    BackendRig::SetUp();
    // The id travels in each upload as deviceID, so a fixed value lets a test compare a whole
    // request body.
    ls::write(ls::Keys.installID, "INSTALL000000001");
  }
  // Reads the database through a connection of its own, so confirmed rows show up too, which
  // readProductPurchasesForUpload leaves out. Values come back as text in the order of the SELECT,
  // and with no gaps in the ids rows[i] is local id i + 1.
  std::vector<engine::sql::Row> allRows() const {
    auto d = engine::sql::Database::open(dir_.path() / "productPurchases.db", engine::sql::OpenMode::ReadOnly);
    auto r = d.exec("SELECT objectId, uploaded, localid, cost, itemid FROM json ORDER BY localid");
    // An ASSERT can't be used here, because it returns without a value and this function must
    // return the rows.
    EXPECT_TRUE(r.ok()) << r.error;
    return r.rows;
  }
  // The shape of a row not yet confirmed: no backend id and an uploaded flag of 0.
  static ProductPurchaseRow pending(std::int64_t localid, std::int64_t cost, std::string item) {
    return {"", 0, localid, cost, std::move(item)};
  }
  // Answers uploads with the object id "o<localId>" and the local id the handler picks.
  void echo(std::function<json(const json& request)> localIdFor) {
    // The picker is captured by value because the handler stays in the transport after echo has
    // returned.
    transport_->setHandler([localIdFor](const engine::net::HttpRequest& r) -> std::optional<engine::net::HttpResponse> {
      if (engine::net::urlPath(r.url) != "/1/functions/uploadProductPurchase") return std::nullopt;
      const json localId = localIdFor(json::parse(r.body));
      engine::net::HttpResponse response;
      response.status = 200;
      // dump() turns the number 2 into "2", giving "o2". A string id would keep its quotes inside
      // the object id, so pickers return numbers.
      response.body = json{{"result", {{"objectId", "o" + localId.dump()}, {"localId", localId}}}}.dump();
      return response;
    });
  }
};

}  // namespace

TEST_F(PurchaseLog, PurchasesGetIncreasingLocalIdsAndWaitInStoredOrder) {
  products::writeProductPurchase("", 1000, "shuriken");
  // The stored counter is the last id handed out, not the next one: it reads 1 after the first
  // purchase and 3 after the third.
  EXPECT_EQ(ls::read(ls::Keys.uploadedProductsLocalID), json(1));
  products::writeProductPurchase("", 500, "revivePower");
  products::writeProductPurchase("", 10000, "katana");
  EXPECT_EQ(ls::read(ls::Keys.uploadedProductsLocalID), json(3));
  EXPECT_EQ(products::readProductPurchasesForUpload(),
            (std::vector<ProductPurchaseRow>{pending(1, 1000, "shuriken"), pending(2, 500, "revivePower"),
                                             pending(3, 10000, "katana")}));

  // Confirming the middle row takes it off the pending list and leaves the order of the other two
  // alone.
  products::setProductPurchaseUploaded("o2", 2);
  products::setProductPurchaseUploaded("o9", 9);  // no such row: nothing changes
  EXPECT_EQ(products::readProductPurchasesForUpload(),
            (std::vector<ProductPurchaseRow>{pending(1, 1000, "shuriken"), pending(3, 10000, "katana")}));
  // Confirmed rows stay, with the backend's id.
  const auto rows = allRows();
  ASSERT_EQ(rows.size(), 3u);
  // Local id 2 now carries the backend's id and an uploaded flag of 1, while its cost and item are
  // unchanged.
  EXPECT_EQ(rows[1], (engine::sql::Row{"o2", "1", "2", "500", "revivePower"}));

  // Rows 1 and 3 are still open here. The answer turns false only when the last one is confirmed,
  // and a new purchase turns it true again.
  EXPECT_TRUE(products::anyProductPurchasePending());
  products::setProductPurchaseUploaded("o1", 1);
  EXPECT_TRUE(products::anyProductPurchasePending());
  products::setProductPurchaseUploaded("o3", 3);
  EXPECT_FALSE(products::anyProductPurchasePending());
  products::writeProductPurchase("", 500, "revivePower");
  EXPECT_TRUE(products::anyProductPurchasePending());
}

TEST_F(PurchaseLog, ALostCounterNeverHandsOutAnIdAgain) {
  products::writeProductPurchase("", 1000, "shuriken");
  products::writeProductPurchase("", 1000, "mitsutama");
  // With the counter gone, only the stored rows tell that 1 and 2 are taken. Confirmations go by
  // local id, so a restart at 1 could make one reply match two purchases.
  ls::delete_(ls::Keys.uploadedProductsLocalID);
  products::writeProductPurchase("", 2000, "suitBrowneShadow");
  EXPECT_EQ(products::readProductPurchasesForUpload(),
            (std::vector<ProductPurchaseRow>{pending(1, 1000, "shuriken"), pending(2, 1000, "mitsutama"),
                                             pending(3, 2000, "suitBrowneShadow")}));
  EXPECT_EQ(ls::read(ls::Keys.uploadedProductsLocalID), json(3));
}

TEST_F(PurchaseLog, OnePassSendsEveryPendingRowAtOnceAndTheEchoNamesTheRowMarked) {
  for (const char* item : {"shuriken", "katana", "mitsutama"}) products::writeProductPurchase("", 1000, item);
  products::setProductPurchaseUploaded("o1", 1);
  // Holding the replies back separates sending from answering: a pass that waited for one reply
  // before the next request would show just one request below.
  transport_->hold(true);
  // Row 2 is echoed as itself; row 3's reply names row 1, already confirmed.
  echo([](const json& request) { return request["localid"] == 3 ? json(1) : request["localid"]; });
  int checks = 0;
  products::trySyncProductPurchases([&](scripts::SyncCallback cb) { ++checks, cb(); }, [] {});

  const auto sent = sentTo("uploadProductPurchase");
  ASSERT_EQ(sent.size(), 2u) << "all requests leave before any reply";
  // The spelling differs between the two directions and must be kept: the request says "localid"
  // and "itemId", the reply "localId".
  EXPECT_EQ(sent[0], (json{{"cost", 1000}, {"localid", 2}, {"deviceID", "INSTALL000000001"}, {"itemId", "katana"}}));
  EXPECT_EQ(sent[1]["localid"], 3);
  EXPECT_EQ(checks, 0);
  // release lets the held replies go and deliver hands them on, so the listener count is read
  // after both.
  transport_->release();
  deliver();
  EXPECT_EQ(checks, 2) << "the listener is asked after every confirmation";
  // The id in the reply decides which row is marked, not the request it answers. Row 3 was sent
  // but its reply named row 1, so row 3 stays pending for a later pass.
  EXPECT_EQ(products::readProductPurchasesForUpload(), std::vector<ProductPurchaseRow>{pending(3, 1000, "mitsutama")});
  EXPECT_EQ(allRows()[0][0], "o1");
}

TEST_F(PurchaseLog, FailuresAndRepliesWithoutALocalIdLeaveRowsPending) {
  products::writeProductPurchase("", 1000, "shuriken");
  // The first three are failures; the other three are successes without a usable local id. The
  // pending row has id 1, so a loose conversion of true or "1" to a number would confirm it by
  // mistake.
  const std::vector<std::string> replies = {R"({"error":"refused"})", R"({"isError":true})", "<html></html>",
                                            R"({"result":{"objectId":"o1"}})", R"({"result":{"localId":true}})",
                                            R"({"result":{"localId":"1"}})"};
  int checks = 0;
  for (const auto& body : replies) {
    replyTo("uploadProductPurchase", body);
    products::trySyncProductPurchases([&](scripts::SyncCallback) { ++checks; }, {});
    deliver();
    EXPECT_EQ(products::readProductPurchasesForUpload().size(), 1u) << body;
  }
  // Three of them were successes that named no row: the listener still checks.
  EXPECT_EQ(checks, 3);
  // No reply at all.
  transport_->setHandler([](const engine::net::HttpRequest&) { return engine::net::ScriptedTransport::noReply(); });
  products::trySyncProductPurchases([&](scripts::SyncCallback) { ++checks; }, {});
  deliver();
  EXPECT_EQ(products::readProductPurchasesForUpload().size(), 1u);
  // A request that gets no reply counts as a failure, so the listener isn't asked again.
  EXPECT_EQ(checks, 3);
}

TEST_F(PurchaseLog, NothingPendingSendsNothing) {
  // Both callbacks are empty, so the pass has to get through without one to call.
  products::trySyncProductPurchases({}, {});
  EXPECT_TRUE(transport_->requests().empty());
}

TEST(CatalogueAtStartUp, EachAppNamesTheItemsInItsOwnLanguage) {
  std::vector<std::string> names;
  for (const char* locale : {"en", "ru"}) {
    harness::HarnessOptions options;
    options.resources = QV_TEST_RES_DIR;
    options.locale = locale;
    // Each app lives for one turn of the loop, so the first is gone before the second starts. Its
    // item name is kept as a copy in names.
    harness::Harness h(options);
    names.push_back(products::item("shuriken")->name);
    EXPECT_EQ(names.back(), shared().texts[13]) << locale;
  }
  // Equal names would mean that the catalogue kept the first app's texts instead of taking those
  // of the second.
  EXPECT_NE(names[0], names[1]);
}
