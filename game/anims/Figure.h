#pragma once
// One skeleton file posed by one animation state and drawn as one or more image sets (a skeleton and view each, in a
// group of its own inside the parent). Every set stands in the same pose. The file comes through the parse cache; a
// file that is missing, refused or lacks a slot the caller needs leaves the figure empty: it draws nothing and every
// operation still works.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Group.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonView.h"

namespace anims {

// Every skeleton of the game holds one animation of this name.
inline constexpr std::string_view kAnimation = "animation";

struct FigureOptions {
  std::string file;                       // relative to the resource directory
  std::vector<std::string> imageFolders;  // one per set: a part image is folder + attachment + ".png"
  double scale = 1;                       // of each set's group; the file is read at scale 1
  bool loop = false;
  std::vector<std::string> requiredSlots;  // the file is unusable without them
};

// The default creation point of every figure, until its first move.
inline constexpr double kStartX = 150, kStartY = 446;

class Figure {
 public:
  Figure(const FigureOptions& options, engine::Group& parent);

  bool loaded() const { return loaded_; }
  std::size_t sets() const { return views_.size(); }
  engine::skeleton::SkeletonView& view(std::size_t set = 0) { return *views_[set]; }
  const std::shared_ptr<engine::skeleton::SkeletonView>& sharedView(std::size_t set = 0) const { return views_[set]; }
  engine::Group& group(std::size_t set = 0) const { return *views_[set]->group(); }
  engine::skeleton::AnimationState& state() { return state_; }
  // Track 0's time in seconds since the animation was last set (not wrapped).
  double time() const;

  // Sets the animation again from its start, keeping the figure's own looping.
  void restart();
  // Advances the state, poses every set and redraws it.
  void advance(double seconds);
  void moveTo(double x, double y);
  void setAlpha(double alpha);  // of every set
  void setMirrored(bool mirrored);
  // Sets (or with an empty name clears) the slot's attachment in every set and redraws.
  void setAttachment(std::string_view slot, std::string_view attachment);
  void toFront();
  void remove();  // every set's group leaves its parent

 private:
  // `data` null: the file could not be used; the figure holds empty data that its state and skeletons share.
  Figure(const FigureOptions& options, engine::Group& parent,
         std::shared_ptr<const engine::skeleton::SkeletonData> data);

  std::shared_ptr<const engine::skeleton::SkeletonData> data_;
  bool loaded_ = false;
  bool loop_ = false;
  engine::skeleton::AnimationState state_;
  std::vector<std::shared_ptr<engine::skeleton::SkeletonView>> views_;
};

// Makes a new image of a part from its folder, or null when the file is missing (the part stays undrawn).
engine::skeleton::ImageProvider partImages(std::string folder);

}  // namespace anims
