/*
 * Loads skeleton data from JSON text or a file and finds its parts by name. Both loads go through
 * parse, which turns a standard exception into an error result, and then logged, which prints a
 * failure. The searches by name run in list order, so the first of two equal names wins.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine::skeleton {
namespace {

// Beyond any figure the game draws; a file this large is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = SkeletonLimits::kTextBytes;

LoadResult parse(std::string_view json, double scale) {
  try {
    return parseSkeletonJson(json, scale);
  } catch (const std::exception& e) {
    // The parser checks every type before it reads a value; reaching here is a fault of ours, not the file's.
    return {nullptr, std::string("internal error: ") + e.what()};
  }
}

// Hands the result on unchanged, so any return can be wrapped in it; a success prints nothing.
LoadResult logged(LoadResult result) {
  if (!result) log::print("skeleton: %s", result.error.c_str());
  return result;
}

}  // namespace

const RegionAttachment* Skin::find(int slot, std::string_view attachment) const {
  // A skin's slot list may be shorter than the skeleton's; an index past its end simply means the
  // skin has nothing for that slot.
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return nullptr;
  const auto& map = slots[static_cast<std::size_t>(slot)];
  auto it = map.find(attachment);
  // The pointer leads into this skin's own map and must not outlive the skin.
  return it == map.end() ? nullptr : &it->second;
}

LoadResult SkeletonData::load(std::string_view json, double scale) { return logged(parse(json, scale)); }

LoadResult SkeletonData::loadFile(const std::filesystem::path& file, double scale) {
  const std::string name = file.string();
  std::error_code ec;
  // With an error code, a missing file is reported through ec instead of thrown. The size is
  // checked before any content is read into memory.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return logged({nullptr, name + ": cannot read the file"});
  if (size > kMaxFileBytes) return logged({nullptr, name + ": the file is too large"});
  std::ifstream in(file, std::ios::binary);
  if (!in) return logged({nullptr, name + ": cannot read the file"});
  std::ostringstream text;
  text << in.rdbuf();
  LoadResult result = parse(text.str(), scale);
  // The name has to be added before logged runs, or the printed line would not tell which file
  // failed.
  if (!result) result.error = name + ": " + result.error;
  return logged(std::move(result));
}

// The index also fits a Skeleton's bones, which are built in the same order.
int SkeletonData::findBone(std::string_view name) const {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const Skin* SkeletonData::findSkin(std::string_view name) const {
  auto it = std::find_if(skins.begin(), skins.end(), [&](const Skin& s) { return s.name == name; });
  return it == skins.end() ? nullptr : &*it;
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
  auto it = std::find_if(animations.begin(), animations.end(), [&](const Animation& a) { return a.name == name; });
  // Points into the animations vector, so whoever keeps it must also keep this data alive, as
  // AnimationState does.
  return it == animations.end() ? nullptr : &*it;
}

}  // namespace engine::skeleton
