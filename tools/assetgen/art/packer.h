#pragma once
// Places frames on a page of fixed size. Deterministic: the same input always gives the same layout.
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct PackItem {
  std::string name;
  int width = 0;
  int height = 0;
};

struct Placement {
  std::string name;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct PackResult {
  int gap = 0;  // pixels left free between neighbouring frames (never at the page edge)
  std::vector<Placement> placements;  // in the order of the input items
};

// Tries gaps of 2, 1 and then 0 pixels and, for each, several placement rules and orders; returns the first
// layout that fits, or nothing when the frames do not fit the page at all.
std::optional<PackResult> packPage(int pageWidth, int pageHeight, const std::vector<PackItem>& items);

}  // namespace assetgen
