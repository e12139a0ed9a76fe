// Scroll views: dragging, the ends, gliding, animated scrolls, clipping, and what the listener hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widget/ScrollView.h"
#include "widget_rig.h"

using namespace engine;
using namespace engine::widget;
using qvtest::Rgba;

namespace {

// Drives scroll views with injected touches and frames of known length, then checks the content's
// offset and the events heard. Each event is shortened to a word such as "movedL!" and logged by
// StreetRig's listener, so a whole gesture compares as one string. Offsets run from 0 at the start
// down to window minus content, here 1024 - 2400 = -1376 at the far end. Glides and animated
// scrolls move on as the engine is advanced, so the tests decide how much time passes.
const char* dirName(ScrollDirection d) {
  switch (d) {
    case ScrollDirection::none: return "";
    case ScrollDirection::left: return "L";
    case ScrollDirection::right: return "R";
    case ScrollDirection::up: return "U";
    case ScrollDirection::down: return "D";
  }
  return "?";
}

// Indexed by phase, so the names must follow the numeric order of the phases. A move to the left
// that hits an end gives "movedL!"; an event without a direction gets no letter.
std::string describe(const ScrollEvent& e) {
  static const char* phases[] = {"began", "moved", "ended", "cancelled", "glide"};
  return std::string(phases[e.phase]) + dirName(e.direction) + (e.limitReached ? "!" : "");
}

// A street like the market's: the whole stage, 2400 wide content, horizontal only.
struct StreetRig : qvtest::WidgetRig {
  std::vector<std::string> log;
  std::shared_ptr<ScrollView> view;

