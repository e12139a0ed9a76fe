/*
 * Wraps a Box2D body in engine units and degrees and keeps a linked display object in step with
 * it. The pose x_, y_, rot_ is cached beside bx_, by_, ba_, the floats last seen in Box2D, and
 * refresh() converts again only when those floats change. Body setters called while the world is
 * locked queue themselves through defer() and run later if the body is still alive. After detach()
 * body_ is null: pose, velocity and mass are answered from saved values, and changes to them are
 * ignored.
 */
#include "engine/physics/Body.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/Log.h"
#include "engine/display/DisplayObject.h"
#include "engine/physics/ShapeBuild.h"
#include "engine/physics/World.h"

namespace engine::physics {
namespace {

b2BodyType toNative(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

bool finite(double a) { return std::isfinite(a); }
bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// The constructor and addFixture() store these pointers as user data, so the casts hold only for
// native objects made there.
Fixture* ours(b2Fixture* f) { return reinterpret_cast<Fixture*>(f->GetUserData().pointer); }
Body* ours(b2Body* b) { return reinterpret_cast<Body*>(b->GetUserData().pointer); }

}  // namespace

Body::Body(Key, World& world, const BodyDef& def)
    : tag(def.tag),
      userData(def.userData),
      world_(&world),
      type_(def.type),
      active_(def.active),
      fixedRotation_(def.fixedRotation),
      sensor_(def.isSensor) {
  // A NaN or infinite pose becomes 0. The other non-finite values below are skipped, which leaves
  // the Box2D default in place.
  const double x = finite(def.x) ? def.x : 0, y = finite(def.y) ? def.y : 0;
  const double rot = finite(def.rotation) ? def.rotation : 0;
  b2BodyDef bd;
  bd.type = toNative(def.type);
  bd.position.Set(toMetres(x), toMetres(y));
  bd.angle = toRadians(rot);
  if (finite(def.vx, def.vy)) bd.linearVelocity.Set(toMetres(def.vx), toMetres(def.vy));
  if (finite(def.angularVelocity)) bd.angularVelocity = toRadians(def.angularVelocity);
  if (finite(def.linearDamping)) bd.linearDamping = static_cast<float>(def.linearDamping);
  if (finite(def.angularDamping)) bd.angularDamping = static_cast<float>(def.angularDamping);
  if (finite(def.gravityScale)) bd.gravityScale = static_cast<float>(def.gravityScale);
  bd.fixedRotation = def.fixedRotation;
  bd.bullet = def.bullet;
  bd.enabled = def.active;
  bd.allowSleep = def.allowSleep;
  // Box2D keeps this address, so the Body must not move while the native body exists.
  bd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world.world_->CreateBody(&bd);
  x_ = x, y_ = y, rot_ = rot;
  // These are the exact floats given to Box2D, so the first refresh() sees no change and x()
  // returns the double from def unrounded.
  bx_ = bd.position.x, by_ = bd.position.y, ba_ = bd.angle;
  if (def.display) link(def.display, def.removeWithDisplay);
}

Body::~Body() = default;

// body_ is tested first because world_ is null after detach(); a detached body counts as unlocked.
bool Body::locked() const { return body_ && world_->isLocked(); }

void Body::defer(std::function<void(Body&)> fn) {
  // The queue holds only a weak pointer, so a waiting change does not keep the body alive. If the
  // body is gone or removed by then, the change is dropped.
  world_->defer([weak = weak_from_this(), fn = std::move(fn)] {
    if (auto b = weak.lock(); b && b->isAlive()) fn(*b);
  });
}

Fixture* Body::addFixture(const FixtureDef& def) {
  // Refused with null while the world is locked, not deferred, since the caller gets the pointer
  // at once.
  if (!body_ || world_->isLocked()) return nullptr;
  if (!finite(def.density) || def.density < 0 || !finite(def.friction) || def.friction < 0 ||
      !finite(def.bounce) || def.bounce < 0) {
    log::print("physics: fixture with a bad material refused");
    return nullptr;
  }
  NativeShape native;
  if (!buildShape(def.shape, native)) {
    log::print("physics: shape refused");
    return nullptr;
  }
  auto fixture = std::make_unique<Fixture>(*this, def);
  // A sensor body makes its new fixture a sensor whatever def says, so the flag is read from def_
  // below, not from def.
  if (sensor_) fixture->def_.isSensor = true;
  b2FixtureDef fd;
  fd.shape = native.get();
  // Kept so that setDensity() applies the same factor: a density of 2 with a scale of 0.5 reaches
  // Box2D as 1.
  fixture->densityScale_ = native.densityScale;
  fd.density = static_cast<float>(def.density) * native.densityScale;
  fd.friction = static_cast<float>(def.friction);
  fd.restitution = static_cast<float>(def.bounce);
  fd.isSensor = fixture->def_.isSensor;
  fd.filter.categoryBits = def.categoryBits;
  fd.filter.maskBits = def.maskBits;
  fd.filter.groupIndex = def.groupIndex;
  // The fixture lives on the heap, so this address stays good when fixtures_ grows.
  fd.userData.pointer = reinterpret_cast<uintptr_t>(fixture.get());
  fixture->fixture_ = body_->CreateFixture(&fd);
  fixtures_.push_back(std::move(fixture));
  // Forgets an earlier setMass(), so a later setFixedRotation() does not bring that mass back.
  massOverride_.reset();
  ++shapeVersion_;
  return fixtures_.back().get();
}

std::vector<Fixture*> Body::fixtures() const {
  std::vector<Fixture*> out;
  out.reserve(fixtures_.size());
  for (const auto& f : fixtures_) out.push_back(f.get());
  return out;
}

// Compares the floats exactly and each on its own. A coordinate set to 0.1 reads back as exactly
// 0.1 until Box2D changes its float; converting on every read would return the rounding error of
// the float instead.
void Body::refresh() const {
  if (!body_) return;
  const b2Vec2& p = body_->GetPosition();
  if (p.x != bx_) bx_ = p.x, x_ = toUnits(p.x);
  if (p.y != by_) by_ = p.y, y_ = toUnits(p.y);
  const float a = body_->GetAngle();
  if (a != ba_) ba_ = a, rot_ = toDegrees(a);
}

double Body::x() const {
  refresh();
  return x_;
}

double Body::y() const {
  refresh();
  return y_;
}

Vec2 Body::position() const {
  refresh();
  return {x_, y_};
}

double Body::rotation() const {
  refresh();
  return rot_;
}

// Callers must have checked that body_ is set, the world is unlocked and the numbers are finite.
// With keepAngle, degrees is ignored and the angle Box2D already has goes back unchanged, without
// a trip through degrees.
void Body::place(double x, double y, double degrees, bool keepAngle) {
  refresh();
  const b2Vec2 p(toMetres(x), toMetres(y));
  const float a = keepAngle ? ba_ : toRadians(degrees);
  body_->SetTransform(p, a);
  // Both sides of the cache are set together. Otherwise the next refresh() would take the new
  // float for movement and overwrite the exact x_ and y_.
  x_ = x, y_ = y, bx_ = p.x, by_ = p.y;
  if (!keepAngle) rot_ = degrees, ba_ = a;
  wakeContacts();
  writeDisplay();
}

// When deferred, the same setter is called again after the lock, so its checks of body_ and the
// arguments run at that time. The other setters follow this pattern.
void Body::setPosition(double x, double y) {
  if (locked()) return defer([=](Body& b) { b.setPosition(x, y); });
  if (body_ && finite(x, y)) place(x, y, 0, true);
}

void Body::setRotation(double degrees) {
  if (locked()) return defer([=](Body& b) { b.setRotation(degrees); });
  if (body_ && finite(degrees)) {
    // Needed before the call: x_ and y_ are passed by value, so a stale pair would move the body
    // back to where it was last read.
    refresh();
    place(x_, y_, degrees, false);
  }
}

void Body::setTransform(double x, double y, double degrees) {
  if (locked()) return defer([=](Body& b) { b.setTransform(x, y, degrees); });
  if (body_ && finite(x, y) && finite(degrees)) place(x, y, degrees, false);
}

// SetTransform() wakes nothing by itself. The contact list still holds the pairs from before the
// move, so a box asleep on a platform that was moved away wakes and falls instead of hanging in
// the air.
void Body::wakeContacts() {
  if (type_ != BodyType::Static) body_->SetAwake(true);
  for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

Vec2 Body::linearVelocity() const {
  if (!body_) return velocity_;
  const b2Vec2& v = body_->GetLinearVelocity();
  return {toUnits(v.x), toUnits(v.y)};
}

void Body::setLinearVelocity(double vx, double vy) {
  if (locked()) return defer([=](Body& b) { b.setLinearVelocity(vx, vy); });
  if (body_ && finite(vx, vy)) body_->SetLinearVelocity(b2Vec2(toMetres(vx), toMetres(vy)));
}

double Body::angularVelocity() const { return body_ ? toDegrees(body_->GetAngularVelocity()) : angularVelocity_; }

void Body::setAngularVelocity(double degreesPerSecond) {
  if (locked()) return defer([=](Body& b) { b.setAngularVelocity(degreesPerSecond); });
  if (body_ && finite(degreesPerSecond)) body_->SetAngularVelocity(toRadians(degreesPerSecond));
}

void Body::applyLinearImpulse(double ix, double iy, double px, double py) {
  if (locked()) return defer([=](Body& b) { b.applyLinearImpulse(ix, iy, px, py); });
  if (!body_ || !finite(ix, iy) || !finite(px, py)) return;
  // Only the point is converted to metres; the impulse is already in Box2D's units. The final true
  // wakes a sleeping body, on which Box2D would otherwise ignore the impulse.
  body_->ApplyLinearImpulse(b2Vec2(static_cast<float>(ix), static_cast<float>(iy)),
                            b2Vec2(toMetres(px), toMetres(py)), true);
}

void Body::applyLinearImpulseToCentre(double ix, double iy) {
  if (locked()) return defer([=](Body& b) { b.applyLinearImpulseToCentre(ix, iy); });
  if (body_ && finite(ix, iy))
    body_->ApplyLinearImpulseToCenter(b2Vec2(static_cast<float>(ix), static_cast<float>(iy)), true);
}

void Body::applyForce(double fx, double fy, double px, double py) {
  if (locked()) return defer([=](Body& b) { b.applyForce(fx, fy, px, py); });
  if (!body_ || !finite(fx, fy) || !finite(px, py)) return;
  body_->ApplyForce(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)), b2Vec2(toMetres(px), toMetres(py)),
                    true);
}

void Body::applyForceToCentre(double fx, double fy) {
  if (locked()) return defer([=](Body& b) { b.applyForceToCentre(fx, fy); });
  if (body_ && finite(fx, fy))
    body_->ApplyForceToCenter(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)), true);
}

