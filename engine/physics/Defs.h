#pragma once
// Descriptions of what to build: a world, a body, a fixture. Plain structs, passed to the factories of
// World and Body. Units: see Units.h. Defaults follow the mobile engine the game was tuned on
// (density 1, friction 0.3, bounce 0.2, gravity 9.8 down, bodies dynamic).
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Units.h"

namespace engine {
class DisplayObject;
}

namespace engine::physics {

enum class BodyType { Static, Kinematic, Dynamic };

// Shapes in content units, relative to the body's position and unrotated.
struct BoxShape {
  double width = 1, height = 1;
  double x = 0, y = 0;    // centre offset
  double rotation = 0;    // degrees, clockwise
};

struct CircleShape {
  double radius = 1;
  double x = 0, y = 0;
};

// The convex hull of the points, in any order: 3 to 8 corners after merging points closer than
// Box2D's slop (0.15 units).
struct PolygonShape {
  std::vector<Vec2> points{};
};

using Shape = std::variant<BoxShape, CircleShape, PolygonShape>;

struct FixtureDef {
  Shape shape = BoxShape{};
  double density = 1;      // kg/m²
  double friction = 0.3;   // mixed as sqrt(a * b)
  double bounce = 0.2;     // restitution, mixed as max(a, b)
  bool isSensor = false;   // overlaps are reported, nothing is pushed
  std::uint16_t categoryBits = 0x0001;
  std::uint16_t maskBits = 0xFFFF;
  std::int16_t groupIndex = 0;
  std::string tag{};
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  double x = 0, y = 0;          // content units, y down
  double rotation = 0;          // degrees, clockwise
  double vx = 0, vy = 0;        // content units per second
  double angularVelocity = 0;   // degrees per second
  double linearDamping = 0, angularDamping = 0;
  double gravityScale = 1;
  bool fixedRotation = false;
  bool bullet = false;          // continuous collision against dynamic bodies too
  bool isSensor = false;        // every fixture of the body is a sensor
  bool active = true;           // an inactive body takes no part in the simulation
  bool allowSleep = true;
  std::string tag{};
  std::any userData{};
  // A display object that follows the body: moved to the body's position now and at the end of every
  // frame, and read back at the start of every frame (setting its x, y or rotation moves the body). It
  // should sit in groups that are not moved, scaled or rotated: the world has one frame. Held weakly.
  std::shared_ptr<DisplayObject> display{};
  // When the linked display object is removed, the body goes too (at the next frame).
  bool removeWithDisplay = true;
};

// PerFrame: one fixed step for every frame, whatever its real length, so the world advances in lockstep
// with per-frame game logic and replays do not depend on the wall clock. Accumulate: fixed steps for the
// real time that passed, at most maxStepsPerFrame a frame (a longer stall is dropped).
enum class StepMode { PerFrame, Accumulate };

struct WorldDef {
  Vec2 gravity{0, 9.8};  // m/s²
  double timeStep = 1.0 / kFramesPerSecond;  // seconds
  int velocityIterations = 8;
  int positionIterations = 3;
  StepMode stepMode = StepMode::PerFrame;
  int maxStepsPerFrame = 4;
  bool allowSleeping = true;
};

}  // namespace engine::physics
