#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_rig.h"

using namespace scenetest;

namespace {

constexpr const char* kPopup = "UI/popup";
constexpr const char* kOther = "UI/other";

// The message popup's shape: a panel over the centre that takes taps; with buttonText one button on it
// that closes, without it a close of its own 2000 ms after create. Closing hides the overlay (fade, 100 ms)
// and then calls the opener's callback. Hits are counted under "<path>.panel" and "<path>.button".
Hooks messagePopup(Rig& rig) {
  Hooks h;
  h.create = [&rig](engine::Scene& scene, engine::SceneEvent& e) {
    const auto* p = e.paramsAs<PopupParams>();
    std::function<void()> callback = p ? p->callback : nullptr;
    auto close = [&rig, callback] {
      rig.scenes.hideOverlay(engine::SceneEffect::fade, 100);
      if (callback) callback();
    };
    scenetest::addButton(e.view, 512, 384, 568, 362, rig.hits[scene.name() + ".panel"]);
    if (p && p->buttonText) {
      scenetest::addButton(e.view, 512, 450, 225, 60, rig.hits[scene.name() + ".button"], close);
    } else {
      scene.performWithDelay(2000, close);
    }
  };
  return h;
}

// A screen whose background takes every touch that reaches it, counted under "screen".
Rig& withScreen(Rig& rig) {
  rig.add("screen", Hooks{.create = [&rig](engine::Scene&, engine::SceneEvent& e) {
                       scenetest::addButton(e.view, 512, 384, 1024, 768, rig.hits["screen"]);
                     }});
  rig.add(kPopup, messagePopup(rig));
  rig.add(kOther, messagePopup(rig));
  rig.enter("screen");
  return rig;
}


}  // namespace

