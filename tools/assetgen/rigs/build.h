#pragma once
// Turns a figure's clip into the skeleton it is written as: bones in their parents' space, slots, the
// default skin's region attachments and the animation's timelines, scaled and mirrored for the figure.
#include <string>
#include <vector>

#include "tools/assetgen/rigs/rig.h"

namespace assetgen::rigs {

struct OutBone {
  std::string name, parent;
  double x = 0, y = 0, rotation = 0, length = 0;
};

struct OutSlot {
  std::string name, bone;
  const PartDef* part = nullptr;  // the attachment's painter recipe
  std::vector<const PartDef*> more;  // further attachments the figure wears in this slot
  bool shown = true;
  double alpha = 1;
  // The region attachment in bone space.
  double x = 0, y = 0, rotation = 0, width = 0, height = 0;
};

struct OutTimeline {
  Channel channel = Channel::Rotate;
  std::string target;  // bone or (written) slot name
  std::vector<Key> keys;
};

struct Built {
  std::string path;  // relative to the resource directory
  std::string clip;
  bool loop = false;
  double duration = 0;
  std::vector<OutBone> bones;
  std::vector<OutSlot> slots;
  std::vector<OutTimeline> timelines;
  const OutSlot* slot(const std::string& name) const;
};

// Errors (unknown bones, parents, clips, targets) go to `errors`; the result is then incomplete.
Built buildSkeleton(const RigDef& rig, const FigureDef& fig, const SkeletonOut& out, std::vector<std::string>& errors);

// The parts a figure wears (its props included), once per attachment name.
std::vector<const PartDef*> figureParts(const RigDef& rig, const FigureDef& fig);

}  // namespace assetgen::rigs