double Body::mass() const { return body_ ? body_->GetMass() : mass_; }

void Body::setMass(double kg) {
  if (locked()) return defer([=](Body& b) { b.setMass(kg); });
  // Box2D gives mass to dynamic bodies only, so for other types nothing is recorded in
  // massOverride_ either.
  if (!body_ || type_ != BodyType::Dynamic || !finite(kg) || kg <= 0) return;
  // Read first so that the centre of mass is kept. Going from 2 kg to 4 kg doubles the inertia, so
  // the body turns as a heavier one of the same shape.
  b2MassData md;
  body_->GetMassData(&md);
  // Box2D reports the inertia about the body's origin; it scales with the mass for the same shapes.
  if (md.mass > 0) md.I *= static_cast<float>(kg) / md.mass;
  md.mass = static_cast<float>(kg);
  body_->SetMassData(&md);
  massOverride_ = kg;
}

void Body::setActive(bool active) {
  if (locked()) return defer([=](Body& b) { b.setActive(active); });
  if (!body_ || active == active_) return;
  active_ = active;
  // Box2D adds or removes the body's collision proxies here, and disabling also destroys its
  // contacts; this cannot be done during a step.
  body_->SetEnabled(active);
}

bool Body::isAwake() const { return body_ && body_->IsAwake(); }

