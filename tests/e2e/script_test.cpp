/*
 * Feeds short text scripts to a ScriptRunner, which drives a Harness and returns a result with ok,
 * line and error. The tests check that result, then what the script left behind: files in the
 * shots directory, the open overlay, display objects or stored values. Each script runs on its own
 * harness, built first and handed to the runner, and its files land in a temporary directory that
 * lasts for one test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "scenes/registry.h"
#include "engine/net_test_server.h"
#include "harness/Harness.h"
#include "harness/ScriptRunner.h"
#include "engine/display/Text.h"
#include "shared.h"
#include "support/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

struct ScriptFixture : ::testing::Test {
  // Must stay above shots, whose initializer uses it: members are initialized in declaration
  // order. gtest builds a new fixture for each test, so none finds another's files.
  fs::path root = harness::makeTempDir();
  fs::path shots = root / "shots";
  void TearDown() override { fs::remove_all(root); }
  harness::HarnessOptions opts() {
    harness::HarnessOptions o;
    o.resources = QV_TEST_RES_DIR;
    return o;
  }
};

}  // namespace

TEST_F(ScriptFixture, ReplaysCommandsAndSavesShotsAndTheTree) {
  harness::Harness h(opts());
  harness::ScriptRunner r(h, shots);
  auto res = r.run("# a comment\nwait 200\nshot first   # trailing comment\ntap 512 384\npress 10 10\nmove 20 20\n"
                   "release 20 20\nwait 500\n\ntapname kirvoTextFieldInput\ntype abc\nkey enter\n"
                   "popup connectivityError\nwait 100\n");
  ASSERT_TRUE(res.ok) << res.line << ": " << res.error;
  EXPECT_TRUE(fs::exists(shots / "first.png"));
  // The script asks only for the shot named first; final.png and tree.json come from the runner
  // without a command.
  EXPECT_TRUE(fs::exists(shots / "final.png"));
  std::ifstream in(shots / "tree.json");
  // With exceptions turned off, malformed JSON gives a discarded value, so a broken tree fails the
  // next assertion instead of throwing.
  auto tree = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(tree.is_discarded());
  EXPECT_EQ(tree["name"], "stage");
  EXPECT_NE(tree.dump().find("\"abc\""), std::string::npos);  // typed into the account screen's field
  EXPECT_EQ(h.engine().scenes()->overlayName(), scenes::kPopup);
  // The three waits alone add up to 200 + 500 + 100 = 800 ms of game time.
  EXPECT_GE(h.engine().frameTimeMs(), 800);
}

TEST_F(ScriptFixture, StopsWithTheLineOfABadCommand) {
  struct Case {
    const char* script;
    // Counts from 1: in the deadTitle case the wait and the first expect succeed, so the failure
    // is reported at 3.
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"wait 10\njump 3 4\n", 2, "unknown command 'jump'"},
      {"tap 10\n", 1, "tap needs X Y"},
      {"wait soon\n", 1, "wait needs"},
      {"tapname nothingHere\n", 1, "no visible display object named 'nothingHere'"},
      {"wait 900\nexpect createUserSubmit\nexpect deadTitle\n", 3, "expected a visible display object named 'deadTitle'"},
      {"shot ../escape\n", 1, "shot needs a NAME"},
      {"popup market\n", 1, "popup needs connectivityError, connectivityRetry, bank"},
      {"advert banner\n", 1, "advert needs interstitial or video"},
      {"wait 10\npush [\"done\"]\n", 2, "push needs a JSON object"},
  };
  for (const auto& c : cases) {
    harness::Harness h(opts());
    harness::ScriptRunner r(h, shots);
    auto res = r.run(c.script);
    EXPECT_FALSE(res.ok) << c.script;
    EXPECT_EQ(res.line, c.line) << c.script;
    EXPECT_NE(res.error.find(c.says), std::string::npos) << res.error;
  }
  EXPECT_FALSE(fs::exists(shots / ".." / "escape.png"));
}

// A popup opened by the script carries what its usual opener passes: the rating prompt shows its texts.
TEST_F(ScriptFixture, OpenGivesAPopupItsUsualParams) {
  harness::Harness h(opts());
  harness::ScriptRunner r(h, shots);
  auto res = r.run("wait 900\nopen UI/kirvoRatePopup\nwait 300\nexpect rateTitle\n");
  ASSERT_TRUE(res.ok) << res.line << ": " << res.error;
  auto* title = dynamic_cast<engine::Text*>(h.engine().stage().findByName("rateTitle"));
  auto* message = dynamic_cast<engine::Text*>(h.engine().stage().findByName("rateMessage"));
  ASSERT_TRUE(title && message);
  EXPECT_EQ(title->text(), shared().texts[97]);
  EXPECT_EQ(message->text(), shared().texts[98]);
  // Without this, two empty strings would satisfy the comparison with texts[97].
  EXPECT_FALSE(title->text().empty());
}

// Game time in a script runs faster than real time, but a live backend answers in real time: a script's wait
// must give a slow reply its due, or a scripted sign-up against a real server would never finish.
TEST_F(ScriptFixture, AWaitLetsASlowBackendReplyArriveInRealTime) {
  nettest::TestHttpServer server([](const nettest::SeenRequest& r) {
    nettest::CannedReply reply;
    if (r.target.ends_with("/functions/CreateUser2")) {
      // Sleeps by the wall clock: if the script's 2000 ms of game time ran out in less than 600
      // real ms, the checks at the end would find no session.
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      reply.body = R"({"result":{"sessionToken":"r:slow","objectId":"o1","username":"Kiku",)"
                   R"("Level2Unlocked":false,"Level3Unlocked":false,"Level4Unlocked":false,)"
                   R"("Level5Unlocked":false,"Level6Unlocked":false,"Level7Unlocked":false}})";
    } else {
      reply.body = R"({"error":"not here"})";
    }
    return reply;
  });
  // Set before the harness is built, so the app starts with the test server's address. Locals are
  // destroyed in reverse order, so the harness goes before the variable and the server.
  const qvtest::ScopedEnv backend("QUORVEL_BACKEND_URL", server.url("/"));
  harness::Harness h(opts());
  harness::ScriptRunner r(h, shots);
  auto res = r.run("wait 900\ntapname kirvoTextFieldInput\ntype Kiku\ntapname createUserSubmit\nwait 2000\n");
  ASSERT_TRUE(res.ok) << res.line << ": " << res.error;
  EXPECT_EQ(h.stored("sessionToken"), nlohmann::json("r:slow"));
  EXPECT_EQ(h.engine().scenes()->shownSceneName(), scenes::kMenuMain);
}
