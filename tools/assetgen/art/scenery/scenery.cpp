#include "tools/assetgen/art/paint.h"

namespace assetgen {

bool paintScenery(cairo_t*, const FrameSpec&) { return false; }

}  // namespace assetgen
