/*
 * Checks the life of an achievement from unlock through claim to upload, on a rig with a scripted
 * backend. States are kept as numbers in a key-value table: a missing row is locked, 1 is
 * unlocked, 2 is claimed but not yet confirmed by the backend, and 3 is known to the backend. A
 * typical test stores states, scripts a reply with answer(), calls the achievement functions and
 * then compares the table, the gold and the recorded requests. Replies take effect at deliver(),
 * so a check placed before it sees the state in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "scripts/achievements.h"
#include "scripts/keyValueTable.h"
#include "scripts/localStorage.h"
#include "scripts/spriteSheetController.h"
#include "sync_rig.h"

namespace ach = scripts::achievements;
namespace ls = scripts::localStorage;
using ach::AchievementState;
using nlohmann::json;

namespace {

// States by Keys name ("FirstSteps" ...); a missing name is locked.
using States = std::map<std::string, int>;

class Achievements : public qvtest::SyncRig {
 protected:
  void SetUp() override {
    SyncRig::SetUp();
    // A known balance makes each credit exact: a reward of 1000 must give 1050.
    ls::write(ls::Keys.gold, 50);
  }
  // Maps the readable name to the real identifier. at() throws on an unknown name, so a misspelt
  // one fails the test instead of reading as locked.
  static std::string id(const std::string& name) {
    const auto keys = ach::Keys();
    const std::map<std::string, std::string> ids = {{"FirstSteps", keys.FirstSteps},
                                                    {"KirvoGraduate", keys.KirvoGraduate},
                                                    {"ExpertKirvo", keys.ExpertKirvo},
                                                    {"Hoarder", keys.Hoarder},
                                                    {"PestControl", keys.PestControl}};
    return ids.at(name);
  }
  scripts::KeyValueTable table() const { return scripts::KeyValueTable(dir_.path() / "achievements2.db"); }
  // Writes only the names given; the other rows keep what they held.
  void store(const States& states) {
    for (const auto& [name, s] : states) table().put(id(name), std::to_string(s));
  }
  // Reads through ach::state and leaves out names without a state, so comparing the whole map also
  // proves that nothing else was unlocked.
  States stored() const {
    States out;
    for (const char* name : {"FirstSteps", "KirvoGraduate", "ExpertKirvo", "Hoarder", "PestControl"}) {
      if (auto s = ach::state(id(name))) out[name] = static_cast<int>(*s);
    }
    return out;
  }
  std::int64_t gold() const { return ls::read(ls::Keys.gold)->get<std::int64_t>(); }
  // Lists what went to the platform's game services, in call order. Requests to the backend are
  // recorded elsewhere and read with sentTo().
  std::vector<std::string> unlockedThere() const {
    std::vector<std::string> ids;
    for (const auto& call : gameServices_->calls) {
      if (call.name == "unlockAchievement") ids.push_back(call.args.at("achievementId"));
    }
    return ids;
  }
};

struct RunCase {
  const char* name;
  std::int64_t score, coins, hornets;
  // Empty means that the table has no counter row yet, which differs from a stored 0.
  std::optional<int> counterBefore;
  States before;
  States after;
  std::vector<std::string> sentToServices;
  std::int64_t counterAfter;
};
// GoogleTest finds this by name lookup and prints the case name on a failure, not the raw bytes of
// the struct.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class AfterARun : public Achievements, public ::testing::WithParamInterface<RunCase> {};

// Each case stores its states and counter first, as checkAfterLevelComplete reads both. A met rule
// is sent to the game services even when its state is already 3, but the stored state must not
// drop back to 1.
TEST_P(AfterARun, MetRulesUnlockWithoutLoweringAClaimAndAreSentToTheGameServices) {
  const RunCase& c = GetParam();
  store(c.before);
  if (c.counterBefore) table().put("numberOfHornetsKilled", std::to_string(*c.counterBefore));
  ach::checkAfterLevelComplete(1, c.score, c.coins, c.hornets);
  EXPECT_EQ(stored(), c.after);
  std::vector<std::string> expectedIds;
  for (const auto& name : c.sentToServices) expectedIds.push_back(id(name));
  EXPECT_EQ(unlockedThere(), expectedIds);
  EXPECT_EQ(table().get("numberOfHornetsKilled"), std::to_string(c.counterAfter));
}

// The limits are exclusive: 1000 points, 100 coins and a counter of 30 unlock nothing, while 101
// coins or a counter of 31 do. In goodRichRun the counter goes from 28 to 33, which unlocks
// PestControl although the run itself had 5 hornets. In counterOnlyGrows the -4 is not added, so 7
// stays 7.
INSTANTIATE_TEST_SUITE_P(
    Rules, AfterARun,
    ::testing::Values(
        RunCase{"goodRichRun", 20000, 150, 5, 28, {{"FirstSteps", 3}, {"ExpertKirvo", 2}},
                {{"FirstSteps", 3}, {"KirvoGraduate", 1}, {"ExpertKirvo", 2}, {"Hoarder", 1}, {"PestControl", 1}},
                {"FirstSteps", "KirvoGraduate", "Hoarder", "PestControl"}, 33},
        RunCase{"exactThresholds", 1000, 100, 0, 30, {}, {}, {}, 30},
        RunCase{"firstRunEver", 60001, 0, 31, std::nullopt, {{"KirvoGraduate", 2}},
                {{"FirstSteps", 1}, {"KirvoGraduate", 2}, {"ExpertKirvo", 1}, {"PestControl", 1}},
                {"FirstSteps", "KirvoGraduate", "ExpertKirvo", "PestControl"}, 31},
        RunCase{"counterOnlyGrows", 10, 101, -4, 7, {}, {{"Hoarder", 1}}, {"Hoarder"}, 7}),
    [](const auto& p) { return std::string(p.param.name); });

// Follows ExpertKirvo from 1 to 2 at the claim and to 3 at the reply. The gold is credited at the
// claim, without waiting for the backend.
TEST_F(Achievements, AClaimCreditsOnceUploadsAndAlwaysAnswersTrue) {
  store({{"ExpertKirvo", 1}, {"Hoarder", 3}});
  answer("unlockAchievement", R"({"result":{}})");
  std::vector<bool> answers;
  auto note = [&answers](bool ok) { answers.push_back(ok); };
  ach::claimAchievement(id("ExpertKirvo"), note);
  EXPECT_EQ(gold(), 1050);
  EXPECT_EQ(stored().at("ExpertKirvo"), 2);
  EXPECT_TRUE(ach::anyUnUploadedAchievements());
  ach::claimAchievement(id("ExpertKirvo"), note);  // a second tap
  ach::claimAchievement(id("Hoarder"), note);      // already known to the backend
  ach::claimAchievement(id("PestControl"), note);  // still locked
  EXPECT_EQ(gold(), 1050);
  // One claim that worked and three that changed nothing: the callback hears true each time, so it
  // can't be used to tell whether gold was credited.
  EXPECT_EQ(answers, std::vector<bool>(4, true));
  ASSERT_EQ(sentCount("unlockAchievement"), 1u);
  // Hoarder is at 3 and therefore not listed; the request carries just the claims still at 2.
  EXPECT_EQ(sentTo("unlockAchievement")[0], json({{"unlockedAchievements", {id("ExpertKirvo")}}}));
  deliver();
  EXPECT_EQ(stored().at("ExpertKirvo"), 3);
  EXPECT_FALSE(ach::anyUnUploadedAchievements());
}

// Guards against a reply that marks every claim at 2 as known. Hoarder is claimed while the first
// request is under way, so the reply to that request must lift FirstSteps alone.
TEST_F(Achievements, OnlyTheClaimsARequestCarriedBecomeKnownToTheBackend) {
  store({{"FirstSteps", 1}, {"Hoarder", 1}});
  // The backend confirms the first request only; the second, which also carries Hoarder, gets no reply.
  answers["unlockAchievement"] = [first = id("FirstSteps")](const json& request) -> std::optional<std::string> {
    // Compares the whole list, so a request that holds FirstSteps together with Hoarder gets no
    // reply.
    if (request.at("unlockedAchievements") == json::array({first})) return R"({"result":{}})";
    return std::nullopt;
  };
  // Holding the transport keeps the first reply from arriving before the second claim; without it
  // the two would not overlap.
  transport_->hold(true);
  ach::claimAchievement(id("FirstSteps"), [](bool) {});
  ach::claimAchievement(id("Hoarder"), [](bool) {});  // claimed after the first request left
  transport_->hold(false);
  transport_->release();
  deliver();
  EXPECT_EQ(stored(), (States{{"FirstSteps", 3}, {"Hoarder", 2}}));
  EXPECT_TRUE(ach::anyUnUploadedAchievements()) << "Hoarder still waits for its upload";
}

TEST_F(Achievements, AnUploadWithNothingClaimedStillGoesOutAndFailuresKeepTheClaims) {
  ach::uploadAchievements();
  ASSERT_EQ(sentCount("unlockAchievement"), 1u);
  // With nothing claimed, the list must be an empty array, not null or a missing key.
  EXPECT_EQ(sentTo("unlockAchievement")[0], json({{"unlockedAchievements", json::array()}}));

  store({{"PestControl", 2}});
  // The backend can refuse in two shapes, and both must leave the state at 2, so that a later
  // upload can carry the claim again.
  for (const char* refusal : {R"({"error":"no"})", R"({"isError":true})"}) {
    answer("unlockAchievement", refusal);
    int listened = 0;
    ach::uploadAchievements([&listened](scripts::SyncCallback) { ++listened; });
    deliver();
    EXPECT_EQ(stored(), (States{{"PestControl", 2}})) << refusal;
    // A refusal does not reach the listener at all, so a caller can't wait on it to learn of a
    // failure.
    EXPECT_EQ(listened, 0) << refusal;
  }
}

TEST_F(Achievements, TheDownloadMarksListedOnesKnownWithoutCreditingAnything) {
  store({{"FirstSteps", 1}});
  table().put("numberOfHornetsKilled", "12");
  // The list mixes a locked achievement, an unlocked one, a name that is a counter row in the same
  // table, and a number where a string is expected. The first two go to 3; the others must be
  // passed over without stopping the rest.
  answer("downloadAchievements",
         json{{"result", {{"achievements", {id("ExpertKirvo"), id("FirstSteps"), "numberOfHornetsKilled", 7}}}}}.dump());
  ach::downloadAchievements();
  EXPECT_EQ(sentTo("downloadAchievements").at(0), json({{"dummy", "dummy"}}));
  deliver();
  EXPECT_EQ(stored(), (States{{"FirstSteps", 3}, {"ExpertKirvo", 3}}));
  EXPECT_EQ(table().get("numberOfHornetsKilled"), "12") << "a listed name that is no achievement is ignored";
  // ExpertKirvo went straight from locked to 3, and its reward of 1000 is not paid.
  EXPECT_EQ(gold(), 50);
  const auto list = ach::getAchievements();
  EXPECT_TRUE(list[2].unlocked && list[2].claimed);

  answer("downloadAchievements", R"({"error":"down"})");
  // Puts FirstSteps back to 1, since the first download left it at 3 and a wrong change by the
  // failed one would not show.
  store({{"FirstSteps", 1}});
  ach::downloadAchievements();
  deliver();
  EXPECT_EQ(stored().at("FirstSteps"), 1);
}

TEST_F(Achievements, TheBadgeAndUploadTestsFollowTheStates) {
  struct Case {
    States states;
    bool unclaimed, unUploaded;
  };
  // State 1 alone lights the badge and state 2 alone asks for an upload; 3 does neither.
  for (const Case& c : {Case{{}, false, false}, Case{{{"FirstSteps", 2}, {"Hoarder", 3}}, false, true},
                        Case{{{"FirstSteps", 3}, {"Hoarder", 3}}, false, false},
                        Case{{{"PestControl", 1}, {"Hoarder", 3}}, true, false}}) {
    // Clears all five rows, because store() would leave a state from the previous case in place.
    for (const char* name : {"FirstSteps", "KirvoGraduate", "ExpertKirvo", "Hoarder", "PestControl"}) {
      table().erase(id(name));
    }
    store(c.states);
    EXPECT_EQ(ach::anyUnclaimedAchievements(), c.unclaimed) << c.states.size();
    EXPECT_EQ(ach::anyUnUploadedAchievements(), c.unUploaded) << c.states.size();
  }
}

TEST_F(Achievements, TheListComesInDisplayOrderWithTextsRewardsAndFlags) {
  store({{"KirvoGraduate", 1}, {"PestControl", 2}, {"Hoarder", 3}});
  table().put(id("FirstSteps"), "\"claimed\"");  // not a state: reads as locked
  const auto list = ach::getAchievements();
  ASSERT_EQ(list.size(), 5u);
  struct Expected {
    const char* name;
    int titleRow, lockedRow;
    std::int64_t reward;
    bool unlocked, claimed;
  };
  // Display order puts PestControl before Hoarder, unlike the other lists here. States 2 and 3
  // look the same to the screen: both are unlocked and claimed.
  const Expected expected[] = {{"FirstSteps", 101, 136, 100, false, false},
                               {"KirvoGraduate", 103, 137, 300, true, false},
                               {"ExpertKirvo", 105, 138, 1000, false, false},
                               {"PestControl", 109, 140, 200, true, true},
                               {"Hoarder", 107, 139, 200, true, true}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(list[i].id, id(e.name)) << e.name;
    // The expected text holds its row number, so a title taken from the wrong row shows up: row
    // 101 must read "text 101".
    EXPECT_EQ(list[i].title, "text " + std::to_string(e.titleRow)) << e.name;
    EXPECT_EQ(list[i].messageLocked, "text " + std::to_string(e.lockedRow)) << e.name;
    EXPECT_EQ(list[i].reward, e.reward) << e.name;
    EXPECT_EQ(list[i].unlocked, e.unlocked) << e.name;
    EXPECT_EQ(list[i].claimed, e.claimed) << e.name;
  }
}

TEST_F(Achievements, EachIconIsANewImageOfItsFrameAt125) {
  // Icons are cut from sprite sheets, so the controller has to exist before the first icon is
  // asked for.
  shared().spriteSheetController = std::make_unique<scripts::SpriteSheetController>(engine_->display());
  for (const auto& a : ach::getAchievements()) {
    auto first = ach::getAchievementIcon(a.id);
    auto second = ach::getAchievementIcon(a.id);
    ASSERT_TRUE(first) << a.id;
    // Compares pointers: two requests must give two objects, so that moving or scaling one icon
    // leaves the other alone.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->width(), 125);
    EXPECT_EQ(first->height(), 125);
  }
  EXPECT_FALSE(ach::getAchievementIcon("NotAnAchievement00"));
}

}  // namespace

// The identifiers and rewards are shared with the backend: a mismatch would make every claim a refused upload
// that blocks the player's synchronisation.
TEST_F(Achievements, IdentifiersAndRewardsAgreeWithTheBackendsTable) {
  std::ifstream file(std::filesystem::path(QV_SOURCE_DIR) / "backend/config/achievements.json");
  ASSERT_TRUE(file) << "backend/config/achievements.json";
  const json backend = json::parse(file);
  const auto list = ach::getAchievements();
  // Equal sizes together with the lookup of each backend entry below also rule out an achievement
  // that only the game knows.
  ASSERT_EQ(list.size(), backend.size());
  for (const auto& [name, entry] : backend.items()) {
    EXPECT_EQ(id(name), entry.at("id").get<std::string>()) << name;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.id == id(name); });
    ASSERT_NE(it, list.end()) << name;
    EXPECT_EQ(it->reward, entry.at("reward").get<std::int64_t>()) << name;
  }
}
