// The world: start and pause, step modes, the Engine's hook, determinism, lifetimes, display links and
// the debug drawing.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "physics_rig.h"
#include "support/TempDir.h"

namespace {

using namespace qvtest;
// One simulation step in milliseconds (1000/30). In Accumulate mode a frame of this length owes
// exactly one step, so frame and step counts can be compared directly.
constexpr double kFrameMs = 100.0 / 3;

// Frames reach the simulation only between start() and pause(). The step count is checked beside
// the coordinates so that a body standing still cannot be mistaken for a world that stepped.
TEST(PhysicsWorld, StartsPausedAndPauseStopsEverything) {
  auto w = makeWorld(50);
  auto b = dynamicBox(*w, 0, 0, 20, 20);
  // A sideways velocity makes x react as well as y, so the paused checks cover stored velocity and
  // not just gravity.
  b->setLinearVelocity(90, 0);
  for (int i = 0; i < 10; ++i) w->frame(kFrameMs);
  EXPECT_FALSE(w->isRunning());
  EXPECT_EQ(w->stepCount(), 0);
  EXPECT_EQ(b->y(), 0);
  EXPECT_EQ(b->x(), 0);

  w->start();
  for (int i = 0; i < 10; ++i) w->frame(kFrameMs);
  EXPECT_EQ(w->stepCount(), 10);
  // Ten steps at 90 units/s last a third of a second, hence x = 30. The exact values are kept
  // because the paused world must hand them back unchanged, with no tolerance.
  const double x = b->x(), y = b->y();
  EXPECT_NEAR(x, 30, 1e-3);
  EXPECT_GT(y, 0);

  w->pause();
  b->applyLinearImpulse(0, -20, b->x(), b->y());  // held until the world runs again
  for (int i = 0; i < 10; ++i) w->frame(kFrameMs);
  EXPECT_EQ(w->stepCount(), 10);
  EXPECT_EQ(b->x(), x);
  EXPECT_EQ(b->y(), y);
  // By now the box falls at 500 units/s (50 m/s² * 30 units * 10/30 s). The held impulse has to
  // outweigh that speed plus one more step of gravity for y to drop below the saved value.
  w->start();
  w->frame(kFrameMs);
  EXPECT_LT(b->y(), y);
}

// One row per scenario: each entry of deltas is one call to frame(), and the entry of steps at the
// same index is the running total after it, so both vectors need the same length.
struct ModeCase {
  const char* name;
  ph::StepMode mode;
  std::vector<double> deltas;
  std::vector<int> steps;  // after each frame, in total
};

class StepModes : public testing::TestWithParam<ModeCase> {};

// Feeds the deltas to a started world and records the running total after each one. Comparing
// whole vectors shows in which frame a step came too early or too late, which a final total would
// hide.
TEST_P(StepModes, StepAsDocumented) {
  const ModeCase c = GetParam();
  ph::WorldDef def;
  def.stepMode = c.mode;
  ph::World w(def);
  w.start();
  std::vector<int> got;
  for (double d : c.deltas) {
    w.frame(d);
    got.push_back(static_cast<int>(w.stepCount()));
  }
  EXPECT_EQ(got, c.steps);
}

// PerFrame steps once even for a delta of 0 or 500 ms. Accumulate carries time over: two half
// frames give 0, then 1. After a 1000 ms stall it runs 4 steps instead of 30 and forgets the rest,
// so the next normal frame adds just one (5) and a 20 ms frame adds none.
INSTANTIATE_TEST_SUITE_P(
    Physics, StepModes,
    testing::Values(ModeCase{"per_frame_ignores_the_clock", ph::StepMode::PerFrame, {0, kFrameMs, 500, 5}, {1, 2, 3, 4}},
                    ModeCase{"accumulate_exact_frames", ph::StepMode::Accumulate, {kFrameMs, kFrameMs, kFrameMs}, {1, 2, 3}},
                    ModeCase{"accumulate_half_frames", ph::StepMode::Accumulate, {kFrameMs / 2, kFrameMs / 2, kFrameMs / 2}, {0, 1, 1}},
                    ModeCase{"accumulate_catches_up", ph::StepMode::Accumulate, {100, 0, kFrameMs}, {3, 3, 4}},
                    ModeCase{"accumulate_drops_a_stall", ph::StepMode::Accumulate, {1000, kFrameMs, 20}, {4, 5, 5}}),
    ByName{});

// Through the Engine: the world steps once per frame at the frame's physics point.
TEST(PhysicsWorld, TheEngineStepsItsWorldOncePerFrame) {
  engine::Engine e(headlessOptions());
  auto& w = e.physics();
  w.setGravity(0, 50);
  auto view = engine::newGroup(&e.sceneLayer());
  auto rect = engine::newRect(view.get(), 0, 0, 20, 20);
  ph::BodyDef def;
  // Linking the display object at creation places it at once: rect->x is already 100 before any
  // frame has run.
  def.x = 100, def.y = 0, def.display = rect;
  auto b = w.createBody(def, ph::FixtureDef{});
  EXPECT_EQ(rect->x, 100);
  e.advance(1000);
  EXPECT_EQ(w.stepCount(), 0);  // not started
  EXPECT_EQ(b->y(), 0);
  w.start();
  // A timer moving the body runs before the step of the same frame.
  e.timers().performWithDelay(1, [&] { b->setPosition(200, 0); });
  // The timer is due in the first frame of this second, and it sets y back to 0. Were it to run
  // after that frame's step, the first step's fall of 1500/900 = 1.67 units would be lost and the
  // closed form below would not match.
  e.advance(1000);
  EXPECT_EQ(w.stepCount(), 30);
  // With g = 1500 units/s² and 30 steps, y = 1500/900 * 465 = 775. The last step covers 50 units,
  // still under the limit of 60 units a step, so the formula holds for the whole fall.
  const double g = 50 * ph::kPixelsPerMetre, dt = 1.0 / 30;
  EXPECT_NEAR(b->y(), g * dt * dt * 30 * 31 / 2, 0.01);
  EXPECT_EQ(b->x(), 200);
  EXPECT_EQ(rect->y, b->y());
}

// Hashes the bits of every transform and velocity.
std::uint64_t hashScene(double nudge) {
  // Each call builds its own world, so two runs share nothing and equal hashes come from the
  // simulation alone. The scene mixes stacked boxes, circles, a polygon, a slope and a moving
  // kinematic body to exercise different contact pairs.
  auto w = makeWorld(50);
  staticBox(*w, 400, 700, 800, 20, "floor");
  staticBox(*w, 150, 500, 300, 10, "ramp", 20);
  // Boxes 40 high sit 41 apart and alternate by 7 units sideways, so they settle onto each other
  // unevenly. The nudge shifts the fourth box alone, a small change at the start that has to show
  // in the hash.
  for (int i = 0; i < 8; ++i) dynamicBox(*w, 380 + (i % 2) * 7 + (i == 3 ? nudge : 0), 650 - i * 41, 40, 40);
  for (int i = 0; i < 5; ++i) dynamicCircle(*w, 80 + i * 30, 300 - i * 50, 12, "ball", 0.3);
  ph::BodyDef pd;
  pd.x = 600, pd.y = 200;
  ph::FixtureDef pf;
  pf.shape = ph::PolygonShape{{{-30, 10}, {0, -25}, {30, 10}, {10, 20}}};
  w->createBody(pd, pf);
  ph::BodyDef kd;
  kd.type = ph::BodyType::Kinematic;
  kd.x = 700, kd.y = 600, kd.vx = -60;
  ph::FixtureDef kf;
  kf.shape = ph::BoxShape{80, 20};
  w->createBody(kd, kf);
  steps(*w, 300);
  std::uint64_t h = 1469598103934665603ull;
  // Works on the bit pattern, so even a difference in the last bit of a double counts. Xor
  // followed by a multiply depends on order: the bodies must be visited in the same sequence for
  // two runs to agree. The unsigned product wraps, which is well defined.
  auto mix = [&](double v) {
    h ^= std::bit_cast<std::uint64_t>(v);
    h *= 1099511628211ull;
  };
  for (const auto& b : w->bodies()) {
    mix(b->x()), mix(b->y()), mix(b->rotation());
    mix(b->linearVelocity().x), mix(b->linearVelocity().y), mix(b->angularVelocity());
  }
  return h;
}

TEST(PhysicsWorld, TheSameSceneGivesTheSameTransformsAfter300Steps) {
  const std::uint64_t first = hashScene(0);
  EXPECT_EQ(hashScene(0), first);
  EXPECT_NE(hashScene(0.5), first);  // the hash does see the scene
}

// Game code may keep a body's shared_ptr, and a raw fixture pointer obtained from it, after the
// world is destroyed. Calls on them must then be harmless, and reads must still answer.
TEST(PhysicsWorld, HandlesOutliveTheWorld) {
  std::shared_ptr<ph::Body> b;
  ph::Fixture* f = nullptr;
  int calls = 0;
  {
    auto w = makeWorld(50);
    staticBox(*w, 0, 100, 200, 10);
    b = dynamicBox(*w, 0, 0, 20, 20);
    f = b->fixtures()[0];
    b->addCollisionListener([&](const ph::Collision&) { ++calls; });
    // Five steps drop the box 25 units, to a lower edge at 35, while the ground's top is at 95.
    // They never touch, so the listener has nothing to hear before or during teardown.
    steps(*w, 5);
  }
  EXPECT_FALSE(b->isAlive());
  EXPECT_EQ(b->world(), nullptr);
  // The position reads back as it was when the world went away. The moves below leave it alone,
  // whereas the fixture still stores a new density.
  const double y = b->y();
  EXPECT_GT(y, 0);
  b->setPosition(5, 5);
  b->applyLinearImpulse(1, 1, 0, 0);
  b->setActive(false);
  b->remove();
  f->setDensity(3);
  EXPECT_EQ(b->y(), y);
  EXPECT_TRUE(b->contacts().empty());
  EXPECT_EQ(b->addFixture(ph::FixtureDef{}), nullptr);
  EXPECT_EQ(f->density(), 3);
  EXPECT_EQ(calls, 0);
}

TEST(PhysicsWorld, StopRemovesEveryBodySilently) {
  auto w = makeWorld(50);
  w->start();
  int events = 0;
  w->addCollisionListener([&](const ph::Collision&) { ++events; });
  auto floor = staticBox(*w, 0, 100, 200, 10);
  auto b = dynamicBox(*w, 0, 80, 20, 20);
  w->frame(kFrameMs);
  // Counted just before stop(), so events of the first frame do not matter. The frame after stop()
  // is needed because a removal's Ended is normally delivered by the next frame, not inside the
  // call.
  const int before = events;
  w->stop();
  w->frame(kFrameMs);
  EXPECT_FALSE(w->isRunning());
  EXPECT_TRUE(w->bodies().empty());
  EXPECT_FALSE(b->isAlive());
  EXPECT_FALSE(floor->isAlive());
  EXPECT_EQ(events, before);
}

// The link works both ways: steps write the body's transform to the display object, and a display
// object changed by the game moves the body before the next step.
TEST(PhysicsWorld, ALinkedDisplayObjectFollowsAndLeads) {
  auto w = makeWorld(50);
  auto view = engine::newGroup();
  auto rect = engine::newRect(view.get(), 0, 0, 20, 20);
  ph::BodyDef def;
  def.x = 150, def.y = 100, def.rotation = 30, def.display = rect;
  auto b = w->createBody(def, ph::FixtureDef{});
  EXPECT_EQ(rect->x, 150);
  EXPECT_EQ(rect->rotation, 30);
  steps(*w, 10);
  EXPECT_EQ(rect->y, b->y());
  EXPECT_GT(rect->y, 100);
  // The game moves the display object; the body follows before the next step.
  rect->x = -40;
  rect->y = 10;
  w->step();
  EXPECT_NEAR(b->x(), -40, 1e-3);
  // The body already falls at 500 units/s, so this step adds 550/30 = 18.3 units to the new y of
  // 10, giving about 28.3. Without taking the move over it would be near 210.
  EXPECT_LT(b->y(), 30);
  EXPECT_EQ(rect->x, b->x());
}

// Several steps in one frame: the display object is written back only at the frame's end, and must not
// pull the body back between the steps. A paused world still takes display moves.
TEST(PhysicsWorld, ALinkedBodyKeepsEveryStepOfAFrameAndTakesMovesWhilePaused) {
  ph::WorldDef def;
  def.gravity = {0, 50};
  def.stepMode = ph::StepMode::Accumulate;
  ph::World w(def);
  auto rect = engine::newRect(nullptr, 0, 0, 20, 20);
  ph::BodyDef bd;
  bd.display = rect;
  auto linked = w.createBody(bd, ph::FixtureDef{});
  ph::BodyDef apart;
  apart.x = 100;
  auto loose = w.createBody(apart, ph::FixtureDef{});
  w.start();
  w.frame(100);  // three steps
  EXPECT_EQ(w.stepCount(), 3);
  // The unlinked body is the reference: three steps take both down 10 units. Had the rect's old y
  // = 0 been read as a move between steps, the linked body would lag behind.
  EXPECT_NEAR(linked->y(), loose->y(), 1e-9);
  EXPECT_EQ(rect->y, linked->y());

  w.pause();
  rect->x = 77;
  w.frame(kFrameMs);
  EXPECT_EQ(linked->x(), 77);
}

struct OrphanCase {
  const char* name;
  bool removeWithDisplay;
  bool dropHandleToo;  // the display object is gone from memory, not only removed
};

class DisplayRemoved : public testing::TestWithParam<OrphanCase> {};

// A display object can go in two ways, removed while a handle remains or freed altogether, and the
// world must notice both during its steps. With removeWithDisplay off the body lives on, merely
// unlinked.
TEST_P(DisplayRemoved, TakesTheBodyAlongUnlessAskedNotTo) {
  const OrphanCase c = GetParam();
  auto w = makeWorld(50);
  auto view = engine::newGroup();
  auto rect = engine::newRect(view.get(), 0, 0, 20, 20);
  ph::BodyDef def;
  def.display = rect;
  def.removeWithDisplay = c.removeWithDisplay;
  auto b = w->createBody(def, ph::FixtureDef{});
  steps(*w, 2);
  rect->removeSelf();
  if (c.dropHandleToo) rect.reset();
  steps(*w, 2);
  EXPECT_EQ(b->isAlive(), !c.removeWithDisplay) << c.name;
  EXPECT_EQ(b->display(), nullptr) << c.name;
  EXPECT_EQ(w->bodies().size(), c.removeWithDisplay ? 0u : 1u) << c.name;
  if (rect) {
    const double y = rect->y;
    // In the kept case the body goes on falling during these steps, so an unchanged rect->y proves
    // that the link is cut.
    steps(*w, 2);
    EXPECT_EQ(rect->y, y) << "a removed display object is no longer written";
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, DisplayRemoved,
                         testing::Values(OrphanCase{"removed", true, false}, OrphanCase{"freed", true, true},
                                         OrphanCase{"kept", false, false}, OrphanCase{"kept_freed", false, true}),
                         ByName{});

TEST(PhysicsWorld, DebugDrawOutlinesEveryBodyOnTop) {
  auto w = makeWorld(50);
  auto view = engine::newGroup();
  auto art = engine::newRect(view.get(), 0, 0, 10, 10);
  auto floor = staticBox(*w, 300, 400, 600, 10, "floor", 8);
  auto ball = dynamicCircle(*w, 300, 100, 20, "ball");
  ph::BodyDef pd;
  pd.x = 100, pd.y = 100, pd.tag = "wedge";
  ph::FixtureDef pf;
  pf.shape = ph::PolygonShape{{{0, -20}, {20, 20}, {-20, 20}}};
  auto wedge = w->createBody(pd, pf);

  // The outlines exist as soon as the call returns, without waiting for a frame, and follow the
  // order in which the bodies were created: floor 0, ball 1, wedge 2. The child indices below rely
  // on this.
  w->setDebugDraw(view.get());
  engine::Group* layer = w->debugLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->name, "physicsDebug");
  ASSERT_EQ(layer->numChildren(), 3u);
  auto* floorOutline = dynamic_cast<engine::Group*>(layer->child(0).get());
  ASSERT_NE(floorOutline, nullptr);
  EXPECT_EQ(floorOutline->name, "floor");
  EXPECT_EQ(floorOutline->rotation, 8);
  auto* box = dynamic_cast<engine::Rect*>(floorOutline->child(0).get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->width(), 600);  // the outline as given, not Box2D's inset core
  EXPECT_EQ(box->height(), 10);
  auto* wedgeOutline = dynamic_cast<engine::Group*>(layer->child(2).get());
  EXPECT_EQ(wedgeOutline->numChildren(), 3u);  // one edge per side

  // Art stacked above during the frame's logic ends up below the outlines.
  auto later = engine::newRect(view.get(), 0, 0, 10, 10);
  w->start();
  for (int i = 0; i < 10; ++i) w->frame(kFrameMs);
  // The layer was added before the later rect, so it is last again only because running frames
  // moves it back to the top.
  EXPECT_EQ(view->indexOf(layer), static_cast<int>(view->numChildren()) - 1);
  auto* ballOutline = layer->child(1).get();
  EXPECT_EQ(ballOutline->y, ball->y());
  EXPECT_GT(ballOutline->y, 100);

  wedge->remove();
  EXPECT_EQ(layer->numChildren(), 2u);
  ball->addFixture(ph::FixtureDef{});  // a new shape: its outline is rebuilt
  w->frame(kFrameMs);
  EXPECT_EQ(layer->numChildren(), 2u);
  EXPECT_EQ(dynamic_cast<engine::Group*>(layer->child(1).get())->numChildren(), 3u);  // circle, radius, box

  w->setDebugDraw(nullptr);
  EXPECT_EQ(w->debugLayer(), nullptr);
  // Only the two art rects remain: switching off takes the layer out of the view and leaves the
  // game's own objects there.
  EXPECT_EQ(view->numChildren(), 2u);
  EXPECT_EQ(art->parent(), view.get());
}

// Box2D does not apply gravity to a sleeping body, and changing the world's gravity does not wake
// one by itself, so setGravity has to do the waking.
TEST(PhysicsWorld, GravityChangesReachSleepingBodies) {
  auto w = makeWorld(50);
  staticBox(*w, 300, 400, 600, 10);
  auto b = dynamicBox(*w, 300, 370, 40, 40);
  // Ends as soon as the box sleeps, after 300 steps (10 s) at most. The assertion that follows
  // stops the test if it is still awake, since the rest would then prove nothing.
  for (int i = 0; i < 300 && b->isAwake(); ++i) w->step();
  ASSERT_FALSE(b->isAwake());
  w->setGravity(0, -50);
  steps(*w, 10);
  // The box rests near y = 375. Ten steps of reversed gravity lift it 1500/900 * 55 = 91.7 units,
  // to about 283; a box left asleep would stay put.
  EXPECT_LT(b->y(), 300);
  EXPECT_EQ(w->gravity().y, -50);
}

}  // namespace
