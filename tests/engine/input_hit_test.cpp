// Which objects a touch reaches, in what order, and how consumption, focus, multitouch and taps behave.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "display_test_util.h"
#include "engine/display/Display.h"
#include "engine/input/Touch.h"
#include "engine/render/Viewport.h"

using namespace engine;
using qvtest::names;

namespace {

// One row of the table below: a scene to build, a point to touch and the names expected there.
// Each row runs as its own test, so a failure points to a single rule.
struct HitCase {
  const char* what;
  std::function<void(Group&)> build;  // builds on top of a hit-testable "floor" covering the content
  Point at;
  std::vector<std::string> expected;  // topmost first
};

// Names the object and hands the same pointer back, so a case can create, name and adjust an
// object in one expression.
template <class T>
std::shared_ptr<T> named(std::shared_ptr<T> o, const char* n) {
  o->name = n;
  return o;
}

class HitTesting : public ::testing::TestWithParam<HitCase> {};

// The floor covers the whole content and is inserted first, so it lies under whatever a case
// builds. Every list therefore ends with floor and root: a group comes after its children, and
// root is hit because the floor is. A skipped object shows up as a missing name.
TEST_P(HitTesting, VisitsObjectsTopmostFirst) {
  auto root = newGroup();
  root->name = "root";
  named(newRect(root.get(), 512, 384, 1024, 768), "floor");
  GetParam().build(*root);
  InputDispatcher input(root);
  EXPECT_EQ(names(input.hitTest(GetParam().at.x, GetParam().at.y)), GetParam().expected) << GetParam().what;
}

// Boxes are centred on their position unless the anchor is changed, so a 50 x 50 rect at (100,
// 100) covers 75 to 125 and a touch at 126 misses it. For the circle of radius 50, a point 40 off
// on both axes is about 56.6 away and misses, while 35 off on both is about 49.5 away and hits.
const HitCase kHitCases[] = {
    {"later inserted is on top",
     [](Group& g) {
       named(newRect(&g, 100, 100, 50, 50), "a");
       // Covers 85 to 135, so the point (105, 105) lies in both boxes and only the order of
       // insertion decides.
       named(newRect(&g, 110, 110, 50, 50), "b");
     },
     {105, 105}, {"b", "a", "floor", "root"}},
    {"outside every box but the floor",
     [](Group& g) { named(newRect(&g, 100, 100, 50, 50), "a"); }, {126, 100}, {"floor", "root"}},
    {"edge belongs to the box",
     [](Group& g) { named(newRect(&g, 100, 100, 50, 50), "a"); }, {125, 75}, {"a", "floor", "root"}},
    {"invisible is skipped",
     [](Group& g) { named(newRect(&g, 100, 100, 50, 50), "a")->isVisible = false; }, {100, 100}, {"floor", "root"}},
    {"alpha 0 is skipped",
     [](Group& g) { named(newRect(&g, 100, 100, 50, 50), "a")->alpha = 0; }, {100, 100}, {"floor", "root"}},
    {"alpha 0 but hit-testable is hit",
     [](Group& g) {
       auto a = named(newRect(&g, 100, 100, 50, 50), "a");
       a->alpha = 0;
       // The flag overrides the alpha 0 that would otherwise take the object out of hit testing.
       a->isHitTestable = true;
     },
     {100, 100}, {"a", "floor", "root"}},
    {"invisible but hit-testable is hit",
     [](Group& g) {
       auto a = named(newRect(&g, 100, 100, 50, 50), "a");
       a->isVisible = false;
       a->isHitTestable = true;
     },
     {100, 100}, {"a", "floor", "root"}},
    {"an invisible group hides its children",
     [](Group& g) {
       auto grp = named(newGroup(&g), "grp");
       grp->isVisible = false;
       // The rect itself is visible; it is missed only because the search does not enter its
       // hidden group.
       named(newRect(grp.get(), 100, 100, 50, 50), "a");
     },
     {100, 100}, {"floor", "root"}},
    {"a group at alpha 0 hides its children",
     [](Group& g) {
       auto grp = named(newGroup(&g), "grp");
       grp->alpha = 0;
       named(newRect(grp.get(), 100, 100, 50, 50), "a");
     },
     {100, 100}, {"floor", "root"}},
    {"a hit-testable invisible group is entered; its visible child is hit, then the group",
     [](Group& g) {
       auto grp = named(newGroup(&g), "grp");
       grp->isVisible = false;
       // The flag opens the group to the search, but its children are still judged by their own
       // visibility.
       grp->isHitTestable = true;
       named(newRect(grp.get(), 100, 100, 50, 50), "a");
     },
     {100, 100}, {"a", "grp", "floor", "root"}},
    {"a group above a sibling: the group's hits come before the sibling",
     [](Group& g) {
       named(newRect(&g, 100, 100, 50, 50), "under");
       // Inserted after "under", so the whole group, itself included, comes before that sibling,
       // and inside the group the later child comes first.
       auto grp = named(newGroup(&g), "grp");
       named(newRect(grp.get(), 100, 100, 50, 50), "a");
       named(newRect(grp.get(), 100, 100, 20, 20), "b");
     },
     {100, 100}, {"b", "a", "grp", "under", "floor", "root"}},
    {"a group is not hit where no child is",
     [](Group& g) {
       auto grp = named(newGroup(&g), "grp");
       named(newRect(grp.get(), 100, 100, 10, 10), "a");
       // The children cover x 95 to 105 and 195 to 205. The touch at 150 is inside the group's
       // overall bounds but on neither child, so the group is not hit either.
       named(newRect(grp.get(), 200, 100, 10, 10), "b");
     },
     {150, 100}, {"floor", "root"}},
    {"moved and scaled group carries its children",
     [](Group& g) {
       auto grp = named(newGroup(&g), "grp");
       grp->x = 500;
       grp->y = 300;
       // Undoing the group's move and scale turns the touch at (528, 308) into (14, 4), inside the
       // child's 5 to 15 by -5 to 5.
       grp->xScale = grp->yScale = 2;
       named(newRect(grp.get(), 10, 0, 10, 10), "a");  // covers 510..530 x 290..310 in content
     },
     {528, 308}, {"a", "grp", "floor", "root"}},
    {"a rotated rect is hit on its turned shape, not its bounds",
     [](Group& g) {
       auto a = named(newRect(&g, 300, 300, 100, 100), "a");
       // Unturned, the box would reach 350 and hold the point. Turned, a point is inside only
       // while its x and y distances from the centre add up to at most about 70.7, and 45 + 45 is
       // 90.
       a->rotation = 45;  // a diamond: the bounding box corner (345, 345) is outside it
     },
     {345, 345}, {"floor", "root"}},
    {"a rotated rect is hit along its diagonal reach",
     [](Group& g) {
       auto a = named(newRect(&g, 300, 300, 100, 100), "a");
       // The corner now reaches about 70.7 to the right, so a touch 68 away hits although the
       // unturned side ended at 50.
       a->rotation = 45;
     },
     {368, 300}, {"a", "floor", "root"}},
    {"anchor moves the box: top-left anchored",
     [](Group& g) {
       auto a = named(newRect(&g, 100, 100, 50, 50), "a");
       // The box now covers 100 to 150, so (140, 140) hits; centred, it would have ended at 125.
       a->anchorX = a->anchorY = 0;
     },
     {140, 140}, {"a", "floor", "root"}},
    {"a circle is hit inside its disc only",
     [](Group& g) { newCircle(&g, 200, 200, 50)->name = "c"; }, {240, 240}, {"floor", "root"}},
    {"a circle is hit near its rim",
     [](Group& g) { newCircle(&g, 200, 200, 50)->name = "c"; }, {235, 235}, {"c", "floor", "root"}},
    {"zero scale is never hit",
     [](Group& g) { named(newRect(&g, 100, 100, 50, 50), "a")->xScale = 0; }, {100, 100}, {"floor", "root"}},
    {"a removed object is never hit",
     [](Group& g) {
       auto keep = named(newRect(&g, 100, 100, 50, 50), "a");
       // The local pointer keeps the object alive past its removal, so it is the tree, not its
       // destruction, that takes it out of reach.
       keep->removeSelf();
     },
     {100, 100}, {"floor", "root"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, HitTesting, ::testing::ValuesIn(kHitCases));

// A tree with a recorder on every object: each call appends "name:phase".
struct Scene {
  std::shared_ptr<Group> root = newGroup();
  // Built from root, so it must be declared after it.
  InputDispatcher input{root};
  std::vector<std::string> log;
  double now = 0;

  // Rects stack in the order of the calls: the last one added is on top.
  std::shared_ptr<Rect> rect(const char* n, double x, double y, double w, double h, bool consume) {
    auto r = newRect(root.get(), x, y, w, h);
    r->name = n;
    listen(*r, consume);
    return r;
  }
  void listen(DisplayObject& o, bool consume) {
    // Captures the object by reference, since a shared pointer held in its own listener would keep
    // it alive for good. Capturing this means the scene must stay where it was built while its
    // listeners exist.
    o.addTouchListener([this, &o, consume](TouchEvent& e) {
      // Indexed by the phase value, so the order here must match the enum.
      static const char* phases[] = {"began", "moved", "ended", "cancelled"};
      log.push_back(o.name + ":" + phases[e.phase]);
      EXPECT_EQ(e.target, &o);
      return consume;
    });
    o.addTapListener([this, &o, consume](TapEvent& e) {
      log.push_back(o.name + ":tap" + std::to_string(e.numTaps));
      return consume;
    });
  }
  // Moves the clock forward first, so dtMs is the time since the previous touch event. Given with
  // a release, it is how long the finger was held.
  void touch(int id, TouchEvent::Phase ph, double x, double y, double dtMs = 16) {
    now += dtMs;
    input.inject(id, ph, x, y, now);
    input.dispatchQueued();
  }
};

TEST(TouchDelivery, ConsumedStopsOtherwiseFallsThrough) {
  struct Row {
    bool topConsumes, middleConsumes;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {true, true, {"top:began"}},
      {false, true, {"top:began", "middle:began"}},
      {false, false, {"top:began", "middle:began", "bottom:began"}},
  };
  for (const auto& row : rows) {
    Scene s;
    s.rect("bottom", 100, 100, 100, 100, true);
    s.rect("middle", 100, 100, 80, 80, row.middleConsumes);
    s.rect("top", 100, 100, 60, 60, row.topConsumes);
    // Calls inject() directly rather than touch(), which would dispatch at once, so that the empty
    // log can be checked in between.
    s.input.inject(0, TouchEvent::began, 100, 100, 0);
    EXPECT_TRUE(s.log.empty()) << "touches wait for the input phase";
    s.input.dispatchQueued();
    EXPECT_EQ(s.log, row.expected);
  }
}

TEST(TouchDelivery, GroupListenerHearsTouchesOnItsChildren) {
  Scene s;
  auto grp = newGroup(s.root.get());
  grp->name = "grp";
  // The group has no shape of its own. It hears the touch only because its child was hit and
  // declined it; the second touch misses the child, so the group stays silent.
  s.listen(*grp, true);
  auto child = newRect(grp.get(), 300, 300, 40, 40);
  child->name = "child";
  s.listen(*child, false);
  s.touch(0, TouchEvent::began, 300, 300);
  s.touch(0, TouchEvent::began, 10, 10);  // nothing there
  EXPECT_EQ(s.log, (std::vector<std::string>{"child:began", "grp:began"}));
}

TEST(TouchDelivery, ListenerRemovingObjectsMidDispatchIsSafe) {
  Scene s;
  auto bottom = s.rect("bottom", 100, 100, 100, 100, false);
  // Not made with Scene::rect, so its only listener is the one below and the log holds a single
  // entry from it.
  auto top = newRect(s.root.get(), 100, 100, 50, 50);
  top->name = "top";
  // The top removes itself and the one beneath it: neither may be called afterwards.
  std::weak_ptr<Rect> weakTop = top;
  top->addTouchListener([&](TouchEvent&) {
    s.log.push_back("top");
    // The local variable still holds this object, so it is removed but not freed; its recorder
    // must stay silent because of the removal alone.
    bottom->removeSelf();
    weakTop.lock()->removeSelf();
    return false;
  });
  // Leaves the tree as the only lasting owner, so the object loses that owner in the middle of its
  // own listener.
  top.reset();
  s.touch(0, TouchEvent::began, 100, 100);
  EXPECT_EQ(s.log, (std::vector<std::string>{"top"}));
  EXPECT_TRUE(weakTop.expired()) << "removed and unreferenced: freed";
  EXPECT_EQ(s.root->numChildren(), 0u);
}

TEST(TouchFocus, FocusedTouchGoesToItsObjectWhereverItMoves) {
  Scene s;
  auto a = s.rect("a", 100, 100, 50, 50, false);
  s.rect("b", 400, 100, 50, 50, true);
  // A second listener on the same object: the recorder logs and declines first, then this one
  // takes the focus for the touch id it was given.
  a->addTouchListener([&](TouchEvent& e) {
    if (e.phase == TouchEvent::began) s.input.setFocus(a.get(), e.id);
    return true;
  });
  s.touch(3, TouchEvent::began, 100, 100);
  EXPECT_EQ(s.input.focus(3), a.get());
  // This point is over b, which would consume the event; the focus sends it to a instead.
  s.touch(3, TouchEvent::moved, 400, 100);
  s.touch(3, TouchEvent::ended, 400, 100);
  EXPECT_EQ(s.log, (std::vector<std::string>{"a:began", "a:moved", "a:ended"}));
  EXPECT_EQ(s.input.focus(3), nullptr) << "focus ends with the touch";

  s.log.clear();
  s.touch(3, TouchEvent::began, 400, 100);
  EXPECT_EQ(s.log, (std::vector<std::string>{"b:began"})) << "a new touch hit-tests again";
}

TEST(TouchFocus, ReleasedOrRemovedFocusFallsBackToHitTesting) {
  // Runs the same steps twice: once the focus is given up by setting it to null, once its object
  // is removed.
  for (bool removeInstead : {false, true}) {
    Scene s;
    auto a = s.rect("a", 100, 100, 50, 50, true);
    s.rect("b", 400, 100, 50, 50, true);
    s.touch(0, TouchEvent::began, 100, 100);
    s.input.setFocus(a.get(), 0);
    s.touch(0, TouchEvent::moved, 400, 100);
    if (removeInstead) {
      a->removeSelf();
    } else {
      s.input.setFocus(nullptr, 0);
    }
    // Now hit-tested, so b receives a move without having seen the touch begin.
    s.touch(0, TouchEvent::moved, 401, 100);
    EXPECT_EQ(s.log, (std::vector<std::string>{"a:began", "a:moved", "b:moved"})) << removeInstead;
    EXPECT_EQ(s.input.focus(0), nullptr);
  }
}

TEST(TouchFocus, FocusedObjectGetsEventsEvenWhenHiddenOrDeclining) {
  Scene s;
  auto a = s.rect("a", 100, 100, 50, 50, false);
  s.rect("under", 400, 100, 50, 50, true);
  s.touch(0, TouchEvent::began, 100, 100);
  // The recorder on this object declines events, yet the one beneath is not asked: a focused touch
  // goes to its object alone and does not fall through.
  s.input.setFocus(a.get(), 0);
  a->isVisible = false;
  s.touch(0, TouchEvent::ended, 400, 100);
  EXPECT_EQ(s.log, (std::vector<std::string>{"a:began", "a:ended"}));
}

TEST(Multitouch, EachTouchKeepsItsOwnFocusAndStart) {
  Scene s;
  auto a = s.rect("a", 100, 100, 50, 50, false);
  auto b = s.rect("b", 400, 100, 50, 50, false);
  std::vector<std::string> starts;
  for (auto* o : {a.get(), b.get()}) {
    // Captures o by value because the loop variable is gone by the time the listener runs.
    o->addTouchListener([&, o](TouchEvent& e) {
      if (e.phase == TouchEvent::began) s.input.setFocus(o, e.id);
      starts.push_back(o->name + "@" + std::to_string(static_cast<int>(e.xStart)));
      return true;
    });
  }
  s.touch(1, TouchEvent::began, 100, 100);
  s.touch(7, TouchEvent::began, 400, 100);
  // Both touches leave their rects, and touch 7 ends over a while touch 1 ends over b. Each still
  // reports to its own object, and xStart keeps the value from its began phase.
  s.touch(1, TouchEvent::moved, 600, 600);
  s.touch(7, TouchEvent::moved, 0, 0);
  s.touch(7, TouchEvent::ended, 100, 100);
  s.touch(1, TouchEvent::ended, 400, 100);
  EXPECT_EQ(s.log, (std::vector<std::string>{"a:began", "b:began", "a:moved", "b:moved", "b:ended", "a:ended"}));
  EXPECT_EQ(starts, (std::vector<std::string>{"a@100", "b@400", "a@100", "b@400", "b@400", "a@100"}));
}

TEST(Taps, RecognisedOnlyForShortNearbyReleases) {
  struct Row {
    const char* what;
    double dx, dy, durationMs;
    TouchEvent::Phase last;
    bool tap;
  };
  // The limit is on straight-line distance: 6 and 7.9 make about 9.9 and still tap, while 8 and 7
  // make about 10.6 and do not. In time, 100 ms passes and 600 ms does not.
  const Row rows[] = {
      {"still and quick", 0, 0, 100, TouchEvent::ended, true},
      {"moved a little", 6, 7.9, 100, TouchEvent::ended, true},
      {"moved too far", 8, 7, 100, TouchEvent::ended, false},
      {"held too long", 0, 0, 600, TouchEvent::ended, false},
      {"cancelled", 0, 0, 100, TouchEvent::cancelled, false},
  };
  for (const auto& row : rows) {
    Scene s;
    s.rect("a", 100, 100, 80, 80, false);
    s.touch(0, TouchEvent::began, 100, 100);
    // The row's duration is passed as the time step, so the release comes that long after the
    // began event.
    s.touch(0, row.last, 100 + row.dx, 100 + row.dy, row.durationMs);
    const bool tapped = std::find(s.log.begin(), s.log.end(), "a:tap1") != s.log.end();
    EXPECT_EQ(tapped, row.tap) << row.what;
    if (tapped) {
      EXPECT_EQ(s.log.back(), "a:tap1") << "the tap follows the touch's end";
    }
  }
}

TEST(Taps, HitTestedAtReleaseConsumedStopsAndRepeatsCount) {
  Scene s;
  s.rect("bottom", 100, 100, 200, 200, true);
  s.rect("top", 100, 100, 20, 20, false);
  // Covers x 113 to 123. The touch begins at 108, on top only, and ends at 116, on this rect and
  // past the edge of top at 110, so both the release and the tap go here.
  s.rect("side", 118, 100, 10, 20, true);  // only under the release point
  s.touch(0, TouchEvent::began, 108, 100);
  s.touch(0, TouchEvent::ended, 116, 100);
  EXPECT_EQ(s.log, (std::vector<std::string>{"top:began", "bottom:began", "side:ended", "side:tap1"}));

  s.log.clear();
  // Follows the previous release by 100 ms but 16 units away, and counts as a first tap. The next
  // press comes after the same 100 ms, one unit away, and its tap counts two.
  s.touch(0, TouchEvent::began, 100, 100, 100);
  s.touch(0, TouchEvent::ended, 100, 100, 50);
  s.touch(0, TouchEvent::began, 101, 100, 100);
  s.touch(0, TouchEvent::ended, 101, 100, 50);
  EXPECT_EQ(s.log, (std::vector<std::string>{"top:began", "bottom:began", "top:ended", "bottom:ended", "top:tap1",
                                             "bottom:tap1", "top:began", "bottom:began", "top:ended", "bottom:ended",
                                             "top:tap2", "bottom:tap2"}))
      << "a quick second tap in the same place counts two";
}

// A tap belongs to what took its release: once that went away while handling it, nothing beneath gets the tap.
TEST(Taps, NoTapFallsThroughWhatTookTheReleaseAndWentAway) {
  struct Row {
    const char* what;
    std::function<void(Group& popup, Rect& button)> onRelease;
    bool tapReachesFloor;
  };
  // The button has no tap listener, so in the first row the tap passes through it to the floor
  // although the button consumed the release. In the last row the button is hidden but can still
  // be hit, so it still counts as present and the tap falls through just the same.
  const Row rows[] = {
      {"stays (taps and touches are apart)", [](Group&, Rect&) {}, true},
      {"its popup removed", [](Group& popup, Rect&) { popup.removeSelf(); }, false},
      {"itself removed", [](Group&, Rect& button) { button.removeSelf(); }, false},
      {"itself hidden", [](Group&, Rect& button) { button.isVisible = false; }, false},
      {"its popup made transparent", [](Group& popup, Rect&) { popup.alpha = 0; }, false},
      {"hidden but hit-testable", [](Group&, Rect& button) { button.isVisible = false, button.isHitTestable = true; },
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Scene s;
    s.rect("floor", 512, 384, 1024, 768, true);
    auto popup = newGroup(s.root.get());
    auto button = newRect(popup.get(), 100, 100, 50, 50);
    button->name = "button";
    // Raw pointers, because the listener must not own the objects it may remove.
    Rect* b = button.get();
    Group* p = popup.get();
    button->addTouchListener([&, b, p](TouchEvent& e) {
      // The change happens during the release itself, after the button was hit but before the tap
      // is delivered.
      if (e.phase == TouchEvent::ended) row.onRelease(*p, *b);
      return true;
    });
    // From here only the tree holds the popup and the button, so the rows that remove them do so
    // with no other lasting owner.
    button.reset();
    popup.reset();
    s.touch(0, TouchEvent::began, 100, 100);
    s.touch(0, TouchEvent::ended, 100, 100);
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "floor:tap1"), row.tapReachesFloor ? 1 : 0);
    // The button consumed the press, so whatever the floor hears can only come from the release.
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "floor:began"), 0);
  }
  // Nothing took the release: the tap goes where it lands, as ever.
  Scene s;
  s.rect("floor", 512, 384, 1024, 768, true);
  // Declines everything, so the release and the tap both go on to the floor, whose tap is logged
  // last.
  s.rect("decal", 100, 100, 50, 50, false);
  s.touch(0, TouchEvent::began, 100, 100);
  s.touch(0, TouchEvent::ended, 100, 100);
  EXPECT_EQ(s.log.back(), "floor:tap1");
}

