// The splash: what it shows, what it stores once, and where it sends the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "scenes/registry.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/net/ScriptedTransport.h"
#include "globals.h"
#include "harness/Harness.h"
#include "scripts/audioController.h"
#include "scripts/localStorage.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace {

namespace fs = std::filesystem;
namespace store = scripts::localStorage;

// One start of the app on a documents directory that outlives it, with a network that never answers.
struct Start {
  harness::Harness h;
  engine::net::ScriptedTransport* net;

  explicit Start(const fs::path& docs, int width = 1024, int height = 768) : h(options(docs, width, height)) {
    auto t = std::make_unique<engine::net::ScriptedTransport>();
    net = t.get();
    h.engine().http().setTransport(std::move(t));
  }
  static harness::HarnessOptions options(const fs::path& docs, int w, int hgt) {
    harness::HarnessOptions o;
    o.resources = QV_TEST_RES_DIR;
    o.documents = docs;
    o.width = w;
    o.height = hgt;
    return o;
  }
  std::string shown() { return h.engine().scenes()->shownSceneName(); }
};

struct SplashTest : ::testing::Test {
  fs::path docs = harness::makeTempDir();
  void TearDown() override { fs::remove_all(docs); }
  // Values stored before the app starts, as an earlier run would have left them.
  void preset(const std::vector<std::pair<std::string_view, nlohmann::json>>& values) {
    harness::Harness before(Start::options(docs, 1024, 768));
    for (const auto& [k, v] : values) store::write(k, v);
  }
};

TEST_F(SplashTest, ShowsThePictureTheLogoAndTheLoadingTextInTheVisibleBand) {
  for (const auto& size : {std::pair{1024, 768}, std::pair{1280, 720}}) {
    Start s(docs, size.first, size.second);
    s.h.frame();
    ASSERT_EQ(s.shown(), scenes::kSplash);
    auto* picture = dynamic_cast<engine::Image*>(s.h.find("SplashKirvo"));
    auto* logo = dynamic_cast<engine::Image*>(s.h.find("tessmar_LOGO"));
    auto* text = dynamic_cast<engine::Text*>(s.h.find("loadingText"));
    ASSERT_TRUE(picture && logo && text);
    EXPECT_DOUBLE_EQ(picture->width(), 1024);
    EXPECT_DOUBLE_EQ(picture->height(), 768);
    EXPECT_NEAR(picture->contentBounds().yMin, G_displayTop, 1e-9);
    EXPECT_DOUBLE_EQ(logo->width(), 626);
    EXPECT_DOUBLE_EQ(logo->height(), 200);
    EXPECT_GE(logo->contentBounds().yMin, G_displayTop);
    EXPECT_LT(logo->y, (G_displayTop + G_displayBottom) / 2);  // the upper part of the band
    EXPECT_EQ(text->text(), shared().texts[162] + "...");
    EXPECT_LE(text->contentBounds().yMax, G_displayBottom);
    EXPECT_GT(text->y, (G_displayTop + G_displayBottom) / 2);
    EXPECT_TRUE(shared().spriteSheetController->loaded().at("SplashRGB888"));
  }
}

TEST_F(SplashTest, AFreshInstallationMakesItsIdOnceAndGoesToAccountCreationWithoutTheNetwork) {
  std::string first;
  {
    Start s(docs);
    s.h.wait(800);
    EXPECT_EQ(s.shown(), scenes::kCreateUser);
    EXPECT_TRUE(s.net->requests().empty());
    auto id = s.h.stored(store::Keys.installID);
    ASSERT_TRUE(id && id->is_string());
    first = id->get<std::string>();
    ASSERT_EQ(first.size(), 16u);
    for (char c : first) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << first;
    EXPECT_FALSE(s.h.stored(store::Keys.token));
    // Once account creation is shown, the splash and its pictures are gone.
    EXPECT_FALSE(s.h.engine().scenes()->hasScene(scenes::kSplash));
    EXPECT_FALSE(shared().spriteSheetController->loaded().at("SplashRGB888"));
    EXPECT_FALSE(shared().spriteSheetController->loaded().at("SplashRGBA8888"));
  }
  Start again(docs);
  again.h.wait(800);
  EXPECT_EQ(again.h.stored(store::Keys.installID), nlohmann::json(first));  // never replaced
}

TEST_F(SplashTest, AStoredSessionGoesToTheMapAtOnceThoughTheBackendIsDown) {
  // The welcome was seen on an earlier start: the map's own first-visit popup is not what this looks for.
  preset({{store::Keys.token, "r:session"},
          {store::Keys.user, "Hanzo"},
          {store::Keys.gold, 120},
          {store::Keys.welcomeshown, true}});
  Start s(docs);
  s.h.wait(800);
  EXPECT_EQ(s.shown(), scenes::kMenuMain);
  EXPECT_EQ(s.h.engine().scenes()->overlayName(), "");
  // The pass and both downloads went out, none of them waited for.
  std::vector<std::string> sent;
  for (const auto& r : s.net->requests()) sent.push_back(r.request.url.substr(r.request.url.rfind('/') + 1));
  for (const char* call : {"downloadMyItems", "downloadHighScores3", "downloadAchievements"}) {
    EXPECT_NE(std::find(sent.begin(), sent.end(), call), sent.end()) << call;
  }
  s.h.wait(3000);  // whatever the background work meets, the player sees no popup
  EXPECT_EQ(s.h.engine().scenes()->overlayName(), "");
  EXPECT_EQ(s.shown(), scenes::kMenuMain);
  EXPECT_TRUE(s.h.stored(store::Keys.installID).has_value());
}

TEST_F(SplashTest, TheFirstTutorialSeenSparesTheJumpTutorial) {
  struct Case {
    bool token, instructions1Shown;
    bool jumpStored;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "token " << c.token << ", instructions1Shown " << c.instructions1Shown);
    fs::remove_all(docs);
    fs::create_directories(docs);
    std::vector<std::pair<std::string_view, nlohmann::json>> values;
    if (c.token) values.emplace_back(store::Keys.token, "r:x");
    if (c.instructions1Shown) values.emplace_back(store::Keys.instructions1Shown, true);
    preset(values);
    Start s(docs);
    s.h.wait(100);
    const auto jump = s.h.stored(store::Keys.jumpTutorialShown);
    EXPECT_EQ(jump.has_value(), c.jumpStored);
    if (jump) {
      EXPECT_EQ(*jump, nlohmann::json(true));
    }
  }
}

TEST_F(SplashTest, StartsTheAudioAndMigratesTheStoredLevelLocks) {
  preset({{"level1Locked", false}, {"level2Locked", true}, {"level7Locked", true}});
  Start s(docs);
  s.h.wait(400);
  EXPECT_EQ(s.h.stored("level1Locked"), nlohmann::json(2));  // the backend's flags became the device's states
  EXPECT_EQ(s.h.stored("level2Locked"), nlohmann::json(0));
  const auto& sounds = shared().audioController->sounds;
  EXPECT_TRUE(sounds.at("GameButtons"));  // every stage has run
}

}  // namespace
