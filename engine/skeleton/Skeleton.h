#pragma once
// One posed instance of a SkeletonData: the local pose of every bone, the colour and attachment of every
// slot, and the world transforms worked out from them.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/display/Color.h"
#include "engine/display/Geometry.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

struct Bone {
  const BoneData* data = nullptr;  // its parent and setup pose
  // Local pose, in the parent's space (y up).
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  // After updateWorldTransform: skeleton space (y up, mirroring applied, before the skeleton's own x, y).
  // A bone-space point (u, v) lies at (m00 u + m01 v + worldX, m10 u + m11 v + worldY).
  double worldX = 0, worldY = 0;
  double worldRotation = 0, worldScaleX = 1, worldScaleY = 1;  // as if not mirrored
  double m00 = 1, m01 = 0, m10 = 0, m11 = 1;
};

struct Slot {
  const SlotData* data = nullptr;  // its bone and setup pose
  Color color;
  const RegionAttachment* attachment = nullptr;  // null: the slot shows nothing
};

class Skeleton {
 public:
  // Starts in the setup pose, world transforms up to date.
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

  // Fixed in number, one per bone and slot of the data, in its order.
  std::span<Bone> bones() { return bones_; }
  std::span<const Bone> bones() const { return bones_; }
  std::span<Slot> slots() { return slots_; }
  std::span<const Slot> slots() const { return slots_; }
  Bone* findBone(std::string_view name);
  Slot* findSlot(std::string_view name);

  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();

  // Shows the default skin's attachment of that name in the slot; an empty name empties the slot. False
  // (and the slot unchanged) when the slot or the attachment does not exist.
  bool setAttachment(std::string_view slot, std::string_view attachment);
  bool setAttachment(int slot, std::string_view attachment);

  void updateWorldTransform();

  // Skeleton space (y up) to the stage's (y down) in the skeleton's display group.
  Point toStage(double wx, double wy) const { return {x + wx, -(y + wy)}; }

  bool flipX = false;  // mirrored left to right about the skeleton's origin
  double x = 0, y = 0;  // the skeleton's own offset, in skeleton space

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
};

}  // namespace engine::skeleton
