// The loading spinner: its fades, its wheel, and the touches it keeps from the screens.
#include <gtest/gtest.h>

#include "UI/kirvoLoadingSpinner.h"
#include "ui_rig.h"

namespace {

namespace spinner = UI::kirvoLoadingSpinner;

struct SpinnerRig : qvtest::UiRig {
  engine::Rect& layer() { return *static_cast<engine::Rect*>(spinner::group().findByName("spinnerLayer")); }
  engine::Sprite& wheel() { return *static_cast<engine::Sprite*>(spinner::group().findByName("spinner")); }
  // Whether a tap in the middle of the screen reaches it.
  bool tapReaches() {
    const int before = beneath().taps;
    h.tap(200, 600);
    return beneath().taps > before;
  }
};

TEST(LoadingSpinner, LivesAboveTheScreensWithAHiddenWheelAndAClearLayer) {
  SpinnerRig r;
  auto& g = spinner::group();
  EXPECT_EQ(g.parent(), &r.eng().topLayer());
  EXPECT_EQ(&spinner::group(), &g);  // built once
  EXPECT_DOUBLE_EQ(r.layer().alpha, 0);
  EXPECT_FLOAT_EQ(r.layer().fill.r, 0.6f);
  EXPECT_DOUBLE_EQ(r.layer().width(), 1024);
  EXPECT_DOUBLE_EQ(r.layer().height(), 768);
  EXPECT_FALSE(r.wheel().isVisible);
  EXPECT_DOUBLE_EQ(r.wheel().x, 512);
  EXPECT_DOUBLE_EQ(r.wheel().y, 384);
  EXPECT_DOUBLE_EQ(r.wheel().width(), 64);
  EXPECT_TRUE(r.tapReaches());
}

TEST(LoadingSpinner, ShowFadesInAndTurnsTheWheelBlockingEveryTapUntilHideHasFaded) {
  SpinnerRig r;
  spinner::show();
  EXPECT_FALSE(r.tapReaches());  // at once, though the layer is still all but clear
  r.h.wait(spinner::kFadeInMs);
  EXPECT_NEAR(r.layer().alpha, spinner::kShownAlpha, 1e-9);
  EXPECT_TRUE(r.wheel().isVisible);
  EXPECT_TRUE(r.wheel().isPlaying());
  EXPECT_EQ(r.wheel().sequence(), "normalRun");
  // Twelve frames in 800 ms: the frame moves on about every 67 ms.
  const int f0 = r.wheel().frame();
  r.h.wait(400);
  EXPECT_EQ((r.wheel().frame() - f0 + 12) % 12, 6);
  EXPECT_FALSE(r.tapReaches());
  EXPECT_EQ(r.beneath().touches, 0);

  spinner::hide();
  EXPECT_FALSE(r.wheel().isVisible);
  EXPECT_FALSE(r.wheel().isPlaying());
  r.h.wait(spinner::kFadeOutMs / 2);
  EXPECT_GT(r.layer().alpha, 0);
  EXPECT_FALSE(r.tapReaches());  // still fading out
  r.h.wait(spinner::kFadeOutMs);
  EXPECT_DOUBLE_EQ(r.layer().alpha, 0);
  EXPECT_TRUE(r.tapReaches());
}

TEST(LoadingSpinner, HideWithoutShowLeavesTouchesPassing) {
  SpinnerRig r;
  spinner::hide();
  EXPECT_TRUE(r.tapReaches());
  r.h.wait(500);
  EXPECT_DOUBLE_EQ(r.layer().alpha, 0);
  EXPECT_TRUE(r.tapReaches());
}

TEST(LoadingSpinner, ShowingAgainDuringTheFadeOutKeepsBlocking) {
  SpinnerRig r;
  spinner::show();
  r.h.wait(600);
  spinner::hide();
  r.h.wait(100);
  spinner::show();
  r.h.wait(400);  // the hide's fade would have ended by now
  EXPECT_FALSE(r.tapReaches());
  r.h.wait(200);
  EXPECT_NEAR(r.layer().alpha, spinner::kShownAlpha, 1e-9);
}

}  // namespace
