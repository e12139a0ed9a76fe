// Desktop game services: sign-in, scores and achievements kept in the documents directory across engines,
// files that are not ours, the achievement banner; and the scripted provider.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/Json.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DesktopGameServices.h"
#include "engine/services/ScriptedGameServices.h"
#include "services_rig.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks that desktop game services keep player, scores and achievements in one JSON file across
// engines, cope with damaged files and failed saves, and show banners in turn; a scripted provider
// is tested last. Calls are answered by events on later frames, so tests make their calls, run two
// frames and then look in an Events collector. Its listener holds a pointer to the collector,
// which must therefore stay in place while events can arrive. init() has to come before sign-in,
// and sign-in before scores or achievements are accepted.
struct Events {
  std::vector<GameServicesEvent> all;
  GameServices::Listener listener() {
    return [this](const GameServicesEvent& e) { all.push_back(e); };
  }
  // Searches from the back, so the newest event of a type wins; null if there was none. The
  // pointer is into `all`, and a later event can invalidate it.
  const GameServicesEvent* last(const std::string& type) const {
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->type == type) return &*it;
    }
    return nullptr;
  }
};

// Starts the engine's game services with `ev` listening and tries the silent sign-in, as the game does at
// launch; the frames deliver the answers.
GameServices& startWithSilentSignIn(qvtest::ServicesRig& rig, Events& ev) {
  // The engine owns the services, so the returned reference is good only as long as `rig`.
  auto& gs = rig.engine.gameServices();
  gs.init(ev.listener());
  gs.login(false);
  rig.frame(2);
  return gs;
}

// Directory order is unspecified, so comparing the result with a list of more than one name would
// need a sort first.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  return out;
}

}  // namespace

// Each block builds an engine on the same directory and destroys it at the closing brace, so what
// the next block sees can only have come from disk.
TEST(DesktopGameServicesTest, ScoresAndAchievementsOutliveTheEngine) {
  qvtest::TempDir docs{"gs"};
  std::string playerId;
  {
    qvtest::ServicesRig rig{docs.path()};
    auto& gs = rig.engine.gameServices();
    Events ev;
    gs.init(ev.listener());
    EXPECT_TRUE(gs.initialised);
    gs.login(false);  // nobody has signed in here yet
    rig.frame(2);
    ASSERT_NE(ev.last("init"), nullptr);
    ASSERT_NE(ev.last("login"), nullptr);
    // A silent sign-in needs an earlier sign-in on record, and the directory is still empty.
    EXPECT_TRUE(ev.last("login")->isError);
    EXPECT_FALSE(gs.isSignedIn());

    gs.login(true);
    rig.frame(2);
    ASSERT_FALSE(ev.last("login")->isError) << ev.last("login")->errorMessage;
    ASSERT_TRUE(ev.last("login")->player);
    ASSERT_TRUE(gs.localPlayer());
    playerId = gs.localPlayer()->playerId;
    EXPECT_EQ(ev.last("login")->player->playerId, playerId);

    gs.submitScore("board1", 1200);
    // A lower score is accepted but does not replace the best; the next engine must still read
    // 1200.
    gs.submitScore("board1", 800);  // lower: the best stays
    gs.unlockAchievement("ach.first", true);
    rig.frame(2);
    EXPECT_TRUE(ev.last("unlockAchievement")->newlyUnlocked);
    EXPECT_EQ(filesIn(docs.path()), std::vector<std::string>{"gameServices.json"}) << "no temporary left over";
  }
  {
    qvtest::ServicesRig rig{docs.path()};
    Events ev;
    auto& gs = startWithSilentSignIn(rig, ev);  // signed in before
    ASSERT_NE(ev.last("login"), nullptr);
    EXPECT_FALSE(ev.last("login")->isError);
    ASSERT_TRUE(gs.localPlayer());
    EXPECT_EQ(gs.localPlayer()->playerId, playerId);
    // A cast to a reference throws std::bad_cast if the engine holds another provider, which fails
    // the test at once.
    auto& desktop = dynamic_cast<DesktopGameServices&>(gs);
    EXPECT_EQ(desktop.bestScore("board1"), 1200);
    EXPECT_TRUE(desktop.isUnlocked("ach.first"));
    // Unlocking again succeeds, but with newlyUnlocked false and no banner, although a banner is
    // asked for.
    gs.unlockAchievement("ach.first", true);
    rig.frame(2);
    EXPECT_FALSE(ev.last("unlockAchievement")->newlyUnlocked);
    EXPECT_EQ(desktop.banner(), nullptr) << "no banner for what was already unlocked";

    // Signing out is remembered too: the next engine's silent sign-in fails, yet the player's
    // identity is kept for the next login(true).
    gs.logout();
    rig.frame(2);
    EXPECT_FALSE(gs.isSignedIn());
  }
  {
    qvtest::ServicesRig rig{docs.path()};
    Events ev;
    auto& gs = startWithSilentSignIn(rig, ev);
    EXPECT_TRUE(ev.last("login")->isError) << "signing out stops the silent sign-in";
    gs.login(true);
    rig.frame(2);
    ASSERT_TRUE(gs.localPlayer());
    EXPECT_EQ(gs.localPlayer()->playerId, playerId) << "the same local player comes back";
  }
}

