#pragma once
// Time in exact integer ticks: one tick is 1/3 ms, so a 30 fps frame is exactly 100 ticks.
#include <chrono>
#include <cmath>
#include <cstdint>

namespace engine {

using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerMs = 3;
inline constexpr int kFramesPerSecond = 30;
inline constexpr Ticks kTicksPerFrame = 1000 * kTicksPerMs / kFramesPerSecond;
static_assert(kTicksPerFrame * kFramesPerSecond == 1000 * kTicksPerMs, "frames must be whole ticks");

inline Ticks msToTicks(double ms) { return static_cast<Ticks>(std::llround(ms * kTicksPerMs)); }
inline double ticksToMs(Ticks t) { return static_cast<double>(t) / kTicksPerMs; }

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Ticks now() const = 0;
};

// Time moves only when a test says so.
class ManualClock final : public Clock {
 public:
  Ticks now() const override { return now_; }
  void advanceTicks(Ticks t) { now_ += t; }
  void advanceMs(double ms) { now_ += msToTicks(ms); }

 private:
  Ticks now_ = 0;
};

class RealClock final : public Clock {
 public:
  Ticks now() const override {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_);
    return us.count() * kTicksPerMs / 1000;
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace engine
