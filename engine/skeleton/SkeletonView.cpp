#include "engine/skeleton/SkeletonView.h"

#include "engine/display/Display.h"

namespace engine::skeleton {

SkeletonView::SkeletonView(std::shared_ptr<Skeleton> skeleton, ImageProvider images, Group* parent)
    : skeleton_(std::move(skeleton)), images_(std::move(images)), group_(newGroup(parent)) {
  if (!skeleton_) skeleton_ = std::make_shared<Skeleton>(nullptr);
  slots_.resize(skeleton_->slots().size());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].group = newGroup(group_.get());
    slots_[i].group->name = skeleton_->slots()[i].data->name;
  }
  redraw();
}

void SkeletonView::show(SlotView& view, const RegionAttachment* attachment) {
  if (view.image) view.group->detach(view.image.get());
  view.shown = attachment;
  view.image = nullptr;
  if (!attachment) return;
  auto it = view.made.find(attachment);
  if (it == view.made.end()) {
    it = view.made.emplace(attachment, images_ ? images_(attachment->path) : nullptr).first;
  }
  std::shared_ptr<Image> image = it->second;
  if (!image) return;
  // In the slot's group, which maps bone space (y up) to the stage; the image's own y runs down, hence the
  // negated yScale.
  image->x = attachment->x;
  image->y = attachment->y;
  image->rotation = attachment->rotation;
  image->xScale = attachment->scaleX;
  image->yScale = -attachment->scaleY;
  image->anchorX = image->anchorY = 0.5;
  image->setSize(attachment->width, attachment->height);
  if (image->name.empty()) image->name = attachment->name;
  if (view.group->insert(image)) view.image = std::move(image);
}

void SkeletonView::redraw() {
  Skeleton& s = *skeleton_;
  s.updateWorldTransform();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    SlotView& view = slots_[i];
    const Slot& slot = s.slots()[i];
    if (slot.attachment != view.shown) show(view, slot.attachment);
    const Bone& bone = s.bones()[static_cast<std::size_t>(slot.data->bone)];
    Group& g = *view.group;
    const Point at = s.toStage(bone.worldX, bone.worldY);
    g.x = at.x;
    g.y = at.y;
    // The bone's matrix is a rotation times a scale (the format has no shear of its own); flipping y onto
    // the stage, and mirroring, keep it one.
    if (s.flipX) {
      g.rotation = 180 + bone.worldRotation;
      g.xScale = bone.worldScaleX;
      g.yScale = bone.worldScaleY;
    } else {
      g.rotation = -bone.worldRotation;
      g.xScale = bone.worldScaleX;
      g.yScale = -bone.worldScaleY;
    }
    g.isVisible = view.image != nullptr;
    if (view.image) view.image->alpha = slot.color.a;
  }
}

std::shared_ptr<Image> SkeletonView::slotImage(std::size_t slot) const {
  return slot < slots_.size() ? slots_[slot].image : nullptr;
}

std::shared_ptr<Group> SkeletonView::slotGroup(std::size_t slot) const {
  return slot < slots_.size() ? slots_[slot].group : nullptr;
}

}  // namespace engine::skeleton
