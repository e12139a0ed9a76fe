// The desktop store's catalogue, its purchase dialog and transactions, and the scripted store.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/data/Json.h"
#include "engine/display/Text.h"
#include "engine/core/Log.h"
#include "engine/crypto/Signature.h"
#include "engine/services/DesktopStore.h"
#include "engine/services/ScriptedStore.h"
#include "services_rig.h"

using namespace engine;

namespace {

// Plays the desktop store as a player would: a purchase opens a dialog on the native layer, a tap
// answers it, and a later frame hands the transaction to the listener given to init. The fixture
// collects those transactions in one list, so tests compare its size before and after frames to
// prove nothing arrives inside a call. Later cases check receipt signatures and the scripted
// store, which also waits for a frame. The three products differ on purpose: one has its price
// text built from price and currency, one brings its own, and one cannot be consumed.
const char* kCatalogue = R"({"currency": "EUR", "products": [
  {"id": "app.koban_1000", "title": "1000 Kobans", "price": 0.99},
  {"id": "app.koban_3000", "title": "3000 Kobans", "price": 2.49, "localizedPrice": "2,49 €"},
  {"id": "app.lantern", "title": "Lantern", "price": 1.5, "consumable": false}
]})";

// A key pair made for these tests only.
const char* kSigningKey = "43cnICyRFybuVHe9hXhArwtkdScb0HCghx2bGp6Yus4=";
// The public half of kSigningKey. The two must be replaced together, or the checks that expect a
// valid receipt fail.
const char* kPublicKey = "CBAzRfbzSy1yIZrfaNt9QTV0/2C8zqMT2zQ0wQelpn8=";

// Member order matters: docs comes before rig, which needs its path. Destruction runs backwards,
// so the store goes while the engine that holds its dialog still exists.
struct StoreTest : ::testing::Test {
  qvtest::TempDir docs{"store"};
  qvtest::ServicesRig rig{docs.path()};
  DesktopStore store{kCatalogue, kSigningKey};
  std::vector<StoreTransaction> got;

  void SetUp() override {
    // Without init the store is inactive and purchase opens no dialog, so this must run before a
    // test buys anything.
    store.init([this](const StoreTransaction& t) { got.push_back(t); });
  }
  // Purchases and confirms; the transaction delivered.
  StoreTransaction buy(const std::string& id) {
    // Counted first, so the check below holds whatever earlier steps left in the list.
    const auto before = got.size();
    store.purchase(id);
    EXPECT_TRUE(rig.tap("storeBuy"));
    rig.frame(2);
    EXPECT_EQ(got.size(), before + 1);
    // EXPECT does not stop the function, so an empty list is still possible here, and back() on it
    // would be undefined. The blank transaction lets the caller's own checks fail instead.
    return got.empty() ? StoreTransaction{} : got.back();
  }
};

std::string textOf(qvtest::ServicesRig& rig, const char* name) {
  auto* t = dynamic_cast<Text*>(rig.find(name));
  return t ? t->text() : "<none>";
}

}  // namespace

TEST(StoreCatalogue, KeepsOnlyWholeEntriesAndFillsDefaults) {
  // Of these eight entries only the first "a" and "e" survive. The others lack an id or a title,
  // have a price that is text or negative, repeat an id, or are no object.
  const auto entries = parseStoreCatalogue(R"({"currency": "USD", "products": [
    {"id": "a", "title": "A", "price": 0.99},
    {"title": "no id", "price": 1},
    {"id": "b", "price": 1},
    {"id": "c", "title": "C", "price": "1.00"},
    {"id": "d", "title": "D", "price": -1},
    {"id": "a", "title": "A again", "price": 5},
    {"id": "e", "title": "E", "price": 19.99, "consumable": false, "localizedPrice": "$19.99"},
    42
  ]})");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].product.productIdentifier, "a");
  EXPECT_EQ(entries[0].product.title, "A");
  // With no localizedPrice in the entry, the text is made from price and currency. The next line
  // has the same price in millionths: 0.99 * 1000000 = 990000.
  EXPECT_EQ(entries[0].product.localizedPrice, "0.99 USD");
  EXPECT_EQ(entries[0].product.priceAmountMicros, 990000);
  EXPECT_EQ(entries[0].product.priceCurrencyCode, "USD");
  EXPECT_TRUE(entries[0].consumable);
  EXPECT_EQ(entries[1].product.localizedPrice, "$19.99");
  EXPECT_DOUBLE_EQ(entries[1].product.price, 19.99);
  EXPECT_FALSE(entries[1].consumable);

  // Input that cannot be used gives an empty catalogue, even when the products array is well
  // formed and only its element is wrong.
  for (const char* bad : {"", "not json", "[]", R"({"products": {}})", R"({"products": [null]})"}) {
    EXPECT_TRUE(parseStoreCatalogue(bad).empty()) << bad;
  }
}

