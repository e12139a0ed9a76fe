#include "engine/core/Timers.h"

#include <algorithm>
#include <vector>

namespace engine {

TimerId Timers::performWithDelay(double delayMs, Callback fn, int iterations, OwnerId owner) {
  Entry e;
  e.delay = std::max<Ticks>(0, msToTicks(delayMs));
  e.due = now_ + e.delay;
  e.remaining = iterations <= 0 ? -1 : iterations;
  e.owner = owner;
  e.fn = std::move(fn);
  TimerId id = ++nextId_;
  timers_.emplace(id, std::move(e));
  return id;
}

TimerId Timers::performWithDelay(double delayMs, std::function<void()> fn, int iterations, OwnerId owner) {
  return performWithDelay(
      delayMs, Callback([f = std::move(fn)](const TimerEvent&) { f(); }), iterations, owner);
}

// The callbacks die after the map is settled: their captures may end owners, which come back in here.
bool Timers::cancel(TimerId id) {
  auto node = timers_.extract(id);
  return !node.empty();
}

void Timers::cancelOwner(OwnerId owner) {
  if (owner == kNoOwner) return;
  std::vector<Callback> gone;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.owner == owner) {
      gone.push_back(std::move(it->second.fn));
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Timers::pause(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || it->second.paused) return false;
  it->second.paused = true;
  it->second.pausedLeft = std::max<Ticks>(0, it->second.due - now_);
  return true;
}

bool Timers::resume(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || !it->second.paused) return false;
  it->second.paused = false;
  it->second.due = now_ + it->second.pausedLeft;
  return true;
}

std::optional<double> Timers::remainingMs(TimerId id) const {
  auto it = timers_.find(id);
  if (it == timers_.end()) return std::nullopt;
  const Entry& e = it->second;
  return ticksToMs(e.paused ? e.pausedLeft : std::max<Ticks>(0, e.due - now_));
}

void Timers::service(Ticks now) {
  now_ = std::max(now_, now);
  std::vector<std::pair<Ticks, TimerId>> due;
  for (const auto& [id, e] : timers_) {
    if (!e.paused && e.due <= now_) due.emplace_back(e.due, id);
  }
  std::stable_sort(due.begin(), due.end());  // by due time; equal times keep creation order
  for (const auto& [when, id] : due) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.paused || it->second.due != when) continue;  // cancelled or moved
    Entry& e = it->second;
    ++e.fired;
    TimerEvent ev{id, e.fired, ticksToMs(now_)};
    Callback fn = e.fn;  // the callback may cancel its own timer
    if (e.remaining > 0 && --e.remaining == 0) {
      timers_.erase(it);
    } else {
      e.due = now_ + e.delay;
      if (e.delay == 0) e.due = now_ + 1;  // a zero delay repeats on the next frame, not in this one
    }
    fn(ev);
  }
}

}  // namespace engine