void Body::setAwake(bool awake) {
  if (locked()) return defer([=](Body& b) { b.setAwake(awake); });
  if (body_) body_->SetAwake(awake);
}

void Body::setFixedRotation(bool fixed) {
  if (locked()) return defer([=](Body& b) { b.setFixedRotation(fixed); });
  if (!body_) return;
  fixedRotation_ = fixed;
  body_->SetFixedRotation(fixed);  // recomputes the mass from the densities
  // A body set to 5 kg would otherwise fall back to the mass its densities give.
  if (massOverride_) setMass(*massOverride_);
}

bool Body::isBullet() const { return body_ && body_->IsBullet(); }

void Body::setBullet(bool bullet) {
  if (locked()) return defer([=](Body& b) { b.setBullet(bullet); });
  if (body_) body_->SetBullet(bullet);
}

void Body::setSensor(bool sensor) {
  if (locked()) return defer([=](Body& b) { b.setSensor(sensor); });
  if (!body_) return;
  sensor_ = sensor;
  // Overwrites each fixture's own flag: setSensor(false) also makes solid a fixture that was added
  // as a sensor.
  for (auto& f : fixtures_) f->setSensor(sensor);
}

double Body::gravityScale() const { return body_ ? body_->GetGravityScale() : 1.0; }