TEST_F(StoreTest, LoadsProductsOnALaterFrameInTheOrderAsked) {
  std::optional<StoreProductsResult> result;
  // The catalogue lists koban_1000 before koban_3000, so asking the other way round shows that the
  // answer follows the request. The unknown id between them leaves no gap and is reported in
  // invalidProducts.
  store.loadProducts({"app.koban_3000", "app.nothing", "app.koban_1000"},
                     [&](const StoreProductsResult& r) { result = r; });
  EXPECT_FALSE(result) << "answered inside the call";
  rig.frame();
  ASSERT_TRUE(result);
  ASSERT_EQ(result->products.size(), 2u);
  EXPECT_EQ(result->products[0].productIdentifier, "app.koban_3000");
  EXPECT_EQ(result->products[0].localizedPrice, "2,49 €");
  EXPECT_EQ(result->products[1].productIdentifier, "app.koban_1000");
  EXPECT_EQ(result->invalidProducts, std::vector<std::string>{"app.nothing"});
}

TEST_F(StoreTest, BuyDeliversPurchasedOnceWithATransactionIdAndReceipt) {
  store.purchase("app.koban_1000");
  ASSERT_NE(store.dialog(), nullptr);
  EXPECT_EQ(store.dialog()->parent(), &rig.engine.nativeLayer());
  EXPECT_EQ(textOf(rig, "storeTitle"), "1000 Kobans");
  EXPECT_EQ(textOf(rig, "storePrice"), "0.99 EUR");
  rig.frame(30);
  EXPECT_TRUE(got.empty()) << "nothing before the player answers";

  // The tap runs one frame itself. The dialog closes in that frame, but the transaction waits for
  // the next one, so the listener is never called from within the touch handling.
  ASSERT_TRUE(rig.tap("storeBuy"));
  EXPECT_EQ(store.dialog(), nullptr);
  EXPECT_TRUE(got.empty()) << "delivered in the frame of the tap";
  rig.frame();
  ASSERT_EQ(got.size(), 1u);
  // A copy, not a reference: later purchases grow the list, which may move its elements.
  const StoreTransaction t = got[0];
  EXPECT_EQ(t.state, TransactionState::purchased);
  EXPECT_EQ(t.productIdentifier, "app.koban_1000");
  // regex_match must cover the whole identifier: "desktop." and then exactly 24 lowercase hex
  // digits.
  EXPECT_TRUE(std::regex_match(t.identifier, std::regex("desktop\\.[0-9a-f]{24}"))) << t.identifier;
  auto receipt = json::parse(t.receipt);
  ASSERT_TRUE(receipt && receipt->is_object()) << t.receipt;
  EXPECT_EQ((*receipt)["productId"], "app.koban_1000");
  EXPECT_EQ((*receipt)["transactionId"], t.identifier);
  // Signed by the store: the backend can check it with the public key, and a changed receipt fails.
  EXPECT_TRUE(crypto::verifyEd25519(kPublicKey, t.receipt, t.signature));
  // Ten characters are swapped for ten others, so the receipt keeps its length and its JSON form.
  // Only the signature can tell the two apart.
  std::string forged = t.receipt;
  forged.replace(forged.find("koban_1000"), 10, "koban_9000");
  EXPECT_FALSE(crypto::verifyEd25519(kPublicKey, forged, t.signature));

  // Where the button was, a second tap finds nothing of the store's.
  rig.tapAt(392, 464);
  rig.frame(30);
  EXPECT_EQ(got.size(), 1u);

  // The same product can be bought again, and each sale needs its own identifier and receipt, or
  // the two could not be told apart when consumed or finished.
  const StoreTransaction second = buy("app.koban_1000");
  EXPECT_NE(second.identifier, t.identifier);
  EXPECT_NE(second.receipt, t.receipt);
}

