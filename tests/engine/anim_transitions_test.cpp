// Tweens reach their targets on time, call onComplete once, and stop for cancelled or removed objects.
#include <gtest/gtest.h>

#include "engine/anim/Transitions.h"
#include "engine/display/Display.h"

using namespace engine;

namespace {

// Drives a Transitions by hand. at() moves the clock before it updates, so a tween created inside
// a callback reads the time of the frame being run. The clock lambda holds this, so a copy would
// go on reading the first object's time.
struct Clocked {
  double now = 0;
  Transitions tr{[this] { return now; }};
  void at(double ms) {
    now = ms;
    tr.update(ms);
  }
};

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndKnownMidpoints) {
  // Relies on the enum values running without gaps from linear to outBack; a curve placed outside
  // that range is not checked.
  for (int e = static_cast<int>(Easing::linear); e <= static_cast<int>(Easing::outBack); ++e) {
    EXPECT_NEAR(ease(static_cast<Easing>(e), 0), 0, 1e-12) << e;
    EXPECT_NEAR(ease(static_cast<Easing>(e), 1), 1, 1e-12) << e;
  }
  struct Row {
    Easing e;
    double t, v;
  };
  // The midpoints follow from the formulas: inOutQuad gives 2 * 0.25² = 0.125 at 0.25 and 1 - 2 *
  // 0.25² = 0.875 at 0.75, and outSine at 1/3 is sin(30°) = 0.5.
  for (const Row& r : {Row{Easing::linear, 0.3, 0.3}, Row{Easing::inQuad, 0.5, 0.25}, Row{Easing::outQuad, 0.5, 0.75},
                       Row{Easing::inOutQuad, 0.25, 0.125}, Row{Easing::inOutQuad, 0.75, 0.875},
                       Row{Easing::inCubic, 0.5, 0.125}, Row{Easing::outSine, 1.0 / 3, 0.5}}) {
    EXPECT_NEAR(ease(r.e, r.t), r.v, 1e-12) << static_cast<int>(r.e) << " at " << r.t;
  }
}

TEST(Transitions, PropertiesFollowTheCurveAndLandExactlyOnTime) {
  Clocked c;
  auto r = newRect(nullptr, 10, 20, 5, 5);
  int done = 0;
  // Sets the clock before the tween is made, so it runs from 1000 to 1300 and not from 0.
  c.at(1000);
  c.tr.to(r, {.time = 300, .alpha = 0.2, .xScale = 2, .x = 70.1, .rotation = -90, .easing = Easing::outQuad,
              .onComplete = [&] { ++done; }});
  c.at(1150);  // half the time, eased to 0.75 of the way
  EXPECT_NEAR(r->alpha, 1 - 0.8 * 0.75, 1e-12);
  EXPECT_NEAR(r->xScale, 1 + 0.75, 1e-12);
  EXPECT_NEAR(r->x, 10 + 60.1 * 0.75, 1e-12);
  EXPECT_NEAR(r->rotation, -67.5, 1e-12);
  EXPECT_EQ(r->y, 20) << "untouched properties stay";
  EXPECT_EQ(done, 0);
  c.at(1300);
  // Compared exactly: the end has to be the given target itself, as start plus distance could be
  // off by a rounding error.
  EXPECT_EQ(r->alpha, 0.2);
  EXPECT_EQ(r->x, 70.1);
  EXPECT_EQ(done, 1);
  c.at(1400);
  c.at(2000);
  EXPECT_EQ(done, 1) << "onComplete runs once";
  EXPECT_EQ(c.tr.count(), 0u);
}

TEST(Transitions, LateFrameJumpsToTheEndAndZeroTimeEndsAtOnce) {
  Clocked c;
  auto r = newRect(nullptr, 0, 0, 5, 5);
  int done = 0;
  c.tr.to(r, {.time = 100, .yScale = 3, .onComplete = [&] { ++done; }});
  c.at(5000);
  EXPECT_EQ(r->yScale, 3);
  c.tr.to(r, {.time = 0, .alpha = 0.5, .onComplete = [&] { ++done; }});
  // The clock has not moved since the tween was made. With a time of 0 there is no elapsed share
  // to work out, and this update must still end it.
  c.at(5000);
  EXPECT_EQ(r->alpha, 0.5);
  EXPECT_EQ(done, 2);
}

TEST(Transitions, DelayWaitsAndReadsStartValuesWhenItBegins) {
  Clocked c;
  auto r = newRect(nullptr, 0, 0, 5, 5);
  c.tr.to(r, {.time = 100, .delay = 200, .x = 100});
  c.at(150);
  EXPECT_EQ(r->x, 0);
  r->x = 50;  // moved by someone else before the tween starts
  // The tween runs from 200 to 300, so this is halfway from 50 to 100. A start value read at
  // creation would give 50 instead of 75.
  c.at(250);
  EXPECT_NEAR(r->x, 75, 1e-12);
  c.at(300);
  EXPECT_EQ(r->x, 100);
}

