#include "tools/assetgen/art/scenery/common.h"

namespace assetgen::scenery {

bool paintScreens(cairo_t*, const FrameSpec&) { return false; }

}  // namespace assetgen::scenery
