/*
 * Runs the simulation around a Box2D world and turns its contacts into events that are delivered
 * outside the step. A frame removes bodies whose display object is gone, reads the display
 * objects, steps, writes the display objects back, delivers the events and updates the debug
 * layer, in that order. Contacts reach pending_ through the relay, and touching_ remembers which
 * pairs have had their Began delivered. Work that Box2D refuses inside a step waits in deferred_
 * and runs right after it.
 */
#include "engine/physics/World.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/display/Group.h"
#include "engine/physics/DebugDraw.h"

namespace engine::physics {
namespace {

Fixture* ours(b2Fixture* f) { return reinterpret_cast<Fixture*>(f->GetUserData().pointer); }

// Box2D may report a pair in either order, so both orders must give one key. std::less is used
// because a plain < on unrelated pointers has no guaranteed order.
std::pair<const Fixture*, const Fixture*> pairKey(const Fixture* a, const Fixture* b) {
  return std::less<const Fixture*>{}(a, b) ? std::make_pair(a, b) : std::make_pair(b, a);
}

}  // namespace

// Box2D calls in here from inside the step (begin, end, pre-solve) and from body removal (end). Begin and
// end only queue; the pre-solve hooks run at once, as they must.
class ContactRelay final : public b2ContactListener {
 public:
  explicit ContactRelay(World& world) : world_(world) {}

  void BeginContact(b2Contact* c) override { relay(CollisionPhase::Began, c); }
  void EndContact(b2Contact* c) override { relay(CollisionPhase::Ended, c); }

  void PreSolve(b2Contact* c, const b2Manifold*) override {
    Fixture* fa = ours(c->GetFixtureA());
    Fixture* fb = ours(c->GetFixtureB());
    if (!fa || !fb || c->GetManifold()->pointCount == 0) return;
    Body& a = fa->body();
    Body& b = fb->body();
    // Copies: a hook may replace itself.
    auto hookA = a.preCollision_;
    auto hookB = b.preCollision_;
    if (!hookA && !hookB) return;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const Vec2 n{wm.normal.x, wm.normal.y};
    if (hookA) {
      PreCollision pc(*c, a, b, *fa, *fb, n);
      (*hookA)(pc);
    }
    if (hookB) {
      // Box2D's normal points from A to B, so the second body gets it reversed: (0, 1) for A
      // becomes (0, -1) for B.
      PreCollision pc(*c, b, a, *fb, *fa, {-n.x, -n.y});
      (*hookB)(pc);
    }
  }

 private:
  void relay(CollisionPhase phase, b2Contact* c) {
    Fixture* fa = ours(c->GetFixtureA());
    Fixture* fb = ours(c->GetFixtureB());
    if (fa && fb) world_.queue(phase, *fa, *fb);
  }

