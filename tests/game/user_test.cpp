/*
 * Checks how the player's account, gold, level locks and purchases move between local storage and
 * a scripted backend. Requests are recorded when a call is made and answered only when a test
 * calls deliver(), so the state before and after a reply can be checked separately. Unlocks and
 * item purchases change local storage and call back at once, then wait to be confirmed. Account
 * creation and gold purchases take effect only on a good reply. Level locks are stored either as
 * flags from the backend or as numbers kept by the game, and many checks depend on that difference
 * in type.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "backend_rig.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/products.h"
#include "scripts/user.h"

namespace user = scripts::user;
namespace parse = scripts::parse;
namespace ls = scripts::localStorage;
using nlohmann::json;
using user::LevelLockState;

namespace {

class Account : public qvtest::BackendRig {
 protected:
  void SetUp() override {
    // The base set-up has to come first, as the write below needs storage to be in place.
    BackendRig::SetUp();
    // A fixed install id lets an upload's body be compared whole, including its deviceID.
    ls::write(ls::Keys.installID, "INSTALL000000001");
  }
  // An absent key reads as a marker string, so a comparison fails with a readable value instead of
  // reading an empty optional.
  json stored(std::string_view key) const { return ls::read(key).value_or(json("<absent>")); }
  json level(int n) const { return stored(ls::KeyTable::levelLocked(n)); }
  // Expects an entry for each of the seven levels, level n at index n - 1. An empty entry deletes
  // the key, so nothing stays behind from an earlier case.
  void setLevels(const std::vector<std::optional<json>>& levels) const {
    for (int n = 1; n <= 7; ++n) {
      const auto& v = levels[static_cast<std::size_t>(n - 1)];
      if (v) ls::write(ls::KeyTable::levelLocked(n), *v);
      else ls::delete_(ls::KeyTable::levelLocked(n));
    }
  }
  // Joins the raw bytes of the files directly in the test's directory, so a search doesn't depend
  // on their format.
  std::string filesText() const {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      std::ifstream in(entry.path(), std::ios::binary);
      all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
  }
};

// Level 5 is left out and level 7 is a number instead of a flag, to cover both kinds of unusable
// value. The apostrophe in the name has to survive the request and the storage.
constexpr const char* kCreated =
    R"({"result":{"sessionToken":"r:fresh","objectId":"U1","username":"Kiro O'Shea","Level2Unlocked":true,)"
    R"("Level3Unlocked":false,"Level4Unlocked":true,"Level6Unlocked":false,"Level7Unlocked":1}})";

}  // namespace

TEST_F(Account, CreateStoresTheAccountAndEveryLaterCallCarriesItsToken) {
  replyTo("CreateUser2", kCreated);
  std::vector<parse::Reply> replies;
  user::create({"Kiro O'Shea", "Pw0123456789abcd"}, [&](const parse::Reply& r) { replies.push_back(r); });
  // Checked before deliver(), while the request is out but unanswered. It carries no session
  // token, since there is none yet.
  ASSERT_EQ(sentTo("CreateUser2"), std::vector<json>{json({{"username", "Kiro O'Shea"}, {"password", "Pw0123456789abcd"}})});
  EXPECT_FALSE(transport_->requests().front().request.headers.contains("X-Parse-Session-Token"));
  deliver();

  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].succeeded());
  EXPECT_EQ(stored(ls::Keys.token), "r:fresh");
  EXPECT_EQ(stored(ls::Keys.id), "U1");
  EXPECT_EQ(stored(ls::Keys.user), "Kiro O'Shea");
  EXPECT_EQ(stored(ls::Keys.gold), 0);
  // The reply's flags, negated and kept as flags; a missing one (5) or one that is no flag (7) locks.
  const std::vector<json> levels = {false, false, true, false, true, true, true};
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(level(n), levels[static_cast<std::size_t>(n - 1)]) << n;
  EXPECT_EQ(filesText().find("Pw0123456789abcd"), std::string::npos) << "the password is kept nowhere";

  // An unrelated call made afterwards shows that the token now goes out with requests in general.
  parse::callCloudCode("getMyGold", parse::noInput(), {});
  EXPECT_EQ(transport_->requests().back().request.headers.at("X-Parse-Session-Token"), "r:fresh");
}

TEST_F(Account, CreateFailuresStoreNothingAndCallBackOnce) {
  struct Case {
    const char* what;
    std::optional<std::string> body;  // absent: no reply
    parse::Outcome outcome;
    std::string error;
  };
  // The last case is a well-formed success that lacks the token and the name. It has to count as
  // Failed, with an empty error text because the backend gave none.
  const Case cases[] = {
      {"no reply", std::nullopt, parse::Outcome::NoReply, ""},
      {"an error reply", R"({"code":202,"error":"That name is taken"})", parse::Outcome::Failed, "That name is taken"},
      {"a success without an account in it", R"({"result":{"objectId":"U1"}})", parse::Outcome::Failed, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.body) replyTo("CreateUser2", *c.body);
    else transport_->setHandler([](const auto&) { return engine::net::ScriptedTransport::noReply(); });
    std::vector<parse::Reply> replies;
    user::create({"Kiro", "Pw0123456789abcd"}, [&](const parse::Reply& r) { replies.push_back(r); });
    deliver();
    // A second delivery would bring out a callback that was made twice.
    deliver();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].outcome, c.outcome);
    EXPECT_EQ(replies[0].error, c.error);
    // Gold and the first level are checked too, so that a failed creation leaves no half-stored
    // account.
    for (auto key : {ls::Keys.token, ls::Keys.id, ls::Keys.user, ls::Keys.gold, ls::Keys.level1Locked}) {
      EXPECT_FALSE(ls::read(key).has_value()) << key;
    }
    EXPECT_FALSE(parse::headers().contains("X-Parse-Session-Token"));
    // Takes this case's answer away before the next one sets its own.
    transport_->setHandler({});
  }
}

TEST_F(Account, AnAccountThatCannotBeStoredIsAFailureNotASuccess) {
  // The documents directory became unusable after the start (here: its path now runs under a file).
  const auto blocker = dir_.path() / "blocker";
  // A directory can't be created beneath a regular file, so storing fails whatever rights the test
  // runs with.
  std::ofstream(blocker) << "a file";
  engine_->device().documentsDirectory = blocker / "docs";
  replyTo("CreateUser2", kCreated);
  std::vector<parse::Reply> replies;
  user::create({"Kiro O'Shea", "Pw0123456789abcd"}, [&](const parse::Reply& r) { replies.push_back(r); });
  deliver();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].outcome, parse::Outcome::Failed);
  // The caller gets the path that couldn't be written, not just a bare failure.
  EXPECT_NE(replies[0].error.find((blocker / "docs").string()), std::string::npos) << replies[0].error;
  // The token mustn't stay in use in memory either when it couldn't be stored.
  EXPECT_FALSE(parse::headers().contains("X-Parse-Session-Token"));
}

TEST_F(Account, UnlockLevelIsLocalFirstAndPendingUntilConfirmed) {
  ls::write(ls::Keys.gold, 150);
  // Level 3 starts as the flag true, locked by the backend. The unlock turns it into the number 1,
  // pending, and a confirmed upload into 2.
  setLevels({2, true, true, false, true, true, true});
  std::vector<user::UnlockLevelReply> replies;
  user::unlockLevel({3, 100}, [&](const user::UnlockLevelReply& r) { replies.push_back(r); });
  ASSERT_EQ(replies.size(), 1u) << "answered before any reply";
  // 150 - 100 = 50, taken from the local balance before the backend has answered.
  EXPECT_EQ(replies[0].gold, 50);
  EXPECT_EQ(replies[0].levelUnlocked, 3);
  EXPECT_EQ(stored(ls::Keys.gold), 50);
  EXPECT_EQ(level(3), 1);
  EXPECT_TRUE(user::isAnyLevelNotUploaded());
  // The body says 1000 although the caller passed 100, so the cost sent isn't the caller's figure.
  EXPECT_EQ(sentTo("unlockLevel3"), std::vector<json>{json({{"level", 3}, {"cost", 1000}})});
  EXPECT_EQ(analyticsRecords("design"),
            std::vector<json>{json({{"type", "design"}, {"id", "UnlockedLevel:3"}, {"value", 1.0}})});

  deliver();  // offline: nothing answers
  // Getting no answer leaves the level open and pending, so a later upload can send it again.
  EXPECT_EQ(level(3), 1);
  replyTo("unlockLevel3", R"({"result":{}})");
  int checks = 0;
  // The first callback is handed a continuation, which this test runs at once. It has to be called
  // a single time for the whole upload.
  user::uploadLevelPurchases([&](scripts::SyncCallback cb) { ++checks, cb(); }, [] {});
  deliver();
  EXPECT_EQ(level(3), 2);
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(user::isAnyLevelNotUploaded());
}

TEST_F(Account, TheBalanceMayGoNegativeAndALevelOutsideTheMapChangesNothing) {
  ls::write(ls::Keys.gold, 30);
  user::unlockLevel({2, 100}, {});
  // 30 - 100 = -70: a low balance doesn't stop the unlock.
  EXPECT_EQ(stored(ls::Keys.gold), -70);
  user::unlockLevel({9, 100}, {});
  EXPECT_EQ(stored(ls::Keys.gold), -70);
  EXPECT_FALSE(ls::read("level9Locked").has_value());
  // The one request belongs to level 2. Level 9 cost no gold, stored no key and sent nothing.
  EXPECT_EQ(sentTo("unlockLevel3").size(), 1u);
}

TEST_F(Account, UploadLevelPurchasesSendsOnlyPendingLevelsAndMarksOnlyOnSuccess) {
  // A flag true is "locked", never the pending number 1.
  setLevels({false, 1, true, 1, 2, 0, 1});
  EXPECT_TRUE(user::isAnyLevelNotUploaded());
  // Answers by level: 2 succeeds, 4 gets an error and 7 gets no reply, so a single upload meets
  // all three outcomes.
  transport_->setHandler([](const engine::net::HttpRequest& r) -> std::optional<engine::net::HttpResponse> {
    const int n = json::parse(r.body)["level"];
    engine::net::HttpResponse response;
    response.status = 200;
    if (n == 2) response.body = R"({"result":{}})";
    else if (n == 4) response.body = R"({"error":"no"})";
    else return engine::net::ScriptedTransport::noReply();
    return response;
  });
  int checks = 0;
  user::uploadLevelPurchases([&](scripts::SyncCallback) { ++checks; }, {});
  std::vector<int> sentLevels;
  for (const auto& body : sentTo("unlockLevel3")) sentLevels.push_back(body["level"]);
  EXPECT_EQ(sentLevels, (std::vector<int>{2, 4, 7}));
  deliver();
  EXPECT_EQ(level(2), 2);
  // Both an error and silence leave the level pending at 1.
  EXPECT_EQ(level(4), 1);
  EXPECT_EQ(level(7), 1);
  EXPECT_EQ(level(3), true);
  // Called once although the three uploads ended differently.
  EXPECT_EQ(checks, 1);

  // Flags, 0 and 2 together, with no number 1 among them, so nothing is left to upload.
  setLevels({false, true, true, 2, 0, false, true});
  EXPECT_FALSE(user::isAnyLevelNotUploaded());
}

TEST_F(Account, BuyItemIsLocalFirstThenUploadsThePurchase) {
  ls::write(ls::Keys.gold, 1200);
  scripts::localStorageSecure::write("shuriken", 3);
  std::vector<user::BuyItemReply> replies;
  // The call names only the item; price and amount are looked up. Here 1200 - 1000 = 200 gold, and
  // 3 + 20 = 23 pieces.
  EXPECT_TRUE(user::buyItem("shuriken", [&](const user::BuyItemReply& r) { replies.push_back(r); }));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].result.itemId, "shuriken");
  EXPECT_EQ(replies[0].result.gold, 200);
  EXPECT_EQ(stored(ls::Keys.gold), 200);
  EXPECT_EQ(scripts::localStorageSecure::read("shuriken"), 23);
  // The purchase stays listed for upload until a reply confirms it, under local id 1 and with its
  // cost.
  EXPECT_EQ(scripts::products::readProductPurchasesForUpload(),
            (std::vector<scripts::products::ProductPurchaseRow>{{"", 0, 1, 1000, "shuriken"}}));
  EXPECT_EQ(sentTo("uploadProductPurchase"),
            std::vector<json>{json({{"cost", 1000}, {"localid", 1}, {"deviceID", "INSTALL000000001"}, {"itemId", "shuriken"}})});
  EXPECT_EQ(analyticsRecords("design"),
            std::vector<json>{json({{"type", "design"}, {"id", "BuyItem:shuriken"}, {"value", 20.0}})});

  // A second purchase takes the next local id; the first confirmation marks only its own row.
  replyTo("uploadProductPurchase", R"({"result":{"objectId":"o1","localId":1}})");
  EXPECT_TRUE(user::buyItem("revivePower3", {}));
  // 200 - 2000 = -1800, so an item can also be bought into a negative balance.
  EXPECT_EQ(stored(ls::Keys.gold), -1800);
  // The reply names local id 1, so the row with id 2 has to remain listed.
  deliver();
  EXPECT_EQ(scripts::products::readProductPurchasesForUpload(),
            (std::vector<scripts::products::ProductPurchaseRow>{{"", 0, 2, 2000, "revivePower3"}}));

  // An unknown item returns false, makes no callback and leaves the gold as it was.
  EXPECT_FALSE(user::buyItem("ninjaStar", [&](const user::BuyItemReply& r) { replies.push_back(r); }));
  EXPECT_EQ(replies.size(), 1u);
  EXPECT_EQ(stored(ls::Keys.gold), -1800);
}

TEST_F(Account, BuyGoldGoogleTakesTheBackendBalanceOnlyOnSuccess) {
  ls::write(ls::Keys.gold, 40);
  user::KobanPurchase pack{"com.example.koban_3000", "{\"orderId\":\"1\"}", "c2ln", "GPA.1", 2990000, "EUR"};
  std::vector<parse::Reply> replies;
  auto keep = [&](const parse::Reply& r) { replies.push_back(r); };

  replyTo("buyGoldGoogle", R"({"error":"receipt refused"})");
  user::buyGoldGoogle(pack, keep);
  deliver();
  // A refused purchase doesn't call back at all, unlike account creation, which reports its
  // failures.
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(stored(ls::Keys.gold), 40);
  EXPECT_TRUE(analyticsRecords("business").empty()) << "a refused receipt was counted as revenue";

  replyTo("buyGoldGoogle", R"({"result":{"gold":3040}})");
  // Without a price both fields have to be missing from the body, rather than sent as null.
  pack.priceAmountMicros.reset();
  pack.priceCurrencyCode.reset();
  user::buyGoldGoogle(pack, keep);
  deliver();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(stored(ls::Keys.gold), 3040);

  const auto sent = sentTo("buyGoldGoogle");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (json{{"productIdentifier", "com.example.koban_3000"},
                           {"receipt", "{\"orderId\":\"1\"}"},
                           {"signature", "c2ln"},
                           {"identifier", "GPA.1"},
                           {"priceAmountMicros", 2990000},
                           {"priceCurrencyCode", "EUR"}}));
  EXPECT_FALSE(sent[1].contains("priceAmountMicros"));
  EXPECT_FALSE(sent[1].contains("priceCurrencyCode"));
  // Only the verified sale is reported.
  ASSERT_EQ(analyticsRecords("business").size(), 1u);
  EXPECT_EQ(analyticsRecords("business")[0]["id"], "iapPurchase:com.example.koban_3000");
  // The signature goes to the backend but mustn't turn up in the log.
  EXPECT_FALSE(logMentions("c2ln"));
}

TEST_F(Account, TheStartUpMigrationTurnsFlagsIntoNumbersAndKeepsPendingLevels) {
  struct Case {
    const char* what;
    std::vector<std::optional<json>> before, after;  // levels 1 to 7; nullopt: absent
  };
  const auto none = std::nullopt;
  // Level 7 decides whether anything is done: a flag there means the levels are converted, a
  // number or an absent key means they are left alone. When converting, false becomes 2, true
  // becomes 0, numbers stay, and a missing key becomes 2, as level 4 shows in the second case.
  const Case cases[] = {
      {"fresh account", {false, true, true, true, true, true, true}, {2, 0, 0, 0, 0, 0, 0}},
      {"unlocks, a pending level, a number and a missing key", {false, 1, false, none, 2, true, true},
       {2, 1, 2, 2, 2, 0, 0}},
      {"level 7 already a number: nothing changes", {false, true, 1, true, true, true, 2},
       {false, true, 1, true, true, true, 2}},
      {"no account yet: nothing changes", {none, none, none, none, none, none, none},
       {none, none, none, none, none, none, none}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes or deletes all seven keys, so each case starts from exactly its own state.
    setLevels(c.before);
    user::upgradeLevelLockedVariables();
    for (int n = 1; n <= 7; ++n) {
      const auto& want = c.after[static_cast<std::size_t>(n - 1)];
      // json compares types too: the flag true never equals the number 1.
      EXPECT_EQ(ls::read(ls::KeyTable::levelLocked(n)), want) << "level " << n;
    }
  }
}

TEST(LevelLockStates, JsonTypesTellFlagsFromNumbers) {
  struct Case {
    json value;
    std::optional<LevelLockState> state;
  };
  // A number counts by its value, so 1.0 is Pending like 1, while 1.5 and 3 match no state.
  // Strings and null give none either, even "1".
  const Case cases[] = {{true, LevelLockState::LockedByBackend}, {false, LevelLockState::UnlockedByBackend},
                        {0, LevelLockState::Locked},             {1, LevelLockState::Pending},
                        {2, LevelLockState::Unlocked},           {1.0, LevelLockState::Pending},
                        {3, std::nullopt},                       {"1", std::nullopt},
                        {nullptr, std::nullopt},                 {1.5, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(user::lockStateFromJson(c.value), c.state) << c.value;
    if (c.state) {
      // Each state has to survive being written and read back, so flags stay flags and numbers
      // stay numbers.
      EXPECT_EQ(user::lockStateFromJson(user::toJson(*c.state)), c.state);
    }
  }
  EXPECT_EQ(user::toJson(LevelLockState::LockedByBackend), json(true));
  EXPECT_TRUE(user::toJson(LevelLockState::Pending).is_number_integer());
  // As the map counts them.
  for (auto s : {LevelLockState::UnlockedByBackend, LevelLockState::Pending, LevelLockState::Unlocked}) {
    // Pending counts as open, so a level bought offline can be played before the backend confirms
    // it.
    EXPECT_TRUE(user::isOpen(s));
  }
  EXPECT_FALSE(user::isOpen(LevelLockState::LockedByBackend));
  EXPECT_FALSE(user::isOpen(LevelLockState::Locked));
}
