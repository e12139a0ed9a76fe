// Contacts: standing and the skin, bounce, fixed rotation, one-way platforms, ground queries, inactive
// bodies, waking, refused shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "physics_rig.h"

namespace {

using namespace qvtest;

struct RestCase {
  const char* name;
  ph::Shape body;
  double bodyHalfHeight;
  double groundHeight;
  double startGap;  // bottom above the top; negative starts inside it
};

class Resting : public testing::TestWithParam<RestCase> {};

// The layer's promise (Units.h): a resting body sinks into its support by the slop, never floats above
// it, so a test "inside the collider's box, bounds included" finds it standing.
TEST_P(Resting, SinksIntoItsSupportByTheDocumentedOverlap) {
  const RestCase c = GetParam();
  auto w = makeWorld(50);
  const double groundY = 525 + c.groundHeight / 2;  // top at 525
  auto ground = staticBox(*w, 280, groundY, 600, c.groundHeight);
  ph::BodyDef def;
  def.x = 150, def.y = 525 - c.bodyHalfHeight - c.startGap, def.fixedRotation = true;
  ph::FixtureDef f;
  f.shape = c.body;
  f.bounce = 0;
  auto b = w->createBody(def, f);
  steps(*w, 120);
  const double overlap = b->y() + c.bodyHalfHeight - 525;
  EXPECT_NEAR(overlap, ph::kRestingOverlap, 0.005) << c.name;
  EXPECT_TRUE(b->isOnGround()) << c.name;
  EXPECT_EQ(b->ground(), ground) << c.name;
  EXPECT_TRUE(b->isTouching(*ground)) << c.name;
  EXPECT_TRUE(ground->isTouching(*b)) << c.name;
  EXPECT_NEAR(std::abs(b->linearVelocity().y), 0, 1e-3) << c.name;
  // The game's ground test: centre inside the collider's box widened by the half height, bounds included.
  EXPECT_GE(b->y(), groundY - c.groundHeight / 2 - c.bodyHalfHeight) << c.name;
  RecordProperty("overlap", std::to_string(overlap));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Resting,
    testing::Values(RestCase{"hero_on_1_unit_collider", ph::BoxShape{60, 125}, 62.5, 1, 20},
                    RestCase{"hero_on_10_unit_collider", ph::BoxShape{60, 125}, 62.5, 10, 20},
                    RestCase{"hero_dropped_from_200", ph::BoxShape{60, 125}, 62.5, 1, 200},
                    RestCase{"hero_starting_3_deep", ph::BoxShape{60, 125}, 62.5, 1, -3},
                    RestCase{"hero_placed_exactly", ph::BoxShape{60, 125}, 62.5, 1, 0},
                    RestCase{"circle_on_collider", ph::CircleShape{30}, 30, 10, 20},
                    RestCase{"polygon_on_collider",
                             ph::PolygonShape{{{-20, -20}, {20, -20}, {30, 20}, {-30, 20}}}, 20, 10, 20}),
    ByName{});

struct BounceCase {
  double bounce;
  bool rises;
};

class Bounce : public testing::TestWithParam<BounceCase> {};

TEST_P(Bounce, ZeroBounceStaysDownAndBouncyComesBackUp) {
  const BounceCase c = GetParam();
  auto w = makeWorld(50);
  staticBox(*w, 300, 600, 600, 10);  // top 595
  auto b = dynamicBox(*w, 300, 295, 60, 60, "box", c.bounce);
  b->setFixedRotation(true);
  double lowest = -1e9, highestAfter = 1e9;
  bool landed = false;
  for (int i = 0; i < 90; ++i) {
    w->step();
    if (b->isOnGround()) landed = true;
    if (landed) {
      lowest = std::max(lowest, b->y());
      highestAfter = std::min(highestAfter, b->y());
    }
  }
  ASSERT_TRUE(landed);
  const double rise = lowest - highestAfter;
  if (c.rises) {
    EXPECT_GT(rise, 50);
  } else {
    EXPECT_LT(rise, 0.5);
    EXPECT_GE(b->linearVelocity().y, -1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, Bounce, testing::Values(BounceCase{0, false}, BounceCase{0.8, true}));

class FixedRotation : public testing::TestWithParam<bool> {};

TEST_P(FixedRotation, OffCentreImpulseTurnsOnlyAFreeBody) {
  const bool fixed = GetParam();
  auto w = makeWorld(50);
  staticBox(*w, 300, 600, 600, 10);
  ph::BodyDef def;
  def.x = 200, def.y = 530, def.fixedRotation = fixed;
  ph::FixtureDef f;
  f.shape = ph::BoxShape{60, 125};
  f.bounce = 0;
  auto b = w->createBody(def, f);
  b->applyLinearImpulse(40, -20, b->x() + 30, b->y() - 60);
  for (int i = 0; i < 60; ++i) {
    w->step();
    if (fixed) {
      ASSERT_EQ(b->rotation(), 0) << "step " << i;
    }
  }
  if (fixed) {
    EXPECT_EQ(b->angularVelocity(), 0);
  } else {
    EXPECT_GT(std::abs(b->rotation()), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, FixedRotation, testing::Bool());

// One-way platform: the hook disables the contact while the body is not above the platform's top.
class OneWay : public testing::TestWithParam<bool> {};

TEST_P(OneWay, TheHookLetsABodyRiseThroughAndLandOnTop) {
  const bool hooked = GetParam();
  auto w = makeWorld(50);
  auto floor = staticBox(*w, 300, 705, 600, 10, "floor");            // top 700
  auto platform = staticBox(*w, 300, 305, 300, 10, "platform");      // top 300
  auto b = dynamicBox(*w, 300, 600, 40, 40);
  b->setFixedRotation(true);
  b->setLinearVelocity(0, -1200);  // climbs about 480
  int disabled = 0;
  if (hooked) {
    b->setPreCollision([&](ph::PreCollision& pc) {
      if (pc.other.tag != "platform") return;
      const double bottom = pc.body.y() + 20, top = pc.other.y() - 5;
      if (bottom > top + 1) {
        pc.disable();
        ++disabled;
      }
    });
  }
  double highest = 1e9;
  for (int i = 0; i < 150; ++i) {
    w->step();
    highest = std::min(highest, b->y());
  }
  if (hooked) {
    EXPECT_GT(disabled, 0);
    EXPECT_LT(highest, 280 - 20);      // went above the platform
    EXPECT_EQ(b->ground(), platform);  // and stands on it
    EXPECT_NEAR(b->y() + 20, 300 + ph::kRestingOverlap, 0.005);
  } else {
    EXPECT_GT(highest, 310);  // stopped by the platform's underside
    EXPECT_EQ(b->ground(), floor);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, OneWay, testing::Bool());

struct GroundCase {
  const char* name;
  double gx, gy;  // gravity
  bool onGround;
};

class GroundQuery : public testing::TestWithParam<GroundCase> {};

// "On ground" means supported from below on screen: pressed against a wall or a ceiling is touching,
// not standing.
TEST_P(GroundQuery, OnlyASupportBelowCounts) {
  const GroundCase c = GetParam();
  auto w = makeWorld(c.gy, c.gx);
  staticBox(*w, 300, 405, 600, 10, "floor");    // top 400
  staticBox(*w, 300, 95, 600, 10, "ceiling");   // bottom 100
  staticBox(*w, 605, 250, 10, 290, "wall");     // left face 600
  auto b = dynamicBox(*w, 500, 250, 60, 60);
  b->setFixedRotation(true);
  steps(*w, 90);
  ASSERT_EQ(b->contacts().size(), 1u) << c.name;
  EXPECT_EQ(b->isOnGround(), c.onGround) << c.name;
  const ph::Contact k = b->contacts()[0];
  const ph::Vec2 down{c.gx / std::hypot(c.gx, c.gy), c.gy / std::hypot(c.gx, c.gy)};
  EXPECT_NEAR(k.normal.x, down.x, 1e-3) << c.name;  // from the body towards what it presses on
  EXPECT_NEAR(k.normal.y, down.y, 1e-3) << c.name;
  EXPECT_EQ(k.pointCount, 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Physics, GroundQuery,
                         testing::Values(GroundCase{"floor", 0, 50, true}, GroundCase{"wall", 50, 0, false},
                                         GroundCase{"ceiling", 0, -50, false}),
                         ByName{});

TEST(PhysicsContact, ASlopeWithinTheLimitIsGround) {
  auto w = makeWorld(50);
  auto slope = staticBox(*w, 300, 400, 800, 1, "slope", -8);
  auto b = dynamicBox(*w, 300, 300, 60, 125);
  b->setFixedRotation(true);
  steps(*w, 90);
  EXPECT_EQ(b->ground(), slope);
  EXPECT_FALSE(b->isOnGround(5));
  // Friction 0.3 (the default) holds a body on 8 degrees.
  const double x = b->x();
  steps(*w, 30);
  EXPECT_NEAR(b->x(), x, 0.5);
}

TEST(PhysicsContact, InactiveBodiesNeitherMoveNorCollide) {
  auto w = makeWorld(50);
  int events = 0;
  w->addCollisionListener([&](const ph::Collision&) { ++events; });
  auto platform = staticBox(*w, 300, 400, 600, 10, "platform");
  platform->setActive(false);
  ph::BodyDef def;
  def.x = 300, def.y = 100, def.active = false;
  auto sleeper = w->createBody(def, ph::FixtureDef{});
  auto faller = dynamicBox(*w, 300, 300, 40, 40);
  steps(*w, 30);
  EXPECT_EQ(sleeper->y(), 100);
  EXPECT_GT(faller->y(), 500);  // fell through the inactive platform
  EXPECT_FALSE(faller->isTouching(*platform));
  EXPECT_EQ(events, 0);

  // Made active, the platform stops the next faller; the sleeper starts to fall.
  platform->setActive(true);
  sleeper->setActive(true);
  auto second = dynamicBox(*w, 300, 300, 40, 40);
  steps(*w, 30);
  EXPECT_EQ(second->ground(), platform);
  EXPECT_GT(events, 0);
  EXPECT_GT(sleeper->y(), 100);
}

struct PassCase {
  const char* name;
  bool sensor;
  std::uint16_t platformCategory, fallerMask;
  bool passes, events;
};

class PassThrough : public testing::TestWithParam<PassCase> {};

// Sensors report overlaps and stop nothing; filtered pairs neither touch nor report.
TEST_P(PassThrough, SensorsAndFiltersDecideWhatStopsAndWhatReports) {
  const PassCase c = GetParam();
  auto w = makeWorld(50);
  int events = 0;
  w->addCollisionListener([&](const ph::Collision&) { ++events; });
  ph::BodyDef pd;
  pd.type = ph::BodyType::Static;
  pd.x = 300, pd.y = 400, pd.tag = "platform";
  ph::FixtureDef pf;
  pf.shape = ph::BoxShape{300, 10};
  pf.isSensor = c.sensor;
  pf.categoryBits = c.platformCategory;
  w->createBody(pd, pf);
  ph::BodyDef fd;
  fd.x = 300, fd.y = 300;
  ph::FixtureDef ff;
  ff.shape = ph::BoxShape{40, 40};
  ff.maskBits = c.fallerMask;
  auto faller = w->createBody(fd, ff);
  steps(*w, 40);
  EXPECT_EQ(faller->y() > 450, c.passes) << c.name;
  EXPECT_EQ(events > 0, c.events) << c.name;
  EXPECT_EQ(faller->isOnGround(), !c.passes) << c.name;
  if (!c.passes) return;
  EXPECT_EQ(events, c.events ? 2 : 0) << c.name;  // began and ended once
}

INSTANTIATE_TEST_SUITE_P(Physics, PassThrough,
                         testing::Values(PassCase{"sensor", true, 0x0001, 0xFFFF, true, true},
                                         PassCase{"masked_out", false, 0x0002, 0xFFFD, true, false},
                                         PassCase{"masked_in", false, 0x0002, 0x0002, false, true}),
                         ByName{});

// Moving a support away wakes what sleeps on it: nothing hovers in mid-air.
TEST(PhysicsContact, MovingASupportWakesWhatRestsOnIt) {
  auto w = makeWorld(50);
  auto platform = staticBox(*w, 300, 400, 200, 10, "platform");
  auto b = dynamicBox(*w, 300, 370, 40, 40);
  for (int i = 0; i < 300 && b->isAwake(); ++i) w->step();
  ASSERT_FALSE(b->isAwake());
  const double restY = b->y();
  platform->setPosition(-1000, 400);
  steps(*w, 10);
  EXPECT_GT(b->y(), restY + 10);
}

struct BadShape {
  const char* name;
  ph::FixtureDef def;
};

ph::FixtureDef withShape(ph::Shape s) {
  ph::FixtureDef f;
  f.shape = std::move(s);
  return f;
}

ph::FixtureDef withDensity(double d) {
  ph::FixtureDef f;
  f.density = d;
  return f;
}

class Refused : public testing::TestWithParam<BadShape> {};

TEST_P(Refused, GivesNoFixtureAndLeavesTheBodyWorking) {
  auto w = makeWorld(50);
  ph::BodyDef def;
  auto b = w->createBody(def);
  EXPECT_EQ(b->addFixture(GetParam().def), nullptr);
  EXPECT_TRUE(b->fixtures().empty());
  ASSERT_NE(b->addFixture(ph::FixtureDef{}), nullptr);
  steps(*w, 3);
  EXPECT_TRUE(std::isfinite(b->y()));
  EXPECT_GT(b->y(), 0);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Physics, Refused,
    testing::Values(BadShape{"two_points", withShape(ph::PolygonShape{{{0, 0}, {10, 0}}})},
                    BadShape{"collinear", withShape(ph::PolygonShape{{{0, 0}, {10, 0}, {20, 0}, {30, 0}}})},
                    BadShape{"merged_corners", withShape(ph::PolygonShape{{{0, 0}, {0.05, 0}, {0, 0.05}}})},
                    BadShape{"nine_corners",
                             withShape(ph::PolygonShape{{{100, 0}, {77, 64}, {17, 98}, {-50, 87}, {-94, 34},
                                                         {-94, -34}, {-50, -87}, {17, -98}, {77, -64}}})},
                    BadShape{"zero_box", withShape(ph::BoxShape{0, 10})},
                    BadShape{"negative_radius", withShape(ph::CircleShape{-3})},
                    BadShape{"nan_box", withShape(ph::BoxShape{kNaN, 10})},
                    BadShape{"nan_corner", withShape(ph::PolygonShape{{{0, 0}, {10, 0}, {kNaN, 10}}})},
                    BadShape{"negative_density", withDensity(-1)}),
    ByName{});

TEST(PhysicsContact, AConcavePointSetBecomesItsHull) {
  auto w = makeWorld(0);
  ph::BodyDef def;
  auto b = w->createBody(def);
  // A square with a dent: the hull is the square.
  auto* f = b->addFixture(withShape(ph::PolygonShape{{{-30, -30}, {30, -30}, {0, 0}, {30, 30}, {-30, 30}}}));
  ASSERT_NE(f, nullptr);
  EXPECT_NEAR(b->mass(), 60.0 * 60.0 / 900.0, 1e-4);
}

}  // namespace
