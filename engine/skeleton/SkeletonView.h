#pragma once
// Draws a skeleton with display objects: a group of its own holding one group per slot, in draw order,
// and in each the image of the slot's current attachment. The slot's group carries its bone's world
// transform and the image the attachment's place in bone space, so the renderer composes the two into the
// exact quad, shear included (a rotated attachment on a bone scaled unevenly is no longer a rectangle).
// Of a slot's colour only the alpha is drawn: images take no tint.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

// Gives the image of an attachment's path: a new image each call (the view places and owns it), or null
// when there is none, which leaves that attachment undrawn.
using ImageProvider = std::function<std::shared_ptr<Image>(const std::string& path)>;

class SkeletonView {
 public:
  // Makes the group (inserted into `parent` when given) and draws the skeleton's current pose.
  SkeletonView(std::shared_ptr<Skeleton> skeleton, ImageProvider images, Group* parent = nullptr);

  const std::shared_ptr<Group>& group() const { return group_; }
  Skeleton& skeleton() { return *skeleton_; }
  const std::shared_ptr<Skeleton>& sharedSkeleton() const { return skeleton_; }

  // Works out the skeleton's world transforms and moves every slot's image to them. An attachment's image
  // is asked of the provider the first time the attachment shows in that slot, then kept.
  void redraw();

  // What a slot shows after the last redraw: null when it is empty or its image is missing.
  std::shared_ptr<Image> slotImage(std::size_t slot) const;
  std::shared_ptr<Group> slotGroup(std::size_t slot) const;

 private:
  struct SlotView {
    std::shared_ptr<Group> group;
    const RegionAttachment* shown = nullptr;
    std::shared_ptr<Image> image;
    std::map<const RegionAttachment*, std::shared_ptr<Image>> made;  // null entries: the provider had none
  };
  void show(SlotView& view, const RegionAttachment* attachment);

  std::shared_ptr<Skeleton> skeleton_;
  ImageProvider images_;
  std::shared_ptr<Group> group_;
  std::vector<SlotView> slots_;
};

}  // namespace engine::skeleton
