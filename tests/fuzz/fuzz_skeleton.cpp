// Whatever a skeleton file holds, reading it must not crash or throw; what it accepts must keep the
// runtime's assumptions (parents first, indices in range, keys in order) and pose and draw without a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonView.h"

using namespace engine::skeleton;

namespace {

// Calls abort() rather than assert(), so the rules also hold in a build with NDEBUG, and the
// fuzzer records a broken rule as a crash.
void check(bool ok) {
  if (!ok) std::abort();
}

// Equal times pass; only a step back in time fails. The empty check also covers callers that go on
// to read keys.back().
template <class Keys>
void checkKeys(const Keys& keys) {
  check(!keys.empty());
  for (std::size_t i = 1; i < keys.size(); ++i) check(keys[i - 1].time <= keys[i].time);
}

// A parent index must be below its child's, so one forward pass over the bones finds each parent
// already done. Parents -1, 0, 1 pass; -1, 2, 0 abort at bone 1, as 2 is not below 1. A second
// root fails too.
void checkData(const SkeletonData& d) {
  check(!d.bones.empty() && d.bones[0].parent == -1);
  for (std::size_t i = 1; i < d.bones.size(); ++i) {
    check(d.bones[i].parent >= 0 && static_cast<std::size_t>(d.bones[i].parent) < i);
  }
  for (const auto& s : d.slots) check(s.bone >= 0 && static_cast<std::size_t>(s.bone) < d.bones.size());
  for (const auto& skin : d.skins) check(skin.slots.size() == d.slots.size());
  for (const auto& a : d.animations) {
    for (const auto& tl : a.bones) {
      check(tl.bone >= 0 && static_cast<std::size_t>(tl.bone) < d.bones.size());
      checkKeys(tl.keys);
      check(tl.keys.back().time <= a.duration);
    }
    for (const auto& tl : a.colors) {
      check(tl.slot >= 0 && static_cast<std::size_t>(tl.slot) < d.slots.size());
      checkKeys(tl.keys);
    }
    for (const auto& tl : a.attachments) {
      check(tl.slot >= 0 && static_cast<std::size_t>(tl.slot) < d.slots.size());
      checkKeys(tl.keys);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setEnabled(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto result = SkeletonData::load(text, 0.5);
  if (!result) {
    check(!result.error.empty());
    check(result.error.rfind("internal error", 0) != 0);  // an exception escaped a check of ours
    return 0;
  }
  checkData(*result.data);

  auto skeleton = std::make_shared<Skeleton>(result.data);
  // The loader hands out a 1x1 image without a texture, so drawing needs no image files.
  SkeletonView view(skeleton, [](const std::string&) {
    return std::make_shared<engine::Image>(nullptr, engine::FrameRect{}, 1, 1);
  });
  AnimationState state(result.data);
  // The cap bounds the time one input can take, however many animations it declares.
  const std::size_t animations = std::min<std::size_t>(result.data->animations.size(), 8);
  for (std::size_t i = 0; i < animations; ++i) {
    const Animation& a = result.data->animations[i];
    check(state.setAnimation(static_cast<int>(i % 2), a.name, i % 2 == 0));
    // With a duration of 3 the steps reach 0, 1, 2, 5 and 5.75: the start, two points inside, then
    // past the end. With a duration of 0 only the last step moves time.
    for (double step : {0.0, a.duration / 3, a.duration / 3, a.duration, 0.75}) {
      state.update(step);
      state.apply(*skeleton);
      view.redraw();
    }
    skeleton->flipX = !skeleton->flipX;
  }
  // Every attachment of the default skin in its slot, then empty.
  if (const Skin* skin = result.data->defaultSkin()) {
    const std::size_t slots = std::min<std::size_t>(skin->slots.size(), 32);
    for (std::size_t s = 0; s < slots; ++s) {
      for (const auto& [name, attachment] : skin->slots[s]) {
        check(skeleton->setAttachment(static_cast<int>(s), name));
        // The structured binding is a reference, so this compares addresses: the slot must point
        // at the skin's own attachment, not at a copy.
        check(skeleton->slots()[s].attachment == &attachment);
      }
    }
    view.redraw();
  }
  for (std::size_t s = 0; s < skeleton->slots().size(); ++s) check(skeleton->setAttachment(static_cast<int>(s), ""));
  skeleton->setToSetupPose();
  view.redraw();
  return 0;
}
