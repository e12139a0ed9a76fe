#pragma once
// One lifetime rule for every stored callback. Whatever keeps a callback for later (timers, frame listeners,
// HTTP replies, physics listeners and pre-collision hooks, system events, deferred deliveries) takes an owner
// tag, and releaseOwner(tag) drops every callback of that tag in every such registry at once. The scene
// manager releases a scene's tag when it destroys the scene; anything else that registers callbacks on
// itself holds a ScopedOwner, whose end releases its tag. A callback that captures `this` carries its
// object's tag: then it can never run after the object is gone.
#include <cstdint>

namespace engine {

using OwnerId = std::uint64_t;
inline constexpr OwnerId kNoOwner = 0;

OwnerId newOwnerId();

// Drops every callback stored under owner in every live registry; kNoOwner drops nothing. A callback
// running at that moment finishes; none is called again.
void releaseOwner(OwnerId owner);

// A registry that stores callbacks by owner, so that releaseOwner reaches it. It registers at
// construction (copies and moves too) and leaves at destruction; assignment keeps the registration.
// Event thread only.
class OwnerRegistry {
 public:
  // Drops what owner holds here. May be called while this registry is calling one of its callbacks.
  virtual void dropOwner(OwnerId owner) = 0;

 protected:
  OwnerRegistry();
  OwnerRegistry(const OwnerRegistry&);
  OwnerRegistry& operator=(const OwnerRegistry&) { return *this; }
  ~OwnerRegistry();
};

// An owner tag that releases itself when it goes: for providers, controllers and the like, whose
// callbacks must die with them. Converts to its OwnerId wherever a registry asks for one.
class ScopedOwner {
 public:
  ScopedOwner() : id_(newOwnerId()) {}
  ~ScopedOwner() { releaseOwner(id_); }
  ScopedOwner(const ScopedOwner&) = delete;
  ScopedOwner& operator=(const ScopedOwner&) = delete;

  OwnerId id() const { return id_; }
  operator OwnerId() const { return id_; }  // NOLINT: used where an OwnerId is asked for
  // Drops everything registered so far; the tag stays usable.
  void release() const { releaseOwner(id_); }

 private:
  OwnerId id_;
};

}  // namespace engine