void Body::setGravityScale(double scale) {
  if (locked()) return defer([=](Body& b) { b.setGravityScale(scale); });
  if (!body_ || !finite(scale)) return;
  body_->SetGravityScale(static_cast<float>(scale));
  // A sleeping body is not moved by gravity, so without this the new scale would show only after
  // something else woke it.
  body_->SetAwake(true);
}

void Body::remove() {
  if (locked()) return defer([](Body& b) { b.remove(); });
  if (body_) world_->destroyBody(*this);
}

// The display takes the body's pose at once, wherever it stood before. A null display unlinks,
// while linked_ stays true if the object later dies, so the two cases can be told apart.
void Body::link(const std::shared_ptr<DisplayObject>& display, bool removeWithDisplay) {
  display_ = display;
  linked_ = display != nullptr;
  removeWithDisplay_ = removeWithDisplay;
  writeDisplay();
}

DisplayObject* Body::display() const {
  auto d = display_.lock();
  // The lock ends on return, so the raw pointer is good only while someone else owns the object.
  return d && !d->isRemoved() ? d.get() : nullptr;
}

void Body::writeDisplay() {
  if (!linked_) return;
  auto d = display_.lock();
  if (!d || d->isRemoved()) return;
  refresh();
  d->x = x_, d->y = y_, d->rotation = rot_;
}

// Any difference from the cached pose counts as a move made by game code. writeDisplay() must
// therefore have run since the last step, or the body's own movement is taken for such a move and
// undone. Nothing is deferred here, so the world must be unlocked.
void Body::syncFromDisplay() {
  if (!linked_ || !body_) return;
  auto d = display_.lock();
  if (!d || d->isRemoved() || !finite(d->x, d->y) || !finite(d->rotation)) return;
  refresh();
  // With the body at (10, 20) and the display's x set to 15, the rotation is equal, so the second
  // branch moves the body to (15, 20) and leaves its angle untouched.
  if (d->rotation != rot_) {
    place(d->x, d->y, d->rotation, false);
  } else if (d->x != x_ || d->y != y_) {
    place(d->x, d->y, 0, true);
  }
}

int Body::addCollisionListener(CollisionListener fn, OwnerId owner) {
  if (!fn || !body_) return 0;
  const int id = nextListenerId_++;
  // Shared so that the copies in notify() refer to the same function and keep it alive if it
  // removes itself while running.
  listeners_.push_back({id, owner, std::make_shared<CollisionListener>(std::move(fn))});
  return id;
}

