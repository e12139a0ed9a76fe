#pragma once
// Pictures written on the fly and pixel reads of rendered RGBA buffers, for any test binary.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qvtest {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// Writes a PNG of cols x rows equal cells, colours row by row.
inline bool writeGridPng(const std::filesystem::path& file, int w, int h, int cols, int rows,
                         const std::vector<Rgba>& cells) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba c = cells[static_cast<std::size_t>((y * rows / h) * cols + x * cols / w)];
      std::uint8_t* p = px + y * s->pitch + x * 4;
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  std::filesystem::create_directories(file.parent_path());
  const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

// Writes a PNG whose columns are split evenly between `bands` colours (left to right).
inline bool writePng(const std::filesystem::path& file, int w, int h, const std::vector<Rgba>& bands) {
  return writeGridPng(file, w, h, static_cast<int>(bands.size()), 1, bands);
}

// The pixel at x, y of a tightly packed RGBA buffer `width` pixels wide.
inline Rgba pixelAt(const std::vector<std::uint8_t>& px, int width, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

}  // namespace qvtest