TEST_F(StoreTest, CancelDeliversCancelledAndNothingIsOwed) {
  store.purchase("app.koban_3000");
  ASSERT_TRUE(rig.tap("storeCancel"));
  rig.frame();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].state, TransactionState::cancelled);
  EXPECT_EQ(got[0].productIdentifier, "app.koban_3000");
  EXPECT_TRUE(got[0].receipt.empty());
  EXPECT_EQ(store.dialog(), nullptr);
  // Consuming something that was not bought is answered with a failed transaction through the
  // listener.
  store.consumePurchase(got[0]);
  rig.frame(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].state, TransactionState::failed) << "a cancelled purchase has nothing to consume";
}

TEST_F(StoreTest, DialogTakesEveryTouchBeneathIt) {
  auto floor = rig.floor();
  store.purchase("app.koban_1000");
  rig.tapAt(40, 40);             // the backdrop
  rig.tapAt(512, 384);           // the panel
  // Touches and taps have separate listeners on the floor, so both counts must stay at zero: the
  // dialog has to hold back the raw touch as well as the tap.
  EXPECT_EQ(floor->touches, 0);
  EXPECT_EQ(floor->taps, 0);
  EXPECT_NE(store.dialog(), nullptr);
  EXPECT_TRUE(got.empty());
  // The frame inside this tap removes the dialog, so the next tap at the same backdrop point falls
  // through to the floor.
  ASSERT_TRUE(rig.tap("storeCancel"));
  rig.tapAt(40, 40);
  EXPECT_GT(floor->taps, 0) << "the floor is reachable again";
}

TEST_F(StoreTest, ConsumeOnceThenFinish) {
  const StoreTransaction t = buy("app.koban_1000");
  store.consumePurchase(t);
  EXPECT_EQ(got.size(), 1u);
  rig.frame(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].state, TransactionState::consumed);
  EXPECT_EQ(got[1].identifier, t.identifier);
  EXPECT_EQ(got[1].receipt, t.receipt);

  // The transaction is already consumed, so a second try fails. This is what keeps one purchase
  // from being credited twice.
  store.consumePurchase(t);
  rig.frame(2);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].state, TransactionState::failed);

  // Consuming does not settle a transaction. It stays on the list, with its state moved on to
  // consumed, until finishTransaction removes it.
  ASSERT_EQ(store.unfinished().size(), 1u);
  EXPECT_EQ(store.unfinished()[0].state, TransactionState::consumed);
  // Unfinished work comes again when the store starts again, as after a restart.
  got.clear();
  store.init([this](const StoreTransaction& x) { got.push_back(x); });
  rig.frame(2);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].identifier, t.identifier);
  EXPECT_EQ(got[0].state, TransactionState::consumed);

  // The copy in t dates from the purchase while the store holds the transaction as consumed, so
  // finishing cannot depend on the two states being equal.
  store.finishTransaction(t);
  EXPECT_TRUE(store.unfinished().empty());
  got.clear();
  store.init([this](const StoreTransaction& x) { got.push_back(x); });
  rig.frame(2);
  EXPECT_TRUE(got.empty());
}

