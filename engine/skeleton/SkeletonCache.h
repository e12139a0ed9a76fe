#pragma once
// Parsed skeleton files kept by path and load scale, so that a figure made during play reads no file: the first ask
// reads and parses, every later one shares the same read-only data. Refusals are kept too, so a broken file is read and
// reported once, not on every figure made from it.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class SkeletonCache {
 public:
  LoadResult load(const std::filesystem::path& file, double scale = 1);
  // Whether the file at that scale was asked for already (read or refused).
  bool contains(const std::filesystem::path& file, double scale = 1) const;
  // Forgets everything: the next ask reads the file again (after an asset was rewritten).
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  // Files read so far, over the cache's life.
  std::size_t reads() const { return reads_; }

 private:
  using Key = std::pair<std::string, double>;
  static Key key(const std::filesystem::path& file, double scale);
  std::map<Key, LoadResult> entries_;
  std::size_t reads_ = 0;
};

// The process's cache, shared by every figure of the game.
SkeletonCache& skeletonCache();

}  // namespace engine::skeleton
