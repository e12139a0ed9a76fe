#pragma once
// Plays animations of one SkeletonData on numbered tracks and poses skeletons with them. Tracks apply in
// order, a higher track over a lower one; a new animation on a track replaces the old one at once (no
// mixing). One state can pose any number of skeletons built from its data.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Skeleton;

struct TrackEntry {
  const Animation* animation = nullptr;
  bool loop = false;
  double time = 0;  // seconds since it was set, not wrapped
  // A once-only animation that reached its end (it holds its last pose).
  bool complete() const { return !loop && time >= animation->duration; }
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 16;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Starts the named animation from its beginning; false (and the track unchanged) for an unknown name
  // or a track outside 0..kMaxTracks-1.
  bool setAnimation(int track, std::string_view name, bool loop);
  void clearTrack(int track);
  void clearTracks();
  const TrackEntry* current(int track) const;

  // Advances every track by dt seconds times timeScale; a negative or non-finite step is ignored.
  void update(double dt);
  // Poses the skeleton from every track; a skeleton of other data is left alone.
  void apply(Skeleton& skeleton) const;

  double timeScale = 1;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::optional<TrackEntry>> tracks_;
};

}  // namespace engine::skeleton
