/*
 * Runs whole passes of hs::trySyncScores against a scripted backend and checks which requests go
 * out and what the replies change in local storage. A pass sends what is pending, and the item
 * counts and gold balance are downloaded only once nothing waits for upload. Tests script the
 * replies with answer, answers or backendHas, then sync sends and deliver brings the replies in; a
 * function without an answer behaves as if offline. Holding the transport keeps replies back, so a
 * local change can be slipped in between a request and its reply. The parameterised suites repeat
 * one such sequence for different kinds of records and changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/Sql.h"
#include "globals.h"
#include "scripts/achievements.h"
#include "scripts/highScoresStorage.h"
#include "scripts/keyValueTable.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/products.h"
#include "scripts/user.h"
#include "sync_rig.h"

namespace hs = scripts::highScoresStorage;
namespace ls = scripts::localStorage;
namespace secure = scripts::localStorageSecure;
using nlohmann::json;

namespace {

// Confirms a level unlock or an achievement. Runs and purchases need a reply that echoes their
// local id instead.
constexpr const char* kOk = R"({"result":{}})";
constexpr const char* kRefused = R"({"error":"refused"})";

class SyncPass : public qvtest::SyncRig {
 protected:
  void SetUp() override {
    SyncRig::SetUp();
    // Differs from the balances the backend is given in these tests, so a check on gold can tell
    // whether the local or the downloaded one is in place.
    ls::write(ls::Keys.gold, 120);
  }

 public:  // for the case tables
  // Starts a pass whose callback counts.
  void sync() {
    // The callback points at this fixture, so replies have to be delivered while the test is still
    // running.
    hs::trySyncScores([this] { ++callbacks_; });
  }
  // A missing balance becomes JSON null, and get then throws, so the test fails instead of quietly
  // reading 0.
  std::int64_t gold() const { return ls::read(ls::Keys.gold).value_or(json()).get<std::int64_t>(); }
  void storeAchievementState(const std::string& id, int state) {
    // Writes the table file directly, bypassing the achievements code. In these tests state 1 can
    // be claimed and state 2 is claimed with its upload waiting.
    scripts::KeyValueTable(dir_.path() / "achievements2.db").put(id, std::to_string(state));
  }
  // A level bought here whose upload waits.
  void pendingLevel(int level) { ls::write(ls::KeyTable::levelLocked(level), 1); }

  // Adds up over all passes of a test and is not reset between them.
  int callbacks_ = 0;
};

TEST_F(SyncPass, WithNothingPendingBothDownloadsGoOutAtOnceAndTheCallbackFollowsTheBalance) {
  secure::write("shuriken", 4);
  backendHas({{"shuriken", 7}}, 900);
  // Requests are recorded but their replies wait. Finding both downloads already sent shows that
  // neither waits for the other's reply.
  transport_->hold(true);
  sync();
  ASSERT_EQ(sentCount("downloadMyItems"), 1u);
  ASSERT_EQ(sentCount("getMyGold"), 1u);
  EXPECT_EQ(sentTo("getMyGold")[0], json({{"dummy", "dummy"}}));
  const json myItems = sentTo("downloadMyItems")[0].at("myItems");
  // The request lists every known item, the ones with a count of 0 included.
  EXPECT_EQ(myItems.size(), secure::Keys.all().size());
  EXPECT_EQ(myItems.at("shuriken"), 4);
  EXPECT_EQ(myItems.at("suitNormal"), 1);
  EXPECT_EQ(myItems.at("katana"), 0);

  transport_->hold(false);
  transport_->release();
  deliver();
  EXPECT_EQ(callbacks_, 1);
  EXPECT_EQ(gold(), 900);
  EXPECT_EQ(secure::read("shuriken"), 7);
  EXPECT_EQ(sentCount("downloadMyItems"), 1u) << "no upload, so no second download";

  // The callback belongs to the balance: counts alone do not bring it.
  backendHas({{"shuriken", 9}}, 0);
  // backendHas has just scripted both replies; removing this one leaves the counts to arrive
  // without a balance.
  answers.erase("getMyGold");
  sync();
  deliver();
  EXPECT_EQ(secure::read("shuriken"), 9);
  EXPECT_EQ(callbacks_, 1);
  EXPECT_EQ(gold(), 900);
}

TEST_F(SyncPass, TheItemDownloadWritesCountsAndLevelFlagsButNeverFlagsAsCounts) {
  // 2 marks a level bought here whose upload was confirmed. The reply below does not mention level
  // 1, so the 2 has to survive.
  ls::write(ls::Keys.level1Locked, 2);
  backendHas({{"shuriken", 7},
              {"mysteryScroll", 3},
              {"katana", -2},
              {"LevelX", 5},
              {"Level9Unlocked", 8},
              {"Level2Unlocked", false},
              {"Level3Unlocked", 1},
              {"Level4Unlocked", true}},
             0);
  sync();
  deliver();
  EXPECT_EQ(secure::read("shuriken"), 7);
  EXPECT_EQ(secure::read("mysteryScroll"), 3) << "a name we do not know is still a count";
  // The backend's -2 must not be stored as a negative count.
  EXPECT_EQ(secure::read("katana"), 0);
  EXPECT_EQ(secure::read("LevelX"), 0);
  EXPECT_EQ(secure::read("Level9Unlocked"), 0);
  // Locks are the flags themselves: true locked, false open; only JSON true unlocks.
  const std::vector<std::pair<int, json>> locks = {{1, 2},     {2, true},  {3, true},
                                                   {4, false}, {5, true},  {6, true}, {7, true}};
  // Level 3 was sent as the number 1 and not as true, so it stays locked. Levels 5 to 7 are absent
  // from the reply and read as locked too.
  for (const auto& [level, expected] : locks) {
    const auto stored = ls::read(ls::KeyTable::levelLocked(level));
    ASSERT_TRUE(stored) << level;
    // The type is checked separately because the number 1 means a purchase waiting for upload,
    // while true means locked.
    EXPECT_EQ(stored->is_boolean(), expected.is_boolean()) << level;
    EXPECT_EQ(*stored, expected) << level;
  }
  EXPECT_FALSE(scripts::user::isAnyLevelNotUploaded()) << "a downloaded flag is no pending purchase";
}

TEST_F(SyncPass, TwoPendingRunsDownloadOnceAfterTheSecondConfirmation) {
  ownRun(1, 300);
  ownRun(2, 400);
  confirmRuns();
  backendHas(json::object(), 500);
  transport_->hold(true);
  sync();
  EXPECT_EQ(sentCount("levelCompleted2"), 2u);
  // Both runs are on their way but unconfirmed, which is enough to hold the download back.
  EXPECT_EQ(sentCount("downloadMyItems"), 0u);

  transport_->hold(false);
  transport_->release();
  engine_->http().poll();  // both confirmations arrive in this poll, the first before the second
  // The first confirmation still finds run 2 pending and starts nothing; the second finds nothing
  // left and starts the single download.
  EXPECT_EQ(sentCount("downloadMyItems"), 1u);
  EXPECT_TRUE(hs::readHighScoresForUpload().empty());
  deliver();
  EXPECT_EQ(callbacks_, 1);
  EXPECT_EQ(gold(), 500);
}

TEST_F(SyncPass, AConfirmedRunIsMarkedByTheLocalIdTheReplyEchoes) {
  ownRun(1, 300);
  ownRun(1, 400);
  // Both uploads get this same reply, so both confirm local id 2. Marking runs by the request that
  // was answered would have cleared run 1 as well.
  answer("levelCompleted2", R"({"result":{"objectId":"srv-2","localId":2}})");
  sync();
  deliver();
  const auto pending = hs::readHighScoresForUpload();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(hs::field(pending[0], hs::Keys.localid), "1");
  // Run 1 is still pending, so the download has to wait.
  EXPECT_EQ(sentCount("downloadMyItems"), 0u);
}

// One kind of pending record, its upload, and how the backend answers it.
struct PendingCase {
  const char* name;
  const char* function;
  // Creates the pending record through the rig; this is why the helpers of SyncPass are public.
  std::function<void(SyncPass&)> make;
};
// gtest finds this by argument type and prints the name instead of the raw bytes of the struct.
void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class EveryKindOfUpload : public SyncPass, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(EveryKindOfUpload, AFailedUploadBlocksTheDownloadAndAConfirmedOneReleasesIt) {
  const PendingCase& c = GetParam();
  c.make(*this);
  // The download replies are ready from the start, so when no download happens it is the pending
  // record that stops it.
  backendHas(json::object(), 999);
  // The second form carries a result next to isError, so the presence of a result must not be
  // taken as a confirmation.
  for (const char* refusal : {kRefused, R"({"isError":true,"result":{}})"}) {
    answer(c.function, refusal);
    sync();
    deliver();
    // At least one, because the count grows with each pass of the loop.
    EXPECT_GE(sentCount(c.function), 1u);
    EXPECT_EQ(sentCount("downloadMyItems"), 0u) << refusal;
    EXPECT_EQ(sentCount("getMyGold"), 0u) << refusal;
    EXPECT_EQ(callbacks_, 0);
    EXPECT_EQ(gold(), 120) << "the balance shown stays the local one";
  }
  answers.erase(c.function);  // offline: no reply at all
  sync();
  deliver();
  EXPECT_EQ(sentCount("downloadMyItems"), 0u);

  if (std::string(c.function) == "levelCompleted2") {
    confirmRuns();
  } else if (std::string(c.function) == "uploadProductPurchase") {
    // The request spells the field "localid" and the reply "localId". Echoing the value from the
    // request confirms whichever purchase was sent.
    answers[c.function] = [](const json& request) -> std::optional<std::string> {
      return json{{"result", {{"objectId", "p"}, {"localId", request.at("localid")}}}}.dump();
    };
  } else {
    answer(c.function, kOk);
  }
  // Forgets the failed attempts, so the counts below belong to this pass alone.
  transport_->clearRequests();
  sync();
  deliver();
  // Step 5 of the pass finds the record still pending; only the confirmation's own check downloads.
  EXPECT_EQ(sentCount("downloadMyItems"), 1u);
  deliver();
  EXPECT_EQ(callbacks_, 1);
  EXPECT_EQ(gold(), 999);
  EXPECT_FALSE(hs::anythingPending());
}

// The last lambda turns each case name into the test's suffix, so names must be unique and made of
// characters gtest allows.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKindOfUpload,
    ::testing::Values(
        PendingCase{"run", "levelCompleted2", [](SyncPass& rig) { rig.ownRun(1, 300); }},
        PendingCase{"purchase", "uploadProductPurchase",
                    [](SyncPass&) { scripts::products::writeProductPurchase("", 1000, "shuriken"); }},
        PendingCase{"level", "unlockLevel3", [](SyncPass& rig) { rig.pendingLevel(3); }},
        PendingCase{"achievement", "unlockAchievement",
                    [](SyncPass& rig) { rig.storeAchievementState(scripts::achievements::Keys().Hoarder, 2); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SyncPass, OfflineNothingIsDownloadedButTheBestScoresStillGoToTheLeaderboards) {
  ownRun(1, 300);
  ownRun(1, 800);
  ownRun(3, 50);
  sync();
  deliver();
  EXPECT_EQ(sentCount("levelCompleted2"), 3u);
  EXPECT_EQ(sentCount("downloadMyItems"), 0u);
  EXPECT_EQ(callbacks_, 0);
  // Level 2 was never played: nothing for its board.
  const std::vector<std::pair<std::string, std::int64_t>> expected = {{"QVL1LevelOneBoard0", 800},
                                                                      {"QVL3LevelThreeBrd0", 50}};
  // Level 1 has runs of 300 and 800 and posts only the 800. The comparison is ordered, so level 1
  // must come before level 3.
  EXPECT_EQ(gameServices_->scores, expected);

  gameServices_->signedIn = false;
  // Drops the posts of the first pass, so a submitScore found below can only come from this one.
  gameServices_->calls.clear();
  sync();
  for (const auto& call : gameServices_->calls) EXPECT_NE(call.name, "submitScore") << "posted while signed out";
}

// The run's request, field by field in the backend's order, with its JSON types.
TEST_F(SyncPass, TheRunRequestCarriesItsFieldsInOrderWithTextAndNumberTypes) {
  // The melee and ying fields and the armour delta are left unset, to show that they still go out
  // as "" and "0".
  hs::writeHighScore({.userId = kMe,
                      .username = "Me",
                      .score = 1234,
                      .level = 2,
                      .gold = 17,
                      .rangedType = "shuriken",
                      .rangedDelta = -3,
                      .yangType = "mitsutama",
                      .yangDelta = 1,
                      .armourType = "suitZaradGi"});
  sync();
  ASSERT_EQ(sentCount("levelCompleted2"), 1u);
  std::string body;
  // The raw body is compared because parsed JSON objects sort their keys, which would hide the
  // order of the fields.
  for (const auto& r : transport_->requests()) {
    if (engine::net::urlPath(r.request.url) == "/1/functions/levelCompleted2") body = r.request.body;
  }
  EXPECT_EQ(body, R"({"level":"2","score":"1234","gold":17,"shuriken":0,"localid":1,"username":"Me",)"
                  R"("deviceID":"Dev1ceInstall1D0","rangedType":"shuriken","rangedDelta":"-3","meleeType":"",)"
                  R"("meleeDelta":"0","yangType":"mitsutama","yangDelta":"1","yingType":"","yingDelta":"0",)"
                  R"("armourType":"suitZaradGi","armourDelta":"0"})");
}

TEST_F(SyncPass, ARowFromBeforeTheLoadoutColumnsIsSentWithoutThem) {
  oldScoreFile("Old", "650", 1, 3, 2);
  hs::load();
  sync();
  const auto sent = sentTo("levelCompleted2");
  // The expected object has no loadout keys, and equality fails on any extra key, so empty loadout
  // fields would be noticed.
  ASSERT_EQ(sent.size(), 1u);
  const json expected = {{"level", "1"},    {"score", "650"},    {"gold", 2},  {"shuriken", 0},
                         {"localid", 3},    {"username", "Old"}, {"deviceID", kDevice}};
  EXPECT_EQ(sent[0], expected);
}

// Local changes made while a download is in flight; the reply must not undo them.
struct LateCase {
  const char* name;
  std::function<void(SyncPass&)> change;
  std::function<void(SyncPass&)> check;
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateDownload : public SyncPass, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateDownload, AReplyThatFindsSomethingPendingIsSetAside) {
  backendHas({{"katana", 0}, {"Level2Unlocked", false}, {"Level3Unlocked", false}}, 40);
  // Enough for the purchases below, and far from the 40 in the reply, so taking the stale balance
  // would be obvious.
  ls::write(ls::Keys.gold, 20000);
  transport_->hold(true);
  sync();
  ASSERT_EQ(sentCount("downloadMyItems"), 1u);
  GetParam().change(*this);  // its own upload gets no reply: it stays pending
  transport_->hold(false);
  transport_->release();
  // The first round may send new requests while handling its replies; the second round brings in
  // the answers to those.
  deliver();
  deliver();
  GetParam().check(*this);
  EXPECT_EQ(callbacks_, 0);
}

// Balances start from 20000: the level costs 100 and leaves 19900, the katana leaves 10000, and
// the run adds 35 for 20035.
INSTANTIATE_TEST_SUITE_P(
    Changes, LateDownload,
    ::testing::Values(
        LateCase{"levelUnlock",
                 [](SyncPass&) { scripts::user::unlockLevel({.level = 3, .cost = 100}, [](const auto&) {}); },
                 [](SyncPass& rig) {
                   EXPECT_EQ(ls::read(ls::KeyTable::levelLocked(3)), json(1)) << "a fresh unlock must not relock";
                   EXPECT_EQ(rig.gold(), 19900);
                 }},
        LateCase{"oneAtATimeItem",
                 [](SyncPass&) { scripts::user::buyItem("katana", [](const auto&) {}); },
                 [](SyncPass& rig) {
                   EXPECT_EQ(secure::read("katana"), 1) << "the bought item must not become buyable again";
                   EXPECT_EQ(rig.gold(), 10000);
                 }},
        LateCase{"runKobans",
                 [](SyncPass& rig) {
                   // The balance is raised by hand together with the run, so the local gold
                   // already includes the 35 that the run reports.
                   ls::write(ls::Keys.gold, rig.gold() + 35);
                   rig.ownRun(1, 2000, 35);
                 },
                 [](SyncPass& rig) { EXPECT_EQ(rig.gold(), 20035) << "the run's kobans must stay"; }}),
    [](const auto& p) { return std::string(p.param.name); });

// A download computed before a local change whose own upload is confirmed before the download's reply
// arrives: nothing is pending any more when the reply comes, yet it is older than the change.
struct ConfirmedCase {
  const char* name;
  std::function<void(SyncPass&)> change;
  std::function<void(SyncPass&)> check;
};
void PrintTo(const ConfirmedCase& c, std::ostream* os) { *os << c.name; }

class StaleDownload : public SyncPass, public ::testing::WithParamInterface<ConfirmedCase> {
 protected:
  // Every kind of upload used below gets a confirming answer, so a change is no longer pending by
  // the time the old download's replies come in.
  void SetUp() override {
    SyncPass::SetUp();
    confirmRuns();
    answers["uploadProductPurchase"] = [](const json& request) -> std::optional<std::string> {
      return json{{"result", {{"objectId", "p"}, {"localId", request.at("localid")}}}}.dump();
    };
    answer("unlockLevel3", kOk);
    answer("unlockAchievement", kOk);
  }
};

TEST_P(StaleDownload, AReplySentBeforeAConfirmedChangeIsDropped) {
  // The backend before the change: no katana, levels locked, a balance of 40.
  backendHas({{"katana", 0}, {"Level2Unlocked", false}, {"Level3Unlocked", false}}, 40);
  ls::write(ls::Keys.gold, 20000);
  transport_->hold(true);
  sync();
  ASSERT_EQ(sentCount("downloadMyItems"), 1u);
  // Only new requests go through from here on. The downloads sent above stay held until release,
  // so they arrive after the change is confirmed.
  transport_->hold(false);
  GetParam().change(*this);  // its upload is confirmed at once
  deliver();
  deliver();
  ASSERT_FALSE(hs::anythingPending()) << "the change's own upload was confirmed";
  transport_->release();  // now the old download's replies arrive
  deliver();
  GetParam().check(*this);
  // Nothing is pending at this point, so a check for pending records alone would have let the old
  // reply through.
  EXPECT_EQ(callbacks_, 0) << "the stale balance was not taken";
  EXPECT_TRUE(logMentions("set aside")) << "the dropped reply is logged";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StaleDownload,
    ::testing::Values(
        ConfirmedCase{"katanaBought",
                      [](SyncPass&) { scripts::user::buyItem("katana", [](const auto&) {}); },
                      [](SyncPass& rig) {
                        EXPECT_EQ(secure::read("katana"), 1) << "the shop must not sell it again";
                        EXPECT_EQ(rig.gold(), 10000);
                      }},
        ConfirmedCase{"levelUnlocked",
                      [](SyncPass&) { scripts::user::unlockLevel({.level = 3, .cost = 100}, [](const auto&) {}); },
                      [](SyncPass& rig) {
                        // 2 and no longer 1: the upload was confirmed, and the old reply's locked
                        // flag did not replace it.
                        EXPECT_EQ(ls::read(ls::KeyTable::levelLocked(3)), json(2)) << "the unlock must not be undone";
                        EXPECT_EQ(rig.gold(), 19900);
                      }},
        ConfirmedCase{"achievementClaimed",
                      [](SyncPass& rig) {
                        // State 1 makes the achievement claimable. The claim adds its reward of
                        // 200 to the 20000 and sends the upload.
                        rig.storeAchievementState(scripts::achievements::Keys().Hoarder, 1);
                        scripts::achievements::claimAchievement(scripts::achievements::Keys().Hoarder, {});
                      },
                      [](SyncPass& rig) { EXPECT_EQ(rig.gold(), 20200) << "the reward must stay"; }},
        ConfirmedCase{"runEnded",
                      [](SyncPass& rig) {
                        ls::write(ls::Keys.gold, rig.gold() + 35);
                        rig.ownRun(1, 2000, 35);
                        // Its upload goes through a pass without a callback, whose own download, sent
                        // after the change, brings the backend's new balance.
                        rig.backendHas({{"katana", 0}}, 20035);
                        // Runs without a callback, so callbacks_ stays 0 unless the stale download
                        // brings a balance to the first pass.
                        hs::trySyncScores();
                      },
                      [](SyncPass& rig) { EXPECT_EQ(rig.gold(), 20035) << "the run's kobans must stay"; }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SyncPass, NoSessionTokenReachesTheLogEvenInDebugBuilds) {
  const std::string token = "r:SessionTokenThatMustStayPrivate";
  // Written before load, so that the requests below carry it in their session header.
  ls::write(ls::Keys.token, token);
  scripts::parse::load();
  // A global shared with other tests. No fatal assertion stands between here and the line that
  // restores it, so it is always put back.
  const int debugWas = G_isDebug;
  G_isDebug = 1;
  // One record of each kind is made pending, so every sort of upload runs with debug logging on.
  ownRun(1, 300);
  scripts::products::writeProductPurchase("", 1000, "shuriken");
  pendingLevel(2);
  storeAchievementState(scripts::achievements::Keys().FirstSteps, 2);
  transport_->hold(true);
  sync();
  transport_->hold(false);
  transport_->release();
  deliver();
  deliver();
  hs::downloadHighScores();
  deliver();
  G_isDebug = debugWas;
  ASSERT_FALSE(transport_->requests().empty());
  // Proves that the token was really in use; without this, its absence from the log would say
  // nothing.
  EXPECT_EQ(transport_->requests().front().request.headers.at("X-Parse-Session-Token"), token);
  EXPECT_FALSE(log_.empty()) << "the pass logs in debug builds, so the check below means something";
  EXPECT_FALSE(logMentions("SessionTokenThatMustStayPrivate"));
}

}  // namespace
