// The advert service over scripted networks: interstitials in turn, rewarded videos from network A or C with
// their outcomes, a replaced callback, a network that never answers, and the session restart on resume.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/ScriptedAds.h"
#include "scripts/chartboost_interstitials.h"
#include "ui_rig.h"

namespace {

namespace ads = scripts::chartboost_interstitials;
using engine::AdKind;

// Swaps the engine's adverts and analytics for recording ones and collects the log lines, so a
// test can read back what was shown, reported and logged.
struct AdvertsRig : qvtest::UiRig {
  engine::ScriptedAds* net = nullptr;
  engine::RecordingAnalytics* analytics = nullptr;
  std::vector<std::string> lines;

  AdvertsRig() {
    auto a = std::make_unique<engine::ScriptedAds>(std::vector<std::string>{ads::kNetworkA, ads::kNetworkB, ads::kNetworkC});
    // The pointer is taken before the move; from then on the engine owns the object, and net is
    // valid only while the engine keeps it. The same goes for analytics.
    net = a.get();
    eng().setAdverts(std::move(a));
    auto r = std::make_unique<engine::RecordingAnalytics>();
    analytics = r.get();
    eng().setAnalytics(std::move(r));
    engine::log::setSink([this](const std::string& l) { lines.push_back(l); });
  }
  // The sink captured this, so it has to go before lines is destroyed, or a later log line would
  // write into a dead vector.
  ~AdvertsRig() { engine::log::setSink(nullptr); }

  void ready(const char* network, AdKind kind, const char* place) { net->setLoaded(network, kind, place, true); }
  void interstitials(bool a, bool b) {
    if (a) ready(ads::kNetworkA, AdKind::interstitial, ads::kPlaceLevelComplete);
    if (b) {
      ready(ads::kNetworkB, AdKind::interstitial, ads::kPlaceDeath);
      ads::cacheAd();  // network B tells the service that it has one
    }
  }
  // Puts interstitials and rewarded videos in one list, in the order they were shown.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const auto& c : net->calls) {
      if (c.name == "showInterstitial" || c.name == "showRewardedVideo") out.push_back(c.args["network"]);
    }
    return out;
  }
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& r : analytics->records) {
      // The default for a missing type lets records without one be skipped instead of throwing.
      if (r.value("type", "") == "design") out.push_back(r["id"]);
    }
    return out;
  }
};

// The turn runs 1, 2, 1 over the first three calls, which gives A, B, A and leaves it at 2.
TEST(Adverts, InterstitialsComeFromEachNetworkInTurn) {
  AdvertsRig rig;
  rig.interstitials(true, true);
  ads::showAd();
  rig.interstitials(true, true);
  ads::showAd();
  rig.interstitials(true, false);
  ads::showAd();
  EXPECT_EQ(rig.shown(), (std::vector<std::string>{ads::kNetworkA, ads::kNetworkB, ads::kNetworkA}));
  EXPECT_EQ(rig.events(), (std::vector<std::string>{"ShowAdCalled:Chartboost", "ShowAdCalled:AdRally",
                                                    "ShowAdCalled:Chartboost"}));
  // Turn 2 with only network A ready: A, and the turn goes back to 1.
  ASSERT_EQ(ads::turn(), 2);
  rig.interstitials(true, false);
  ads::showAd();
  EXPECT_EQ(rig.shown().back(), ads::kNetworkA);
  EXPECT_EQ(ads::turn(), 1);
  // Nothing ready: nothing shown, no event, the turn flips all the same.
  const auto before = rig.events().size();
  ads::showAd();
  EXPECT_EQ(rig.shown().size(), 4u);
  EXPECT_EQ(rig.events().size(), before);
  // The call showed nothing, yet the turn went from 1 to 2, so one network without adverts can't
  // hold the turn.
  EXPECT_EQ(ads::turn(), 2);
}

TEST(Adverts, CachingAsksEveryNetworkOnlyForWhatItLacks) {
  AdvertsRig rig;
  // Requests are recorded but load nothing, so each place still lacks its advert when it is
  // checked.
  rig.net->cacheLoads = false;
  ads::cacheAd();
  ads::cacheVideo();
  auto cached = [&] {
    std::vector<std::string> out;
    for (const auto& c : rig.net->calls) {
      if (c.name == "cache") out.push_back(c.args["network"].get<std::string>() + "/" + c.args["place"].get<std::string>());
    }
    return out;
  };
  EXPECT_EQ(cached(), (std::vector<std::string>{"networkA/Level Complete", "networkB/Death", "networkA/Revive",
                                                "networkC/incentivized"}));
  EXPECT_FALSE(ads::isVideoCached());
  // Drops the four earlier requests, so the last check sees only what the second cacheVideo() asks
  // for.
  rig.net->calls.clear();
  rig.ready(ads::kNetworkC, AdKind::rewardedVideo, ads::kPlaceIncentivized);
  // One network with a video is enough; A still has none.
  EXPECT_TRUE(ads::isVideoCached());
  ads::cacheVideo();
  EXPECT_EQ(cached(), std::vector<std::string>{"networkA/Revive"});
}

