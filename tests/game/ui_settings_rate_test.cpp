// The settings, rating and achievements popups, and the game services and push behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "UI/kirvoAchievementsPopup.h"
#include "UI/kirvoSettingsPopup.h"
#include "UI/popupParams.h"
#include "engine/services/Analytics.h"
#include "engine/services/DesktopGameServices.h"
#include "engine/widget/Button.h"
#include "scripts/achievements.h"
#include "scripts/gameServicesController.h"
#include "scripts/localStorage.h"
#include "scripts/user.h"
#include "shared.h"
#include "ui_rig.h"

namespace {

namespace store = scripts::localStorage;
namespace gsc = scripts::gameServicesController;

// The game services state is reached through free functions, so it outlives a single rig. It is
// reset on both sides: the constructor body runs after the base has the engine up, and the
// destructor body runs before the base takes the harness down.
struct Rig : qvtest::UiRig {
  Rig() { gsc::reset(); }
  ~Rig() { gsc::reset(); }
  engine::DisplayObject* named(const char* name) { return eng().stage().findByName(name); }
  // The assertion sits in a void helper, so a missing name ends only this call. The test records a
  // failure and carries on with its next line.
  void tapNamed(const char* name) {
    ASSERT_TRUE(h.tapName(name)) << name;
    h.wait(50);
  }
  // An empty std::any goes along when a test gives no parameters. The wait runs the app for 200
  // ms, so callers can look for the popup's parts straight after.
  void open(const char* path, std::any params = {}) {
    engine::OverlayOptions o;
    o.params = std::move(params);
    scenes().showOverlay(path, std::move(o));
    h.wait(200);
  }
  // Looks up whichever overlay is shown now and gives null when that isn't the settings popup.
  // gameServicesLabel() uses the result unchecked, so it needs that popup open.
  UI::KirvoSettingsPopup* settings() { return dynamic_cast<UI::KirvoSettingsPopup*>(scenes().find(overlay())); }
  std::string gameServicesLabel() { return settings()->gameServicesButton()->label(); }
};

TEST(Settings, AbsentSwitchesAreStoredOnAndATapSilencesItsChannelsAtOnce) {
  Rig r;
  r.open("UI/kirvoSettingsPopup");
  // The test has written neither key, so these values were filled in by the app by the time the
  // popup is up. The popup then has to agree with them.
  EXPECT_EQ(r.h.stored(store::Keys.volumeMusic), nlohmann::json(true));
  EXPECT_EQ(r.h.stored(store::Keys.volumeSounds), nlohmann::json(true));
  // Each switch is a pair of named objects, and alpha tells which of the two is shown. Tests tap
  // the visible one of the pair.
  EXPECT_EQ(r.named("settingsMusicOn")->alpha, 1);
  EXPECT_EQ(r.named("settingsMusicOff")->alpha, 0);

  r.tapNamed("settingsMusicOn");
  EXPECT_EQ(r.h.stored(store::Keys.volumeMusic), nlohmann::json(false));
  // Channel 1 belongs to the music switch and channels 2 to 7 to the sounds switch. Channel 2
  // still at 1 shows that the first tap left the other switch's channels alone.
  EXPECT_EQ(r.audio->volume(1), 0);
  EXPECT_EQ(r.audio->volume(2), 1);
  r.tapNamed("settingsSoundsOn");
  for (int ch = 2; ch <= 7; ++ch) EXPECT_EQ(r.audio->volume(ch), 0) << ch;
  // The next opening shows what is stored; switching the music on restores full volume.
  r.scenes().hideOverlay();
  r.h.wait(200);
  r.open("UI/kirvoSettingsPopup");
  EXPECT_EQ(r.named("settingsMusicOff")->alpha, 1);
  r.tapNamed("settingsMusicOff");
  EXPECT_EQ(r.audio->volume(1), 1);
}

TEST(Settings, TheGameServicesButtonConnectsDisconnectsAndConnectsAgainInOneRun) {
  Rig r;
  const auto& texts = shared().texts;
  r.open("UI/kirvoSettingsPopup");
  // Label 119 goes with being disconnected and 118 with being connected. The test follows label,
  // controller state and stored auto-connect flag through each change.
  EXPECT_EQ(r.gameServicesLabel(), texts[119]);
  EXPECT_FALSE(gsc::isConnected());

  r.tapNamed("settingsGameServices");
  r.h.wait(1100);
  EXPECT_TRUE(gsc::isConnected());
  EXPECT_EQ(r.gameServicesLabel(), texts[118]);
  EXPECT_EQ(r.h.stored(store::Keys.gpgsAutoConnect), nlohmann::json(true));
  // The link to the account went out with the player's id and its proof.
  bool linked = false;
  // The search covers everything sent since the rig was built, and the last matching request
  // decides the flag. Only the presence of both fields is checked, not their values.
  for (const auto& req : r.net->requests()) {
    if (req.request.url.find("registerGCToUserAccount") != std::string::npos) {
      const auto body = nlohmann::json::parse(req.request.body);
      linked = body.contains("GCID") && body.contains("proof");
    }
  }
  EXPECT_TRUE(linked);

  r.tapNamed("settingsGameServices");
  r.h.wait(1100);
  EXPECT_FALSE(gsc::isConnected());
  EXPECT_EQ(r.gameServicesLabel(), texts[119]);
  EXPECT_EQ(r.h.stored(store::Keys.gpgsAutoConnect), nlohmann::json(false));
  // The service underneath has to be signed out as well, not just the controller's own flag. The
  // third tap then shows that a connection can start again from that state.
  EXPECT_FALSE(r.eng().gameServices().isSignedIn());

  r.tapNamed("settingsGameServices");
  r.h.wait(1100);
  EXPECT_TRUE(gsc::isConnected());
  EXPECT_EQ(r.gameServicesLabel(), texts[118]);
}

TEST(Settings, TheRelabellingStopsWithThePopupWhateverTakesItAway) {
  Rig r;
  r.open("UI/kirvoSettingsPopup");
  // Opening a second popup takes the settings popup away without its own close button being used.
  r.open("UI/kirvoPopup", UI::PopupParams{.title = "t", .message = "m", .buttonText = "ok"});
  // Had a relabel survived the popup, it would touch a removed button here.
  r.h.wait(3000);
  EXPECT_EQ(r.overlay(), "UI/kirvoPopup");
}

TEST(Rate, RateStoresAndOpensTheReviewPageLaterOnlyCloses) {
  // Each choice gets a fresh rig, so a stored flag or an opened page from the first pass can't
  // satisfy the second.
  for (bool rate : {true, false}) {
    SCOPED_TRACE(rate ? "rate" : "later");
    Rig r;
    auto& analytics = dynamic_cast<engine::RecordingAnalytics&>(r.eng().analytics());
    // Drops what was recorded during the start, so that the count below concerns this popup alone.
    analytics.records.clear();
    int called = 0;
    r.open("UI/kirvoRatePopup", UI::PopupParams{.title = "t", .message = "m", .callback = [&] { ++called; }});
    r.tapNamed(rate ? "rateButton" : "rateLaterButton");
    r.h.wait(200);
    EXPECT_EQ(r.overlay(), "");
    EXPECT_EQ(called, 1);
    int events = 0;
    for (const auto& rec : analytics.records) {
      // The default "" lets records without an id be passed over instead of throwing.
      if (rec.value("id", "") == "quorvel:pressedRATEIT") ++events;
    }
    EXPECT_EQ(events, rate ? 1 : 0);
    if (rate) {
      EXPECT_EQ(r.h.stored(store::Keys.appRated), nlohmann::json(true));
      ASSERT_EQ(r.eng().urlOpener().asked.size(), 1u);
      EXPECT_EQ(r.eng().urlOpener().asked[0], "https://quorvel.example/reviews");
    } else {
      // Choosing later leaves the key absent; it isn't stored as false.
      EXPECT_FALSE(r.h.stored(store::Keys.appRated).has_value());
      EXPECT_TRUE(r.eng().urlOpener().asked.empty());
    }
  }
}

TEST(Welcome, TheMessageIsQuotedAndTheButtonCloses) {
  Rig r;
  r.open("UI/kirvoWelcomePopup", UI::PopupParams{.title = "Hello", .message = "Run far."});
  auto* msg = dynamic_cast<engine::Text*>(r.named("welcomeMessage"));
  ASSERT_NE(msg, nullptr);
  // The message is passed in bare, so the quotation marks are added by the popup.
  EXPECT_EQ(msg->text(), "\"Run far.\"");
  EXPECT_EQ(msg->align(), engine::TextAlign::right);
  r.tapNamed("welcomeButton");
  r.h.wait(200);
  EXPECT_EQ(r.overlay(), "");
}

TEST(AchievementsPopup, ClaimingCreditsOnceShowsTheTickAndTheNewBalance) {
  Rig r;
  scripts::user::writeGold(50);
  // This leaves an achievement to claim. Claiming it credits 100, which takes the balance from 50
  // to 150.
  scripts::achievements::checkAfterLevelComplete(1, 1500, 0, 0);
  int closed = 0;
  r.open("UI/kirvoAchievementsPopup", UI::AchievementsPopupParams{.callback = [&] { ++closed; }});
  auto* button = r.named("achievementClaimButton");
  ASSERT_NE(button, nullptr);
  r.tapNamed("achievementClaimButton");
  EXPECT_EQ(scripts::user::readGold(), 150);
  auto* tick = r.named("qz_achievement_GreenTick");  // the first row's
  ASSERT_NE(tick, nullptr);
  EXPECT_TRUE(tick->isVisible);
  EXPECT_FALSE(button->isVisible);
  const auto* balance = dynamic_cast<engine::Text*>(r.named("kobanBalance"));
  EXPECT_EQ(balance->text(), "150");
  EXPECT_NE(r.audio->playing(4).find("Achievement_Notification"), std::string::npos);
  // The box again: nothing more is credited.
  r.h.tap(button->contentBounds().xMin - 200, (button->contentBounds().yMin + button->contentBounds().yMax) / 2);
  EXPECT_EQ(scripts::user::readGold(), 150);
  r.tapNamed("achievementsClose");
  EXPECT_EQ(closed, 1);
}

TEST(Push, AMessageDroppedInTheFolderIsStoredAndTakesThePlayerToTheMap) {
  Rig r;
  const auto folder = r.h.documents() / "notifications";
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  // The map is visited and left again first, so ending up there later has to come from the
  // message.
  r.scenes().gotoScene("scenes/2_menu_main/scene");
  r.h.wait(500);
  r.scenes().gotoScene("test/beneath");
  r.h.wait(500);
  // Each stream is a temporary that closes at its semicolon, so the files are complete before time
  // runs on. "Second" has to win although its file is written before a.json, so writing order
  // can't be what decides.
  std::ofstream(folder / "b.json") << R"({"title": "Second", "message": "Newest"})";
  std::ofstream(folder / "a.json") << R"({"title": "First", "message": "Older"})";
  std::ofstream(folder / "c.json") << "not json";
  r.h.wait(1100);
  EXPECT_FALSE(std::filesystem::exists(folder / "a.json"));
  EXPECT_FALSE(std::filesystem::exists(folder / "b.json"));
  // A file that doesn't parse ends up under the extension .bad, while the two good ones are gone.
  EXPECT_TRUE(std::filesystem::exists(folder / "c.bad"));
  // The map is where the player is now, and only the latest message is kept for it (or already shown).
  EXPECT_EQ(r.scenes().currentSceneName(), "scenes/2_menu_main/scene");
  const auto pending = r.h.stored(store::Keys.pendingNotification);
  const auto texts = r.h.visibleTexts();
  const bool shown = std::find(texts.begin(), texts.end(), "Newest") != texts.end();
  // The message may have been shown already or may still be stored, depending on how far the map
  // has come. Either passes, and the optional is tested before it is read.
  EXPECT_TRUE(shown || (pending && (*pending)["title"] == "Second" && (*pending)["message"] == "Newest"));
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Older"), texts.end());
}

}  // namespace
