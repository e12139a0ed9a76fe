#include "anims/FrameClock.h"

#include "engine/core/Engine.h"

namespace anims {

void FrameClock::subscribe() {
  if (subscribed() || closed_ || !engine::hasCurrent()) return;
  frames_ = &engine::current().frames();
  lastSeconds_.reset();
  id_ = frames_->add([this](const engine::FrameEvent& ev) { onFrame(ev); });
}

void FrameClock::unsubscribe() {
  if (!subscribed()) return;
  // The engine may have gone first (a test's, or the app's at exit); its listeners went with it.
  if (engine::hasCurrent() && &engine::current().frames() == frames_) frames_->remove(id_);
  frames_ = nullptr;
  id_ = 0;
}

void FrameClock::onFrame(const engine::FrameEvent& ev) {
  const double now = ev.timeMs / 1000;
  const double step = lastSeconds_ ? now - *lastSeconds_ : 0;
  lastSeconds_ = now;
  if (step_) step_(step);
}

}  // namespace anims