TEST(SceneOverlay, AMessagePopupWithoutButtonClosesItselfAfter2000MsWithA100MsFade) {
  Rig rig;
  withScreen(rig);
  const std::size_t timersBefore = rig.timers.pending(), listenersBefore = rig.frames.size();
  int calls = 0;
  const double opened = rig.nowMs();
  ASSERT_TRUE(rig.scenes.showOverlay(kPopup, {engine::SceneEffect::fade, 100.0, true, PopupParams{"hello", {}, [&] { ++calls; }}}));
  std::shared_ptr<engine::Group> view = rig.scenes.find(kPopup)->viewPtr();

  rig.runUntilMs(opened + 1960);  // the last frame before 2000 ms
  EXPECT_EQ(rig.scenes.overlayName(), kPopup);
  EXPECT_EQ(calls, 0);
  rig.runUntilMs(opened + 2000);
  EXPECT_EQ(calls, 1);  // after the hide was asked for
  EXPECT_TRUE(rig.scenes.inputBlocked());
  EXPECT_EQ(rig.scenes.overlayName(), kPopup);  // still fading out
  rig.runUntilMs(opened + 2100);
  EXPECT_EQ(rig.scenes.overlayName(), "");
  EXPECT_TRUE(view->isRemoved());
  EXPECT_FALSE(rig.scenes.inputBlocked());
  rig.runUntilMs(5000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(rig.takeLog(), (Log{"UI/popup:create [hello]", "UI/popup:show will", "UI/popup:show did",
                                "UI/popup:hide will", "UI/popup:hide did", "UI/popup:destroy"}));
  EXPECT_EQ(rig.timers.pending(), timersBefore);
  EXPECT_EQ(rig.frames.size(), listenersBefore);
}

TEST(SceneOverlay, AReplacedPopupRunsNoneOfItsCloseActionsWhetherShownOrFadingOut) {
  struct Case {
    const char* name;
    bool firstHasButton;
    bool pressFirstBeforeReplacing;  // replaced during its own hide fade, as a callback that opens the next does
  };
  for (const Case& c : {Case{"shown, self-close pending", false, false}, Case{"fading out", true, true}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    withScreen(rig);
    int firstCalls = 0, secondCalls = 0;
    PopupParams first{"first", {}, [&] { ++firstCalls; }};
    if (c.firstHasButton) first.buttonText = "ok";
    rig.scenes.showOverlay(kPopup, {engine::SceneEffect::fade, 100.0, true, first});
    std::shared_ptr<engine::Group> firstView = rig.scenes.find(kPopup)->viewPtr();
    rig.runUntilMs(500);
    if (c.pressFirstBeforeReplacing) {
      rig.tap(512, 450);
      ASSERT_EQ(firstCalls, 1);  // the button's own close
      ASSERT_TRUE(rig.scenes.inputBlocked());
      firstCalls = 0;
    }
    rig.takeLog();

    rig.scenes.showOverlay(kOther, {engine::SceneEffect::fade, 100.0, true, PopupParams{"second", "ok", [&] { ++secondCalls; }}});
    Log expected;
    if (!c.pressFirstBeforeReplacing) expected.push_back("UI/popup:hide will");
    for (const char* line : {"UI/popup:hide did", "UI/popup:destroy", "UI/other:create [second]",
                             "UI/other:show will"}) {
      expected.push_back(line);
    }
    EXPECT_EQ(rig.takeLog(), expected);
    EXPECT_TRUE(firstView->isRemoved());
    EXPECT_FALSE(rig.scenes.hasScene(kPopup));

    rig.runUntilMs(2600);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(rig.scenes.overlayName(), kOther);
    EXPECT_EQ(rig.scenes.find(kOther)->view().alpha, 1);
    EXPECT_FALSE(rig.scenes.inputBlocked());
    EXPECT_EQ(rig.takeLog(), (Log{"UI/other:show did"}));
    EXPECT_EQ(rig.timers.pending(), 0u);
  }
}

TEST(SceneOverlay, TheSamePopupShownTwiceIsBuiltAgainWithTheSecondParams) {
  Rig rig;
  withScreen(rig);
  rig.scenes.showOverlay(kPopup, {engine::SceneEffect::none, {}, true, PopupParams{"one", "ok", {}}});
  rig.scenes.showOverlay(kPopup, {engine::SceneEffect::none, {}, true, PopupParams{"two", "ok", {}}});
  EXPECT_EQ(rig.takeLog(), (Log{"UI/popup:create [one]", "UI/popup:show will", "UI/popup:show did",
                                "UI/popup:hide will", "UI/popup:hide did", "UI/popup:destroy",
                                "UI/popup:create [two]", "UI/popup:show will", "UI/popup:show did"}));
  // One view, one modal blocker: nothing of the first showing is left in the layer.
  EXPECT_EQ(rig.overlayLayer->numChildren(), 3u);  // the shield, the blocker, the view
  EXPECT_EQ(rig.scenes.overlayName(), kPopup);
}

TEST(SceneOverlay, AModalOverlayTakesEveryTouchAndANonModalOneOnlyThoseOnItsObjects) {
  struct Case {
    bool modal;
    double x, y;
    int screenTouches, panelTouches;
  };
  const std::vector<Case> cases = {
      {false, 100, 100, 1, 0},  // beside the panel: a non-modal overlay lets it through
      {true, 100, 100, 0, 0},   // the modal blocker takes it
      {false, 512, 384, 0, 1},
      {true, 512, 384, 0, 1},
      {true, 1010, 760, 0, 0},  // the content's far corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.modal ? "modal" : "non-modal") + " at " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    Rig rig;
    withScreen(rig);
    rig.scenes.showOverlay(kPopup, {engine::SceneEffect::fade, 100.0, c.modal, PopupParams{"t", "ok", {}}});
    rig.runFrames(5);
    rig.tap(c.x, c.y);
    EXPECT_EQ(rig.hits["screen"].touches, c.screenTouches);
    EXPECT_EQ(rig.hits["screen"].taps, c.screenTouches);
    EXPECT_EQ(rig.hits["UI/popup.panel"].touches, c.panelTouches);
    EXPECT_EQ(rig.hits["UI/popup.panel"].taps, c.panelTouches);

    // Once the overlay is gone, its blocker is gone with it.
    rig.scenes.hideOverlay(engine::SceneEffect::fade, 100);
    rig.runFrames(5);
    rig.tap(100, 100);
    EXPECT_EQ(rig.hits["screen"].taps, c.screenTouches + 1);
  }
}

TEST(SceneOverlay, AnOverlayBeingHiddenGetsNoInputSoASecondReleaseCannotCloseItTwice) {
  for (bool modal : {true, false}) {
    SCOPED_TRACE(modal ? "modal" : "non-modal");
    Rig rig;
    withScreen(rig);
    int calls = 0;
    rig.scenes.showOverlay(kPopup, {engine::SceneEffect::fade, 100.0, modal, PopupParams{"t", "ok", [&] { ++calls; }}});
    rig.frame();
    rig.tap(512, 450);  // while it fades in, it takes input
    EXPECT_EQ(calls, 1);
    rig.tap(512, 450);  // during its fade out
    rig.tap(300, 300);  // beside it, during its fade out
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rig.hits["UI/popup.button"].taps, 1);
    EXPECT_EQ(rig.hits["UI/popup.panel"].touches, 0);
    EXPECT_EQ(rig.hits["screen"].touches, 0);

    rig.runFrames(5);
    EXPECT_EQ(rig.scenes.overlayName(), "");
    rig.tap(512, 450);
    EXPECT_EQ(rig.hits["screen"].taps, 1);
    EXPECT_EQ(calls, 1);
  }
}

TEST(SceneOverlay, AChangeOfSceneTakesTheOverlayAwayWithoutItsCloseActions) {
  Rig rig;
  withScreen(rig);
  rig.add("next");
  int calls = 0;
  rig.scenes.showOverlay(kPopup, {engine::SceneEffect::fade, 100.0, true, PopupParams{"t", {}, [&] { ++calls; }}});
  rig.runUntilMs(500);
  rig.takeLog();

  rig.scenes.gotoScene("next", {engine::SceneEffect::fade, 600.0, {}});
  rig.frame();
  EXPECT_EQ(rig.takeLog(), (Log{"UI/popup:hide will", "UI/popup:hide did", "UI/popup:destroy", "screen:hide will",
                                "next:create", "next:show will"}));
  EXPECT_EQ(rig.scenes.overlayName(), "");
  rig.runUntilMs(3000);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(rig.takeLog(), (Log{"screen:hide did", "next:show did"}));
}

TEST(SceneOverlay, HandlersMayHideOrReplaceTheOverlayWhileItIsBeingShown) {
  // A popup that hands over to another from its create, and one that closes from its show "will".
  Rig rig;
  withScreen(rig);
  rig.add("UI/handsOver", Hooks{.create = [&](engine::Scene&, engine::SceneEvent&) {
                                  rig.scenes.showOverlay(kOther, {engine::SceneEffect::none, {}, true, PopupParams{"next", "ok", {}}});
                                }});
  rig.add("UI/closesAtOnce", Hooks{.show = [&](engine::Scene&, engine::SceneEvent& e) {
                                     if (e.will()) rig.scenes.hideOverlay(engine::SceneEffect::none, 0);
                                   }});

  rig.scenes.showOverlay("UI/handsOver", {engine::SceneEffect::fade, 100.0, true, {}});
  rig.runFrames(10);
  EXPECT_EQ(rig.takeLog(), (Log{"UI/handsOver:create", "UI/handsOver:destroy", "UI/other:create [next]",
                                "UI/other:show will", "UI/other:show did"}));
  EXPECT_EQ(rig.scenes.overlayName(), kOther);
  EXPECT_EQ(rig.overlayLayer->numChildren(), 3u);  // the shield, the blocker, the view

  rig.scenes.showOverlay("UI/closesAtOnce", {engine::SceneEffect::fade, 100.0, false, {}});
  rig.runFrames(10);
  EXPECT_EQ(rig.takeLog(), (Log{"UI/other:hide will", "UI/other:hide did", "UI/other:destroy",
                                "UI/closesAtOnce:create", "UI/closesAtOnce:show will",
                                "UI/closesAtOnce:hide will", "UI/closesAtOnce:hide did",
                                "UI/closesAtOnce:destroy"}));
  EXPECT_EQ(rig.scenes.overlayName(), "");
  EXPECT_EQ(rig.overlayLayer->numChildren(), 1u);  // the shield alone
  EXPECT_FALSE(rig.scenes.hideOverlay(engine::SceneEffect::fade, 100));
}
