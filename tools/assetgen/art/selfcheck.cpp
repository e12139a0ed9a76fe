/*
 * Checks the sprite catalogue, the page layouts and the files written from them, and gathers every
 * problem as a line of text instead of stopping at the first; an empty list means that nothing was
 * found. checkCatalogue works in memory only, while checkOutput reads descriptors and picture
 * sizes back from disk and compares them with the same layouts. Run checkCatalogue first and go on
 * only if it is content: the descriptor check pairs frames and placements by index and relies on
 * their counts being equal.
 */
#include "tools/assetgen/art/selfcheck.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/assetgen/art/imageio.h"

namespace assetgen {
namespace fs = std::filesystem;

// The first loop checks each page and gathers numbers and names per sheet and format; the totals
// and the numbering can only be judged after it. The last loop compares each layout with the page
// it points to.
std::vector<std::string> checkCatalogue(const std::vector<PageLayout>& layouts) {
  std::vector<std::string> err;
  std::set<std::string> sheets;
  std::map<std::string, std::vector<int>> pageNumbers;        // sheet + format -> page numbers
  std::map<std::string, std::set<std::string>> namesOf;       // sheet + format -> frame names
  std::size_t frames = 0;
  for (const PageDef& p : pages()) {
    // Sheet and format together form the group, so pages of one sheet in two formats are numbered
    // separately, and a frame name may occur once in each.
    const std::string key = std::string(p.sheet) + " " + p.format;
    sheets.insert(p.sheet);
    pageNumbers[key].push_back(p.number);
    for (std::size_t i = 0; i < p.frames.size(); ++i) {
      const std::string name = p.frames[i].name;
      ++frames;
      if (!namesOf[key].insert(name).second) err.push_back("frame " + name + " twice in " + key);
      // Strictly ascending, so equal neighbours fail too. The descriptor check depends on this
      // order to match frames by position.
      if (i > 0 && !(std::string(p.frames[i - 1].name) < name))
        err.push_back("frames of " + pageStem(p) + " not in byte order at " + name);
      if (p.frames[i].width <= 0 || p.frames[i].height <= 0) err.push_back("empty frame " + name);
    }
    const std::string fmt = p.format;
    if (fmt != "RGB888" && fmt != "RGBA8888") err.push_back("unknown format " + fmt);
  }
  if (sheets.size() != static_cast<std::size_t>(kSheetCount))
    err.push_back("sheets: " + std::to_string(sheets.size()));
  if (pages().size() != static_cast<std::size_t>(kPageCount))
    err.push_back("pages: " + std::to_string(pages().size()));
  if (frames != static_cast<std::size_t>(kFrameCount)) err.push_back("frames: " + std::to_string(frames));
  for (const auto& [key, nums] : pageNumbers) {
    if (nums.size() > 16) err.push_back(key + " has more than 16 pages");
    // Position and number must agree, which catches gaps, repeats and wrong order at once: 0, 2
    // fails at position 1.
    for (std::size_t i = 0; i < nums.size(); ++i)
      if (nums[i] != static_cast<int>(i)) err.push_back(key + " pages not numbered 0.. in order");
  }
  if (layouts.size() != pages().size()) err.push_back("not every page was laid out");

  for (const PageLayout& L : layouts) {
    const PageDef& p = *L.page;
    const auto& pl = L.pack.placements;
    if (pl.size() != p.frames.size()) {
      err.push_back("layout of " + pageStem(p) + " misses frames");
      // The loop below indexes both lists with i, so unequal counts must not reach it.
      continue;
    }
    for (std::size_t i = 0; i < pl.size(); ++i) {
      const Placement& a = pl[i];
      if (a.name != p.frames[i].name || a.width != p.frames[i].width || a.height != p.frames[i].height)
        err.push_back("layout of " + pageStem(p) + " does not match frame " + p.frames[i].name);
      // Touching the page edge is allowed: x + width may equal the page width.
      if (a.x < 0 || a.y < 0 || a.x + a.width > p.width || a.y + a.height > p.height)
        err.push_back(a.name + " lies outside " + pageStem(p));
      // Starting at i + 1 tests each pair once and never a frame against itself.
      for (std::size_t j = i + 1; j < pl.size(); ++j) {
        const Placement& b = pl[j];
        const int g = L.pack.gap;
        // One free side is enough. With a gap of 2, a frame at x 0 and 100 wide needs its right
        // neighbour at 102 or beyond, unless the two are clear of each other vertically.
        const bool apart = a.x + a.width + g <= b.x || b.x + b.width + g <= a.x || a.y + a.height + g <= b.y ||
                           b.y + b.height + g <= a.y;
        if (!apart) err.push_back(a.name + " and " + b.name + " overlap on " + pageStem(p));
      }
    }
  }
  return err;
}

namespace {

void checkSize(const fs::path& root, const std::string& rel, int w, int h, std::vector<std::string>& err) {
  const auto size = probeImageSize((root / rel).string());
  if (!size) {
    err.push_back("missing or unreadable " + rel);
    return;
  }
  if (size->width != w || size->height != h) {
    std::ostringstream s;
    s << rel << " is " << size->width << "x" << size->height << ", expected " << w << "x" << h;
    err.push_back(s.str());
  }
}

void checkDescriptor(const fs::path& root, const PageLayout& L, std::vector<std::string>& err) {
  const PageDef& p = *L.page;
  const std::string rel = pageDescriptorPath(p);
  std::ifstream in(root / rel, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, bad JSON yields a discarded value, so broken text and a file
  // that did not open end in the same message below.
  const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (!in || doc.is_discarded() || !doc.is_object()) {
    err.push_back("missing or unreadable " + rel);
    return;
  }
  // A missing sheet becomes an empty object and is reported as a wrong page size; this test only
  // catches a sheet of another type.
  const auto& sheet = doc.value("sheet", nlohmann::json::object());
  if (!sheet.is_object()) {
    err.push_back(rel + ": no sheet table");
    return;
  }
  // The default of -1 makes a missing number count as a mismatch. A value of the wrong type throws
  // instead, and checkOutput catches that.
  if (sheet.value("sheetContentWidth", -1) != p.width || sheet.value("sheetContentHeight", -1) != p.height)
    err.push_back(rel + ": wrong page size");
  const auto& frames = sheet.value("frames", nlohmann::json::array());
  const auto& index = doc.value("frameIndex", nlohmann::json::object());
  // Equal counts make frames[i] valid in the loop, and together with the name test leave no room
  // for extra index entries.
  if (!frames.is_array() || !index.is_object() || frames.size() != p.frames.size() ||
      index.size() != p.frames.size()) {
    err.push_back(rel + ": wrong frame count");
    return;
  }
  // The catalogue lists frames in byte order, so frame k (from 1) of the descriptor is catalogue frame k - 1.
  for (std::size_t i = 0; i < p.frames.size(); ++i) {
    const std::string name = p.frames[i].name;
    const Placement& pl = L.pack.placements[i];
    // contains has to come first, because reading an absent key from a const object is undefined.
    if (!index.contains(name) || index[name] != static_cast<int>(i + 1)) {
      err.push_back(rel + ": frame " + name + " has the wrong index");
      continue;
    }
    const auto& r = frames[i];
    if (!r.is_object() || r.value("x", -1) != pl.x || r.value("y", -1) != pl.y ||
        r.value("width", -1) != pl.width || r.value("height", -1) != pl.height)
      err.push_back(rel + ": rectangle of " + name + " differs from the layout");
  }
}

}  // namespace

// Builds the set of expected paths while checking each file, then compares that set with the
// report.
std::vector<std::string> checkOutput(const std::string& outDir, const std::vector<PageLayout>& layouts,
                                     const BuildReport& report) {
  std::vector<std::string> err;
  const fs::path root(outDir);
  std::set<std::string> expected;
  for (const PageLayout& L : layouts) {
    const PageDef& p = *L.page;
    expected.insert(pageDescriptorPath(p));
    expected.insert(pageImagePath(p, false));
    // Caught per page, so one malformed descriptor does not end the checks of the others.
    try {
      checkDescriptor(root, L, err);
    } catch (const nlohmann::json::exception& e) {
      err.push_back(pageDescriptorPath(p) + ": " + e.what());
    }
    checkSize(root, pageImagePath(p, false), p.width, p.height, err);
    // A twin has double the width and height, so a 512 x 256 page needs 1024 x 512. For a page
    // without one, a file left at that path is an error.
    if (p.hasTwin) {
      expected.insert(pageImagePath(p, true));
      checkSize(root, pageImagePath(p, true), 2 * p.width, 2 * p.height, err);
    } else if (fs::exists(root / pageImagePath(p, true))) {
      err.push_back("unexpected twin " + pageImagePath(p, true));
    }
  }
  // Loose pictures have no twin flag; both sizes are required.
  for (const LooseDef& d : looseImages()) {
    expected.insert(d.file);
    expected.insert(twinName(d.file));
    checkSize(root, d.file, d.width, d.height, err);
    checkSize(root, twinName(d.file), 2 * d.width, 2 * d.height, err);
  }
  const std::set<std::string> written(report.written.begin(), report.written.end());
  for (const std::string& rel : expected)
    if (!written.count(rel)) err.push_back("not written: " + rel);
  // The set drops repeats, so a smaller size than the list means that some path was reported more
  // than once.
  if (written.size() != report.written.size()) err.push_back("a file was written twice");
  return err;
}

}  // namespace assetgen
