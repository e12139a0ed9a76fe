#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FrameListeners.h"
#include "engine/core/Timers.h"

using engine::Ticks;
using engine::Timers;

namespace {

// Runs `frames` frames of 100 ticks each, as the engine does at 30 fps.
void runFrames(Timers& t, Ticks& now, int frames) {
  for (int i = 0; i < frames; ++i) {
    now += engine::kTicksPerFrame;
    t.service(now);
  }
}

}  // namespace

TEST(Timers, FireOnTheFirstFrameAtOrAfterTheirDueTimeInDueOrder) {
  Timers t;
  Ticks now = 0;
  std::vector<std::string> log;
  t.performWithDelay(50, [&] { log.push_back("b50"); });
  t.performWithDelay(15, [&] { log.push_back("a15"); });
  t.performWithDelay(15, [&] { log.push_back("a15-second"); });  // tie: creation order
  t.performWithDelay(34, [&] { log.push_back("c34"); });
  runFrames(t, now, 1);  // 33.3 ms
  EXPECT_EQ(log, (std::vector<std::string>{"a15", "a15-second"}));
  runFrames(t, now, 1);  // 66.7 ms: 34 and 50 are both due; 34 first
  EXPECT_EQ(log, (std::vector<std::string>{"a15", "a15-second", "c34", "b50"}));
  EXPECT_EQ(t.pending(), 0u);
}

TEST(Timers, AStepRescheduledAfter15MsRunsOncePerFrame) {
  Timers t;
  Ticks now = 0;
  int steps = 0;
  std::function<void()> step = [&] {
    ++steps;
    t.performWithDelay(15, step);
  };
  t.performWithDelay(15, step);
  runFrames(t, now, 30);
  EXPECT_EQ(steps, 30);
}

TEST(Timers, IterationsCancelPauseAndOwners) {
  Timers t;
  Ticks now = 0;
  int thrice = 0, forever = 0, owned = 0;
  std::vector<int> counts;
  t.performWithDelay(
      10, [&](const engine::TimerEvent& e) { ++thrice; counts.push_back(e.count); }, 3);
  auto f = t.performWithDelay(10, [&] { ++forever; }, 0);
  t.performWithDelay(10, [&] { ++owned; }, -1, /*owner=*/7);
  runFrames(t, now, 5);
  EXPECT_EQ(thrice, 3);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(forever, 5);
  EXPECT_EQ(owned, 5);
  t.cancelOwner(7);
  EXPECT_TRUE(t.pause(f));
  runFrames(t, now, 3);
  EXPECT_EQ(owned, 5);
  EXPECT_EQ(forever, 5);
  EXPECT_TRUE(t.resume(f));
  runFrames(t, now, 1);
  EXPECT_EQ(forever, 6);
  EXPECT_TRUE(t.cancel(f));
  EXPECT_FALSE(t.cancel(f));
  runFrames(t, now, 2);
  EXPECT_EQ(forever, 6);
}

TEST(Timers, ACallbackMayCancelALaterTimerOfTheSameFrame) {
  Timers t;
  Ticks now = 0;
  bool laterRan = false;
  engine::TimerId later = 0;
  t.performWithDelay(5, [&] { t.cancel(later); });
  later = t.performWithDelay(10, [&] { laterRan = true; });
  runFrames(t, now, 2);
  EXPECT_FALSE(laterRan);
}

TEST(FrameListeners, RemovalDuringDispatchAndOwners) {
  engine::FrameListeners fl;
  int a = 0, b = 0, c = 0;
  engine::FrameListenerId ida = 0;
  ida = fl.add([&](const engine::FrameEvent&) {
    ++a;
    fl.remove(ida);  // removes itself while being called
  });
  fl.add([&](const engine::FrameEvent&) { ++b; }, 3);
  fl.add([&](const engine::FrameEvent&) {
    ++c;
    fl.add([&](const engine::FrameEvent&) { ++c; });  // starts next frame
  });
  fl.dispatch({});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
  fl.removeOwner(3);
  fl.dispatch({});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 3);  // the original and the one it added on the first frame
}