TEST(SdlInput, MouseAndFingersBecomeTouchesInContentCoordinates) {
  Scene s;
  std::vector<std::string> seen;
  auto target = newRect(s.root.get(), 512, 384, 1024, 768);
  target->addTouchListener([&](TouchEvent& e) {
    char buf[64];
    // Writes id, phase and position: "0:2:256.0,200.0" is touch 0 ending (phase 2) at (256, 200).
    std::snprintf(buf, sizeof buf, "%d:%d:%.1f,%.1f", e.id, static_cast<int>(e.phase), e.x, e.y);
    seen.emplace_back(buf);
    return true;
  });
  const Viewport vp(1920, 1080);  // scale 1.875, content rows 96..672 visible
  // Gives (480, 195): 256 times 1.875, and 200 - 96 = 104 times 1.875. Both are whole, so the
  // casts to int below lose nothing.
  const Point win = vp.contentToWindow(256, 200);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(win.x);
  e.button.y = static_cast<int>(win.y);
  EXPECT_TRUE(s.input.handleSdlEvent(e, vp, 0));
  // Only the type changes; the button and position stay from the press, so the release lands on
  // the same point.
  e.type = SDL_MOUSEBUTTONUP;
  s.input.handleSdlEvent(e, vp, 10);

  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = 5;
  f.tfinger.fingerId = 42;
  // SDL gives finger positions as fractions of the window, so 0.5 on both axes is the content
  // centre (512, 384).
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.5f;
  s.input.handleSdlEvent(f, vp, 20);
  // A second finger while the first is still down. SDL's finger ids 42 and 43 come out as touches
  // 1 and 2, with 0 for the mouse.
  f.tfinger.fingerId = 43;
  s.input.handleSdlEvent(f, vp, 20);
  // f still carries finger 43, so touch 2 ends and touch 1 stays down.
  f.type = SDL_FINGERUP;
  s.input.handleSdlEvent(f, vp, 30);

  // A mouse click SDL made up from a finger must not become a second touch.
  SDL_Event fake{};
  fake.type = SDL_MOUSEBUTTONDOWN;
  fake.button.button = SDL_BUTTON_LEFT;
  // This id marks a mouse event that SDL derived from a touch, which is how the dispatcher can
  // tell it from a real click.
  fake.button.which = SDL_TOUCH_MOUSEID;
  s.input.handleSdlEvent(fake, vp, 40);

  // Nothing was delivered until now; the five queued events arrive in the order they were handled.
  s.input.dispatchQueued();
  EXPECT_EQ(seen, (std::vector<std::string>{"0:0:256.0,200.0", "0:2:256.0,200.0", "1:0:512.0,384.0",
                                            "2:0:512.0,384.0", "2:2:512.0,384.0"}));
}

}  // namespace
