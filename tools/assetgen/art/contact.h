#pragma once
// Contact sheets: every frame of a sheet read back from the generated files, scaled into a labelled cell,
// so that a person can look over all the art at once.
#include <string>
#include <vector>

namespace assetgen {

// Writes <outDir>/<Sheet>.png per sheet and <outDir>/loose.png; returns the errors met (unreadable files).
std::vector<std::string> writeContactSheets(const std::string& resDir, const std::string& outDir);

}  // namespace assetgen
