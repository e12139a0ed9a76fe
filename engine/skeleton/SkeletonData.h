#pragma once
// The shared, read-only part of a skeleton as read from a skeleton file (JSON, 2.x series): bones, slots,
// skins and animations. Any number of skeletons and animation states use one SkeletonData.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Color.h"
#include "engine/skeleton/Animation.h"

namespace engine::skeleton {

// Lengths and positions are in file units times the load scale; angles in degrees, counter-clockwise
// with y up.
struct BoneData {
  std::string name;
  int parent = -1;  // an earlier bone; -1 only for the first bone, the root
  double length = 0;
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  bool inheritScale = true, inheritRotation = true;
};

struct SlotData {
  std::string name;
  int bone = 0;
  Color color;             // white unless the file says otherwise
  std::string attachment;  // the setup pose's attachment; empty: none
};

// A textured quad centred on (x, y) in its bone's space.
struct RegionAttachment {
  std::string name;  // the key it is found by in its skin
  std::string path;  // the image asked of the app
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  double width = 32, height = 32;
};

struct Skin {
  std::string name;
  // One map per slot of the skeleton (by slot index): attachment name -> attachment.
  std::vector<std::map<std::string, RegionAttachment, std::less<>>> slots;

  const RegionAttachment* find(int slot, std::string_view attachment) const;
};

struct SkeletonData;

struct LoadResult {
  std::shared_ptr<const SkeletonData> data;  // null when the file was refused
  std::string error;                         // why it was refused
  explicit operator bool() const { return data != nullptr; }
};

struct SkeletonData {
  // Reads a skeleton file's text. Positions, lengths and sizes are multiplied by `scale` (> 0). Anything
  // outside the supported subset of the format is refused with a message; nothing throws.
  static LoadResult load(std::string_view json, double scale = 1);
  static LoadResult loadFile(const std::filesystem::path& file, double scale = 1);

  std::string hash, version;  // from the optional "skeleton" header
  double width = 0, height = 0;
  std::vector<BoneData> bones;  // parents before children
  std::vector<SlotData> slots;  // in draw order
  std::vector<Skin> skins;
  std::vector<Animation> animations;

  int findBone(std::string_view name) const;  // -1 when absent
  int findSlot(std::string_view name) const;
  const Skin* findSkin(std::string_view name) const;
  const Skin* defaultSkin() const { return findSkin("default"); }
  const Animation* findAnimation(std::string_view name) const;
};

}  // namespace engine::skeleton
