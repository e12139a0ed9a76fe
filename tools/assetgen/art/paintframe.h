#pragma once
// Paints one frame (or loose picture) into its own surface by asking the painters, falling back to a marked
// placeholder when none knows it.
#include <cairo.h>

#include <memory>

#include "tools/assetgen/art/paint.h"

namespace assetgen {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

struct Painted {
  Surface surface;  // width * scale by height * scale pixels
  bool known = false;  // false: a placeholder was drawn
};

// opaque: RGB888 frames, painted over black. scale: 1 for the base picture, 2 for the twin.
Painted paintFrame(const FrameSpec& spec, bool opaque, int scale);

// The placeholder alone: a loud hatched box with the frame's name, so a missing picture is seen at once.
void paintPlaceholder(cairo_t* cr, const FrameSpec& spec);

}  // namespace assetgen
