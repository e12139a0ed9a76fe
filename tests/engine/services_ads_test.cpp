// The desktop advert overlay (blocking, countdown, close, rewarded completion) and the scripted networks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Text.h"
#include "engine/services/DesktopAds.h"
#include "engine/services/ScriptedAds.h"
#include "services_rig.h"

using namespace engine;

namespace {

// Puts the desktop advert provider and the scripted one through caching, showing, closing and
// refusal, with time moved on by rig.seconds and rig.frame. The fixture starts only "alpha".
// Provider events collect in `events` through the listener set in SetUp, while a show call can
// also carry its own callback. An advert must be cached and given its 500 ms before it can be
// shown, and answers come on a later frame, so tests run a frame before reading them. The rig is
// declared before `ads`, so it is built first and destroyed last.
struct AdsTest : ::testing::Test {
  qvtest::TempDir docs{"ads"};
  qvtest::ServicesRig rig{docs.path()};
  DesktopAds ads{{"alpha", "beta"}, {.loadMs = 500, .interstitialSeconds = 3, .videoSeconds = 4}};
  std::vector<AdEvent> events;

  void SetUp() override {
    ads.setListener([this](const AdEvent& e) { events.push_back(e); });
    ads.start("alpha", {"app-id", "app-signature"});
  }
  // Waits 0.6 s because loading is set to 0.5 s. A failed ASSERT here returns from this helper
  // only; the calling test carries on. A successful load also leaves a "loaded" entry in `events`.
  void load(AdKind kind, const std::string& place) {
    ads.cache("alpha", kind, place);
    rig.seconds(0.6);
    ASSERT_TRUE(ads.isLoaded("alpha", kind, place));
  }
  // False both for an object that is missing and for one that exists but is hidden. It reads the
  // object's own flag, not its parents'.
  bool visible(const char* name) {
    auto* o = rig.find(name);
    return o && o->isVisible;
  }
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(toString(e.phase));
    return out;
  }
};

}  // namespace

TEST_F(AdsTest, CachingTakesItsTimeAndNeedsAStartedKnownNetwork) {
  ads.cache("alpha", AdKind::interstitial, "Level Complete");
  EXPECT_FALSE(ads.isLoaded("alpha", AdKind::interstitial, "Level Complete"));
  // 0.4 s falls short of the 0.5 s load time; the 0.2 s below brings the total to 0.6 s and past
  // it.
  rig.seconds(0.4);
  EXPECT_FALSE(ads.isLoaded("alpha", AdKind::interstitial, "Level Complete"));
  rig.seconds(0.2);
  EXPECT_TRUE(ads.isLoaded("alpha", AdKind::interstitial, "Level Complete"));
  EXPECT_FALSE(ads.isLoaded("alpha", AdKind::rewardedVideo, "Level Complete")) << "kind and place both count";
  EXPECT_FALSE(ads.isLoaded("alpha", AdKind::interstitial, "Death"));

  ads.cache("beta", AdKind::interstitial, "Death");   // never started
  ads.cache("gamma", AdKind::interstitial, "Death");  // not a network here
  rig.seconds(1);
  EXPECT_FALSE(ads.isLoaded("beta", AdKind::interstitial, "Death"));
  // One loaded and two failed: neither starting a network nor asking isLoaded adds an event.
  // ASSERT, because the lines below index into the list.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].phase, AdPhase::loaded);
  EXPECT_EQ(events[0].place, "Level Complete");
  EXPECT_EQ(events[1].phase, AdPhase::failed);
  EXPECT_EQ(events[1].network, "beta");
  EXPECT_EQ(events[2].phase, AdPhase::failed);
  EXPECT_EQ(events[2].network, "gamma");

  // The signature given to start() must not turn up in the arguments of a recorded call.
  for (const auto& c : ads.calls) EXPECT_EQ(c.args.dump().find("app-signature"), std::string::npos);
  EXPECT_EQ(ads.sessions("alpha"), 1);
}

