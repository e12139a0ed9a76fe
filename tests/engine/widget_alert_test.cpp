// Alerts: which button the listener hears of, modality, cancelling, and the box's layout.
#include <gtest/gtest.h>

#include <vector>

#include "engine/widget/Alert.h"
#include "engine/widget/Button.h"
#include "widget_rig.h"

using namespace engine;
using namespace engine::widget;

namespace {

// Shows alerts on a test engine and drives them with taps at the middle of their buttons, found
// here from the drawn bounds so that the tests do not depend on fixed layout numbers. A tap or a
// cancel takes the alert off the native layer and then tells its listener, once, which button was
// chosen. Button indices in events count from 1, and 0 goes with cancelling. Each test creates its
// WidgetRig before calling showAlert, which is given no engine or stage.
Point centreOf(const Button& b) {
  const Bounds box = b.contentBounds();
  return {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
}

TEST(Alert, ListenerHearsTheChosenButtonAfterTheAlertIsGone) {
  const std::vector<std::vector<std::string>> sets = {{"OK"}, {"Cancel", "Retry"}, {"One", "Two", "Three"}};
  for (const auto& labels : sets) {
    for (std::size_t pick = 0; pick < labels.size(); ++pick) {
      qvtest::WidgetRig r;
      std::vector<AlertEvent> heard;
      // Declared ahead of showAlert because the listener captures it by reference. It is assigned
      // by the time a tap runs the listener.
      std::shared_ptr<Alert> alert;
      bool goneWhenHeard = false;
      alert = showAlert({.title = "Notice", .message = "Something happened.", .buttons = labels,
                         .listener = [&](const AlertEvent& e) {
                           heard.push_back(e);
                           // Sampled inside the listener, since a check after the tap could not
                           // tell whether the alert went before or after the call.
                           goneWhenHeard = !alert->isShowing();
                         }});
      ASSERT_EQ(alert->buttons().size(), labels.size());
      EXPECT_EQ(alert->buttons()[pick]->label(), labels[pick]);
      const Point c = centreOf(*alert->buttons()[pick]);
      r.tap(c.x, c.y);
      ASSERT_EQ(heard.size(), 1u) << labels.size() << " buttons, pick " << pick;
      EXPECT_EQ(heard[0].action, AlertEvent::clicked);
      // pick counts from 0 and the event from 1, so the first button reports 1.
      EXPECT_EQ(heard[0].index, static_cast<int>(pick) + 1);
      EXPECT_TRUE(goneWhenHeard);
      EXPECT_EQ(r.eng->nativeLayer().numChildren(), 0u);
      r.tap(c.x, c.y);  // nothing there now
      EXPECT_EQ(heard.size(), 1u);
    }
  }
}

TEST(Alert, NothingBeneathIsReachedWhileItShows) {
  qvtest::WidgetRig r;
  auto beneath = newRect(&r.view(), 512, 384, 1024, 768);
  int taps = 0, touches = 0;
  // The comma expression counts the call and then returns true to mark the event as handled.
  beneath->addTapListener([&](TapEvent&) { return ++taps, true; });
  beneath->addTouchListener([&](TouchEvent&) { return ++touches, true; });
  auto alert = showAlert({.title = "Notice", .buttons = {"OK"}});
  r.tap(20, 20);    // on the dimmed stage
  r.tap(512, 300);  // on the panel, off the button
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(touches, 0);
  const Point ok = centreOf(*alert->buttons()[0]);
  r.tap(ok.x, ok.y);
  // The same spot that was blocked before now reaches the rectangle. A total of exactly 1 also
  // shows that the tap on OK did not fall through.
  r.tap(20, 20);
  EXPECT_EQ(taps, 1);
}

TEST(Alert, TwoButtonsReleasedInOneFrameCountOnce) {
  qvtest::WidgetRig r;
  std::vector<int> heard;
  auto alert = showAlert({.buttons = {"A", "B"}, .listener = [&](const AlertEvent& e) { heard.push_back(e.index); }});
  const Point a = centreOf(*alert->buttons()[0]), b = centreOf(*alert->buttons()[1]);
  const double t = r.eng->frameTimeMs();
  // Both fingers are down before either lifts, and all four events belong to the one frame that
  // advance runs. The first release, on A, closes the alert, so B's must no longer count.
  r.eng->input().inject(1, TouchEvent::began, a.x, a.y, t);
  r.eng->input().inject(2, TouchEvent::began, b.x, b.y, t);
  r.eng->input().inject(1, TouchEvent::ended, a.x, a.y, t);
  r.eng->input().inject(2, TouchEvent::ended, b.x, b.y, t);
  r.eng->advance(r.frameMs);
  EXPECT_EQ(heard, (std::vector<int>{1}));
  EXPECT_FALSE(alert->isShowing());
}

TEST(Alert, CancelTellsTheListenerOnce) {
  qvtest::WidgetRig r;
  std::vector<AlertEvent> heard;
  auto alert = showAlert({.message = "m", .listener = [&](const AlertEvent& e) { heard.push_back(e); }});
  ASSERT_EQ(alert->buttons().size(), 1u);
  EXPECT_EQ(alert->buttons()[0]->label(), "OK");  // no buttons given: one OK
  alert->cancel();
  // The alert is already gone, so a second cancel must not reach the listener.
  alert->cancel();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].action, AlertEvent::cancelled);
  EXPECT_EQ(heard[0].index, 0);
  EXPECT_FALSE(alert->isShowing());
}