bool Body::removeCollisionListener(int id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.id == id; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

void Body::setPreCollision(PreCollisionHook hook, OwnerId owner) {
  if (!body_) return;
  auto old = std::move(preCollision_);  // dies last: its captures may reach back in here
  preCollision_ = hook ? std::make_shared<PreCollisionHook>(std::move(hook)) : nullptr;
  preCollisionOwner_ = preCollision_ ? owner : kNoOwner;
}

void Body::dropOwner(OwnerId owner) {
  // Takes the removed listeners so that their captures die on return, after erase_if has finished.
  // A destructor that calls back in here then finds listeners_ whole.
  std::vector<Listener> gone;
  std::erase_if(listeners_, [&](Listener& l) {
    if (l.owner != owner) return false;
    gone.push_back(std::move(l));
    return true;
  });
  if (preCollision_ && preCollisionOwner_ == owner) {
    auto hook = std::move(preCollision_);
    preCollision_.reset();
    preCollisionOwner_ = kNoOwner;
  }
}

void Body::dropCallbacks() {
  // The callbacks move to locals and die last, when the members are already empty. One that is
  // running inside notify() lives on through the snapshot there.
  auto listeners = std::move(listeners_);
  auto hook = std::move(preCollision_);
  listeners_.clear();
  preCollision_.reset();
  preCollisionOwner_ = kNoOwner;
}

void Body::notify(const Collision& c) {
  // A listener may add or remove listeners, or remove the body (which drops them all).
  const auto snapshot = listeners_;
  for (const auto& l : snapshot) {
    // Checked by id before each call. If A of A, B, C removes B and adds D, then A and C run and D
    // waits for the next collision. The Body object must outlive the loop, since listeners_ is
    // read again after every listener.
    const bool still = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) { return x.id == l.id; });
    if (still) (*l.fn)(c);
  }
}

bool Body::isTouching(const Body& other) const {
  if (!body_ || !other.body_) return false;
  for (const b2ContactEdge* e = body_->GetContactList(); e; e = e->next) {
    // Box2D also lists pairs whose bounding boxes merely overlap, hence IsTouching(). A contact
    // switched off for the current step does not count.
    if (e->other == other.body_ && e->contact->IsTouching() && e->contact->IsEnabled()) return true;
  }
  return false;
}

std::vector<Contact> Body::contacts() const {
  std::vector<Contact> out;
  if (!body_) return out;
  for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    // Box2D decides which fixture is A, so this body can be on either side.
    const bool selfIsA = c->GetFixtureA()->GetBody() == body_;
    b2Fixture* mine = selfIsA ? c->GetFixtureA() : c->GetFixtureB();
    b2Fixture* theirs = selfIsA ? c->GetFixtureB() : c->GetFixtureA();
    Contact k;
    k.other = ours(e->other)->shared_from_this();
    k.fixture = ours(mine);
    k.otherFixture = ours(theirs);
    k.sensor = mine->IsSensor() || theirs->IsSensor();
    k.pointCount = c->GetManifold()->pointCount;
    // Sensor contacts have no manifold points in Box2D, so their normal and points keep the values
    // Contact starts with.
    if (k.pointCount > 0) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      // Box2D's normal points from A to B; the sign turns it so that it points from this body to
      // the other.
      const float s = selfIsA ? 1.0f : -1.0f;
      k.normal = {s * wm.normal.x, s * wm.normal.y};
      for (int i = 0; i < k.pointCount; ++i) k.points[i] = {toUnits(wm.points[i].x), toUnits(wm.points[i].y)};
    }
    out.push_back(std::move(k));
  }
  return out;
}

std::shared_ptr<Body> Body::ground(double maxSlopeDegrees) const {
  // Positive y is down, and the normal points towards the other body, so flat ground gives y = 1.
  // A limit of 45 degrees needs y of at least about 0.707: a 30 degree slope (0.866) passes, a 60
  // degree one (0.5) does not. The first match in contact order is returned, not the flattest.
  const double minDown = std::cos(maxSlopeDegrees * std::numbers::pi / 180.0);
  for (const Contact& c : contacts()) {
    if (!c.sensor && c.pointCount > 0 && c.normal.y >= minDown) return c.other;
  }
  return nullptr;
}

