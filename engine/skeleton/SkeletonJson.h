#pragma once
// The reader of skeleton files behind SkeletonData::load.
#include <cstddef>
#include <string_view>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

// Bounds well past what any figure of the game holds; a file beyond them is refused, not half read.
struct SkeletonLimits {
  static constexpr std::size_t kTextBytes = 16u << 20;
  static constexpr int kDepth = 32;  // nesting of arrays and objects; the format needs 8
  static constexpr std::size_t kBones = 1024;
  static constexpr std::size_t kSlots = 1024;
  static constexpr std::size_t kSkins = 64;
  static constexpr std::size_t kAttachments = 16384;  // over all skins
  static constexpr std::size_t kAnimations = 512;
  static constexpr std::size_t kKeysPerTimeline = 65536;
  static constexpr std::size_t kKeys = 1u << 20;  // over all animations
  static constexpr double kMagnitude = 1e9;       // any number, before the load scale
  static constexpr double kScale = 1e6;
};

// May throw only on a fault of its own; SkeletonData::load catches that.
LoadResult parseSkeletonJson(std::string_view text, double scale);

}  // namespace engine::skeleton
