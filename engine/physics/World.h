#pragma once
// The physics world: Box2D 2.4 behind our own API, y down, one pixels-per-metre scale (Units.h).
//
// A frame (frame(), which the Engine calls at its physics point) does, in order: remove bodies whose
// display object was removed; move bodies whose display object the game moved; when running, the steps
// of the step mode; write every body's transform onto its display object; deliver the collision events
// queued since the last frame; refresh the debug drawing. A paused world does all but the steps, so
// removals, their events and the debug drawing stay current. Within a frame, a body setter updates body
// and display object at once, while a display object moved by hand reaches its body at the next frame.
//
// A world starts paused. Bodies and their handles: see Body.h. Destroying the world with bodies alive
// leaves dead handles.
//
// Lifetimes. Every listener and pre-collision hook (the world's and each body's) takes an owner tag
// (engine/core/Owner.h): releasing the tag drops them all, so pass your scene's owner() to any callback that
// captures it. A run scene owns a world of its own instead of using the engine's:
//     auto& world = scene.physics();           // in create: made on first use (makePhysics(def) for a def)
//     world.addCollisionListener([this](const Collision& c) { ... });
//     world.start();
//     scene.makePhysics(def);                  // a restart from nothing: the old world, bodies and listeners go
// The engine steps it at its physics point, after its own world, every frame the scene lives; it is dropped
// (close()d: no listener, hook or frame of it runs again) when the scene is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Owner.h"
#include "engine/physics/Body.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Defs.h"

class b2World;

namespace engine {
class Group;
}

namespace engine::physics {

class ContactRelay;
class DebugDraw;

class World final : public OwnerRegistry {
 public:
  using CollisionListener = std::function<void(const Collision&)>;

  explicit World(const WorldDef& def = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Null inside a step (from a pre-collision hook).
  std::shared_ptr<Body> createBody(const BodyDef& def, const std::vector<FixtureDef>& fixtures = {});
  std::shared_ptr<Body> createBody(const BodyDef& def, const FixtureDef& fixture) {
    return createBody(def, std::vector<FixtureDef>{fixture});
  }
  // Live bodies in creation order.
  const std::vector<std::shared_ptr<Body>>& bodies() const { return bodies_; }

  void start();
  void pause();
  bool isRunning() const { return running_; }
  // Pauses, removes every body without events, and drops queued events.
  void stop();
  // Stops for good, at once even inside a step or an event: every listener and hook goes, the bodies are
  // removed without events, and frames, steps and createBody do nothing from then on.
  void close();
  bool isClosed() const { return closed_; }

  Vec2 gravity() const;
  void setGravity(double gx, double gy);  // m/s²
  const WorldDef& def() const { return def_; }

  // The Engine's physics hook: one frame of deltaMs.
  void frame(double deltaMs);
  // One fixed step now, running or not, with everything a frame does around it.
  void step();
  std::int64_t stepCount() const { return steps_; }
  bool isLocked() const;

  // Called after each frame's steps for every collision event; releasing owner drops it.
  int addCollisionListener(CollisionListener fn, OwnerId owner = kNoOwner);
  bool removeCollisionListener(int id);
  // Drops the world's and every body's listeners and hooks of owner.
  void dropOwner(OwnerId owner) override;

  // Outlines of every body in a layer on top of `parent`, kept up after every frame; null turns it off.
  void setDebugDraw(Group* parent);
  Group* debugLayer() const;

 private:
  friend class Body;
  friend class ContactRelay;

  struct Pending {
    CollisionPhase phase;
    std::shared_ptr<Body> a, b;
    Fixture* fa;
    Fixture* fb;
  };

  int stepsFor(double deltaMs);
  void startFrame();
  void simulate();
  void finishFrame();
  void removeOrphans();
  void dispatchEvents();
  void destroyBody(Body& body);
  void defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
  void queue(CollisionPhase phase, Fixture& fa, Fixture& fb);

  WorldDef def_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContactRelay> relay_;
  std::vector<std::shared_ptr<Body>> bodies_;
  std::vector<std::function<void()>> deferred_;
  std::vector<Pending> pending_;
  // Fixture pairs whose Began was delivered and whose Ended was not yet.
  std::set<std::pair<const Fixture*, const Fixture*>> touching_;
  struct Listener {
    int id;
    OwnerId owner;
    std::shared_ptr<CollisionListener> fn;
  };
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
  std::unique_ptr<DebugDraw> debug_;
  bool running_ = false;
  bool closed_ = false;
  bool dispatching_ = false;
  double accumulatorMs_ = 0;
  std::int64_t steps_ = 0;
};

}  // namespace engine::physics
