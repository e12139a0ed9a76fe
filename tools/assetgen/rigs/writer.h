#pragma once
// Writes a built skeleton as a skeleton file of the JSON format's 2.x series: keys in a fixed order and
// numbers rounded to hundredths, so the same description always gives the same bytes.
#include <string>

#include "tools/assetgen/rigs/build.h"

namespace assetgen::rigs {

std::string skeletonJson(const Built& b);

}  // namespace assetgen::rigs
