#pragma once
// Checks what the generator wrote against the catalogue, reading the files back.
#include <string>
#include <vector>

#include "tools/assetgen/art/atlas.h"

namespace assetgen {

// Checks of the catalogue and the layouts alone.
std::vector<std::string> checkCatalogue(const std::vector<PageLayout>& layouts);

// Checks of the files in outDir: descriptors, picture sizes, twins, loose pictures.
std::vector<std::string> checkOutput(const std::string& outDir, const std::vector<PageLayout>& layouts,
                                     const BuildReport& report);

}  // namespace assetgen