  World& world_;
};

void PreCollision::disable() { contact_.SetEnabled(false); }
bool PreCollision::isEnabled() const { return contact_.IsEnabled(); }

World::World(const WorldDef& def) : def_(def) {
  if (!std::isfinite(def_.timeStep) || def_.timeStep <= 0) def_.timeStep = WorldDef{}.timeStep;
  def_.velocityIterations = std::max(1, def_.velocityIterations);
  def_.positionIterations = std::max(1, def_.positionIterations);
  def_.maxStepsPerFrame = std::max(1, def_.maxStepsPerFrame);
  if (!std::isfinite(def_.gravity.x) || !std::isfinite(def_.gravity.y)) def_.gravity = WorldDef{}.gravity;
  world_ = std::make_unique<b2World>(b2Vec2(static_cast<float>(def_.gravity.x), static_cast<float>(def_.gravity.y)));
  world_->SetAllowSleeping(def_.allowSleeping);
  relay_ = std::make_unique<ContactRelay>(*this);
  world_->SetContactListener(relay_.get());
}

World::~World() {
  world_->SetContactListener(nullptr);
  debug_.reset();
  // Handles held elsewhere can outlive the world, so they go dead before the Box2D bodies are
  // freed.
  for (auto& b : bodies_) b->detach();
  bodies_.clear();
  world_.reset();
}

std::shared_ptr<Body> World::createBody(const BodyDef& def, const std::vector<FixtureDef>& fixtures) {
  if (isLocked() || closed_) return nullptr;
  auto body = std::make_shared<Body>(Body::Key{}, *this, def);
  // A null result is ignored: a shape that cannot be built leaves the body without that fixture,
  // but the body is still created.
  for (const FixtureDef& f : fixtures) body->addFixture(f);
  bodies_.push_back(body);
  return body;
}

void World::start() {
  if (closed_) return;
  // Only a start from rest drops leftover time; calling this on a running world does not disturb
  // the stepping.
  if (!running_) accumulatorMs_ = 0;
  running_ = true;
}

void World::pause() { running_ = false; }

void World::stop() {
  if (isLocked()) return defer([this] { stop(); });
  running_ = false;
  // A copy, because destroyBody() erases from bodies_.
  const auto all = bodies_;
  for (const auto& b : all) destroyBody(*b);
  // Cleared after the removals, which queue Ended events of their own; those are dropped too.
  // Emptying the queue also ends a dispatch loop that is running.
  pending_.clear();
  touching_.clear();
  deferred_.clear();
}

Vec2 World::gravity() const {
  const b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

void World::setGravity(double gx, double gy) {
  if (!std::isfinite(gx) || !std::isfinite(gy)) return;
  def_.gravity = {gx, gy};
  world_->SetGravity(b2Vec2(static_cast<float>(gx), static_cast<float>(gy)));
  // Sleeping bodies would otherwise ignore the change.
  for (const auto& b : bodies_) {
    if (b->body_ && b->type_ == BodyType::Dynamic) b->body_->SetAwake(true);
  }
}

bool World::isLocked() const { return world_->IsLocked(); }

void World::frame(double deltaMs) {
  if (closed_) return;
  startFrame();
  const int n = running_ ? stepsFor(deltaMs) : 0;
  // closed_ is checked again because a deferred operation may close the world between two steps.
  for (int i = 0; i < n && !closed_; ++i) simulate();
  finishFrame();
}

void World::step() {
  if (closed_) return;
  startFrame();
  simulate();
  finishFrame();
}

void World::startFrame() {
  removeOrphans();
  // Once a frame, paused or not: display objects are written back only at the end of the frame, so a
  // second step would read stale ones.
  for (const auto& b : bodies_) b->syncFromDisplay();
}

// In Accumulate mode, with a 20 ms step and at most 4 steps a frame, a 50 ms frame gives 2 steps
// and carries 10 ms over. A 200 ms frame gives 4 steps, and the 120 ms left over is dropped.
int World::stepsFor(double deltaMs) {
  if (def_.stepMode == StepMode::PerFrame) return 1;
  if (!std::isfinite(deltaMs) || deltaMs <= 0) return 0;
  const double dtMs = def_.timeStep * 1000.0;
  accumulatorMs_ += deltaMs;
  int n = 0;
  // The tolerance keeps a 33.33.. ms frame from missing its 33.33.. ms step by a rounding.
  while (accumulatorMs_ >= dtMs - 1e-6 && n < def_.maxStepsPerFrame) {
    accumulatorMs_ -= dtMs;
    ++n;
  }
  if (accumulatorMs_ >= dtMs) accumulatorMs_ = 0;  // a stall: do not race to catch up
  return n;
}

void World::simulate() {
  world_->Step(static_cast<float>(def_.timeStep), def_.velocityIterations, def_.positionIterations);
  ++steps_;
  // The list is moved out first, so an operation that defers more work or calls stop() does not
  // change the list being walked. Step() has returned by now, so Box2D accepts changes again.
  auto ops = std::move(deferred_);
  deferred_.clear();
  for (auto& op : ops) op();
}

void World::finishFrame() {
  // Written before the events go out, so listeners find the display objects where the step left
  // them. The debug layer comes last and so reflects what the listeners changed.
  for (const auto& b : bodies_) b->writeDisplay();
  dispatchEvents();
  if (debug_) debug_->update(bodies_);
}

void World::removeOrphans() {
  std::vector<std::shared_ptr<Body>> gone;
  for (const auto& b : bodies_) {
    if (!b->linked_) continue;
    auto d = b->display_.lock();
    if (d && !d->isRemoved()) continue;
    if (b->removeWithDisplay_) {
      // Collected first and destroyed after the loop, since destroyBody() erases from the list
      // being walked.
      gone.push_back(b);
    } else {
      b->linked_ = false;
      b->display_.reset();
    }
  }
  for (const auto& b : gone) destroyBody(*b);
}

void World::destroyBody(Body& body) {
  if (!body.body_) return;
  // The entry in bodies_ may be the last handle; this one keeps the body alive until the function
  // returns.
  const auto keep = body.shared_from_this();
  if (auto outline = body.outline_.lock()) outline->removeSelf();
  // The values must be read while the Box2D body still exists. Detaching waits until after
  // DestroyBody(), which calls back into queue() with this body's fixtures.
  body.snapshot();
  world_->DestroyBody(body.body_);  // ends its touching contacts through the relay
  body.detach();
  auto it = std::find(bodies_.begin(), bodies_.end(), keep);
  if (it != bodies_.end()) bodies_.erase(it);
}

void World::queue(CollisionPhase phase, Fixture& fa, Fixture& fb) {
  // The shared handles keep both bodies, and with them the raw fixture pointers, valid until
  // delivery, even if a body is removed meanwhile.
  pending_.push_back({phase, fa.body().shared_from_this(), fb.body().shared_from_this(), &fa, &fb});
}

void World::dispatchEvents() {
  if (dispatching_) return;  // events queued by a listener join the loop below
  dispatching_ = true;
  // By index with the size read anew each round, because a listener can grow or clear the queue
  // and invalidate iterators.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const Pending ev = pending_[i];  // a copy: listeners grow the queue
    const auto key = pairKey(ev.fa, ev.fb);
    if (ev.phase == CollisionPhase::Began) {
      if (!ev.a->isAlive() || !ev.b->isAlive()) continue;
      if (!touching_.insert(key).second) continue;
    } else if (touching_.erase(key) == 0) {
      continue;  // its Began was never delivered
    }
    ev.a->notify({ev.phase, ev.a, ev.b, ev.fa, ev.fb});
    ev.b->notify({ev.phase, ev.b, ev.a, ev.fb, ev.fa});
    // A listener added during this event waits for the next one, and one removed during it is
    // skipped. The copy shares ownership of the function, so a listener may remove itself while
    // running.
    const auto snapshot = listeners_;
    for (const auto& l : snapshot) {
      const bool still =
          std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) { return x.id == l.id; });
      if (still) (*l.fn)({ev.phase, ev.a, ev.b, ev.fa, ev.fb});
    }
  }
  pending_.clear();
  dispatching_ = false;
}

