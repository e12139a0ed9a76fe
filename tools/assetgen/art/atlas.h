#pragma once
// Builds every atlas page, its descriptor and its double-size twin, and the loose pictures, into a resource
// directory.
#include <string>
#include <vector>

#include "tools/assetgen/art/catalogue.h"
#include "tools/assetgen/art/packer.h"

namespace assetgen {

struct PageLayout {
  const PageDef* page = nullptr;
  PackResult pack;  // placements follow page->frames
};

// Packs every page of the catalogue; an error line per page that does not fit.
std::vector<PageLayout> layoutAll(std::vector<std::string>& errors);

// Relative paths inside the resource directory.
std::string pageStem(const PageDef& p);  // spritesheets/Main/Main_RGBA8888_0_
std::string pageImagePath(const PageDef& p, bool twin);
std::string pageDescriptorPath(const PageDef& p);
std::string twinName(const std::string& file);  // a.png -> a@4x.png

// The descriptor text of one page.
std::string descriptorJson(const PageLayout& layout);

struct BuildReport {
  std::vector<std::string> written;      // relative paths of every file written
  std::vector<std::string> unpainted;    // "Sheet/FMT/name" or loose file names no painter knows
  std::vector<std::string> errors;       // write failures
};

BuildReport buildAll(const std::string& outDir, const std::vector<PageLayout>& layouts, unsigned threads);

}  // namespace assetgen