TEST_F(StoreTest, RestoreBringsBackOwnedNonConsumablesOnly) {
  const StoreTransaction lantern = buy("app.lantern");
  buy("app.koban_1000");
  store.consumePurchase(lantern);  // not consumable
  rig.frame(2);
  EXPECT_EQ(got.back().state, TransactionState::failed);
  got.clear();
  store.restore();
  rig.frame(2);
  // The koban purchase is unfinished too, but restore leaves it out because it is consumable. The
  // lantern returns with the identifier of its first sale and the state restored.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].state, TransactionState::restored);
  EXPECT_EQ(got[0].productIdentifier, "app.lantern");
  EXPECT_EQ(got[0].identifier, lantern.identifier);
}

TEST_F(StoreTest, PurchasesThatCannotStartFail) {
  store.purchase("app.unknown");
  EXPECT_EQ(store.dialog(), nullptr);
  store.purchase("app.koban_1000");
  // Kept to show that the refused second purchase neither replaces nor closes the dialog already
  // open.
  Group* open = store.dialog();
  store.purchase("app.koban_3000");  // the first is still waiting for the player
  EXPECT_EQ(store.dialog(), open);
  EXPECT_TRUE(got.empty());
  rig.frame(2);
  // Both refusals arrive in the order of the calls. The purchase between them adds nothing, as its
  // dialog has not been answered.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].state, TransactionState::failed);
  EXPECT_EQ(got[0].productIdentifier, "app.unknown");
  EXPECT_EQ(got[1].state, TransactionState::failed);
  EXPECT_EQ(got[1].productIdentifier, "app.koban_3000");
  EXPECT_EQ(textOf(rig, "storeTitle"), "1000 Kobans");

  // A second store on which init is never called, so it has no listener to answer to.
  DesktopStore idle{kCatalogue, kSigningKey};
  EXPECT_FALSE(idle.isActive());
  EXPECT_FALSE(idle.canMakePurchases());
  idle.purchase("app.koban_1000");
  EXPECT_EQ(idle.dialog(), nullptr) << "a store not started asks nothing";
}

TEST_F(StoreTest, WithoutASigningKeyNothingIsSoldAndItSaysWhy) {
  // A key may be unreadable or merely too short: the last one is valid base64, but its 16
  // characters give 12 bytes where a key has 32.
  for (const char* key : {"", "not a key", "CBAzRfbzSy1yIZrf"}) {
    SCOPED_TRACE(key);
    std::vector<std::string> lines;
    log::setSink([&](const std::string& l) { lines.push_back(l); });
    log::setEnabled(false);  // said even when the log is off
    // The trailing underscore is needed because unsigned is a C++ keyword.
    DesktopStore unsigned_{kCatalogue, key};
    std::vector<StoreTransaction> seen;
    unsigned_.init([&](const StoreTransaction& t) { seen.push_back(t); });
    // The dialog opens even without a usable key. The sale is refused only after Buy, as a failed
    // transaction with no receipt and no signature.
    unsigned_.purchase("app.koban_1000");
    ASSERT_TRUE(rig.tap("storeBuy"));
    rig.frame(2);
    // The sink refers to lines, which ends with this pass of the loop, so it is taken out first.
    log::setSink(nullptr);
    log::setEnabled(true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].state, TransactionState::failed);
    EXPECT_TRUE(seen[0].receipt.empty() && seen[0].signature.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("signing key"), std::string::npos);
  }
}

