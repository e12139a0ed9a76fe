#pragma once
// Writes every skeleton file, part image and frame sheet of the catalogue into a resource directory, after
// checking the rules; then reads the output back.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/rigs/rig.h"

namespace assetgen::rigs {

struct Report {
  std::vector<std::string> errors;
  std::vector<std::string> written;  // relative paths
};

inline constexpr int kHornetSheetWidth = 1026, kHornetSheetHeight = 654;  // 3 x 2 frames of 342 x 327

Report generate(const Catalogue& cat, const std::filesystem::path& out);

// Reads back what generate wrote: every skeleton file parses, holds the one animation, and every attachment
// it names has its image, of the part's size, in every folder the figure is dressed from.
std::vector<std::string> checkOutput(const Catalogue& cat, const std::filesystem::path& out);

}  // namespace assetgen::rigs
