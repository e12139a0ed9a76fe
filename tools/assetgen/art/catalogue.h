#pragma once
// Every atlas page and loose picture the game loads: which sheet and pixel format, the page number and size,
// and each frame's name and size in base pixels. Painters read sizes from here; the packer places frames.
#include <vector>

namespace assetgen {

struct FrameDef {
  const char* name;
  int width;
  int height;
  bool drawn;  // false: shipped, but no screen shows it
};

struct PageDef {
  const char* sheet;
  const char* format;  // "RGB888" (opaque, .jpg) or "RGBA8888" (alpha, .png)
  int number;
  int width;
  int height;
  bool hasTwin;  // a double-size "@4x" picture ships beside the base one
  std::vector<FrameDef> frames;  // in byte order of their names
};

struct LooseDef {
  const char* file;  // written at the root of the resource directory
  int width;
  int height;
};

const std::vector<PageDef>& pages();
const std::vector<LooseDef>& looseImages();

inline constexpr int kSheetCount = 16;
inline constexpr int kPageCount = 55;
inline constexpr int kFrameCount = 259;

}  // namespace assetgen
