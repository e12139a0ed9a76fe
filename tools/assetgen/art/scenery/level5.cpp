#include "tools/assetgen/art/scenery/common.h"

namespace assetgen::scenery {

bool paintLevel5(cairo_t*, const FrameSpec&) { return false; }

}  // namespace assetgen::scenery
