#pragma once
// The engine object: owns every facility and runs the frame. One exists at a time (the app's, or a test's);
// game code reaches it through engine::current().
#include <memory>

#include "engine/core/Device.h"
#include "engine/core/FrameListeners.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"

namespace engine {

struct EngineOptions {
  bool headless = false;
  bool manualClock = false;  // tests and scripted runs move time themselves
  int windowWidth = 1024;
  int windowHeight = 768;
  std::uint64_t seed = 0;
  DeviceInfo device;
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineOptions& options() const { return options_; }
  Clock& clock() { return *clock_; }
  ManualClock* manualClock() { return manual_; }  // null with the real clock
  Timers& timers() { return timers_; }
  FrameListeners& frames() { return frames_; }
  Random& random() { return random_; }
  Settings& settings() { return settings_; }
  DeviceInfo& device() { return options_.device; }

  // The time of the frame being run, in ms.
  double frameTimeMs() const { return ticksToMs(frameTime_); }

 private:
  EngineOptions options_;
  std::unique_ptr<Clock> clock_;
  ManualClock* manual_ = nullptr;
  Timers timers_;
  FrameListeners frames_;
  Random random_;
  Settings settings_;
  Ticks frameTime_ = 0;
};

// The current engine; only valid while one exists.
Engine& current();
bool hasCurrent();

}  // namespace engine