bool Body::isOnGround(double maxSlopeDegrees) const { return ground(maxSlopeDegrees) != nullptr; }

void Body::snapshot() const {
  if (!body_) return;
  refresh();
  velocity_ = linearVelocity();
  angularVelocity_ = toDegrees(body_->GetAngularVelocity());
  mass_ = body_->GetMass();
}

void Body::detach() {
  // Must come first, as it reads the last pose, velocity and mass through body_.
  snapshot();
  body_ = nullptr;
  world_ = nullptr;
  // The Fixture objects stay owned by the body, so pointers to them remain valid; their setters
  // then change def_ only.
  for (auto& f : fixtures_) f->fixture_ = nullptr;
  dropCallbacks();
}

// Fixture setters live here: they reach into the body.

void Fixture::setDensity(double kgPerSquareMetre) {
  if (!std::isfinite(kgPerSquareMetre) || kgPerSquareMetre < 0) return;
  // defer() skips the call if the body has died, and the fixtures it owns with it. Until the call
  // runs, def_ keeps the old value.
  if (body_->locked()) return body_->defer([this, kgPerSquareMetre](Body&) { setDensity(kgPerSquareMetre); });
  def_.density = kgPerSquareMetre;
  if (!fixture_) return;
  fixture_->SetDensity(static_cast<float>(kgPerSquareMetre) * densityScale_);
  // SetDensity() alone leaves the body's mass as it was. The recomputed mass replaces one given by
  // setMass(), so the override is dropped too.
  fixture_->GetBody()->ResetMassData();
  body_->massOverride_.reset();
}

void Fixture::setFriction(double friction) {
  if (!std::isfinite(friction) || friction < 0) return;
  if (body_->locked()) return body_->defer([this, friction](Body&) { setFriction(friction); });
  def_.friction = friction;
  if (!fixture_) return;
  fixture_->SetFriction(static_cast<float>(friction));
  for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
    // A contact stores its mixed friction when it is made, so existing ones keep the old value
    // until reset. Box2D's default mix is the root of the product: 0.25 against 1 gives 0.5. The
    // list covers the whole body, hence the test for this fixture.
    if (e->contact->GetFixtureA() == fixture_ || e->contact->GetFixtureB() == fixture_) e->contact->ResetFriction();
  }
}

void Fixture::setBounce(double bounce) {
  if (!std::isfinite(bounce) || bounce < 0) return;
  if (body_->locked()) return body_->defer([this, bounce](Body&) { setBounce(bounce); });
  def_.bounce = bounce;
  if (!fixture_) return;
  fixture_->SetRestitution(static_cast<float>(bounce));
  for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
    // Existing contacts store this value too. Box2D's default mix takes the larger bounce, so 0.2
    // against 0.5 stays 0.5.
    if (e->contact->GetFixtureA() == fixture_ || e->contact->GetFixtureB() == fixture_) e->contact->ResetRestitution();
  }
}

void Fixture::setSensor(bool sensor) {
  if (body_->locked()) return body_->defer([this, sensor](Body&) { setSensor(sensor); });
  def_.isSensor = sensor;
  if (fixture_) fixture_->SetSensor(sensor);
}

void Fixture::setFilter(std::uint16_t categoryBits, std::uint16_t maskBits, std::int16_t groupIndex) {
  if (body_->locked()) {
    return body_->defer([=, this](Body&) { setFilter(categoryBits, maskBits, groupIndex); });
  }
  def_.categoryBits = categoryBits, def_.maskBits = maskBits, def_.groupIndex = groupIndex;
  if (!fixture_) return;
  b2Filter f;
  f.categoryBits = categoryBits;
  f.maskBits = maskBits;
  f.groupIndex = groupIndex;
  // Box2D marks the fixture's existing contacts for filtering again, so a new mask can also end a
  // contact that is already there.
  fixture_->SetFilterData(f);
}

}  // namespace engine::physics
