#include "tools/assetgen/art/scenery/common.h"

namespace assetgen::scenery {

bool paintLevel4(cairo_t*, const FrameSpec&) { return false; }

}  // namespace assetgen::scenery
