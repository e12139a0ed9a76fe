#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {
namespace {

// The key whose segment holds `time`: the last key at or before it, or -1 before the first key.
template <class Key>
int segmentAt(const std::vector<Key>& keys, double time) {
  auto after = std::upper_bound(keys.begin(), keys.end(), time, [](double t, const Key& k) { return t < k.time; });
  return static_cast<int>(after - keys.begin()) - 1;
}

// How far through the segment from key i to key i + 1 the value has gone; 1 on the last key.
template <class Key>
double progress(const std::vector<Key>& keys, int i, double time) {
  const auto n = static_cast<std::size_t>(i);
  if (n + 1 >= keys.size()) return 1;
  const Key& a = keys[n];
  const Key& b = keys[n + 1];
  // upper_bound put time before b strictly, so the segment has a length.
  return a.curve.apply((time - a.time) / (b.time - a.time));
}

double lerp(double a, double b, double p) { return a + (b - a) * p; }

// The signed difference b - a brought into [-180, 180): the shorter way round.
double shorterArc(double a, double b) {
  double d = std::fmod(b - a, 360.0);
  if (d >= 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

void applyBone(const BoneTimeline& tl, Skeleton& skeleton, double time) {
  const int i = segmentAt(tl.keys, time);
  if (i < 0) return;
  const auto n = static_cast<std::size_t>(i);
  const double p = progress(tl.keys, i, time);
  const BoneKey& a = tl.keys[n];
  const BoneKey& b = n + 1 < tl.keys.size() ? tl.keys[n + 1] : a;
  Bone& bone = skeleton.bones()[static_cast<std::size_t>(tl.bone)];
  const BoneData& setup = *bone.data;
  switch (tl.type) {
    case BoneTimeline::Type::Rotate:
      bone.rotation = setup.rotation + a.x + shorterArc(a.x, b.x) * p;
      break;
    case BoneTimeline::Type::Translate:
      bone.x = setup.x + lerp(a.x, b.x, p);
      bone.y = setup.y + lerp(a.y, b.y, p);
      break;
    case BoneTimeline::Type::Scale:
      bone.scaleX = setup.scaleX * lerp(a.x, b.x, p);
      bone.scaleY = setup.scaleY * lerp(a.y, b.y, p);
      break;
  }
}

void applyColor(const ColorTimeline& tl, Skeleton& skeleton, double time) {
  const int i = segmentAt(tl.keys, time);
  if (i < 0) return;
  const auto n = static_cast<std::size_t>(i);
  const double p = progress(tl.keys, i, time);
  const Color& a = tl.keys[n].color;
  const Color& b = n + 1 < tl.keys.size() ? tl.keys[n + 1].color : a;
  auto mix = [p](float x, float y) { return static_cast<float>(lerp(x, y, p)); };
  skeleton.slots()[static_cast<std::size_t>(tl.slot)].color = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b),
                                                               mix(a.a, b.a)};
}

void applyAttachment(const AttachmentTimeline& tl, Skeleton& skeleton, double time) {
  const int i = segmentAt(tl.keys, time);
  if (i < 0) return;
  const std::string& name = tl.keys[static_cast<std::size_t>(i)].name;
  Slot& slot = skeleton.slots()[static_cast<std::size_t>(tl.slot)];
  const Skin* skin = skeleton.data().defaultSkin();
  // A name the default skin lacks empties the slot: it belongs to a skin this runtime does not wear.
  slot.attachment = name.empty() || !skin ? nullptr : skin->find(tl.slot, name);
}

}  // namespace

bool Animation::belongsTo(const Skeleton& skeleton) const {
  const SkeletonData& data = skeleton.data();
  return std::any_of(data.animations.begin(), data.animations.end(), [this](const Animation& a) { return &a == this; });
}

void Animation::apply(Skeleton& skeleton, double time, bool loop) const {
  // Timelines index bones and slots of their own data; another skeleton's would be out of step.
  if (!std::isfinite(time) || !belongsTo(skeleton)) return;
  if (loop && duration > 0) {
    time = std::fmod(time, duration);
    if (time < 0) time += duration;
  }
  for (const auto& tl : bones) applyBone(tl, skeleton, time);
  for (const auto& tl : colors) applyColor(tl, skeleton, time);
  for (const auto& tl : attachments) applyAttachment(tl, skeleton, time);
}

}  // namespace engine::skeleton
