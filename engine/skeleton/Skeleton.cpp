/*
 * Holds the changeable pose of bones and slots beside shared read-only data, matched index for
 * index. Changing a local pose or flipX leaves the world values stale until updateWorldTransform
 * runs again, so pose first and update after. Slots take their attachments from the default skin
 * as pointers into data_, which the skeleton keeps alive.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"

namespace engine::skeleton {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) data_ = std::make_shared<const SkeletonData>();
  bones_.resize(data_->bones.size());
  // These links must be in place before setToSetupPose, which reads the setup values through them.
  for (std::size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data_->bones[i];
  slots_.resize(data_->slots.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots[i];
  setToSetupPose();
  updateWorldTransform();
}

Bone* Skeleton::findBone(std::string_view name) {
  const int i = data_->findBone(name);
  return i < 0 ? nullptr : &bones_[static_cast<std::size_t>(i)];
}

Slot* Skeleton::findSlot(std::string_view name) {
  const int i = data_->findSlot(name);
  return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

// Restores local values only; the world matrices still show the old pose until the next
// updateWorldTransform.
void Skeleton::setBonesToSetupPose() {
  for (auto& b : bones_) {
    b.x = b.data->x;
    b.y = b.data->y;
    b.rotation = b.data->rotation;
    b.scaleX = b.data->scaleX;
    b.scaleY = b.data->scaleY;
  }
}

void Skeleton::setSlotsToSetupPose() {
  const Skin* skin = data_->defaultSkin();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    s.color = s.data->color;
    s.attachment = nullptr;
    // A setup attachment missing from the default skin leaves the slot empty, as another skin would fill it.
    if (skin && !s.data->attachment.empty()) s.attachment = skin->find(static_cast<int>(i), s.data->attachment);
  }
}

bool Skeleton::setAttachment(std::string_view slot, std::string_view attachment) {
  const int i = data_->findSlot(slot);
  if (i < 0) {
    log::print("skeleton: no slot \"%.*s\"", static_cast<int>(slot.size()), slot.data());
    return false;
  }
  return setAttachment(i, attachment);
}

bool Skeleton::setAttachment(int slot, std::string_view attachment) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return false;
  Slot& s = slots_[static_cast<std::size_t>(slot)];
  if (attachment.empty()) {
    s.attachment = nullptr;
    return true;
  }
  const Skin* skin = data_->defaultSkin();
  const RegionAttachment* found = skin ? skin->find(slot, attachment) : nullptr;
  if (!found) {
    log::print("skeleton: slot \"%s\" has no attachment \"%.*s\" in the default skin", s.data->name.c_str(),
               static_cast<int>(attachment.size()), attachment.data());
    return false;
  }
  s.attachment = found;
  return true;
}

void Skeleton::updateWorldTransform() {
  const double mirror = flipX ? -1 : 1;
  // A single pass works because each child reads its parent's finished matrix, so a parent has to
  // stand before its children in the list. A child placed earlier would use the parent's values
  // from the previous update.
  for (auto& b : bones_) {
    if (b.data->parent < 0) {
      b.worldX = mirror * b.x;
      b.worldY = b.y;
      b.worldRotation = b.rotation;
      b.worldScaleX = b.scaleX;
      b.worldScaleY = b.scaleY;
    } else {
      // The parent's matrix already holds the mirror, so the child's position follows it.
      const Bone& p = bones_[static_cast<std::size_t>(b.data->parent)];
      // With a parent at (10, 0) turned 90 degrees at scale 1, a child at local (5, 0) lands at
      // (10, 5); with flipX it lands at (-10, 5). The position follows the parent even when
      // rotation and scale are not inherited.
      b.worldX = p.m00 * b.x + p.m01 * b.y + p.worldX;
      b.worldY = p.m10 * b.x + p.m11 * b.y + p.worldY;
      const bool inheritScale = b.data->inheritScale;
      // Scales multiply per axis and angles add, instead of the matrices being multiplied, so an
      // uneven parent scale does not shear the child's own axes.
      b.worldScaleX = inheritScale ? p.worldScaleX * b.scaleX : b.scaleX;
      b.worldScaleY = inheritScale ? p.worldScaleY * b.scaleY : b.scaleY;
      b.worldRotation = b.data->inheritRotation ? p.worldRotation + b.rotation : b.rotation;
    }
    const double r = b.worldRotation * std::numbers::pi / 180;
    const double cs = std::cos(r), sn = std::sin(r);
    // Rotation times scale, with the mirror negating only the row that yields x. At 90 degrees and
    // worldScaleX 2, m00 is 0 and m10 is 2: the bone's x axis points up at double length.
    b.m00 = mirror * cs * b.worldScaleX;
    b.m01 = mirror * -sn * b.worldScaleY;
    b.m10 = sn * b.worldScaleX;
    b.m11 = cs * b.worldScaleY;
  }
}

}  // namespace engine::skeleton
