#pragma once
// Timers serviced once per frame: a timer fires on the first frame at or after its due time, in due order
// (ties in creation order). Nothing here looks at a system clock: the frame's time is handed in.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/core/Owner.h"
#include "engine/core/Time.h"

namespace engine {

using TimerId = std::uint64_t;

struct TimerEvent {
  TimerId id = 0;
  int count = 0;       // how many times this timer has fired, this one included
  double timeMs = 0;   // the frame time at which it fired
};

class Timers final : public OwnerRegistry {
 public:
  using Callback = std::function<void(const TimerEvent&)>;

  // iterations: 1 fires once; 0 or -1 repeats until cancelled; n fires n times. Each repetition is due
  // delay after the frame on which the previous one fired.
  TimerId performWithDelay(double delayMs, Callback fn, int iterations = 1, OwnerId owner = kNoOwner);
  TimerId performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1,
                           OwnerId owner = kNoOwner);

  bool cancel(TimerId id);
  void cancelOwner(OwnerId owner);
  void dropOwner(OwnerId owner) override { cancelOwner(owner); }
  // A paused timer keeps what remained of its delay; resume counts it from the current frame.
  bool pause(TimerId id);
  bool resume(TimerId id);
  std::optional<double> remainingMs(TimerId id) const;

  // Fires every timer due at or before `now`. Timers made or rescheduled while servicing wait for a later frame.
  void service(Ticks now);
  Ticks frameTime() const { return now_; }
  std::size_t pending() const { return timers_.size(); }

 private:
  struct Entry {
    Ticks due = 0;
    Ticks delay = 0;
    int remaining = 1;  // < 0: forever
    int fired = 0;
    OwnerId owner = kNoOwner;
    bool paused = false;
    Ticks pausedLeft = 0;
    Callback fn;
  };
  std::map<TimerId, Entry> timers_;  // ids grow with creation, so map order is creation order
  TimerId nextId_ = 0;
  Ticks now_ = 0;
};

}  // namespace engine
