// Collision events: delivered after the step, balanced Began/Ended, removal from inside listeners and
// hooks, removal and deactivation from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "physics_rig.h"

namespace {

using namespace qvtest;

// Tags in alphabetical order: a world listener sees the pair in Box2D's order.
std::string describe(const ph::Collision& c) {
  const auto [first, second] = std::minmax(c.body->tag, c.other->tag);
  return std::string(c.phase == ph::CollisionPhase::Began ? "began " : "ended ") + first + "-" + second;
}

// Everything the world listener hears, and a check that Began and Ended pair up per fixture pair.
struct Log {
  std::vector<std::string> lines;
  std::map<std::pair<const ph::Fixture*, const ph::Fixture*>, int> open;
  bool unbalanced = false;

  void attach(ph::World& w) {
    w.addCollisionListener([this](const ph::Collision& c) {
      lines.push_back(describe(c));
      auto key = std::minmax<const ph::Fixture*>(c.fixture, c.otherFixture);
      int& n = open[key];
      n += c.phase == ph::CollisionPhase::Began ? 1 : -1;
      if (n < 0 || n > 1) unbalanced = true;
    });
  }
  bool allClosed() const {
    for (const auto& [k, n] : open)
      if (n != 0) return false;
    return true;
  }
};

TEST(PhysicsEvents, ABodyRemovedInItsOwnListenerEndsItsContact) {
  auto w = makeWorld(50);
  Log log;
  log.attach(*w);
  auto floor = staticBox(*w, 300, 400, 600, 10, "floor");
  auto ball = dynamicCircle(*w, 300, 300, 20, "ball");
  bool insideStep = true;
  ball->addCollisionListener([&](const ph::Collision& c) {
    insideStep = w->isLocked();
    EXPECT_EQ(c.body, ball);
    EXPECT_EQ(c.other, floor);
    if (c.phase == ph::CollisionPhase::Began) ball->remove();
  });
  steps(*w, 60);
  EXPECT_FALSE(insideStep);
  EXPECT_FALSE(ball->isAlive());
  EXPECT_EQ(ball->world(), nullptr);
  EXPECT_EQ(w->bodies().size(), 1u);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"began ball-floor", "ended ball-floor"}));
  EXPECT_FALSE(log.unbalanced);
  EXPECT_TRUE(log.allClosed());
}

// Two balls land in the same step; the first event's listener removes the other ball, whose Began is
// then dropped, and so is the Ended its removal causes.
TEST(PhysicsEvents, ABodyRemovedBeforeItsBeganIsDeliveredHearsNothing) {
  auto w = makeWorld(50);
  Log log;
  log.attach(*w);
  staticBox(*w, 300, 400, 600, 10, "floor");
  auto left = dynamicCircle(*w, 200, 300, 20, "left");
  auto right = dynamicCircle(*w, 400, 300, 20, "right");
  int heardByRemoved = 0;
  std::shared_ptr<ph::Body> removed;
  w->addCollisionListener([&](const ph::Collision& c) {
    if (removed || c.phase != ph::CollisionPhase::Began) return;
    removed = (c.body == left || c.other == left) ? right : left;
    removed->remove();
  });
  left->addCollisionListener([&](const ph::Collision&) { heardByRemoved += removed == left; });
  right->addCollisionListener([&](const ph::Collision&) { heardByRemoved += removed == right; });
  steps(*w, 60);
  ASSERT_NE(removed, nullptr);
  EXPECT_FALSE(removed->isAlive());
  EXPECT_EQ(heardByRemoved, 0);
  EXPECT_EQ(log.lines.size(), 1u);  // the survivor's Began only: it still lies on the floor
  EXPECT_FALSE(log.unbalanced);
  EXPECT_EQ(w->bodies().size(), 2u);
}

TEST(PhysicsEvents, SeparationEndsAndALandingBeginsAgain) {
  auto w = makeWorld(50);
  Log log;
  log.attach(*w);
  staticBox(*w, 300, 400, 600, 10, "floor");
  auto ball = dynamicCircle(*w, 300, 200, 20, "ball", 0.7);
  steps(*w, 60);
  ASSERT_GE(log.lines.size(), 4u);
  for (std::size_t i = 0; i < log.lines.size(); ++i) {
    EXPECT_EQ(log.lines[i], i % 2 == 0 ? "began ball-floor" : "ended ball-floor") << i;
  }
  EXPECT_FALSE(log.unbalanced);
}

