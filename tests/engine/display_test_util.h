#pragma once
// Small helpers for the display, input and render tests: pictures written on the fly and names of hits.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "support/TempDir.h"

namespace qvtest {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// Writes a PNG whose columns are split evenly between `bands` colours (left to right).
inline bool writePng(const std::filesystem::path& file, int w, int h, const std::vector<Rgba>& bands) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba c = bands[static_cast<std::size_t>(x * static_cast<int>(bands.size()) / w)];
      std::uint8_t* p = px + y * s->pitch + x * 4;
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  std::filesystem::create_directories(file.parent_path());
  const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

inline std::vector<std::string> names(const std::vector<engine::DisplayObject*>& objs) {
  std::vector<std::string> out;
  for (auto* o : objs) out.push_back(o->name);
  return out;
}

}  // namespace qvtest
