#pragma once
// Per-frame callbacks with the frame time. Listeners may add or remove listeners while being called.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Owner.h"

namespace engine {

struct FrameEvent {
  double timeMs = 0;   // the frame's time
  double deltaMs = 0;  // since the previous frame
  std::int64_t frame = 0;
};

using FrameListenerId = std::uint64_t;

class FrameListeners final : public OwnerRegistry {
 public:
  using Callback = std::function<void(const FrameEvent&)>;

  FrameListenerId add(Callback fn, OwnerId owner = kNoOwner);
  bool remove(FrameListenerId id);
  void removeOwner(OwnerId owner);
  void dropOwner(OwnerId owner) override { removeOwner(owner); }
  void dispatch(const FrameEvent& ev);
  std::size_t size() const;

 private:
  struct Entry {
    FrameListenerId id;
    OwnerId owner;
    Callback fn;
    bool alive;
  };
  std::vector<Entry> entries_;
  FrameListenerId nextId_ = 0;
  int dispatching_ = 0;
  void compact();
};

}  // namespace engine