TEST_F(AdsTest, InterstitialBlocksTouchesAndClosesOnlyAfterItsCountdown) {
  auto floor = rig.floor();
  load(AdKind::interstitial, "Level Complete");
  std::vector<AdPhase> seen;
  ads.showInterstitial("alpha", "Level Complete", [&](AdPhase p) { seen.push_back(p); });
  ASSERT_NE(ads.overlay(), nullptr);
  EXPECT_EQ(ads.overlay()->parent(), &rig.engine.nativeLayer());
  EXPECT_TRUE(ads.isShowing());
  EXPECT_FALSE(ads.isLoaded("alpha", AdKind::interstitial, "Level Complete")) << "showing uses the advert up";
  EXPECT_TRUE(seen.empty());
  // The overlay is up as soon as the show call returns, but the callback waits for a frame; hence
  // the empty `seen` above and the `shown` below.
  rig.frame();
  EXPECT_EQ(seen, std::vector<AdPhase>{AdPhase::shown});

  // The cast gives null if the object is missing or is not a Text. The pointer is used again after
  // a second has passed, so the countdown has to change its text in place rather than be rebuilt.
  auto* countdown = dynamic_cast<Text*>(rig.find("advertCountdown"));
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->text(), "Close in 3 s");
  EXPECT_FALSE(visible("advertClose"));
  rig.seconds(1);
  EXPECT_EQ(countdown->text(), "Close in 2 s");

  // Where the close button will be, and anywhere else: nothing gets through and nothing closes.
  const auto at = rig.find("advertCloseBox")->contentBounds();
  // advertCloseBox can be found and measured while advertClose is still hidden, which lets the tap
  // land exactly on the future button.
  rig.tapAt((at.xMin + at.xMax) / 2, (at.yMin + at.yMax) / 2);
  rig.tapAt(200, 600);
  // 1 + 1.5 = 2.5 s of the 3 s countdown, so the advert must still refuse to close.
  rig.seconds(1.5);
  EXPECT_TRUE(ads.isShowing());
  EXPECT_FALSE(visible("advertClose"));
  EXPECT_EQ(floor->touches, 0);
  EXPECT_EQ(floor->taps, 0);

  rig.seconds(0.6);  // 3.1 s since shown
  EXPECT_TRUE(visible("advertClose"));
  EXPECT_FALSE(visible("advertCountdown"));
  // The end of the countdown changes the buttons but reports no phase; `closed` comes only once
  // the player closes the advert.
  EXPECT_EQ(seen.size(), 1u);
  ASSERT_TRUE(rig.tap("advertClose"));
  EXPECT_FALSE(ads.isShowing());
  EXPECT_EQ(rig.find("advert"), nullptr);
  rig.frame();
  EXPECT_EQ(seen, (std::vector<AdPhase>{AdPhase::shown, AdPhase::closed}));
  EXPECT_EQ(phases(), (std::vector<std::string>{"loaded", "shown", "closed"}));

  // The same point as the blocked tap above. That it counts now shows the overlay was what held
  // the earlier one back.
  rig.tapAt(200, 600);
  EXPECT_EQ(floor->taps, 1) << "touches reach the game again";
}

// One way of ending a 4 s rewarded video. `completed` is the expected answer, and it depends on
// the time watched, not on how the advert was closed.
struct VideoCase {
  const char* what;
  double watchSeconds;     // before the player acts
  const char* act;         // "skip", "close", "dismiss", or "leave" (nobody touches it)
  bool completed;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// VideoCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.what; }

// AdsTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RewardedVideo : public AdsTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(RewardedVideo, CompletesOnlyWhenWatchedToTheEnd) {
  const VideoCase& c = GetParam();
  load(AdKind::rewardedVideo, "Revive");
  std::vector<bool> results;
  ads.showRewardedVideo("alpha", "Revive", [&](bool done) { results.push_back(done); });
  EXPECT_TRUE(visible("advertSkip"));
  EXPECT_FALSE(visible("advertClose"));
  rig.seconds(c.watchSeconds);
  const std::string act = c.act;
  // Closes the advert from code, without a button, so it works both before and after the end of
  // the video.
  if (act == "dismiss") {
    ads.dismiss();
  } else if (act != "leave") {
    // Also checks which button is up: skip until the end of the video, close after it.
    ASSERT_TRUE(visible(act == "skip" ? "advertSkip" : "advertClose")) << c.what;
    ASSERT_TRUE(rig.tap(act == "skip" ? "advertSkip" : "advertClose"));
  }
  // "leave" is exempt because there the advert closes by itself while rig.seconds runs, so its
  // answer may already have been delivered.
  if (act != "leave") {
    EXPECT_TRUE(results.empty()) << "answered inside the call";
  }
  rig.frame(2);
  EXPECT_EQ(results, std::vector<bool>{c.completed}) << c.what;
  EXPECT_FALSE(ads.isShowing());
  EXPECT_EQ(rig.find("advert"), nullptr);
  ASSERT_FALSE(events.empty());
  // `closed` has to be the last event, so a reward is announced before it.
  EXPECT_EQ(events.back().phase, AdPhase::closed);
  EXPECT_EQ(events.back().completed, c.completed);
  bool rewarded = false;
  for (const auto& e : events) rewarded = rewarded || e.phase == AdPhase::reward;
  EXPECT_EQ(rewarded, c.completed) << c.what;
  // Carries the early endings past the 4 s mark (0.1 + 5 = 5.1 s), where a video timer left
  // running would give a second answer.
  rig.seconds(5);
  EXPECT_EQ(results.size(), 1u) << "one answer";
}

// 3.9 s and 4.1 s sit on either side of the 4 s video, and "dismiss" appears on both sides with
// opposite results. A change to videoSeconds in the fixture means new times here.
INSTANTIATE_TEST_SUITE_P(Desktop, RewardedVideo,
                         ::testing::Values(VideoCase{"skipped at once", 0.1, "skip", false},
                                           VideoCase{"skipped a moment before the end", 3.9, "skip", false},
                                           VideoCase{"dismissed early", 2, "dismiss", false},
                                           VideoCase{"closed after the end", 4.1, "close", true},
                                           VideoCase{"dismissed after the end", 6, "dismiss", true},
                                           // 4 s of video, then the close button for 10 s.
                                           VideoCase{"left open until it closes itself", 14.1, "leave", true}));

