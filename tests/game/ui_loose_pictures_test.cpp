// Checks the loose interface pictures against the way the game cuts and animates them: the popup panels are
// nine-sliced (corners keep their size, edges and middle stretch), the spinner is a strip of frames.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {
namespace fs = std::filesystem;

const fs::path kRes = QV_TEST_RES_DIR;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr loadRgba(const fs::path& p) {
  SurfacePtr raw(IMG_Load(p.string().c_str()), SDL_FreeSurface);
  if (!raw) return {nullptr, SDL_FreeSurface};
  return {SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface};
}

struct Px {
  int r, g, b, a;
};

Px at(const SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

int diff(Px u, Px v) {
  return std::max({std::abs(u.r - v.r), std::abs(u.g - v.g), std::abs(u.b - v.b), std::abs(u.a - v.a)});
}

// Largest difference between a pixel of the cell and the pixel it would be replaced by when the cell is
// stretched: along x for the top and bottom edges, along y for the left and right edges, both in the middle.
int stretchError(const SDL_Surface* s, int cx, int cy, int cell, bool alongX, bool alongY) {
  int worst = 0;
  const int x0 = cx * cell, y0 = cy * cell;
  for (int y = y0; y < y0 + cell; ++y)
    for (int x = x0; x < x0 + cell; ++x) {
      const int rx = alongX ? x0 + cell / 2 : x, ry = alongY ? y0 + cell / 2 : y;
      worst = std::max(worst, diff(at(s, x, y), at(s, rx, ry)));
    }
  return worst;
}

TEST(UiLoosePictures, PopupPanelsStretchCleanlyAsNineSlices) {
  for (const char* file : {"popup_background.png", "popup_background@4x.png", "popup_background2.png",
                           "popup_background2@4x.png"}) {
    SCOPED_TRACE(file);
    const SurfacePtr s = loadRgba(kRes / file);
    ASSERT_TRUE(s) << "missing " << (kRes / file) << " (build the assets target)";
    ASSERT_EQ(s->w, s->h);
    const int cell = s->w / 3;
    // Edges: uniform along the direction they are stretched; middle: one flat colour.
    EXPECT_LE(stretchError(s.get(), 1, 0, cell, true, false), 2) << "top edge";
    EXPECT_LE(stretchError(s.get(), 1, 2, cell, true, false), 2) << "bottom edge";
    EXPECT_LE(stretchError(s.get(), 0, 1, cell, false, true), 2) << "left edge";
    EXPECT_LE(stretchError(s.get(), 2, 1, cell, false, true), 2) << "right edge";
    EXPECT_LE(stretchError(s.get(), 1, 1, cell, true, true), 2) << "middle";
    // The middle is an opaque field and the outer corner pixels are transparent (a rounded panel).
    EXPECT_EQ(at(s.get(), s->w / 2, s->h / 2).a, 255);
    EXPECT_EQ(at(s.get(), 0, 0).a, 0);
  }
}

TEST(UiLoosePictures, SpinnerFramesAllShowAndEachDiffersFromTheNext) {
  for (const char* file : {"spinner_64.png", "spinner_64@4x.png"}) {
    SCOPED_TRACE(file);
    const SurfacePtr s = loadRgba(kRes / file);
    ASSERT_TRUE(s) << "missing " << (kRes / file);
    const int cell = s->h, frames = s->w / cell;
    ASSERT_EQ(frames, 12);
    for (int i = 0; i < frames; ++i) {
      int opaque = 0, changed = 0;
      const int next = (i + 1) % frames;
      for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
          const Px p = at(s.get(), i * cell + x, y);
          opaque += p.a > 128;
          changed += diff(p, at(s.get(), next * cell + x, y)) > 40;
        }
      EXPECT_GT(opaque, cell * cell / 4) << "frame " << i + 1 << " is nearly empty";
      EXPECT_GT(changed, cell * cell / 100) << "frame " << next + 1 << " looks like frame " << i + 1;
    }
  }
}

}  // namespace
