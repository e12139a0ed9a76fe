#include "engine/scene/Scene.h"

namespace engine {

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

}  // namespace engine
