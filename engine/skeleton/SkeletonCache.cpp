/*
 * Loads a skeleton file on the first request for its path and scale, then answers from the stored
 * result, success or failure.
 */
#include "engine/skeleton/SkeletonCache.h"

namespace engine::skeleton {

SkeletonCache::Key SkeletonCache::key(const std::filesystem::path& file, double scale) {
  // Normalising is textual: "art/./a.json" and "art/a.json" share an entry, but a relative and an
  // absolute path to one file do not.
  return {file.lexically_normal().string(), scale};
}

LoadResult SkeletonCache::load(const std::filesystem::path& file, double scale) {
  Key k = key(file, scale);
  auto it = entries_.find(k);
  if (it == entries_.end()) {
    // Counts failed loads too.
    ++reads_;
    it = entries_.emplace(std::move(k), SkeletonData::loadFile(file, scale)).first;
  }
  return it->second;
}

bool SkeletonCache::contains(const std::filesystem::path& file, double scale) const {
  return entries_.count(key(file, scale)) != 0;
}

SkeletonCache& skeletonCache() {
  static SkeletonCache cache;
  return cache;
}

}  // namespace engine::skeleton
