/*
 * Forwards a scene's timer and frame-listener calls to the manager's services under the scene's
 * owner tag, and manages its physics world. Without those services, before the manager attaches
 * the scene or after it releases it, the helpers return 0 or false.
 */
#include "engine/scene/Scene.h"

#include "engine/physics/World.h"

namespace engine {

Scene::~Scene() { dropPhysics(); }

TimerId Scene::performWithDelay(double delayMs, std::function<void()> fn, int iterations) {
  return timers_ ? timers_->performWithDelay(delayMs, std::move(fn), iterations, owner_) : 0;
}

TimerId Scene::performWithDelay(double delayMs, Timers::Callback fn, int iterations) {
  return timers_ ? timers_->performWithDelay(delayMs, std::move(fn), iterations, owner_) : 0;
}

bool Scene::cancelTimer(TimerId id) { return timers_ && timers_->cancel(id); }

FrameListenerId Scene::addFrameListener(FrameListeners::Callback fn) {
  return frames_ ? frames_->add(std::move(fn), owner_) : 0;
}

bool Scene::removeFrameListener(FrameListenerId id) { return frames_ && frames_->remove(id); }

physics::World& Scene::physics() {
  if (!physics_) physics_ = std::make_shared<physics::World>();
  return *physics_;
}

physics::World& Scene::makePhysics(const physics::WorldDef& def) {
  dropPhysics();
  physics_ = std::make_shared<physics::World>(def);
  return *physics_;
}

void Scene::dropPhysics() {
  // The member is emptied before close(), so code that runs during the close no longer finds the
  // dying world here.
  auto world = std::move(physics_);
  physics_.reset();
  if (world) world->close();
}

}  // namespace engine
