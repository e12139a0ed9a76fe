#include "engine/core/Owner.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Every live registry. A handful at a time (the engine's, a scene's world, a test's), so a vector will do.
// Never destroyed: a tag held by a static object may be released after every other static is gone.
std::vector<OwnerRegistry*>& registries() {
  static auto* all = new std::vector<OwnerRegistry*>;
  return *all;
}

bool isLive(const OwnerRegistry* r) {
  const auto& all = registries();
  return std::find(all.begin(), all.end(), r) != all.end();
}

}  // namespace

OwnerId newOwnerId() {
  static OwnerId next = 0;
  return ++next;
}

void releaseOwner(OwnerId owner) {
  if (owner == kNoOwner) return;
  // A snapshot: dropping a callback destroys its captures, which may make or end registries.
  const auto snapshot = registries();
  for (OwnerRegistry* r : snapshot) {
    if (isLive(r)) r->dropOwner(owner);
  }
}

OwnerRegistry::OwnerRegistry() { registries().push_back(this); }

OwnerRegistry::OwnerRegistry(const OwnerRegistry&) : OwnerRegistry() {}

OwnerRegistry::~OwnerRegistry() { std::erase(registries(), this); }

}  // namespace engine
