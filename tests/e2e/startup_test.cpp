/*
 * Starts the game inside a harness and checks what is in place right after construction and after
 * the first frames: the scene, the globals, the shared services, analytics and stored data.
 * Constructing the harness already performs the start, so window size, documents directory and
 * launch notification have to be in the options beforehand. Calls to frame() and wait() then carry
 * the game on, from the splash to the scene it routes to. The globals and shared() are reached
 * without the harness, so tests read them while theirs is alive. One test instead runs the game as
 * a separate process and looks at its exit status, output and files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scenes/registry.h"
#include "engine/display/Text.h"
#include "globals.h"
#include "harness/Harness.h"
#include "scripts/localStorage.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

// Leaves the documents directory unset. A test that needs its path asks the harness for it, or
// sets one of its own before constructing the harness.
harness::HarnessOptions opts(int w = 1024, int h = 768) {
  harness::HarnessOptions o;
  o.resources = QV_TEST_RES_DIR;
  o.width = w;
  o.height = h;
  return o;
}

}  // namespace

TEST(Startup, EntersTheSplashWithTheLoadingTextAndTheGlobalsSet) {
  harness::Harness h(opts());
  EXPECT_EQ(h.engine().scenes()->currentSceneName(), scenes::kSplash);
  h.frame();
  EXPECT_EQ(G_font, "DroidSerif");
  EXPECT_EQ(G_fontKirvo, "Tessmar");
  EXPECT_EQ(G_isDebug, 0);
  // The cast gives null both for a missing object and for one that is not a Text, so the assertion
  // below covers both.
  auto* label = dynamic_cast<engine::Text*>(h.find("loadingText"));
  ASSERT_NE(label, nullptr);
  EXPECT_GT(label->text().size(), 3u);
  EXPECT_EQ(label->text().substr(label->text().size() - 3), "...");
  EXPECT_GT(label->width(), 20);  // the font really rendered it
  EXPECT_TRUE(h.engine().multitouch);
  EXPECT_TRUE(h.engine().statusBarHidden);
}

TEST(Startup, TheSharedObjectHoldsItsServicesAndMainIsLoadedInBothFormats) {
  harness::Harness h(opts());
  EXPECT_DOUBLE_EQ(shared().state.main.musicVolume, 0.6);
  EXPECT_DOUBLE_EQ(shared().state.main.soundVolume, 0.6);
  ASSERT_TRUE(shared().audioController);
  ASSERT_TRUE(shared().spriteSheetController);
  const auto& sheets = *shared().spriteSheetController;
  // The keys are the sheet name followed by the pixel format. at() throws for an absent key, which
  // fails the test just as a false value does.
  EXPECT_TRUE(sheets.loaded().at("MainRGB888"));
  EXPECT_TRUE(sheets.loaded().at("MainRGBA8888"));
  for (const char* page : {"sheetinfo_Main_RGB888_0", "sheetinfo_Main_RGBA8888_0", "sheetinfo_Main_RGBA8888_1"}) {
    EXPECT_TRUE(sheets.sheets().count(page)) << page;
  }
  EXPECT_EQ(sheets.loaded().size(), 2u);  // nothing else is loaded at start
  auto logo = shared().spriteSheetController->getImageFromSpriteSheet("Main", "RGBA8888", "tessmar_LOGO", 200, 61);
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->width(), 200);
  EXPECT_FALSE(shared().texts.empty());
}

// The content is 1024 by 768 and fills the window's width, so the visible height is 1024 * h / w,
// centred on the content. For 1280x720 that is 576, leaving (768 - 576) / 2 = 96 above and ending
// at 672. For 1280x1024 it would be 819.2, with a top of -25.6, so the band is held to 0 and 768.
TEST(Startup, VisibleBandFollowsTheWindowAndStaysInsideTheContent) {
  struct Case {
    int w, h;
    double top, bottom;
  };
  const Case cases[] = {
      {1024, 768, 0, 768},           // 4:3
      {1280, 720, 96, 672},          // 16:9
      {1080, 720, 42.6667, 725.333}, // 3:2
      {1280, 1024, 0, 768},          // squarer than 4:3: the formula would leave the content
  };
  for (const auto& c : cases) {
    harness::Harness h(opts(c.w, c.h));
    EXPECT_NEAR(G_displayTop, c.top, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(G_displayBottom, c.bottom, 0.01) << c.w << "x" << c.h;
    h.frame();
    auto* label = h.find("loadingText");
    ASSERT_NE(label, nullptr);
    auto b = label->contentBounds();
    // Text outside the band would be cut off by the window, so the label has to move with it.
    EXPECT_GE(b.yMin, c.top) << c.w << "x" << c.h;
    EXPECT_LE(b.yMax, c.bottom) << c.w << "x" << c.h;
  }
}

TEST(Startup, AnalyticsStartsWithTheBuildNameAndTheNonAndroidKeys) {
  harness::Harness h(opts());
  auto* rec = dynamic_cast<engine::RecordingAnalytics*>(&h.engine().analytics());
  ASSERT_NE(rec, nullptr);
  ASSERT_TRUE(rec->started);
  // Read before any frame runs, while the start is still the newest record.
  const auto& start = rec->records.back();
  EXPECT_EQ(start["build"], "1.9.1");
  EXPECT_EQ(start["gameKey"], h.engine().settings().text("analyticsGameKeyIos", "?"));
  EXPECT_EQ(rec->settings.averageFpsEverySeconds, 30);
  EXPECT_EQ(rec->settings.criticalFpsBelow, 20);
  // The secret key is never written down.
  std::ifstream log(h.documents() / "analytics.jsonl");
  // Takes the whole log as one string; the empty braces become the end-of-stream iterator.
  std::string all((std::istreambuf_iterator<char>(log)), {});
  EXPECT_EQ(all.find(h.engine().settings().text("analyticsSecretKeyIos", "?")), std::string::npos);
}

TEST(Startup, ALaunchNotificationIsStoredBeforeTheSplashRoutes) {
  auto o = opts();
  o.launch.notification = engine::Notification{"remote", {{"title", "T"}, {"message", "M"}}, ""};
  harness::Harness h(o);
  // Read before the first frame, which shows that the start itself stores the notification and not
  // the splash.
  auto pending = h.stored(scripts::localStorage::Keys.pendingNotification);
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ((*pending)["title"], "T");
  EXPECT_EQ((*pending)["message"], "M");
  h.wait(100);
  // The splash has routed on by now (no account here), the message still stored for the map.
  EXPECT_EQ(h.engine().scenes()->currentSceneName(), scenes::kCreateUser);
  EXPECT_TRUE(h.stored(scripts::localStorage::Keys.pendingNotification).has_value());
  EXPECT_EQ(h.engine().push().cancelled, 1);
}

TEST(Startup, GameServicesStartWithTheApplicationStartEvent) {
  struct Case {
    const char* platform;
    bool autoConnect;
    bool started;
  };
  // Off Android the start is the sign-in, so it waits for a player who signed in before.
  for (const Case& c : {Case{"Android", false, true}, Case{"Linux", false, false}, Case{"Linux", true, true}}) {
    SCOPED_TRACE(std::string(c.platform) + (c.autoConnect ? " auto" : ""));
    harness::Harness h(opts());
    // Platform and stored flag can still be set after construction because the start event comes
    // with the first frame. The check before frame() holds that order in place.
    h.engine().device().platformName = c.platform;
    if (c.autoConnect) scripts::localStorage::write(scripts::localStorage::Keys.gpgsAutoConnect, true);
    EXPECT_FALSE(h.engine().gameServices().initialised);
    h.frame();
    EXPECT_EQ(h.engine().gameServices().initialised, c.started);
  }
}

TEST(Startup, AGarbageStoreDoesNotStopTheApp) {
  fs::path docs = harness::makeTempDir();
  {
    // The inner block closes the stream, so the junk is on disk before the harness opens the
    // store.
    std::ofstream junk(docs / "localStorage.db", std::ios::binary);
    junk << "this is not a database";
  }
  harness::HarnessOptions o = opts();
  o.documents = docs;
  {
    // Lives in a block of its own so that it is destroyed before its documents directory is
    // removed.
    harness::Harness h(o);
    h.frame();
    ASSERT_NE(h.find("loadingText"), nullptr);
    h.wait(1000);
    // No account in a fresh store: it goes on to account creation.
    EXPECT_EQ(h.engine().scenes()->shownSceneName(), scenes::kCreateUser);
    EXPECT_TRUE(h.shot(docs / "shot.png"));
  }
  fs::remove_all(docs);
}

TEST(Startup, ScreenshotShowsTheRenderedScene) {
  harness::Harness h(opts());
  h.frame();
  fs::path png = h.documents() / "splash.png";
  ASSERT_TRUE(h.shot(png));
  auto px = h.engine().renderer()->readPixels();
  // Four bytes for each pixel. It is an assertion because the lookups below index the buffer
  // without a bounds check.
  ASSERT_EQ(px.size(), 1024u * 768u * 4u);
  // The background is the dark splash colour; the loading text puts light pixels near the bottom.
  auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 1024 + x) * 4]; };
  EXPECT_LT(at(10, 10)[0], 40);
  int light = 0;
  // Counts pixels whose first byte is above 150, each comparison adding 0 or 1. The area is 424 by
  // 90, or 38160 pixels, so more than 50 is a low bar that thin glyphs still pass.
  for (int y = 650; y < 740; ++y)
    for (int x = 300; x < 724; ++x) light += at(x, y)[0] > 150;
  EXPECT_GT(light, 50);
}

TEST(Startup, TheReleaseBinaryPrintsNothing) {
  fs::path docs = harness::makeTempDir();
  // The "shots" directory itself does not exist yet, so the game has to create it. The cleanup
  // removes its parent, the directory made here.
  fs::path shots = harness::makeTempDir() / "shots";
  // Without a chosen audio driver too: a headless run must not open (or complain about) the sound card.
  auto r = qvtest::runGame({"--headless", "--documents", docs.string(), "--shots", shots.string()},
                           {{"QUORVEL_RES_DIR", QV_TEST_RES_DIR}, {"SDL_AUDIODRIVER", std::nullopt}});
  EXPECT_EQ(r.status, 0);
  // Joining both streams makes one comparison cover them, and a failure shows whatever was
  // printed.
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_TRUE(fs::exists(shots / "final.png"));
  EXPECT_TRUE(fs::exists(shots / "tree.json"));
  fs::remove_all(docs);
  fs::remove_all(shots.parent_path());
}
