/*
 * Loads a skeleton file, checks that it has what the caller needs, and drives one or more image
 * sets from a single animation state. The constructor builds a skeleton and a view per image
 * folder and starts the animation; from then on advance moves the time and poses the sets. When
 * the file is unusable the sets are still built, on empty data, so moving, fading and removing
 * need no special case.
 */
#include "anims/Figure.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonCache.h"

namespace anims {
namespace {

using engine::skeleton::SkeletonData;

// The file's data when it can be used, else empty data (logged).
std::shared_ptr<const SkeletonData> usableData(const FigureOptions& options) {
  if (!engine::hasCurrent()) return nullptr;
  auto result = engine::skeleton::skeletonCache().load(engine::current().display().resourceDir() / options.file, 1);
  if (!result) return nullptr;  // the cache logged why
  for (const auto& slot : options.requiredSlots) {
    if (result.data->findSlot(slot) < 0) {
      engine::log::print("anims: %s has no slot \"%s\"; not drawn", options.file.c_str(), slot.c_str());
      return nullptr;
    }
  }
  // Checked here because the constructor and restart set this animation by name without looking
  // again.
  if (!result.data->findAnimation(kAnimation)) {
    engine::log::print("anims: %s has no animation \"animation\"; not drawn", options.file.c_str());
    return nullptr;
  }
  return result.data;
}

}  // namespace

engine::skeleton::ImageProvider partImages(std::string folder) {
  return [folder = std::move(folder)](const std::string& name) -> std::shared_ptr<engine::Image> {
    if (!engine::hasCurrent()) return nullptr;
    auto image = engine::current().display().newImage(nullptr, folder + name + ".png");
    // An image object without a texture counts as missing too, so the part is skipped and not
    // drawn blank.
    return image && image->texture() ? image : nullptr;
  };
}

// Delegates so that the file is checked once and both data_ and loaded_ come from that one result.
Figure::Figure(const FigureOptions& options, engine::Group& parent) : Figure(options, parent, usableData(options)) {}

// The state is built from data_, which must therefore stay declared before state_ in the class:
// members are initialised in declaration order.
Figure::Figure(const FigureOptions& options, engine::Group& parent, std::shared_ptr<const SkeletonData> data)
    : data_(data ? data : std::make_shared<const SkeletonData>()),
      loaded_(data != nullptr),
      loop_(options.loop),
      state_(data_) {
  for (const auto& folder : options.imageFolders) {
    auto skeleton = std::make_shared<engine::skeleton::Skeleton>(data_);
    auto view = std::make_shared<engine::skeleton::SkeletonView>(skeleton, partImages(folder), &parent);
    engine::Group& g = *view->group();
    g.x = kStartX;
    g.y = kStartY;
    g.xScale = g.yScale = options.scale;
    views_.push_back(std::move(view));
  }
  if (loaded_) state_.setAnimation(0, kAnimation, loop_);
}

double Figure::time() const {
  const auto* track = state_.current(0);
  return track ? track->time : 0;
}

// Only the state is reset; the sets keep their old pose on screen until the next advance.
void Figure::restart() {
  if (loaded_) state_.setAnimation(0, kAnimation, loop_);
}

void Figure::advance(double seconds) {
  // The time moves once per call, outside the loop, so two sets do not run at double speed and
  // both get the same pose.
  state_.update(seconds);
  for (auto& view : views_) {
    state_.apply(view->skeleton());
    view->redraw();
  }
}

void Figure::moveTo(double x, double y) {
  for (auto& view : views_) {
    view->group()->x = x;
    view->group()->y = y;
  }
}

void Figure::setAlpha(double alpha) {
  for (auto& view : views_) view->group()->alpha = alpha;
}

void Figure::setMirrored(bool mirrored) {
  for (auto& view : views_) {
    // Mirrors the skeleton and leaves the group's scale alone. The redraw shows it at once, even
    // when no frame is advancing the figure.
    view->skeleton().flipX = mirrored;
    view->redraw();
  }
}

void Figure::setAttachment(std::string_view slot, std::string_view attachment) {
  if (!loaded_) return;
  for (auto& view : views_) {
    view->skeleton().setAttachment(slot, attachment);
    view->redraw();
  }
}

void Figure::toFront() {
  // The sets are raised in order, so the last one ends on top and their order among themselves is
  // kept.
  for (auto& view : views_) view->group()->toFront();
}

void Figure::remove() {
  for (auto& view : views_) view->group()->removeSelf();
}

}  // namespace anims