  // Bounce and momentum are off unless asked for, so a plain drag lands on an exact offset. The
  // listener captures this, so the rig must stay where it was built.
  explicit StreetRig(bool bounce = false, bool momentum = false) {
    ScrollViewOptions o;
    o.width = 1024;
    o.height = 768;
    o.scrollWidth = 2400;
    o.scrollHeight = 768;
    o.verticalScrollDisabled = true;
    o.isBounceEnabled = bounce;
    o.momentum = momentum;
    o.listener = [this](const ScrollEvent& e) { log.push_back(describe(e)); };
    view = newScrollView(&eng->sceneLayer(), o);
  }
  // Zero at the start and negative once scrolled: a finger moving left makes it smaller.
  double sx() const { return view->getContentPosition().x; }
  std::string events() const {
    std::string out;
    for (const auto& s : log) out += (out.empty() ? "" : " ") + s;
    return out;
  }
  // A slow drag: the finger rests before lifting, so nothing glides.
  void drag(const std::vector<double>& xs, double y = 400) {
    down(xs.front(), y);
    // Each move also drifts one unit down, which gives a view that wrongly scrolled vertically
    // something to show.
    for (std::size_t i = 1; i < xs.size(); ++i) move(xs[i], y + static_cast<double>(i));
    // Time passes without a move, so the speed of the last one no longer counts when the finger
    // lifts.
    eng->advance(200);
    up(xs.back(), y);
  }
};

// One drag: the finger's x positions in xs, the offset it should leave and the joined events.
struct DragCase {
  const char* name;
  double startAt;  // offset before the drag
  std::vector<double> xs;
  double after;
  std::string events;
};

// The "!" marks a move that wanted to go beyond an end, not one that merely arrives. From -1200,
// moves of -100 and -200 ask for -1500 and are held at -1376 with "!". From -1276, a move of -100
// lands exactly on -1376 without it.
TEST(ScrollView, DragMovesTheContentAndReportsTheEnds) {
  const DragCase cases[] = {
      {"left", 0, {800, 700, 500}, -300, "began movedL movedL ended"},
      {"right at the start end", 0, {500, 600}, 0, "began movedR! ended"},
      {"back and forth", -500, {500, 300, 450}, -550, "began movedL movedR ended"},
      {"into the far end", -1200, {900, 800, 600}, -1376, "began movedL movedL! ended"},
      {"exactly to the far end", -1276, {600, 500}, -1376, "began movedL ended"},
      {"away from the far end", -1376, {500, 560}, -1316, "began movedR ended"},
  };
  for (const auto& c : cases) {
    StreetRig r;
    // Time 0 places the content at once and logs nothing, so the expected events hold just the
    // drag.
    r.view->scrollToPosition({.x = c.startAt, .time = 0});
    r.drag(c.xs);
    EXPECT_DOUBLE_EQ(r.sx(), c.after) << c.name;
    EXPECT_DOUBLE_EQ(r.view->getContentPosition().y, 0) << c.name;  // vertical is off
    EXPECT_EQ(r.events(), c.events) << c.name;
    EXPECT_FALSE(r.view->isDragging()) << c.name;
  }
}

TEST(ScrollView, TheDragKeepsItsTouchOutsideTheWindow) {
  qvtest::WidgetRig r;
  auto v = newScrollView(&r.view(), {.left = 100,
                                     .top = 100,
                                     .width = 200,
                                     .height = 200,
                                     .scrollWidth = 1000,
                                     .isBounceEnabled = false,
                                     .momentum = false});
  // Covers 550..850 x 50..350, outside the view's window of 100..300, so the drag later passes
  // right over it.
  auto other = newRect(&r.view(), 700, 200, 300, 300);
  int otherTouches = 0;
  other->addTouchListener([&](TouchEvent&) { return ++otherTouches, true; });
  r.down(250, 200);
  r.move(150, 200);
  r.move(-50, 500);  // far outside the window and beyond the stage
  // The finger went from 250 to -50, and the content follows the full -300 although the touch left
  // the stage.
  EXPECT_DOUBLE_EQ(v->getContentPosition().x, -300);
  EXPECT_DOUBLE_EQ(v->getContentPosition().y, 0);  // content no taller than the window: no vertical scroll
  r.move(700, 200);  // over the other object: still the view's drag
  r.up(700, 200);
  EXPECT_EQ(otherTouches, 0);
  // From 250 to 700 would be +450, so the offset is held at the start end.
  EXPECT_DOUBLE_EQ(v->getContentPosition().x, 0);
}

TEST(ScrollView, BounceStretchesPastTheEndAndSpringsBack) {
  StreetRig r(/*bounce=*/true);
  r.down(500, 400);
  r.move(600, 400);
  EXPECT_DOUBLE_EQ(r.sx(), 50);  // half the finger's way past the start end
  EXPECT_EQ(r.events(), "began movedR!");
  r.eng->advance(200);
  r.up(600, 400);
  // The spring takes time: the frame that lifts the finger does not yet bring the content home.
  EXPECT_GT(r.sx(), 0);
  r.eng->advance(250);
  EXPECT_DOUBLE_EQ(r.sx(), 0);
}

TEST(ScrollView, AQuickReleaseGlidesAndAHeldOneDoesNot) {
  {
    StreetRig r(false, /*momentum=*/true);
    // The number of frame listeners before the glide. The same number afterwards shows that the
    // glide dropped its own.
    const std::size_t listeners = r.eng->frames().size();
    r.view->scrollToPosition({.x = -600, .time = 0});
    r.down(600, 400);
    r.move(560, 400);
    r.move(520, 400);  // 1.2 units per ms
    r.up(500, 400);
    // Read after the lifting frame, so the distance checked below is what the glide adds from
    // there.
    const double released = r.sx();
    EXPECT_TRUE(r.view->isGliding());
    r.eng->advance(3000);
    EXPECT_FALSE(r.view->isGliding());
    EXPECT_LT(r.sx(), released - 100);  // went on to the left
    EXPECT_GT(r.sx(), -1376);           // and slowed to a stop before the end
    // A glide that comes to rest before an end reports nothing of its own.
    EXPECT_EQ(r.events(), "began movedL movedL ended");
    EXPECT_EQ(r.eng->frames().size(), listeners);
  }
  {
    StreetRig r(false, true);
    r.view->scrollToPosition({.x = -600, .time = 0});
    r.down(600, 400);
    r.move(520, 400);
    r.eng->advance(300);  // held still before lifting
    r.up(520, 400);
    EXPECT_FALSE(r.view->isGliding());
    // Just the drag counts: -600 - 80 = -680.
    EXPECT_DOUBLE_EQ(r.sx(), -680);
  }
}

TEST(ScrollView, AGlideIntoAnEndStopsThereAndSaysSo) {
  StreetRig r(false, true);
  r.view->scrollToPosition({.x = -1250, .time = 0});
  r.down(600, 400);
  // 60 units in one frame of 33.3 ms is 1.8 units per ms, ample for the 66 units left between
  // -1310 and the end.
  r.move(540, 400);
  r.up(480, 400);
  r.eng->advance(2000);
  EXPECT_DOUBLE_EQ(r.sx(), -1376);
  // The end is reported once, although the engine runs on long after the content has stopped.
  EXPECT_EQ(r.events(), "began movedL ended glideL!");
  EXPECT_FALSE(r.view->isGliding());
}

TEST(ScrollView, ATouchStopsAGlide) {
  StreetRig r(false, true);
  r.view->scrollToPosition({.x = -600, .time = 0});
  r.down(600, 400);
  r.move(540, 400);
  r.up(480, 400);
  ASSERT_TRUE(r.view->isGliding());
  r.down(480, 400);
  // Taken once the touch has been delivered, so any movement during the next 500 ms would show.
  const double held = r.sx();
  r.eng->advance(500);
  EXPECT_FALSE(r.view->isGliding());
  EXPECT_DOUBLE_EQ(r.sx(), held);
  r.up(480, 400);
}

TEST(ScrollView, ScrollToPositionLandsAtItsTime) {
  struct Case {
    double from, to;
    std::optional<double> time;
    double lands;     // where it ends, inside the ends
    double arriveMs;  // when onComplete runs
  };
  const Case cases[] = {
      {0, -500, 300, -500, 300},
      {0, -520, std::nullopt, -520, 400},  // the view's own scroll time
      {0, -5000, 200, -1376, 200},         // held at the far end
      {-300, 250, 100, 0, 100},            // and at the start end
      {-1000, -400, 500, -400, 500},
  };
  for (const auto& c : cases) {
    StreetRig r;
    r.view->scrollToPosition({.x = c.from, .time = 0});
    int done = 0;
    r.view->scrollToPosition({.x = c.to, .time = c.time, .onComplete = [&] { ++done; }});
    // The same frame length as the rig's, so whole frames add up to each arrival time: 300 ms is 9
    // of them.
    const double frame = 100.0 / 3;
    double t = 0;
    // Stops one frame short of the arrival. For 300 ms it runs 8 frames to 266.7, and the frame
    // after the loop must land. The small margin keeps rounding in t from adding a ninth pass.
    while (t + frame < c.arriveMs - 1e-6) {
      r.eng->advance(frame);
      t += frame;
      EXPECT_EQ(done, 0) << c.to << " at " << t;
    }
    // A target beyond an end has to be held before the animation starts. If -5000 were cut off on
    // the way instead, the content could stand at -1376 too early.
    EXPECT_NE(r.sx(), c.lands) << c.to << " has not arrived before its time";
    r.eng->advance(frame);
    EXPECT_EQ(done, 1) << c.to;
    EXPECT_DOUBLE_EQ(r.sx(), c.lands) << c.to;
    // More time must not run onComplete again.
    r.eng->advance(500);
    EXPECT_EQ(done, 1) << c.to;
    EXPECT_TRUE(r.log.empty()) << "an animated scroll is not a touch";
  }
}

TEST(ScrollView, ImmediateScrollAndTheInterruptedOne) {
  StreetRig r;
  int done = 0;
  r.view->scrollToPosition({.x = -100, .time = 0, .onComplete = [&] { ++done; }});
  // With time 0 the callback has run before scrollToPosition returns, without a frame.
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(r.sx(), -100);

  r.view->scrollToPosition({.x = -1000, .time = 400, .onComplete = [&] { ++done; }});
  r.eng->advance(200);
  const double midway = r.sx();
  EXPECT_LT(midway, -100);
  EXPECT_GT(midway, -1000);
  r.down(500, 400);  // the touch stops it where it is
  r.eng->advance(500);
  EXPECT_DOUBLE_EQ(r.sx(), midway);
  r.move(400, 400);
  EXPECT_DOUBLE_EQ(r.sx(), midway - 100);  // the drag goes on from there
  r.up(400, 400);
  // Still the 1 from the immediate scroll: the interrupted one does not run its onComplete.
  EXPECT_EQ(done, 1);
}

TEST(ScrollView, ContentOutsideTheWindowIsNeitherDrawnNorTapped) {
  qvtest::WidgetRig r;
  auto v = newScrollView(
      &r.view(),
      {.left = 100, .top = 100, .width = 200, .height = 200, .scrollWidth = 600, .verticalScrollDisabled = true});
  // Made without a parent, since insert() below gives it one. It is placed in content coordinates,
  // which start at the window's top-left corner.
  auto red = newRect(nullptr, 350, 100, 100, 100);  // content 300..400: beyond the window's 200
  red->fill = {1, 0, 0, 1};
  v->insert(red);
  EXPECT_EQ(red->parent(), &v->content());
  int taps = 0;
  red->addTapListener([&](TapEvent&) { return ++taps, true; });

  auto px = r.render();
  // The window starts at 100, so content x 350 would be at screen x 450, beyond the right edge at
  // 300.
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 450, 200), {0, 0, 0, 255}));  // where it would be, outside
  r.tap(450, 200);
  EXPECT_EQ(taps, 0);

  // 100 + 300 - 200 = 200 is the rectangle's new left edge on screen, inside the window.
  v->scrollToPosition({.x = -200, .time = 0});  // now at screen 200..300
  px = r.render();
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 250, 200), {255, 0, 0, 255})) << qvtest::rgb(r.pixel(px, 250, 200));
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 302, 200), {0, 0, 0, 255}));  // cut at the window's right edge
  r.tap(250, 200);
  EXPECT_EQ(taps, 1);
}

