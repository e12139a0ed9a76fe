#pragma once
// What listeners, hooks and queries are told about contacts. Normals are unit vectors in content axes
// pointing from `body` towards `other`.
#include <memory>

#include "engine/physics/Units.h"

class b2Contact;

namespace engine::physics {

class Body;
class Fixture;

enum class CollisionPhase { Began, Ended };

// Delivered after the step, never from inside Box2D, so a listener may create, move and remove bodies.
// Seen from `body`'s side (for a world listener, `body` is the first of the pair). Every delivered
// Began is followed by one Ended for the same pair of fixtures, also when the contact ends because a
// body was removed or made inactive; a Began whose body was removed before delivery is dropped. A
// contact disabled by a pre-collision hook still begins and ends.
struct Collision {
  CollisionPhase phase = CollisionPhase::Began;
  std::shared_ptr<Body> body, other;
  Fixture* fixture = nullptr;
  Fixture* otherFixture = nullptr;
};

// Called inside the step, for every touching solid contact of the body, every step (Box2D re-enables
// contacts each step). Disable the contact to let the two pass through each other for this step.
// Inside a hook the world is locked: moving, removing or changing bodies is deferred until the step
// ends, and creating bodies gives null.
class PreCollision {
 public:
  PreCollision(b2Contact& contact, Body& body, Body& other, Fixture& fixture, Fixture& otherFixture,
               Vec2 normal)
      : body(body), other(other), fixture(fixture), otherFixture(otherFixture), normal(normal),
        contact_(contact) {}

  Body& body;
  Body& other;
  Fixture& fixture;
  Fixture& otherFixture;
  Vec2 normal;

  void disable();
  bool isEnabled() const;

 private:
  b2Contact& contact_;
};

// A touching, enabled contact of a body, as of the last step.
struct Contact {
  std::shared_ptr<Body> other;
  Fixture* fixture = nullptr;
  Fixture* otherFixture = nullptr;
  Vec2 normal;
  int pointCount = 0;
  Vec2 points[2];  // content units
  bool sensor = false;
};

}  // namespace engine::physics