TEST(DesktopGameServicesTest, WhileSignedOutNothingIsPostedOrKept) {
  qvtest::TempDir docs{"gs"};
  qvtest::ServicesRig rig{docs.path()};
  DesktopGameServices gs;
  Events ev;
  // Passes its own listener because init() has not set one yet; this answer becomes events[0],
  // "not started".
  gs.submitScore("board1", 5, ev.listener());  // not even started
  gs.init(ev.listener());
  gs.submitScore("board1", 10);
  gs.unlockAchievement("ach", true);
  gs.loadLocalPlayer();
  EXPECT_TRUE(ev.all.empty()) << "answered inside a call";
  rig.frame(2);
  ASSERT_EQ(ev.all.size(), 5u);
  EXPECT_EQ(ev.all[0].errorMessage, "not started");
  // Skips events[0], the call before init, and events[1], the answer to init. The remaining three
  // are the score, the achievement and the player request, all made while signed out.
  for (std::size_t i = 2; i < ev.all.size(); ++i) {
    EXPECT_TRUE(ev.all[i].isError) << ev.all[i].type;
    EXPECT_EQ(ev.all[i].errorMessage, "not signed in");
  }
  // Neither the 5 nor the 10 was kept in memory, and the check below shows that no file was
  // created.
  EXPECT_FALSE(gs.bestScore("board1"));
  EXPECT_FALSE(gs.isUnlocked("ach"));
  EXPECT_EQ(gs.banner(), nullptr);
  EXPECT_FALSE(fs::exists(docs.path() / "gameServices.json"));
}

// The parameter is the full text of a damaged gameServices.json, written before the engine starts.
class CorruptFile : public ::testing::TestWithParam<const char*> {};

TEST_P(CorruptFile, CountsAsNoneAndIsReplacedByTheNextChange) {
  qvtest::TempDir docs{"gs"};
  docs.write("gameServices.json", GetParam());
  {
    qvtest::ServicesRig rig{docs.path()};
    Events ev;
    auto& gs = startWithSilentSignIn(rig, ev);
    // Even contents that say "signedIn": true must not sign anybody in.
    EXPECT_TRUE(ev.last("login")->isError);
    gs.login(true);
    // Sent before any frame has run, so the score must be accepted although the answer to
    // login(true) has not been delivered yet.
    gs.submitScore("board2", 77);
    rig.frame(2);
    EXPECT_FALSE(ev.last("submitScore")->isError);
  }
  // A missing file becomes empty text, which does not parse to an object, so it fails at the
  // ASSERT below.
  auto doc = json::parse(readWholeFile(docs.path() / "gameServices.json").value_or(""));
  ASSERT_TRUE(doc && doc->is_object());
  qvtest::ServicesRig rig{docs.path()};
  auto& gs = dynamic_cast<DesktopGameServices&>(rig.engine.gameServices());
  gs.init({});
  // Read right after init, with no frame and no sign-in: the stored score is available as soon as
  // init returns.
  EXPECT_EQ(gs.bestScore("board2"), 77);
}