TEST(Transitions, FromShowsTheGivenValuesAtOnceAndReturns) {
  Clocked c;
  auto r = newRect(nullptr, 0, 0, 5, 5);
  r->alpha = 0.9;
  // The current alpha of 0.9 becomes the end value and the given 0 shows through the delay too.
  // The tween runs from 50 to 150, so it is at 0.45 at 100.
  c.tr.from(r, {.time = 100, .delay = 50, .alpha = 0});
  EXPECT_EQ(r->alpha, 0);
  c.at(100);
  EXPECT_NEAR(r->alpha, 0.45, 1e-12);
  c.at(150);
  EXPECT_EQ(r->alpha, 0.9);
}

TEST(Transitions, CancelledOrRemovedStopsWithoutOnComplete) {
  enum Stop { cancelId, cancelObject, removeObject, dropObject };
  for (Stop stop : {cancelId, cancelObject, removeObject, dropObject}) {
    Clocked c;
    auto parent = newGroup();
    auto r = newRect(parent.get(), 0, 0, 5, 5);
    auto other = newRect(parent.get(), 0, 0, 5, 5);
    int done = 0;
    const int id = c.tr.to(r, {.time = 100, .alpha = 0, .onComplete = [&] { ++done; }});
    c.tr.to(other, {.time = 100, .x = 10});
    c.at(50);
    // Lets the check below look at the object if it still exists without keeping it alive, which
    // would defeat the dropObject case.
    std::weak_ptr<Rect> weak = r;
    switch (stop) {
      case cancelId: EXPECT_TRUE(c.tr.cancel(id)); break;
      case cancelObject: EXPECT_EQ(c.tr.cancelAll(r.get()), 1); break;
      case removeObject: r->removeSelf(); break;
      case dropObject:
        r->removeSelf();
        r.reset();
        break;
    }
    // A tween still running would have brought alpha down to 0.2 by now; a stopped one leaves it
    // at the 0.5 reached at 50.
    c.at(80);
    if (auto alive = weak.lock()) {
      EXPECT_NEAR(alive->alpha, 0.5, 1e-12) << "no longer animated: " << stop;
    }
    c.at(200);
    EXPECT_EQ(done, 0) << stop;
    EXPECT_EQ(other->x, 10) << "other tweens go on: " << stop;
    EXPECT_EQ(c.tr.count(), 0u) << stop;
    // An id whose tween is gone is refused, whichever way it went.
    EXPECT_FALSE(c.tr.cancel(id)) << stop;
  }
}

TEST(Transitions, OnCompleteMayChainAndCancelSafely) {
  Clocked c;
  auto r = newRect(nullptr, 0, 0, 5, 5);
  std::vector<std::string> log;
  // Declared before the tweens because the second callback captures it by reference and reads the
  // id only when it runs.
  int sibling = 0;
  sibling = c.tr.to(r, {.time = 500, .y = 100, .onComplete = [&] { log.push_back("sibling"); }});
  // This callback runs inside update(), so it cancels one tween and adds another while the update
  // is still under way.
  c.tr.to(r, {.time = 100, .alpha = 0, .onComplete = [&] {
                log.push_back("fade out");
                c.tr.cancel(sibling);
                c.tr.to(r, {.time = 100, .alpha = 1, .onComplete = [&] { log.push_back("fade in"); }});
              }});
  c.at(100);
  EXPECT_EQ(r->alpha, 0);
  c.at(150);
  EXPECT_NEAR(r->alpha, 0.5, 1e-12) << "the chained tween started at the frame its parent ended";
  c.at(200);
  c.at(900);
  EXPECT_EQ(log, (std::vector<std::string>{"fade out", "fade in"}));
  // At 100 of its 500 ms the sibling had covered a fifth of the way to 100.
  EXPECT_NEAR(r->y, 20, 1e-9) << "the cancelled sibling stopped where it was";
}

TEST(Transitions, WithoutClockNewTweensStartAtTheLastUpdate) {
  Transitions tr;
  auto r = newRect(nullptr, 0, 0, 5, 5);
  tr.update(1000);
  tr.to(r, {.time = 100, .x = 10});
  // Started at 1000, the tween is halfway here. Counted from 0 it would have been over already,
  // with x at 10.
  tr.update(1050);
  EXPECT_NEAR(r->x, 5, 1e-12);
}

TEST(Transitions, SizeOfShapesAnimates) {
  Clocked c;
  auto r = newRect(nullptr, 0, 0, 10, 10);
  c.tr.to(r, {.time = 100, .width = 30, .height = 0});
  // Halfway, width has gone from 10 up to 20 on its way to 30, and height from 10 down to 5 on its
  // way to 0.
  c.at(50);
  EXPECT_NEAR(r->width(), 20, 1e-12);
  EXPECT_NEAR(r->height(), 5, 1e-12);
}

}  // namespace