struct EndCase {
  const char* name;
  void (*act)(ph::Body& ball);
  bool paused;
};

class EndedFromOutside : public testing::TestWithParam<EndCase> {};

// Removal or deactivation from game code (a timer, between frames) ends the contact; the Ended comes at
// the next frame's delivery, paused or not.
TEST_P(EndedFromOutside, IsDeliveredAtTheNextFrame) {
  const EndCase c = GetParam();
  auto w = makeWorld(50);
  w->start();
  Log log;
  log.attach(*w);
  staticBox(*w, 300, 400, 600, 10, "floor");
  auto ball = dynamicCircle(*w, 300, 370, 20, "ball");
  for (int i = 0; i < 30; ++i) w->frame(100.0 / 3);
  ASSERT_EQ(log.lines, (std::vector<std::string>{"began ball-floor"}));
  if (c.paused) w->pause();
  c.act(*ball);
  EXPECT_EQ(log.lines.size(), 1u);  // nothing from inside the call
  const auto stepsBefore = w->stepCount();
  w->frame(100.0 / 3);
  EXPECT_EQ(w->stepCount(), stepsBefore + (c.paused ? 0 : 1));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"began ball-floor", "ended ball-floor"}));
  EXPECT_TRUE(log.allClosed());
}

INSTANTIATE_TEST_SUITE_P(
    Physics, EndedFromOutside,
    testing::Values(EndCase{"remove", [](ph::Body& b) { b.remove(); }, false},
                    EndCase{"remove_paused", [](ph::Body& b) { b.remove(); }, true},
                    EndCase{"deactivate", [](ph::Body& b) { b.setActive(false); }, false},
                    EndCase{"deactivate_paused", [](ph::Body& b) { b.setActive(false); }, true}),
    ByName{});

// Inside a hook the world is locked: removal and moves wait for the end of the step, creation refuses.
TEST(PhysicsEvents, ChangesFromAHookWaitForTheStepToEnd) {
  auto w = makeWorld(50);
  staticBox(*w, 300, 400, 600, 10, "floor");
  auto ball = dynamicCircle(*w, 300, 300, 20, "ball");
  auto mover = dynamicCircle(*w, 100, 300, 20, "mover");
  int hooks = 0;
  bool aliveInHook = false;
  std::shared_ptr<ph::Body> created;
  ball->setPreCollision([&](ph::PreCollision& pc) {
    ++hooks;
    EXPECT_TRUE(w->isLocked());
    ball->remove();
    mover->setPosition(900, 50);
    created = w->createBody(ph::BodyDef{});
    aliveInHook = ball->isAlive();
    EXPECT_EQ(&pc.body, ball.get());
    EXPECT_GT(pc.normal.y, 0.99);  // the floor is below the ball
  });
  for (int i = 0; i < 60 && ball->isAlive(); ++i) w->step();
  EXPECT_GE(hooks, 1);
  EXPECT_TRUE(aliveInHook);
  EXPECT_FALSE(ball->isAlive());
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(mover->x(), 900);
  EXPECT_EQ(mover->y(), 50);
  EXPECT_EQ(w->bodies().size(), 2u);
}

// The shield case: a hook that disables every contact with one kind of body lets the two overlap,
// while that body still stops others.
TEST(PhysicsEvents, AHookIgnoringOneKindOfBodyLetsOnlyItsOwnerThrough) {
  auto w = makeWorld(50);
  ph::BodyDef def;
  def.type = ph::BodyType::Static;
  def.x = 300, def.y = 300;
  def.tag = "mitsu";
  ph::FixtureDef round;
  round.shape = ph::CircleShape{90};
  round.density = 1000;
  round.bounce = 0;
  auto shield = w->createBody(def, round);
  auto hero = dynamicBox(*w, 300, 300, 60, 125, "hero");
  hero->setFixedRotation(true);
  hero->setPreCollision([](ph::PreCollision& pc) {
    if (pc.other.tag == "mitsu") pc.disable();
  });
  auto rock = dynamicBox(*w, 600, 100, 40, 40, "rock");
  rock->setPosition(300, 100);
  steps(*w, 20);
  EXPECT_GT(hero->y(), 400);  // fell through the shield
  EXPECT_FALSE(hero->isTouching(*shield));
  EXPECT_LT(rock->y(), 300 - 90);  // held on top of it
  EXPECT_TRUE(rock->isTouching(*shield));
}

}  // namespace
