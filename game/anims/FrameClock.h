#pragma once
// A handle's subscription to the engine's frames with a clock of its own: each frame it receives gives the time since
// the previous frame it received, so time spent unsubscribed never reaches the animation (the first frame after
// subscribing gives 0). The subscription ends with the object: no callback outlives it.
#include <functional>
#include <optional>

#include "engine/core/FrameListeners.h"

namespace anims {

class FrameClock {
 public:
  using Step = std::function<void(double seconds)>;

  explicit FrameClock(Step step) : step_(std::move(step)) {}
  ~FrameClock() { unsubscribe(); }
  FrameClock(const FrameClock&) = delete;
  FrameClock& operator=(const FrameClock&) = delete;

  // Each does nothing when already in that state.
  void subscribe();
  void unsubscribe();
  bool subscribed() const { return id_ != 0; }
  // Unsubscribes for good: a destroyed handle never receives a frame again, whatever it is asked later.
  void close() {
    unsubscribe();
    closed_ = true;
  }

 private:
  void onFrame(const engine::FrameEvent& ev);

  Step step_;
  engine::FrameListeners* frames_ = nullptr;  // the engine's that holds the subscription
  engine::FrameListenerId id_ = 0;
  std::optional<double> lastSeconds_;
  bool closed_ = false;
};

}  // namespace anims
