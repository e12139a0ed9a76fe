#pragma once
// An animation: timelines of keys that pose bones and slots. Bone values are relative to the setup pose
// (rotate adds an angle, translate adds an offset, scale multiplies); slot colours and attachments are
// absolute. A timeline leaves its target alone before its first key and holds its last key after it.
#include <string>
#include <vector>

#include "engine/display/Color.h"
#include "engine/skeleton/Curve.h"

namespace engine::skeleton {

class Skeleton;

struct BoneKey {
  double time = 0;
  double x = 0, y = 0;  // rotate keys keep their angle in x
  Curve curve;          // shapes the segment from this key to the next
};

struct BoneTimeline {
  enum class Type { Rotate, Translate, Scale };
  Type type = Type::Rotate;
  int bone = 0;
  std::vector<BoneKey> keys;  // by time, never empty
};

struct ColorKey {
  double time = 0;
  Color color;
  Curve curve;
};

struct ColorTimeline {
  int slot = 0;
  std::vector<ColorKey> keys;
};

struct AttachmentKey {
  double time = 0;
  std::string name;  // empty: no attachment
};

struct AttachmentTimeline {
  int slot = 0;
  std::vector<AttachmentKey> keys;
};

struct Animation {
  std::string name;
  double duration = 0;  // the latest key time of all its timelines
  std::vector<BoneTimeline> bones;
  std::vector<ColorTimeline> colors;
  std::vector<AttachmentTimeline> attachments;

  // Poses the skeleton at `time` seconds; a looping animation wraps time by its duration.
  void apply(Skeleton& skeleton, double time, bool loop) const;
  // Whether the skeleton was built from the data that holds this animation (apply does nothing otherwise).
  bool belongsTo(const Skeleton& skeleton) const;
};

}  // namespace engine::skeleton
