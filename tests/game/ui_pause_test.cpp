// The pause popup: the stored switches, one way out per opening, the order of restart and continue, the map
// with the run's results, and the chart opened modal over the paused run.
#include <gtest/gtest.h>

#include "UI/kirvoPausePopup.h"
#include "UI/popupParams.h"
#include "gameParameters.h"
#include "scenes/registry.h"
#include "scripts/localStorage.h"
#include "ui_rig.h"

namespace {

namespace store = scripts::localStorage;

// Takes the chart's place and keeps a copy of the params it was opened with. The copy is static
// because the scene manager creates the scene, so the test has no instance to ask; it also
// outlasts the scene and is not reset between tests.
struct ChartStandIn final : engine::Scene {
  static inline std::optional<UI::HighScorePopupParams> seen;
  void create(engine::SceneEvent& e) override {
    if (const auto* p = e.paramsAs<UI::HighScorePopupParams>()) seen = *p;
  }
};

struct PauseRig : qvtest::UiRig {
  std::vector<std::string> calls;
  // Each callback appends its name to calls, so a test can compare both the count and the order.
  // The destroy entry takes the score from the params it is handed, which shows that the popup
  // passes the run's results on.
  UI::PausePopupParams params() {
    UI::PausePopupParams p;
    p.onSubmitCallback = [this] { calls.push_back("submit"); };
    p.callBackDestroy = [this](const UI::PausePopupParams& q) { calls.push_back("destroy " + std::to_string(q.score)); };
    p.callBackRestartLevel = [this](const UI::PausePopupParams&) { calls.push_back("restart"); };
    p.score = 4321;
    p.coins = 17;
    p.level = 3;
    p.rangedWeapon = "shuriken";
    p.suit = "suitZaradGi";
    return p;
  }
  void open() {
    engine::OverlayOptions o;
    o.effect = engine::SceneEffect::fade;
    o.isModal = true;
    o.params = params();
    scenes().showOverlay(scenes::kPausePopup, std::move(o));
    h.wait(300);
  }
  double alphaOf(const char* name) { return eng().stage().findByName(name)->alpha; }
};

// With both keys deleted, opening the popup must store true for each. The ON and OFF pictures
// share a place and swap alpha, so a tap goes to whichever one is showing.
TEST(PausePopup, SwitchesShowAndStoreTheSharedSettings) {
  PauseRig rig;
  store::delete_(store::Keys.volumeMusic);
  store::delete_(store::Keys.volumeSounds);
  rig.open();
  EXPECT_EQ(rig.h.stored("volumeMusic"), nlohmann::json(true));
  EXPECT_EQ(rig.h.stored("volumeSounds"), nlohmann::json(true));
  EXPECT_EQ(rig.alphaOf("qz_Music_ON"), 1);
  EXPECT_EQ(rig.alphaOf("qz_Music_OFF"), 0);
  ASSERT_TRUE(rig.h.tapName("qz_Music_ON"));
  EXPECT_EQ(rig.h.stored("volumeMusic"), nlohmann::json(false));
  EXPECT_EQ(rig.alphaOf("qz_Music_ON"), 0);
  // The music switch sets channel 1 and leaves the sound channels alone; channel 7 below belongs
  // to the sounds switch.
  EXPECT_EQ(rig.audio->channel(1).volume, 0);
  EXPECT_EQ(rig.audio->channel(2).volume, 1) << "the sounds keep theirs";
  ASSERT_TRUE(rig.h.tapName("qz_Music_OFF"));
  EXPECT_EQ(rig.h.stored("volumeMusic"), nlohmann::json(true));
  EXPECT_EQ(rig.audio->channel(1).volume, 1);
  ASSERT_TRUE(rig.h.tapName("qz_Sounds_ON"));
  EXPECT_EQ(rig.h.stored("volumeSounds"), nlohmann::json(false));
  EXPECT_EQ(rig.audio->channel(7).volume, 0);
  EXPECT_TRUE(rig.calls.empty());
}

// Restart must run before submit, so that the level is reset before the run goes on.
TEST(PausePopup, EachWayOutRunsOnceAndInItsOrder) {
  struct Case {
    const char* tap;
    std::vector<std::string> calls;
  } cases[] = {
      {"pauseContinue", {"submit"}},
      {"pauseClose", {"submit"}},
      {"pauseRestart", {"restart", "submit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tap);
    PauseRig rig;
    rig.open();
    ASSERT_TRUE(rig.h.tapName(c.tap));
    rig.h.tapName(c.tap);  // a second tap during the fade
    // Another way out tried during the same fade must not add a call either.
    rig.h.tapName("pauseContinue");
    rig.h.wait(300);
    EXPECT_EQ(rig.calls, c.calls);
    EXPECT_EQ(rig.overlay(), "");
  }
}

TEST(PausePopup, TheMapIconLeavesWithTheRunsResults) {
  PauseRig rig;
  rig.open();
  ASSERT_TRUE(rig.h.tapName("pauseMap"));
  rig.h.tapName("pauseMap");
  rig.h.wait(600);
  // No "submit" here: leaving for the map ends the run and must not resume it.
  EXPECT_EQ(rig.calls, std::vector<std::string>{"destroy 4321"});
  EXPECT_EQ(rig.scenes().currentSceneName(), scenes::kMenuMain);
}

TEST(PausePopup, TheChartTakesItsPlaceModallyAndResumesTheRunWhenClosed) {
  PauseRig rig;
  // Registered before the tap, so that the popup opens this scene under the chart's name.
  rig.scenes().registerScene(scenes::kHighScorePopup, [] { return std::make_unique<ChartStandIn>(); });
  rig.open();
  ASSERT_TRUE(rig.h.tapName("pauseHighScores"));
  rig.h.wait(200);
  EXPECT_EQ(rig.overlay(), scenes::kHighScorePopup);
  ASSERT_TRUE(ChartStandIn::seen);
  EXPECT_EQ(ChartStandIn::seen->level, 3);
  // No touch reaches the paused run beneath the chart.
  rig.h.tap(40, 700);
  EXPECT_EQ(rig.beneath().touches + rig.beneath().taps, 0);
  // Does what closing the chart would do. The callback is the pause popup's own submit, and the
  // single entry shows that opening the chart had not already run it.
  ChartStandIn::seen->onSubmitCallback();
  EXPECT_EQ(rig.calls, std::vector<std::string>{"submit"});
}

}  // namespace
