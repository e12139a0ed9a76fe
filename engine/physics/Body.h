#pragma once
// A rigid body, made by World::createBody and held through shared handles. A handle outlives the body:
// after remove(), World::stop() or the world's end it is dead (isAlive() false), its setters do nothing
// and its getters give the last values. Units: see Units.h.
//
// While the world is stepping (inside a pre-collision hook) every setter is deferred until the step
// ends. Position setters wake the body and whatever touches it, so nothing hovers where a support was.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Owner.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Defs.h"
#include "engine/physics/Fixture.h"

class b2Body;

namespace engine {
class DisplayObject;
class Group;
}  // namespace engine

namespace engine::physics {

class World;

class Body : public std::enable_shared_from_this<Body> {
  struct Key {};  // only the world makes bodies

 public:
  using CollisionListener = std::function<void(const Collision&)>;
  using PreCollisionHook = std::function<void(PreCollision&)>;

  Body(Key, World& world, const BodyDef& def);
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  std::string tag;
  std::any userData;

  bool isAlive() const { return body_ != nullptr; }
  World* world() const { return world_; }
  BodyType type() const { return type_; }

  // Null for a shape Box2D cannot hold (degenerate, concave beyond repair, over 8 corners), on a dead
  // body, or inside a step.
  Fixture* addFixture(const FixtureDef& def);
  std::vector<Fixture*> fixtures() const;

  double x() const;
  double y() const;
  Vec2 position() const;
  double rotation() const;
  void setPosition(double x, double y);
  void setRotation(double degrees);
  void setTransform(double x, double y, double degrees);

  Vec2 linearVelocity() const;
  void setLinearVelocity(double vx, double vy);
  double angularVelocity() const;
  void setAngularVelocity(double degreesPerSecond);
  // N·s at a point in content units; wakes the body.
  void applyLinearImpulse(double ix, double iy, double px, double py);
  void applyLinearImpulseToCentre(double ix, double iy);
  // N at a point, for the next step only.
  void applyForce(double fx, double fy, double px, double py);
  void applyForceToCentre(double fx, double fy);

  // kg. Setting it keeps the centre of mass and scales the inertia; adding a fixture or changing a
  // density recomputes it from the densities.
  double mass() const;
  void setMass(double kg);

  bool isActive() const { return active_; }
  void setActive(bool active);
  bool isAwake() const;
  void setAwake(bool awake);
  bool isFixedRotation() const { return fixedRotation_; }
  void setFixedRotation(bool fixed);
  bool isBullet() const;
  void setBullet(bool bullet);
  // Every fixture at once.
  void setSensor(bool sensor);
  double gravityScale() const;
  void setGravityScale(double scale);

  // Takes the body out of the world now (deferred inside a step). Its display object stays; its touching
  // contacts end (Ended events follow). Listeners and the hook are dropped.
  void remove();

  // Links a display object (see BodyDef::display); null unlinks.
  void link(const std::shared_ptr<DisplayObject>& display, bool removeWithDisplay = true);
  DisplayObject* display() const;

  // Releasing owner (engine/core/Owner.h) drops the listener or the hook.
  int addCollisionListener(CollisionListener fn, OwnerId owner = kNoOwner);
  bool removeCollisionListener(int id);
  // One hook per body; an empty function clears it.
  void setPreCollision(PreCollisionHook hook, OwnerId owner = kNoOwner);

  // As of the last step; contacts disabled by a hook in that step do not count.
  bool isTouching(const Body& other) const;
  std::vector<Contact> contacts() const;
  // Standing: a solid contact whose other body is below this one, within maxSlope of straight down
  // (screen down, whatever the gravity). ground() gives that body, or null.
  bool isOnGround(double maxSlopeDegrees = 45) const;
  std::shared_ptr<Body> ground(double maxSlopeDegrees = 45) const;

 private:
  friend class World;
  friend class Fixture;
  friend class ContactRelay;
  friend class DebugDraw;

  // Inside a step Box2D refuses changes: they wait until the step ends.
  bool locked() const;
  void defer(std::function<void(Body&)> fn);
  void place(double x, double y, double degrees, bool keepAngle);
  void refresh() const;      // the cached content transform, from Box2D where Box2D moved the body
  void writeDisplay();       // the cached transform onto the linked display object
  void syncFromDisplay();    // a display object moved by the game moves the body
  void wakeContacts();
  void snapshot() const;     // caches what the getters of a dead body answer
  void detach();             // the Box2D body is gone: the handle goes dead
  void notify(const Collision& c);

  World* world_ = nullptr;
  b2Body* body_ = nullptr;
  BodyType type_;
  bool active_ = true;
  bool fixedRotation_ = false;
  bool sensor_ = false;
  std::vector<std::unique_ptr<Fixture>> fixtures_;

  // Content transform as last set or read, and the Box2D values it came from: a coordinate Box2D did not
  // move reads back exactly as it was set.
  mutable double x_ = 0, y_ = 0, rot_ = 0;
  mutable float bx_ = 0, by_ = 0, ba_ = 0;
  mutable Vec2 velocity_;
  mutable double angularVelocity_ = 0, mass_ = 0;

  std::weak_ptr<DisplayObject> display_;
  bool linked_ = false;
  bool removeWithDisplay_ = true;

  struct Listener {
    int id;
    OwnerId owner;
    std::shared_ptr<CollisionListener> fn;
  };
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
  std::shared_ptr<PreCollisionHook> preCollision_;
  OwnerId preCollisionOwner_ = kNoOwner;
  void dropOwner(OwnerId owner);
  void dropCallbacks();

  std::optional<double> massOverride_;  // setMass survives setFixedRotation

  std::weak_ptr<Group> outline_;  // debug drawing, rebuilt when the shapes change
  int shapeVersion_ = 0;
  int outlineVersion_ = -1;
};

}  // namespace engine::physics
