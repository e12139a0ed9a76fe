/*
 * Requests scene switches with gotoScene, advances the rig frame by frame and compares the logged
 * lifecycle events with an exact expected order. A request starts no switch until a frame runs, so
 * a frame call stands between a request and the check of its events. The hooks given to rig.add
 * run inside that lifecycle and let a test capture params or ask for and remove scenes in the
 * middle of a switch. takeLog also empties the log, so an expectation covers just the events since
 * the last take or clear.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scene_rig.h"

using namespace scenetest;

namespace {

// An event without PopupParams yields a null pointer here, and the placeholder keeps that case
// visible in a comparison instead of crashing.
std::string titleOf(const engine::SceneEvent& e) {
  const auto* p = e.paramsAs<PopupParams>();
  return p ? p->title : "(none)";
}

}  // namespace

TEST(SceneGoto, RunsTheContractInOrderWithEveryEffectAndHandsOverTheParams) {
  for (engine::SceneEffect effect :
       {engine::SceneEffect::none, engine::SceneEffect::fade, engine::SceneEffect::crossFade}) {
    SCOPED_TRACE(static_cast<int>(effect));
    Rig rig;
    std::vector<std::string> showParams;
    rig.add("A");
    // The show hook runs for both "will" and "did", so one showing adds two titles; that is why
    // "to B" is expected twice below.
    rig.add("B", Hooks{.show = [&](engine::Scene&, engine::SceneEvent& e) { showParams.push_back(titleOf(e)); }});

    rig.scenes.gotoScene("A");
    rig.runFrames(20);
    EXPECT_EQ(rig.takeLog(), (Log{"A:create", "A:show will", "A:show did"}));

    rig.scenes.gotoScene("B", {effect, 600.0, PopupParams{"to B"}});
    // Twenty frames of 100/3 ms are about 667 ms, enough for the 600 ms effects to end.
    rig.runFrames(20);
    EXPECT_EQ(rig.takeLog(), (Log{"A:hide will", "B:create [to B]", "B:show will", "A:hide did", "B:show did"}));
    EXPECT_EQ(showParams, (std::vector<std::string>{"to B", "to B"}));

    // The left scene stays in memory, hidden, ready to be shown again.
    engine::Scene* a = rig.scenes.find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->view().isVisible);
    // A fade takes the old scene down to alpha 0, so the switch has to put it back to 1 after
    // hiding the view, or the scene would be transparent when shown again.
    EXPECT_EQ(a->view().alpha, 1);
    EXPECT_TRUE(rig.scenes.find("B")->view().isVisible);
    EXPECT_EQ(rig.scenes.find("B")->view().alpha, 1);
    EXPECT_EQ(rig.scenes.getSceneName("current"), "B");
    EXPECT_EQ(rig.scenes.getSceneName("previous"), "A");

    // Back to B later: no second create, and the show handlers get the new params.
    rig.scenes.gotoScene("A");
    rig.runFrames(20);
    rig.scenes.gotoScene("B", {effect, 600.0, PopupParams{"again"}});
    rig.runFrames(20);
    // The log was not taken between the two switches, so this one list covers the way to A and the
    // way back to B.
    EXPECT_EQ(rig.takeLog(), (Log{"B:hide will", "A:show will", "B:hide did", "A:show did", "A:hide will",
                                  "B:show will", "A:hide did", "B:show did"}));
    EXPECT_EQ(showParams.back(), "again");
  }
}

TEST(SceneGoto, EffectsShapeTheAlphasAndTheirTiming) {
  struct Checkpoint {
    int frames;  // after the frame in which the switch began
    // An empty value means that alpha is not checked at this point.
    std::optional<double> oldAlpha, newAlpha;
    bool done;
  };
  struct Case {
    engine::SceneEffect effect;
    std::optional<double> timeMs;
    bool fromAScene;
    std::vector<Checkpoint> checks;
  };
  // 590 ms keeps every end off a frame boundary (frames are 100/3 ms): each half, 295 ms, ends on the
  // 9th frame after its start.
  const double h = 295;
  // In the first fade, frame 3 is 100 ms in, so A is at 1 - 100/295, about 0.66. A's half ends on
  // frame 9 and B's starts there, so frame 12 puts B at 100/295, about 0.34, and frame 18 finishes
  // it. The cross-fade moves both over the whole 590 ms: on frame 9, 300/590 gives B about 0.51
  // and A about 0.49.
  const std::vector<Case> cases = {
      {engine::SceneEffect::fade, 590, true, {{0, 1, 0, false}, {3, 1 - 100 / h, 0, false}, {9, 0, 0, false},
                           {12, 0, 100 / h, false}, {17, 0, (800.0 / 3) / h, false}, {18, 1, 1, true}}},
      {engine::SceneEffect::crossFade, 590, true, {{0, 1, 0, false}, {9, 1 - 300 / (2 * h), 300 / (2 * h), false},
                                {17, {}, {}, false}, {18, 1, 1, true}}},
      {engine::SceneEffect::none, 590, true, {{0, 1, 1, true}}},
      // The first scene has nothing to fade out: it fades in over the second half alone.
      {engine::SceneEffect::fade, 590, false, {{0, {}, 0, false}, {3, {}, 100 / h, false}, {8, {}, {}, false}, {9, {}, 1, true}}},
      // The default 500 ms: out until 266.7 ms (the first frame at or after 250), then 250 ms in.
      {engine::SceneEffect::fade, std::nullopt, true, {{7, {}, 0, false}, {8, 0, 0, false}, {15, {}, {}, false}, {16, 1, 1, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.effect)) + (c.timeMs ? " " + std::to_string(*c.timeMs) : " default") +
                 (c.fromAScene ? " from A" : " first scene"));
    Rig rig;
    rig.add("A");
    rig.add("B");
    if (c.fromAScene) rig.enter("A");
    rig.scenes.gotoScene("B", {c.effect, c.timeMs, {}});
    // This frame begins the switch and is checkpoint 0; the effect's time counts from here.
    rig.frame();
    int at = 0;
    for (const Checkpoint& k : c.checks) {
      SCOPED_TRACE("frame +" + std::to_string(k.frames));
      // Checkpoints hold totals, so only the difference from the last one is run; they must be
      // listed in rising order.
      rig.runFrames(k.frames - at);
      at = k.frames;
      const auto& log = rig.log;
      // "B:show did" is the last event of the switch, so finding it at the end of the log marks
      // completion. Input must be blocked up to exactly that moment.
      const bool done = !log.empty() && log.back() == "B:show did";
      EXPECT_EQ(done, k.done);
      EXPECT_EQ(rig.scenes.inputBlocked(), !k.done);
      // Without a scene to leave, A is never created and there is no view to read, so such cases
      // must leave oldAlpha empty.
      if (k.oldAlpha) {
        EXPECT_NEAR(rig.scenes.find("A")->view().alpha, *k.oldAlpha, 1e-9);
      }
      if (c.fromAScene) {
        // The old view stays visible until the whole switch ends, even through the second half of
        // a fade, when its alpha is already 0.
        EXPECT_EQ(rig.scenes.find("A")->view().isVisible, !k.done);
      }
      if (k.newAlpha) {
        EXPECT_NEAR(rig.scenes.find("B")->view().alpha, *k.newAlpha, 1e-9);
      }
    }
  }
}

TEST(SceneGoto, HappensOnTheNextFrameAndCountsAsCurrentFromTheRequest) {
  Rig rig;
  rig.add("A", Hooks{.show = [&](engine::Scene&, engine::SceneEvent& e) {
                // The hook also runs for "will"; without this test B would be requested twice.
                if (e.did()) rig.scenes.gotoScene("B");
              }});
  rig.add("B");

  // True means the request was accepted, not that it has run: "current" already names A, while the
  // scene does not exist and shownSceneName is still empty.
  EXPECT_TRUE(rig.scenes.gotoScene("A"));
  rig.log.push_back("start-up ends");
  EXPECT_FALSE(rig.scenes.hasScene("A"));
  EXPECT_EQ(rig.scenes.getSceneName("current"), "A");
  EXPECT_EQ(rig.scenes.shownSceneName(), "");

  rig.frame();
  // B was asked for by A's show "did", inside this frame's pass: it waits for the next frame.
  EXPECT_EQ(rig.takeLog(), (Log{"start-up ends", "A:create", "A:show will", "A:show did"}));
  EXPECT_EQ(rig.scenes.getSceneName("current"), "B");
  EXPECT_EQ(rig.scenes.shownSceneName(), "A");

  rig.frame();
  EXPECT_EQ(rig.takeLog(), (Log{"A:hide will", "B:create", "B:show will", "A:hide did", "B:show did"}));

  // Unknown paths are refused at once and change nothing.
  EXPECT_FALSE(rig.scenes.gotoScene("scenes/none"));
  EXPECT_EQ(rig.scenes.getSceneName("current"), "B");
  // A go-to to the scene on screen does nothing.
  rig.scenes.gotoScene("B", {engine::SceneEffect::fade, 600.0, {}});
  // Thirty frames are 1000 ms, so even a 600 ms fade started by mistake would have left its events
  // in the log.
  rig.runFrames(30);
  EXPECT_TRUE(rig.takeLog().empty());
}

TEST(SceneGoto, AGotoDuringATransitionIsQueuedAndInputWaitsForTheTransition) {
  Rig rig;
  rig.add("A", Hooks{.create = [&](engine::Scene&, engine::SceneEvent& e) {
                scenetest::addButton(e.view, 100, 100, 50, 50, rig.hits["a"]);
              }});
  rig.add("B");
  rig.add("C");
  rig.enter("A");

  rig.scenes.gotoScene("B", {engine::SceneEffect::fade, 600.0, {}});
  rig.frame();
  EXPECT_TRUE(rig.scenes.isSwitching());
  rig.tap(100, 100);  // A's view is still on screen, fading out
  EXPECT_EQ(rig.hits["a"].touches, 0);
  EXPECT_EQ(rig.hits["a"].taps, 0);

  rig.scenes.gotoScene("C", {engine::SceneEffect::fade, 600.0, {}});
  rig.scenes.gotoScene("A");
  // The running switch to B is not counted. The two waiting requests then run in the order they
  // were made, each after the previous switch has ended.
  EXPECT_EQ(rig.scenes.pendingGotos(), 2u);
  rig.runFrames(60);
  // A was kept in memory, so the third switch shows it without a second create.
  EXPECT_EQ(rig.takeLog(), (Log{"A:hide will", "B:create", "B:show will", "A:hide did", "B:show did",  //
                                "B:hide will", "C:create", "C:show will", "B:hide did", "C:show did",  //
                                "C:hide will", "A:show will", "C:hide did", "A:show did"}));
  EXPECT_FALSE(rig.scenes.inputBlocked());
  rig.tap(100, 100);
  EXPECT_EQ(rig.hits["a"].taps, 1);
}

TEST(SceneGoto, RemovedScenesRunDestroyAndComeBackFreshlyBuilt) {
  Rig rig;
  rig.add("A");
  rig.add("B", Hooks{.show = [&](engine::Scene&, engine::SceneEvent& e) {
                // By the time of B's show "did", A has had its hide "did" and counts as hidden, so
                // it can be removed from within the handler. B is on screen and stays.
                if (e.did()) rig.scenes.removeHidden();
              }});
  rig.add("C");
  rig.enter("A", PopupParams{"first"});
  // Holding the view keeps it alive after its scene is gone, so its removed state can still be
  // read.
  std::shared_ptr<engine::Group> aView = rig.scenes.find("A")->viewPtr();

  rig.scenes.gotoScene("B", {engine::SceneEffect::fade, 600.0, {}});
  rig.frame();
  // Neither side of a running switch can be removed.
  EXPECT_FALSE(rig.scenes.removeScene("A"));
  EXPECT_FALSE(rig.scenes.removeScene("B"));
  rig.runFrames(20);
  EXPECT_EQ(rig.takeLog(), (Log{"A:hide will", "B:create", "B:show will", "A:hide did", "B:show did", "A:destroy"}));
  EXPECT_FALSE(rig.scenes.hasScene("A"));
  EXPECT_TRUE(aView->isRemoved());
  EXPECT_EQ(aView->parent(), nullptr);

  EXPECT_FALSE(rig.scenes.removeScene("B"));  // on screen
  EXPECT_FALSE(rig.scenes.removeScene("A"));  // gone already
  EXPECT_FALSE(rig.scenes.removeScene("scenes/none"));
  EXPECT_TRUE(rig.log.empty());

  rig.scenes.gotoScene("A", {engine::SceneEffect::none, {}, PopupParams{"second"}});
  rig.frame();
  EXPECT_EQ(rig.takeLog(), (Log{"B:hide will", "A:create [second]", "A:show will", "B:hide did", "A:show did"}));
  // Outside a switch a removal is immediate: the destroy event is in the log without another
  // frame.
  EXPECT_TRUE(rig.scenes.removeScene("B"));
  EXPECT_EQ(rig.takeLog(), (Log{"B:destroy"}));
}

TEST(SceneGoto, ATargetRemovedByTheOldScenesHideWillIsBuiltAgainWithTheNewParams) {
  // The run drops the level map as it hides, and the map must then be built with the run's result.
  Rig rig;
  rig.add("map");
  rig.add("run", Hooks{.hide = [&](engine::Scene&, engine::SceneEvent& e) {
                  // The removal comes after the switch to the map has begun but before the map is
                  // shown. The target therefore has to be looked up after the old scene's hide
                  // "will"; a scene found earlier would already be destroyed, and "game over"
                  // would never reach a create.
                  if (e.will()) rig.scenes.removeScene("map");
                }});
  rig.enter("map", PopupParams{"first visit"});
  rig.scenes.gotoScene("run");
  rig.frame();
  rig.log.clear();

  rig.scenes.gotoScene("map", {engine::SceneEffect::none, {}, PopupParams{"game over"}});
  rig.frame();
  EXPECT_EQ(rig.takeLog(), (Log{"run:hide will", "map:destroy", "map:create [game over]", "map:show will",
                                "run:hide did", "map:show did"}));
}

TEST(SceneGoto, SceneTimersAndFrameListenersLiveWhileHiddenAndDieWithTheScene) {
  Rig rig;
  int ticks = 0, frames = 0;
  // Starts at a marker value, so the check at the end can tell that the destroy handler ran and
  // stored what its timer call returned.
  engine::TimerId timerAfterDestroy = 99;
  engine::Scene* kept = nullptr;
  rig.add("A", Hooks{.create =
                         [&](engine::Scene& s, engine::SceneEvent&) {
                           // A plain pointer that does not keep the scene alive; it may be used
                           // only until removeScene.
                           kept = &s;
                           s.performWithDelay(100, [&] { ++ticks; }, 0);
                           s.addFrameListener([&](const engine::FrameEvent&) { ++frames; });
                         },
                     .destroy = [&](engine::Scene& s, engine::SceneEvent&) {
                       // Whatever a destroy handler starts dies with it too.
                       timerAfterDestroy = s.performWithDelay(10, [&] { ++ticks; });
                     }});
  rig.add("B");
  // Taken before A exists, so that equal counts at the end mean the scene left no timer or
  // listener behind.
  const std::size_t timersBefore = rig.timers.pending(), listenersBefore = rig.frames.size();

  rig.enter("A");
  rig.scenes.gotoScene("B");
  rig.runFrames(10);
  EXPECT_GT(ticks, 0);  // a hidden scene keeps running its timers until it is removed
  EXPECT_GT(frames, 0);
  ASSERT_NE(kept, nullptr);
  // A hidden scene can still start timers. No frame runs before the removal, so this one is still
  // pending and has to be cancelled along with the 100 ms timer.
  EXPECT_NE(kept->performWithDelay(10, [] {}), 0u);

  ASSERT_TRUE(rig.scenes.removeScene("A"));
  const int ticksAtRemoval = ticks, framesAtRemoval = frames;
  // These 1000 ms are ten periods of the 100 ms timer and far more than the 10 ms of the one
  // started in destroy, so a survivor of either would raise ticks.
  rig.runFrames(30);
  EXPECT_EQ(ticks, ticksAtRemoval);
  EXPECT_EQ(frames, framesAtRemoval);
  EXPECT_NE(timerAfterDestroy, 99u);
  EXPECT_EQ(rig.timers.pending(), timersBefore);
  EXPECT_EQ(rig.frames.size(), listenersBefore);
}
