#pragma once
// The contract between the atlas framework (catalogue, packer, writer) and the painters.
#include <cairo.h>

#include <string>

namespace assetgen {

struct FrameSpec {
  std::string sheet;   // "Level1"; empty for a loose image
  std::string format;  // "RGB888" or "RGBA8888"; empty for a loose image
  std::string name;    // frame name, or the loose image's file name ("popup_background.png")
  int width = 0;       // base-resolution size in pixels, which is also its size in content units
  int height = 0;
};

// Each painter draws one frame into a context whose user space is width x height base units, origin at the
// top left. The framework has already scaled the context for the double-size twin and cleared it
// (transparent for RGBA8888 and loose images, black for RGB888). Painting must be deterministic: seed any
// randomness from the frame's name. Returns false when the painter does not know the frame.
bool paintScenery(cairo_t* cr, const FrameSpec& f);  // art/scenery/
bool paintUi(cairo_t* cr, const FrameSpec& f);       // art/ui/
bool paintLoose(cairo_t* cr, const FrameSpec& f);    // art/ui/

}  // namespace assetgen
