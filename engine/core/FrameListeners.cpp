#include "engine/core/FrameListeners.h"

#include <algorithm>
#include <vector>

namespace engine {

FrameListenerId FrameListeners::add(Callback fn, OwnerId owner) {
  FrameListenerId id = ++nextId_;
  entries_.push_back({id, owner, std::move(fn), true});
  return id;
}

bool FrameListeners::remove(FrameListenerId id) {
  for (auto& e : entries_) {
    if (e.id == id && e.alive) {
      e.alive = false;
      compact();
      return true;
    }
  }
  return false;
}

void FrameListeners::removeOwner(OwnerId owner) {
  if (owner == kNoOwner) return;
  for (auto& e : entries_) {
    if (e.owner == owner) e.alive = false;
  }
  compact();
}

void FrameListeners::dispatch(const FrameEvent& ev) {
  ++dispatching_;
  // Listeners added during this dispatch start on the next frame.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!entries_[i].alive) continue;
    Callback fn = entries_[i].fn;  // survives its own removal
    fn(ev);
  }
  --dispatching_;
  compact();
}

std::size_t FrameListeners::size() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void FrameListeners::compact() {
  if (dispatching_ > 0) return;
  // The callbacks die after the list is settled: their captures may end owners, which come back in here.
  std::vector<Callback> gone;
  for (auto& e : entries_) {
    if (!e.alive) gone.push_back(std::move(e.fn));
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
}

}  // namespace engine
