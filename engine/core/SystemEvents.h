#pragma once
// Application life-cycle events: "applicationStart", "applicationSuspend", "applicationResume",
// "applicationExit". Listeners carry an owner tag (Owner.h); any of them may add or remove listeners.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Owner.h"

namespace engine {

using SystemListenerId = std::uint64_t;

class SystemEvents final : public OwnerRegistry {
 public:
  using Listener = std::function<void(const std::string& type)>;

  // A listener added during a dispatch hears the next event.
  SystemListenerId addListener(Listener l, OwnerId owner = kNoOwner);
  bool removeListener(SystemListenerId id);
  void dropOwner(OwnerId owner) override;
  void dispatch(const std::string& type);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    SystemListenerId id;
    OwnerId owner;
    std::shared_ptr<Listener> fn;
  };
  std::vector<Entry> entries_;
  SystemListenerId nextId_ = 0;
};

}  // namespace engine
