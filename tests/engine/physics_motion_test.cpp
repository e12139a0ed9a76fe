// Motion in content units: free fall, the speed limit, impulses, velocities, rotation, mass.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_rig.h"

namespace {

using namespace qvtest;
constexpr double kDt = 1.0 / 30.0;
constexpr double kPpm = ph::kPixelsPerMetre;

struct FallCase {
  double gravity;  // m/s²
  double gravityScale;
  int steps;
};

class FreeFall : public testing::TestWithParam<FallCase> {};

// Box2D integrates velocity first, then position: after n steps v = g n dt and y = y0 + g dt² n(n+1)/2,
// in metres; the layer must hand those back in content units.
TEST_P(FreeFall, MatchesTheSemiImplicitClosedFormInContentUnits) {
  const FallCase c = GetParam();
  auto w = makeWorld(c.gravity);
  auto b = dynamicBox(*w, 100, -200, 20, 20);
  b->setGravityScale(c.gravityScale);
  steps(*w, c.steps);
  const double g = c.gravity * c.gravityScale * kPpm;  // units/s²
  const double n = c.steps;
  EXPECT_NEAR(b->y(), -200 + g * kDt * kDt * n * (n + 1) / 2, 0.01);
  EXPECT_NEAR(b->linearVelocity().y, g * n * kDt, 0.01);
  EXPECT_EQ(b->x(), 100);  // never moved sideways: reads back exactly as set
  // Within one step's travel of the continuous ½ g t².
  EXPECT_NEAR(b->y() + 200, 0.5 * g * (n * kDt) * (n * kDt), std::abs(g) * kDt * n * kDt);
}

INSTANTIATE_TEST_SUITE_P(Physics, FreeFall,
                         testing::Values(FallCase{50, 1, 1}, FallCase{50, 1, 30}, FallCase{9.8, 1, 60},
                                         FallCase{50, 0.5, 45}, FallCase{-20, 1, 20}));

TEST(PhysicsMotion, NoBodyTravelsMoreThanSixtyUnitsAStep) {
  auto w = makeWorld(50);
  auto b = dynamicBox(*w, 0, 0, 20, 20);
  double last = b->y(), longest = 0;
  for (int i = 0; i < 120; ++i) {
    w->step();
    longest = std::max(longest, b->y() - last);
    last = b->y();
  }
  EXPECT_NEAR(longest, 60, 0.01);  // 2 m per step at 30 units per metre
  EXPECT_NEAR(b->linearVelocity().y, 1800, 0.1);
}

TEST(PhysicsMotion, VelocityIsInContentUnitsPerSecond) {
  auto w = makeWorld(0);
  auto b = dynamicBox(*w, 10, 20, 20, 20);
  b->setLinearVelocity(300, -90);
  EXPECT_NEAR(b->linearVelocity().x, 300, 1e-4);
  steps(*w, 30);
  EXPECT_NEAR(b->x(), 310, 1e-3);
  EXPECT_NEAR(b->y(), -70, 1e-3);
}

struct ImpulseCase {
  double width, height, density;
  double setMass;  // 0: keep the mass of the density
  double impulse;  // N·s upwards
  double expectedMass, expectedRise;  // kg, units/s
};

class ImpulseToVelocity : public testing::TestWithParam<ImpulseCase> {};

// Δv = J / m in m/s, so J * 30 / m in units/s; the mass is the density times the outline's area in m².
TEST_P(ImpulseToVelocity, GivesTheImpulseOverTheMass) {
  const ImpulseCase c = GetParam();
  auto w = makeWorld(50);
  ph::BodyDef def;
  def.x = 150, def.y = 430, def.fixedRotation = true;
  ph::FixtureDef f;
  f.shape = ph::BoxShape{c.width, c.height};
  f.density = c.density;
  auto b = w->createBody(def, f);
  if (c.setMass > 0) b->setMass(c.setMass);
  EXPECT_NEAR(b->mass(), c.expectedMass, c.expectedMass * 1e-5);
  b->setLinearVelocity(0, 0);
  b->applyLinearImpulse(0, -c.impulse, b->x(), b->y());
  EXPECT_NEAR(b->linearVelocity().y, -c.expectedRise, c.expectedRise * 1e-4);
  EXPECT_NEAR(b->linearVelocity().x, 0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ImpulseToVelocity,
    testing::Values(ImpulseCase{60, 125, 1, 0, 1.5, 60.0 * 125.0 / 900.0, 1.5 * 30 / (60.0 * 125.0 / 900.0)},
                    ImpulseCase{60, 125, 1, 0.075, 1.5, 0.075, 600},
                    ImpulseCase{60, 125, 0.009, 0, 1.5, 0.075, 600},
                    ImpulseCase{30, 30, 3, 0, 1, 3, 10},
                    ImpulseCase{60, 125, 1, 0.075, 1, 0.075, 400}));

TEST(PhysicsMotion, MassSurvivesFixedRotationChangesAndDensityResetsIt) {
  auto w = makeWorld(0);
  auto b = dynamicBox(*w, 0, 0, 60, 125);
  b->setMass(0.075);
  b->setFixedRotation(true);
  EXPECT_NEAR(b->mass(), 0.075, 1e-7);
  b->fixtures()[0]->setDensity(2);
  EXPECT_NEAR(b->mass(), 2 * 60.0 * 125.0 / 900.0, 1e-4);
}

// Positive degrees turn clockwise on the y-down screen, as display objects do.
TEST(PhysicsMotion, APushDownOnTheRightEdgeTurnsClockwise) {
  auto w = makeWorld(0);
  auto b = dynamicBox(*w, 200, 200, 100, 20);
  b->applyLinearImpulse(0, 1, 250, 200);
  steps(*w, 3);
  EXPECT_GT(b->rotation(), 1);
  EXPECT_GT(b->angularVelocity(), 0);

  auto spin = dynamicBox(*w, 500, 500, 40, 40);
  spin->setAngularVelocity(90);
  steps(*w, 30);
  EXPECT_NEAR(spin->rotation(), 90, 1e-3);
}

// A coordinate the simulation did not move reads back exactly as it was set, so a game comparing it to
// the value it set ("x > 150") is not fooled by float metres.
TEST(PhysicsMotion, UnmovedCoordinatesReadBackExactly) {
  auto w = makeWorld(50);
  auto b = dynamicBox(*w, 0, 0, 60, 125);
  b->setPosition(150.3, 384.7);
  b->setRotation(12.5);
  b->setFixedRotation(true);
  EXPECT_EQ(b->x(), 150.3);
  EXPECT_EQ(b->y(), 384.7);
  steps(*w, 5);
  EXPECT_EQ(b->x(), 150.3);
  EXPECT_EQ(b->rotation(), 12.5);
  EXPECT_GT(b->y(), 384.7);
}

}  // namespace