TEST_F(AdsTest, ShowingWithoutAnAdvertOrOverAnotherFailsOnALaterFrame) {
  std::vector<AdPhase> first, second;
  std::vector<bool> video;
  // Nothing has been cached yet, and "beta" was never started either. Both calls must return
  // without an overlay and report failure through their callbacks.
  ads.showInterstitial("alpha", "Level Complete", [&](AdPhase p) { first.push_back(p); });
  ads.showRewardedVideo("beta", "Revive", [&](bool done) { video.push_back(done); });
  EXPECT_EQ(ads.overlay(), nullptr);
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(video.empty());
  rig.frame();
  EXPECT_EQ(first, std::vector<AdPhase>{AdPhase::failed});
  EXPECT_EQ(video, std::vector<bool>{false});

  // Both adverts are loaded before either is shown, so the refusal of "Other" can only come from
  // the overlay already up.
  load(AdKind::interstitial, "Level Complete");
  load(AdKind::interstitial, "Other");
  ads.showInterstitial("alpha", "Level Complete", {});
  ads.showInterstitial("alpha", "Other", [&](AdPhase p) { second.push_back(p); });
  rig.frame();
  EXPECT_EQ(second, std::vector<AdPhase>{AdPhase::failed});
  EXPECT_TRUE(ads.isLoaded("alpha", AdKind::interstitial, "Other")) << "a refused show keeps its advert";
}

TEST_F(AdsTest, ProviderGoneMidAdvertTakesItsOverlayAndCallbacks) {
  load(AdKind::rewardedVideo, "Revive");
  std::vector<bool> results;
  {
    // Even with a load time of 0 the advert is checked only after frames have run. The inner block
    // destroys this provider while its advert is still on screen.
    DesktopAds brief{{"alpha"}, {.loadMs = 0}};
    brief.start("alpha", {});
    brief.cache("alpha", AdKind::rewardedVideo, "Revive");
    rig.frame(2);
    ASSERT_TRUE(brief.isLoaded("alpha", AdKind::rewardedVideo, "Revive"));
    brief.showRewardedVideo("alpha", "Revive", [&](bool done) { results.push_back(done); });
    // Proves the overlay was there, so that finding none after the block means it was removed.
    ASSERT_NE(rig.find("advert"), nullptr);
  }
  EXPECT_EQ(rig.find("advert"), nullptr);
  // Gives anything the provider left behind time to fire. `results` staying empty means the
  // callback was dropped, not answered with false.
  rig.seconds(20);
  EXPECT_TRUE(results.empty());
}

TEST(ScriptedAdsTest, RecordsCallsAndPlaysOutScriptedOutcomes) {
  qvtest::TempDir docs{"ads"};
  qvtest::ServicesRig rig{docs.path()};
  ScriptedAds ads({"A", "C"});
  std::vector<AdEvent> events;
  ads.setListener([&](const AdEvent& e) { events.push_back(e); });
  ads.start("A", {"id", "secret-signature"});
  // Makes the advert available directly: this adds no event and no entry in `calls`, unlike
  // cache() below.
  ads.setLoaded("C", AdKind::rewardedVideo, "incentivized", true);
  ads.videoOutcomes = {false};
  std::vector<bool> video;
  ads.showRewardedVideo("C", "incentivized", [&](bool d) { video.push_back(d); });  // scripted: not watched
  ads.showRewardedVideo("C", "incentivized", [&](bool d) { video.push_back(d); });  // used up: fails
  ads.cache("A", AdKind::rewardedVideo, "Revive");
  ads.showRewardedVideo("A", "Revive", [&](bool d) { video.push_back(d); });        // queue empty: watched
  std::vector<AdPhase> inter;
  ads.showInterstitial("A", "Level Complete", [&](AdPhase p) { inter.push_back(p); });
  EXPECT_TRUE(video.empty());
  rig.frame();
  // The first false is a video not watched through, the second a show with no advert left. The
  // callback can't tell them apart; the event list below does, with "C:closed" against "C:failed".
  EXPECT_EQ(video, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(inter, std::vector<AdPhase>{AdPhase::failed});

  std::vector<std::string> names;
  for (const auto& c : ads.calls) {
    names.push_back(c.name);
    EXPECT_EQ(c.args.dump().find("secret-signature"), std::string::npos);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"start", "showRewardedVideo", "showRewardedVideo", "cache",
                                             "showRewardedVideo", "showInterstitial"}));
  // Index 0 is start, so this is the first showRewardedVideo.
  EXPECT_EQ(ads.calls[1].args["place"], "incentivized");

  std::vector<std::string> seen;
  for (const auto& e : events) seen.push_back(e.network + ":" + toString(e.phase));
  // Events keep the order of the calls, and a watched video gives shown, reward, closed. The last
  // entry is the interstitial, for which nothing was loaded.
  EXPECT_EQ(seen, (std::vector<std::string>{"C:shown", "C:closed", "C:failed", "A:loaded", "A:shown", "A:reward",
                                            "A:closed", "A:failed"}));
}