TEST(ScrollView, BackgroundIsDrawnOnlyWhenAsked) {
  qvtest::WidgetRig r;
  ScrollViewOptions o;
  o.width = 100;
  o.height = 100;
  o.left = 50;
  o.top = 50;
  auto plain = newScrollView(&r.view(), o);
  // The same options serve for a second view; changing them here leaves the first one as it was.
  o.left = 300;
  o.backgroundColor = Color{0, 0, 1, 1};
  auto filled = newScrollView(&r.view(), o);
  const auto px = r.render();
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 100, 100), {0, 0, 0, 255}));
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 350, 100), {0, 0, 255, 255}));
  EXPECT_DOUBLE_EQ(plain->width(), 100);
}

TEST(ScrollView, LockedViewsReportTouchesButDoNotMove) {
  StreetRig r;
  r.view->setIsLocked(true);
  r.drag({800, 500});
  EXPECT_DOUBLE_EQ(r.sx(), 0);
  // The direction comes from the finger, so it is reported although the offset stays at 0.
  EXPECT_EQ(r.events(), "began movedL ended");
  r.view->setIsLocked(false);
  r.drag({800, 500});
  EXPECT_DOUBLE_EQ(r.sx(), -300);
}

TEST(ScrollView, BothAxesScrollWhenBothAreOpen) {
  qvtest::WidgetRig r;
  auto v = newScrollView(&r.view(), {.width = 400,
                                     .height = 300,
                                     .scrollWidth = 1000,
                                     .scrollHeight = 1000,
                                     .isBounceEnabled = false,
                                     .momentum = false});
  r.down(300, 250);
  r.move(200, 100);
  r.up(200, 100);
  EXPECT_DOUBLE_EQ(v->getContentPosition().x, -100);
  EXPECT_DOUBLE_EQ(v->getContentPosition().y, -150);
  // Content of 200 in a window of 300 leaves no room to scroll, so the offset of -150 is no longer
  // allowed and goes to 0.
  v->setScrollHeight(200);  // shrinks below the window: back to the top
  EXPECT_DOUBLE_EQ(v->getContentPosition().y, 0);
}