TEST(Adverts, RewardedVideosReportWhetherTheyWereWatched) {
  struct Case {
    const char* what;
    bool a, c;                       // which network has a video
    std::optional<bool> outcome;     // what the network reports; empty: nothing ever
    std::vector<bool> answers;       // what the callback hears, in order
    const char* network;             // which showed it ("" none)
    const char* event;
  } cases[] = {
      {"network A, watched", true, true, true, {true}, ads::kNetworkA, "ShowVideoCalled:Chartboost"},
      {"network A, closed early", true, false, false, {false}, ads::kNetworkA, "ShowVideoCalled:Chartboost"},
      {"network C when A has none", false, true, true, {true}, ads::kNetworkC, "ShowVideoCalled:Vungle"},
      {"a network that never answers", true, false, std::nullopt, {false}, ads::kNetworkA, "ShowVideoCalled:Chartboost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new rig for each case, so that calls, events and log lines start empty.
    AdvertsRig rig;
    if (c.a) rig.ready(ads::kNetworkA, AdKind::rewardedVideo, ads::kPlaceRevive);
    if (c.c) rig.ready(ads::kNetworkC, AdKind::rewardedVideo, ads::kPlaceIncentivized);
    // One scripted outcome for the one video shown; an empty one means that the network stays
    // silent.
    rig.net->videoOutcomes = {c.outcome};
    std::vector<bool> heard;
    ads::showVideo([&](bool watched) { heard.push_back(watched); });
    EXPECT_TRUE(heard.empty()) << "a shown video answers later";
    // Stops one second short of the timeout: a real outcome has been heard by now, a silent
    // network has not been given up yet.
    rig.h.wait(ads::kVideoTimeoutMs - 1000);
    EXPECT_EQ(heard.size(), c.outcome ? 1u : 0u);
    // Now one second past the timeout. The silent network yields a single false, and a video that
    // had already answered must not be answered again.
    rig.h.wait(2000);
    EXPECT_EQ(heard, c.answers);
    EXPECT_EQ(rig.shown(), std::vector<std::string>{c.network});
    EXPECT_EQ(rig.events(), std::vector<std::string>{c.event});
    const bool said = std::any_of(rig.lines.begin(), rig.lines.end(),
                                  [](const std::string& l) { return l.find("never reported back") != std::string::npos; });
    // The log line belongs to the timeout alone; a video closed early also answers false but must
    // not be logged as silent.
    EXPECT_EQ(said, !c.outcome);
  }
}

TEST(Adverts, NoVideoAnswersAtOnceAndASecondVideoReplacesTheFirstCallback) {
  AdvertsRig rig;
  std::vector<int> heard;
  ads::showVideo([&](bool watched) { heard.push_back(watched ? 1 : 0); });
  EXPECT_EQ(heard, std::vector<int>{0}) << "no video: false before showVideo returns";
  EXPECT_TRUE(rig.shown().empty());

  heard.clear();
  rig.ready(ads::kNetworkA, AdKind::rewardedVideo, ads::kPlaceRevive);
  rig.ready(ads::kNetworkC, AdKind::rewardedVideo, ads::kPlaceIncentivized);
  // The first video never reports, the second is watched to the end.
  rig.net->videoOutcomes = {std::nullopt, true};
  // Would add a 1 if it were ever called, which the last check rules out.
  ads::showVideo([&](bool) { heard.push_back(1); });
  ads::showVideo([&](bool watched) { heard.push_back(watched ? 2 : -2); });
  // Waits past the timeout, because a timer left over from the first video could still call one of
  // the callbacks by then.
  rig.h.wait(ads::kVideoTimeoutMs + 1000);
  EXPECT_EQ(heard, std::vector<int>{2});
}

TEST(Adverts, ComingBackToTheAppRestartsNetworkA) {
  AdvertsRig rig;
  ads::cacheAd();
  // Counts afresh at each call, so the same lambda serves before and after the resume.
  auto startsOfA = [&] {
    return std::count_if(rig.net->calls.begin(), rig.net->calls.end(), [](const engine::ServiceCall& c) {
      return c.name == "start" && c.args["network"] == ads::kNetworkA;
    });
  };
  const auto before = startsOfA();
  EXPECT_EQ(before, 1);
  rig.eng().systemEvents().dispatch("applicationResume");
  // Exactly one more start: a resume must neither skip network A nor start it twice.
  EXPECT_EQ(startsOfA(), before + 1);
}

}  // namespace
