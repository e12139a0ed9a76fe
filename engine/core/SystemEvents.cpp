#include "engine/core/SystemEvents.h"

#include <algorithm>
#include <memory>

namespace engine {

SystemListenerId SystemEvents::addListener(Listener l, OwnerId owner) {
  if (!l) return 0;
  const SystemListenerId id = ++nextId_;
  entries_.push_back({id, owner, std::make_shared<Listener>(std::move(l))});
  return id;
}

// Removed entries die after the list is settled: their captures may end owners, which come back in here.
bool SystemEvents::removeListener(SystemListenerId id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) return false;
  Entry gone = std::move(*it);
  entries_.erase(it);
  return true;
}

void SystemEvents::dropOwner(OwnerId owner) {
  if (owner == kNoOwner) return;
  std::vector<Entry> gone;
  std::erase_if(entries_, [&](Entry& e) {
    if (e.owner != owner) return false;
    gone.push_back(std::move(e));
    return true;
  });
}

void SystemEvents::dispatch(const std::string& type) {
  const auto snapshot = entries_;  // a listener may add or remove others
  for (const auto& e : snapshot) {
    const bool still = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == e.id; });
    if (still) (*e.fn)(type);
  }
}

}  // namespace engine