// Covers an empty file, text that is not JSON, a top-level array, a cut-off object, an unknown
// version and members of the wrong type. The version 99 entry is otherwise well formed, so only
// its number can rule it out. Some entries hold a bad value for "board2", the board the test then
// sets to 77, and 1.5 checks that being a number is not enough.
INSTANTIATE_TEST_SUITE_P(
    Desktop, CorruptFile,
    ::testing::Values("", "\x01\x02 not json at all", "[1, 2, 3]", "{\"version\": 1, \"player\": {\"playerId\": 7",
                      R"({"version": 99, "signedIn": true, "player": {"playerId": "p", "alias": "a"}})",
                      R"({"version": 1, "signedIn": true, "player": {"playerId": "", "alias": 3},
                          "leaderboards": {"board2": "many"}, "achievements": {"x": true}})",
                      // Every member of the wrong type.
                      R"({"version": "1"})", R"({"version": 1.5})", R"({"version": null})", R"({"version": true})",
                      R"({"version": [1]})", R"({"version": {"v": 1}})", R"({"version": -1})",
                      R"({"version": 1, "player": [1], "signedIn": "yes", "leaderboards": [1], "achievements": "x"})",
                      R"({"version": 1, "player": {"playerId": ["p"], "alias": {"a": 1}}, "signedIn": 1})",
                      R"({"version": 1, "player": "p", "leaderboards": {"board2": 1.5}, "achievements": [1, null]})",
                      R"({"version": 1, "player": null, "leaderboards": null, "achievements": null, "signedIn": null})"));

TEST(DesktopGameServicesTest, AFailedSaveIsReportedAndTheOldFileStays) {
  qvtest::TempDir docs{"gs"};
  qvtest::ServicesRig rig{docs.path()};
  // The file's folder is a plain file: nothing can be written there.
  docs.write("blocked", "x");
  DesktopGameServices gs({.file = docs.path() / "blocked" / "gameServices.json"});
  Events ev;
  gs.init(ev.listener());
  gs.login(true);
  rig.frame(2);
  ASSERT_NE(ev.last("login"), nullptr);
  // Login reports the failed save as its error, while the sign-in itself still takes effect.
  EXPECT_TRUE(ev.last("login")->isError);
  EXPECT_TRUE(gs.isSignedIn()) << "the session goes on in memory";

  EXPECT_TRUE(writeFileAtomically(docs.path() / "kept.json", "old"));
  // A plain file can't be a parent folder, so this write must return false and leave "old"
  // untouched.
  EXPECT_FALSE(writeFileAtomically(docs.path() / "kept.json" / "child", "new"));
  EXPECT_EQ(readWholeFile(docs.path() / "kept.json"), "old");
}