int World::addCollisionListener(CollisionListener fn, OwnerId owner) {
  if (!fn || closed_) return 0;
  const int id = nextListenerId_++;
  listeners_.push_back({id, owner, std::make_shared<CollisionListener>(std::move(fn))});
  return id;
}

void World::dropOwner(OwnerId owner) {
  std::vector<Listener> gone;  // dies last: the captures may reach back in here
  std::erase_if(listeners_, [&](Listener& l) {
    if (l.owner != owner) return false;
    gone.push_back(std::move(l));
    return true;
  });
  // A copy, so the loop holds even if a callback's captures change bodies_ as they are destroyed.
  const auto all = bodies_;
  for (const auto& b : all) b->dropOwner(owner);
}

void World::close() {
  if (closed_) return;
  // Set first, so that anything run by the teardown below can no longer create bodies or add world
  // listeners.
  closed_ = true;
  running_ = false;
  auto gone = std::move(listeners_);
  listeners_.clear();
  pending_.clear();  // an event loop running now ends with its current event
  const auto all = bodies_;
  // Callbacks go before the bodies, so the removals that follow cannot call into them.
  for (const auto& b : all) b->dropCallbacks();
  if (isLocked()) {
    defer([this] { stop(); });  // Box2D refuses removals inside its step
  } else {
    stop();
  }
  setDebugDraw(nullptr);
}

bool World::removeCollisionListener(int id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.id == id; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

void World::setDebugDraw(Group* parent) {
  // The old layer is removed before a new one is made. The update below fills the new layer at
  // once, without waiting for the next frame.
  debug_.reset();
  if (!parent) return;
  debug_ = std::make_unique<DebugDraw>(*parent);
  debug_->update(bodies_);
}

Group* World::debugLayer() const { return debug_ ? debug_->layer() : nullptr; }

}  // namespace engine::physics