// At 690 the finger is 10 from its start, so the card keeps the touch and counts the move. At 600
// it is 100 away, over the threshold of 20, and the view takes over.
TEST(ScrollView, AChildHandsItsTouchOverWithTakeFocus) {
  StreetRig r;
  auto card = newRect(nullptr, 700, 400, 200, 200);
  r.view->insert(card);
  int cardMoves = 0;
  card->addTouchListener([&](TouchEvent& e) {
    // Like a button in a list: it keeps taps, and passes a horizontal drag on to the list.
    if (e.phase == TouchEvent::moved && std::abs(e.x - e.xStart) > 20) {
      // The view treats the move that hands the touch over as part of its drag: it gives both
      // "began" and the first "movedL".
      r.view->takeFocus(e);
    } else if (e.phase == TouchEvent::moved) {
      ++cardMoves;
    }
    return true;
  });
  r.down(700, 400);
  r.move(690, 400);
  r.move(600, 400);
  r.move(550, 400);
  r.up(550, 400);
  EXPECT_EQ(cardMoves, 1);
  // 550 - 700 = -150: the drag is measured from where the finger went down, not from the handover
  // at 600.
  EXPECT_DOUBLE_EQ(r.sx(), -150);
  EXPECT_EQ(r.events(), "began movedL movedL ended");
}

TEST(ScrollView, RemovedMidGlideStopsCleanly) {
  StreetRig r(false, true);
  const std::size_t listeners = r.eng->frames().size();
  r.view->scrollToPosition({.x = -600, .time = 0});
  r.down(600, 400);
  r.move(540, 400);
  r.up(480, 400);
  ASSERT_TRUE(r.view->isGliding());
  // A running glide holds exactly one frame listener.
  EXPECT_EQ(r.eng->frames().size(), listeners + 1);
  r.view->removeSelf();
  // The listener must go during removal itself, not in a later frame.
  EXPECT_EQ(r.eng->frames().size(), listeners);
  r.eng->advance(500);
  // The rig's shared pointer still owns the view, so calling it after its removal is valid.
  r.view->scrollToPosition({.x = -100, .time = 100});  // does nothing on a removed view
  r.eng->advance(200);
  EXPECT_EQ(r.eng->transitions().count(), 0u);
}

}  // namespace