TEST(Signature, SignsAndChecksWithRawOrPemKeys) {
  const auto sig = crypto::signEd25519(kSigningKey, "message");
  ASSERT_TRUE(sig);
  // An Ed25519 signature has 64 bytes, and base64 turns them into 22 groups of four characters, 88
  // in all.
  EXPECT_EQ(sig->size(), 88u);
  EXPECT_TRUE(crypto::verifyEd25519(kPublicKey, "message", *sig));
  // The 16 characters before the key are whole base64 groups without padding, so the raw key can
  // follow directly and the two read as one block.
  const std::string pem = "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA" + std::string(kPublicKey) + "\n-----END PUBLIC KEY-----\n";
  // Each false case spoils one thing. The shortened signature is still valid base64 but holds 33
  // bytes instead of 64, and the private key has the right length but is not the matching key. All
  // must return false and not throw.
  struct Case {
    const char* what;
    std::string key, message, signature;
    bool valid;
  } cases[] = {
      {"a PEM key", pem, "message", *sig, true},
      {"another message", kPublicKey, "massage", *sig, false},
      {"a signature cut short", kPublicKey, "message", sig->substr(0, 44), false},
      {"not base64", kPublicKey, "message", "!!!!", false},
      {"no key", "", "message", *sig, false},
      {"the private key as the public one", kSigningKey, "message", *sig, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(crypto::verifyEd25519(c.key, c.message, c.signature), c.valid);
  }
}

TEST_F(StoreTest, AStoreGoneWithItsDialogOpenTakesTheDialogAndAnswersAlong) {
  std::vector<StoreTransaction> seen;
  {
    DesktopStore brief{kCatalogue};
    brief.init([&](const StoreTransaction& t) { seen.push_back(t); });
    brief.purchase("app.koban_1000");
    ASSERT_TRUE(rig.tap("storeBuy"));  // answer queued, store dies before it lands
    EXPECT_EQ(rig.find("storeDialog"), nullptr);
    // The second dialog is left open, so the store ends with an answer still queued and a dialog
    // on screen, and has to clear away both.
    brief.purchase("app.koban_1000");
    ASSERT_NE(rig.find("storeDialog"), nullptr);
  }
  EXPECT_EQ(rig.find("storeDialog"), nullptr);
  // Enough frames for the queued answer to have come. The list lives outside the block, so a late
  // call would be seen here.
  rig.frame(5);
  EXPECT_TRUE(seen.empty());
}

TEST_F(StoreTest, ScriptedStoreAnswersFromItsQueueAndRecordsCalls) {
  ScriptedStore s({{.productIdentifier = "p1", .title = "One", .localizedPrice = "1.00"}});
  std::vector<StoreTransaction> seen;
  EXPECT_FALSE(s.isActive());
  s.init([&](const StoreTransaction& t) { seen.push_back(t); });
  // Each purchase takes the next outcome from the front, so two outcomes serve the first two of
  // the three purchases below.
  s.purchaseOutcomes = {TransactionState::purchased, TransactionState::cancelled};
  std::optional<StoreProductsResult> products;
  s.loadProducts({"p1", "p2"}, [&](const StoreProductsResult& r) { products = r; });
  s.purchase("p1");
  s.purchase("p1");
  s.purchase("p1");  // queue empty: failed
  EXPECT_TRUE(seen.empty());
  rig.frame();
  ASSERT_TRUE(products);
  EXPECT_EQ(products->products.size(), 1u);
  EXPECT_EQ(products->invalidProducts, std::vector<std::string>{"p2"});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].state, TransactionState::purchased);
  EXPECT_EQ(seen[0].identifier, "scripted.1");
  EXPECT_FALSE(seen[0].receipt.empty());
  EXPECT_EQ(seen[1].state, TransactionState::cancelled);
  EXPECT_EQ(seen[2].state, TransactionState::failed);

  s.consumePurchase(seen[0]);
  s.consumePurchase(seen[0]);
  s.finishTransaction(seen[0]);
  rig.frame();
  // Three purchases and two consumes make five. finishTransaction sends nothing to the listener
  // and only shows up in finished.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[3].state, TransactionState::consumed);
  EXPECT_EQ(seen[4].state, TransactionState::failed);
  EXPECT_EQ(s.finished, std::vector<std::string>{"scripted.1"});

  std::vector<std::string> names;
  for (const auto& c : s.calls) names.push_back(c.name);
  // Calls are recorded in order whether they succeed or fail, so a test can check what was asked
  // apart from what was answered.
  EXPECT_EQ(names, (std::vector<std::string>{"init", "loadProducts", "purchase", "purchase", "purchase",
                                             "consumePurchase", "consumePurchase", "finishTransaction"}));
  EXPECT_EQ(s.calls[1].args["ids"], nlohmann::json::array({"p1", "p2"}));
}
