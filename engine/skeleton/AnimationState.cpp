/*
 * Keeps an optional entry per track, indexed by track number: setAnimation fills it, update moves
 * its time on, and apply poses a skeleton from the entries in index order. Entries point at
 * animations inside data_, which the shared pointer keeps alive.
 */
#include "engine/skeleton/AnimationState.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) data_ = std::make_shared<const SkeletonData>();
}

bool AnimationState::setAnimation(int track, std::string_view name, bool loop) {
  if (track < 0 || track >= kMaxTracks) return false;
  const Animation* animation = data_->findAnimation(name);
  if (!animation) {
    log::print("skeleton: no animation \"%.*s\"", static_cast<int>(name.size()), name.data());
    return false;
  }
  const auto i = static_cast<std::size_t>(track);
  // Setting track 3 first makes four entries, with 0 to 2 empty. Growth can move entries, so a
  // pointer from current() must not be kept across this call.
  if (tracks_.size() <= i) tracks_.resize(i + 1);
  tracks_[i] = TrackEntry{animation, loop, 0};
  return true;
}

// Only playback stops; a skeleton keeps the pose it was last given until something resets it.
void AnimationState::clearTrack(int track) {
  if (track >= 0 && static_cast<std::size_t>(track) < tracks_.size()) tracks_[static_cast<std::size_t>(track)].reset();
}

void AnimationState::clearTracks() { tracks_.clear(); }

const TrackEntry* AnimationState::current(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
  const auto& t = tracks_[static_cast<std::size_t>(track)];
  return t ? &*t : nullptr;
}

void AnimationState::update(double dt) {
  const double step = dt * timeScale;
  if (!std::isfinite(step) || step < 0) return;
  for (auto& t : tracks_) {
    if (t) t->time += step;
  }
}

void AnimationState::apply(Skeleton& skeleton) const {
  // Compares addresses, not contents: the same file parsed twice gives two data objects that do
  // not match.
  if (&skeleton.data() != data_.get()) {
    log::print("skeleton: animation state applied to a skeleton of other data");
    return;
  }
  for (const auto& t : tracks_) {
    if (t) t->animation->apply(skeleton, t->time, t->loop);
  }
}

}  // namespace engine::skeleton