// The first alert has to be off the layer before its listener runs, so that the new one shown from
// inside the call is the single child left. The second listener adds 10 to its index, so choosing
// B is recorded as 12 and can't be confused with the first alert's 1.
TEST(Alert, AListenerMayShowTheNextAlert) {
  qvtest::WidgetRig r;
  std::vector<int> heard;
  std::shared_ptr<Alert> second;
  auto first = showAlert({.title = "1", .buttons = {"Next"}, .listener = [&](const AlertEvent& e) {
                            heard.push_back(e.index);
                            second = showAlert({.title = "2", .buttons = {"A", "B"},
                                                .listener = [&](const AlertEvent& e2) { heard.push_back(10 + e2.index); }});
                          }});
  const Point next = centreOf(*first->buttons()[0]);
  r.tap(next.x, next.y);
  ASSERT_TRUE(second && second->isShowing());
  EXPECT_EQ(r.eng->nativeLayer().numChildren(), 1u);
  const Point b = centreOf(*second->buttons()[1]);
  r.tap(b.x, b.y);
  EXPECT_EQ(heard, (std::vector<int>{1, 12}));
}

TEST(Alert, TwoButtonsStandSideBySideAndMoreStack) {
  qvtest::WidgetRig r;
  auto two = showAlert({.title = "t", .message = "m", .buttons = {"A", "B"}});
  const Point a = centreOf(*two->buttons()[0]), b = centreOf(*two->buttons()[1]);
  EXPECT_DOUBLE_EQ(a.y, b.y);
  EXPECT_LT(a.x, 512);
  EXPECT_GT(b.x, 512);
  // The stage is 1024 wide, so centres equally far from 512 add up to 1024.
  EXPECT_NEAR(a.x + b.x, 1024, 1e-9);  // symmetric about the centre
  two->cancel();
  auto three = showAlert({.title = "t", .message = "m", .buttons = {"A", "B", "C"}});
  // Starts above the stage so the first button passes; after that each must lie lower than the one
  // before, in the order of its label.
  double lastY = -1;
  for (const auto& btn : three->buttons()) {
    const Point p = centreOf(*btn);
    EXPECT_DOUBLE_EQ(p.x, 512);
    EXPECT_GT(p.y, lastY);
    lastY = p.y;
  }
  // Every button lies on the panel.
  const Bounds panel = three->findByName("panel")->contentBounds();
  for (const auto& btn : three->buttons()) {
    const Bounds bb = btn->contentBounds();
    EXPECT_GE(bb.xMin, panel.xMin);
    EXPECT_LE(bb.xMax, panel.xMax);
    EXPECT_GE(bb.yMin, panel.yMin);
    EXPECT_LE(bb.yMax, panel.yMax);
  }
}

TEST(Alert, DimsTheStageAndDrawsItsPanelInTheMiddle) {
  qvtest::WidgetRig r;
  // A white stage makes the dimming measurable: 255 * (1 - 0.4) = 153.
  newRect(&r.view(), 512, 384, 1024, 768)->fill = {1, 1, 1, 1};
  auto alert = showAlert({.title = "Notice", .message = "In-app purchases are not supported here.", .buttons = {"OK"}});
  const auto px = r.render();
  const auto corner = r.pixel(px, 10, 10);
  EXPECT_NEAR(corner.r, 153, 3);  // white under black at 0.4
  const Bounds panel = alert->findByName("panel")->contentBounds();
  EXPECT_NEAR((panel.xMin + panel.xMax) / 2, 512, 1e-9);
  EXPECT_NEAR((panel.yMin + panel.yMax) / 2, 384, 1e-9);
  // Just inside the panel's top edge. The dimmed stage alone would read about 153 here, so a value
  // above 230 can only come from the panel on top.
  const auto inside = r.pixel(px, 512, static_cast<int>(panel.yMin) + 6);
  EXPECT_GT(inside.r, 230);  // the panel is drawn over the dim
}

}  // namespace
