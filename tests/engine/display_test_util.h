#pragma once
// Small helpers for the display, input and render tests: names of hits, and (from support/Pixels.h)
// pictures written on the fly and pixel reads.
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace qvtest {

inline std::vector<std::string> names(const std::vector<engine::DisplayObject*>& objs) {
  std::vector<std::string> out;
  for (auto* o : objs) out.push_back(o->name);
  return out;
}

}  // namespace qvtest
