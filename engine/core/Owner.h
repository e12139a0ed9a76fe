#pragma once
// An owner tag groups timers and frame listeners so that they can die together (a scene's, for instance).
#include <cstdint>

namespace engine {

using OwnerId = std::uint64_t;
inline constexpr OwnerId kNoOwner = 0;

inline OwnerId newOwnerId() {
  static OwnerId next = 0;
  return ++next;
}

}  // namespace engine
