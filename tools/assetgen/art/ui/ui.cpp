#include "tools/assetgen/art/paint.h"

namespace assetgen {

bool paintUi(cairo_t*, const FrameSpec&) { return false; }
bool paintLoose(cairo_t*, const FrameSpec&) { return false; }

}  // namespace assetgen