TEST(DesktopGameServicesTest, BannersShowOneAtATimeAndFadeAway) {
  qvtest::TempDir docs{"gs"};
  qvtest::ServicesRig rig{docs.path()};
  DesktopGameServices gs({.achievementTitles = {{"ach.a", "First Steps"}}});
  gs.init({});
  gs.login(true);
  rig.frame(2);
  // Three unlocks in one go: the first gets its banner at once, the second waits its turn, and the
  // third passes false and gets none.
  gs.unlockAchievement("ach.a", true);
  gs.unlockAchievement("ach.b", true);
  gs.unlockAchievement("ach.quiet", false);
  Group* first = gs.banner();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), &rig.engine.nativeLayer());
  auto* title = dynamic_cast<Text*>(first->findByName("achievementBannerTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "First Steps");
  EXPECT_EQ(first->findByName("achievementBannerPanel")->hasTouchListeners(), false) << "touches go through";

  rig.seconds(1.9);
  EXPECT_EQ(gs.banner(), first);
  // At 1.9 s the banner is still fully opaque. At 2.2 s it is partly faded, and by 2.5 s the next
  // one has taken its place.
  EXPECT_DOUBLE_EQ(first->alpha, 1.0);
  rig.seconds(0.3);  // into the fade
  EXPECT_EQ(gs.banner(), first);
  EXPECT_LT(first->alpha, 1.0);
  EXPECT_GT(first->alpha, 0.0);
  rig.seconds(0.3);
  ASSERT_NE(gs.banner(), nullptr);
  // The first banner may be gone by now, so its pointer is only compared, not followed.
  EXPECT_NE(gs.banner(), first);
  title = dynamic_cast<Text*>(gs.banner()->findByName("achievementBannerTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "ach.b") << "an achievement without a title shows its identifier";
  // Long enough for the second banner to run its course as the first did, which leaves the queue
  // empty.
  rig.seconds(2.5);
  EXPECT_EQ(gs.banner(), nullptr) << "the quiet one asked for no banner";
  EXPECT_EQ(rig.find("achievementBanner"), nullptr);
  // Asking for no banner affects only the display; the unlock itself is recorded.
  EXPECT_TRUE(gs.isUnlocked("ach.quiet"));
}

TEST(ScriptedGameServicesTest, FollowsItsScriptAndRecordsCalls) {
  qvtest::TempDir docs{"gs"};
  qvtest::ServicesRig rig{docs.path()};
  auto owned = std::make_unique<ScriptedGameServices>();
  // Taken before the move below. Moving the unique_ptr hands over ownership but leaves the object
  // where it is, so `gs` stays valid while the engine holds it.
  ScriptedGameServices& gs = *owned;
  rig.engine.setGameServices(std::move(owned));
  Events ev;
  gs.init(ev.listener());
  // Each login takes the next outcome. Once the queue is empty, login(false) fails and login(true)
  // succeeds.
  gs.loginOutcomes = {false};
  gs.login(true);   // scripted refusal
  // Refused, since the login before it failed; only the 4 sent after the successful login ends up
  // in `scores`.
  gs.submitScore("b", 3);
  gs.login(false);  // queue empty: a silent sign-in fails
  gs.login(true);
  gs.submitScore("b", 4);
  gs.unlockAchievement("a", true);
  gs.unlockAchievement("a", true);
  EXPECT_TRUE(ev.all.empty());
  rig.frame(2);
  std::vector<std::string> seen;
  for (const auto& e : ev.all) seen.push_back(e.type + (e.isError ? "!" : ""));
  EXPECT_EQ(seen, (std::vector<std::string>{"init", "login!", "submitScore!", "login!", "login", "submitScore",
                                            "unlockAchievement", "unlockAchievement"}));
  EXPECT_EQ(gs.scores, (std::vector<std::pair<std::string, std::int64_t>>{{"b", 4}}));
  // The second unlock of "a" succeeds without adding another entry, and its event has
  // newlyUnlocked false.
  EXPECT_EQ(gs.achievements, std::vector<std::string>{"a"});
  EXPECT_FALSE(ev.all.back().newlyUnlocked);
  EXPECT_EQ(rig.engine.gameServices().localPlayer(), gs.player);
  // Refused calls are recorded as well: init, three logins, two scores and two unlocks make 8.
  // Index 5 is therefore the second score, the 4.
  ASSERT_EQ(gs.calls.size(), 8u);
  EXPECT_EQ(gs.calls[5], (ServiceCall{"submitScore", {{"leaderboardId", "b"}, {"value", 4}}}));
  gs.logout();
  // Signing out clears the player at once, with no frame needed.
  EXPECT_FALSE(gs.localPlayer());
}
