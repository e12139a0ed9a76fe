/*
 * Loads texture pages and finds named frames in them. loadSpriteSheet checks the names against the
 * built-in page table, gets each page's descriptor and registers it with its texture under two
 * keys in sheets_. The lookups scan that registry through findPage; getImageFromSpriteSheet may
 * load first, while the two widget lookups see only what is already there. Unloading empties the
 * registry but leaves the parsed descriptors in descriptors_, so a later load needs only the
 * textures again.
 */
#include "scripts/spriteSheetController.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace scripts {

namespace {

using nlohmann::json;

constexpr std::string_view kRgb = "RGB888";
constexpr std::string_view kRgba = "RGBA8888";
constexpr std::string_view kInfoPrefix = "sheetinfo_";
constexpr std::string_view kImagePrefix = "sheetimage_";

std::string concat(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + b.size());
  s.append(a).append(b);
  return s;
}

// A whole number that fits an int, whether the JSON wrote it as 12 or 12.0.
std::optional<int> wholeNumber(const json& j) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // Must come before the next test, since is_number_integer is also true for unsigned values. Read
  // as a signed number, 18446744073709551615 would become -1 and pass the range check.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(hi)) return std::nullopt;
    return static_cast<int>(v);
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
  }
  if (j.is_number_float()) {
    const double v = j.get<double>();
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined. 12.0 gives 12; 12.5 differs from its truncated value and is refused.
    if (!std::isfinite(v) || v != std::trunc(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi)) {
      return std::nullopt;
    }
    return static_cast<int>(v);
  }
  return std::nullopt;
}

std::optional<int> wholeField(const json& obj, const char* name) {
  const auto it = obj.find(name);
  if (it == obj.end()) return std::nullopt;
  return wholeNumber(*it);
}

// The path without its ending: Main, RGB888 and page 0 give spritesheets/Main/Main_RGB888_0_, and
// the last underscore is part of the file name. The descriptor and the picture share this stem, so
// they must be named alike on disk.
std::string descriptorPath(std::string_view sheet, std::string_view format, int page) {
  std::string p = "spritesheets/";
  p.append(sheet).append("/").append(sheet).append("_").append(format).append("_");
  p.append(std::to_string(page)).append("_");
  return p;
}

std::string picturePath(std::string_view sheet, std::string_view format, int page) {
  return descriptorPath(sheet, format, page) + (format == kRgb ? ".jpg" : ".png");
}

}  // namespace

// Zero and absent differ: Game in RGB888 gives 0, a known pair without pages, while an unknown
// name gives nullopt. Callers must test the optional, not the number.
std::optional<int> pageCount(std::string_view sheet, std::string_view format) {
  for (const auto& row : sheetPageCounts) {
    if (row.sheet != sheet) continue;
    if (format == kRgb) return row.rgb888;
    if (format == kRgba) return row.rgba8888;
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int> SheetInfo::getFrameIndex(std::string_view name) const {
  const auto it = frameIndex.find(name);
  if (it == frameIndex.end()) return std::nullopt;
  return it->second;
}

std::optional<SheetInfo> SheetInfo::fromJson(std::string_view text) {
  // The last argument makes the parser return a discarded value on bad JSON instead of throwing.
  const json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  const auto sheetIt = doc.find("sheet");
  const auto indexIt = doc.find("frameIndex");
  if (sheetIt == doc.end() || !sheetIt->is_object() || indexIt == doc.end() || !indexIt->is_object()) {
    return std::nullopt;
  }
  SheetInfo info;
  const auto w = wholeField(*sheetIt, "sheetContentWidth");
  const auto h = wholeField(*sheetIt, "sheetContentHeight");
  if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
  info.sheet.sheetContentWidth = *w;
  info.sheet.sheetContentHeight = *h;

  const auto framesIt = sheetIt->find("frames");
  if (framesIt == sheetIt->end() || !framesIt->is_array()) return std::nullopt;
  info.sheet.frames.reserve(framesIt->size());
  for (const auto& f : *framesIt) {
    if (!f.is_object()) return std::nullopt;
    // The bounds test below subtracts rather than adds: on a page 100 wide, x = 90 leaves room for
    // a width of 10, whereas x + width could overflow an int for large values.
    const auto x = wholeField(f, "x"), y = wholeField(f, "y");
    const auto fw = wholeField(f, "width"), fh = wholeField(f, "height");
    if (!x || !y || !fw || !fh) return std::nullopt;
    // Inside the page, so that a frame never samples a neighbour's pixels or past the picture.
    if (*x < 0 || *y < 0 || *fw <= 0 || *fh <= 0 || *fw > *w - *x || *fh > *h - *y) return std::nullopt;
    info.sheet.frames.push_back({*x, *y, *fw, *fh});
  }

  const auto frameCount = static_cast<std::int64_t>(info.sheet.frames.size());
  for (const auto& [name, value] : indexIt->items()) {
    const auto index = wholeNumber(value);
    // With 5 frames the valid indices are 1 to 5. One bad entry refuses the whole descriptor,
    // which is what lets loadSpriteSheet write to frameNames[index - 1] without a check.
    if (!index || *index < 1 || *index > frameCount) return std::nullopt;
    info.frameIndex.emplace(name, *index);
  }
  return info;
}

// An empty reader is replaced by readFile, so descriptor() can call reader_ without testing it.
SpriteSheetController::SpriteSheetController(engine::Display& display, DescriptorReader reader)
    : display_(display), reader_(reader ? std::move(reader) : DescriptorReader(&SpriteSheetController::readFile)) {}

std::optional<std::string> SpriteSheetController::readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file gives an empty text, not an absent one; fromJson then refuses it as bad JSON.
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

// Level1, RGBA8888 and page 2 give Level1_RGBA8888_2. descriptors_ uses this key as it is, sheets_
// with a prefix.
std::string SpriteSheetController::pageKey(std::string_view sheet, std::string_view format, int page) {
  std::string k;
  k.append(sheet).append("_").append(format).append("_").append(std::to_string(page));
  return k;
}

std::optional<int> SpriteSheetController::checkedCount(std::string_view sheet, std::string_view format,
                                                       const char* operation) const {
  const auto count = pageCount(sheet, format);
  if (!count) {
    // The lengths are passed along because a string_view need not end in a null character.
    engine::log::print("spriteSheetController: %s of unknown sheet \"%.*s\" in format \"%.*s\"", operation,
                       static_cast<int>(sheet.size()), sheet.data(), static_cast<int>(format.size()),
                       format.data());
  }
  return count;
}

std::shared_ptr<const SheetInfo> SpriteSheetController::descriptor(std::string_view sheet, std::string_view format,
                                                                   int page) {
  const std::string key = pageKey(sheet, format, page);
  // A hit may be null, when an earlier attempt failed, so callers must check the result either
  // way.
  if (const auto it = descriptors_.find(key); it != descriptors_.end()) return it->second;

  const std::string relative = descriptorPath(sheet, format, page) + ".json";
  std::shared_ptr<const SheetInfo> info;
  if (const auto text = reader_(display_.resourceDir() / relative); !text) {
    engine::log::print("spriteSheetController: cannot read %s", relative.c_str());
  } else if (auto parsed = SheetInfo::fromJson(*text); !parsed) {
    engine::log::print("spriteSheetController: %s is not a valid page descriptor", relative.c_str());
  } else {
    info = std::make_shared<const SheetInfo>(std::move(*parsed));
  }
  descriptors_.emplace(key, info);
  return info;
}

void SpriteSheetController::loadSpriteSheet(std::string_view sheet, std::string_view format) {
  const auto count = checkedCount(sheet, format, "loadSpriteSheet");
  if (!count) return;
  // Set before any page is read, so true means that a load was asked for, not that its pages
  // arrived.
  loaded_[concat(sheet, format)] = true;
  // kMaxPages also bounds unloading and the image lookup, so a page past it could be neither found
  // nor dropped. Level5 in RGBA8888 loads pages 0 to 12.
  for (int n = 0; n < kMaxPages && n < *count; ++n) {
    auto info = descriptor(sheet, format, n);
    if (!info) continue;  // stays not loaded: its frames are simply not found

    const std::string picture = picturePath(sheet, format, n);
    auto image = std::make_shared<engine::ImageSheet>();
    image->texture = display_.loadTexture(picture);
    // The page is registered even without its texture, so its frames are still found and the sheet
    // passed on has a null texture.
    if (!image->texture) engine::log::print("spriteSheetController: cannot load %s", picture.c_str());
    image->sheetContentWidth = info->sheet.sheetContentWidth;
    image->sheetContentHeight = info->sheet.sheetContentHeight;
    image->frames.reserve(info->sheet.frames.size());
    for (const auto& f : info->sheet.frames) {
      image->frames.push_back({static_cast<double>(f.x), static_cast<double>(f.y), static_cast<double>(f.width),
                               static_cast<double>(f.height)});
    }
    image->frameNames.resize(info->sheet.frames.size());
    // Turns the name table around: index 1 goes to slot 0. A frame without a name keeps an empty
    // one, and of two names for one index the later in sorted order stays.
    for (const auto& [name, index] : info->frameIndex) image->frameNames[static_cast<std::size_t>(index - 1)] = name;

    const std::string key = pageKey(sheet, format, n);
    // info is moved away here, so everything that reads it must stay above. A repeated load
    // replaces the entries, while holders of the old pointers keep the old page.
    sheets_.insert_or_assign(concat(kInfoPrefix, key), Entry(std::move(info)));
    sheets_.insert_or_assign(concat(kImagePrefix, key), Entry(std::shared_ptr<const engine::ImageSheet>(image)));
  }
}

void SpriteSheetController::unloadSpriteSheet(std::string_view sheet, std::string_view format) {
  if (!checkedCount(sheet, format, "unloadSpriteSheet")) return;
  loaded_[concat(sheet, format)] = false;
  // Goes through all possible page numbers and skips the gaps, because a page whose descriptor
  // failed was not registered.
  for (int n = 0; n < kMaxPages; ++n) {
    const std::string key = pageKey(sheet, format, n);
    // A page's two entries are added and removed together, so finding the descriptor is enough to
    // know that both exist.
    const auto it = sheets_.find(concat(kInfoPrefix, key));
    if (it == sheets_.end()) continue;
    // Images already cut from the page keep its texture alive on their own.
    sheets_.erase(it);
    sheets_.erase(concat(kImagePrefix, key));
  }
}

void SpriteSheetController::loadBothSpriteSheets(std::string_view sheet) {
  loadSpriteSheet(sheet, kRgb);
  loadSpriteSheet(sheet, kRgba);
}

// Needs no controller and leaves the registry alone. The paths come from picturePath, as in
// loadSpriteSheet, so that both name the same pictures. An unknown sheet is passed over without a
// log line.
void SpriteSheetController::prefetchBothSpriteSheets(engine::Display& display, std::string_view sheet) {
  for (const std::string_view format : {kRgb, kRgba}) {
    const auto count = pageCount(sheet, format);
    for (int n = 0; count && n < kMaxPages && n < *count; ++n) {
      display.prefetchTexture(picturePath(sheet, format, n));
    }
  }
}

void SpriteSheetController::unloadBothSpriteSheets(std::string_view sheet) {
  unloadSpriteSheet(sheet, kRgb);
  unloadSpriteSheet(sheet, kRgba);
}

std::shared_ptr<const SheetInfo> SpriteSheetController::pageInfo(const std::string& key) const {
  const auto it = sheets_.find(concat(kInfoPrefix, key));
  if (it == sheets_.end()) return nullptr;
  // get_if gives null when the entry holds the other kind, where std::get would throw.
  const auto* info = std::get_if<std::shared_ptr<const SheetInfo>>(&it->second);
  return info ? *info : nullptr;
}

std::shared_ptr<const engine::ImageSheet> SpriteSheetController::pageSheet(const std::string& key) const {
  const auto it = sheets_.find(concat(kImagePrefix, key));
  if (it == sheets_.end()) return nullptr;
  const auto* image = std::get_if<std::shared_ptr<const engine::ImageSheet>>(&it->second);
  return image ? *image : nullptr;
}

// A page that is not loaded counts as lacking the frame and the scan goes on, so a gap does not
// hide later pages. If several pages hold the name, the lowest wins.
int SpriteSheetController::findPage(std::string_view sheet, std::string_view format, std::string_view frameName,
                                    int pages) const {
  for (int n = 0; n < pages; ++n) {
    const auto info = pageInfo(pageKey(sheet, format, n));
    if (info && info->getFrameIndex(frameName)) return n;
  }
  return -1;
}

std::shared_ptr<engine::Image> SpriteSheetController::getImageFromSpriteSheet(std::string_view sheet,
                                                                              std::string_view format,
                                                                              std::string_view frameName,
                                                                              double width, double height) {
  if (!checkedCount(sheet, format, "getImageFromSpriteSheet")) return nullptr;
  // Page 0 stands for the whole format. Once it is registered, a missing later page triggers no
  // load; while it is not, each call goes through loadSpriteSheet again.
  if (!pageInfo(pageKey(sheet, format, 0))) loadSpriteSheet(sheet, format);
  const int page = findPage(sheet, format, frameName, kMaxPages);
  if (page < 0) return nullptr;
  const std::string key = pageKey(sheet, format, page);
  const auto info = pageInfo(key);
  const auto image = pageSheet(key);
  if (!image) return nullptr;
  // findPage has just seen the name on this page, so info is not null and the index has a value;
  // both dereferences rely on that.
  return engine::newImageFromSheet(nullptr, *image, *info->getFrameIndex(frameName), width, height);
}

std::shared_ptr<const engine::ImageSheet> SpriteSheetController::getSpriteSheetFromImageName(
    std::string_view sheet, std::string_view format, std::string_view frameName) const {
  if (!checkedCount(sheet, format, "getSpriteSheetFromImageName")) return nullptr;
  // Frames on pages 11 and 12 of Level5 in RGBA8888 are outside this search, though
  // getImageFromSpriteSheet finds them.
  const int page = findPage(sheet, format, frameName, kWidgetLookupPages);
  return page < 0 ? nullptr : pageSheet(pageKey(sheet, format, page));
}

std::shared_ptr<const SheetInfo> SpriteSheetController::getSpriteInfoFromImageName(std::string_view sheet,
                                                                                   std::string_view format,
                                                                                   std::string_view frameName) const {
  if (!checkedCount(sheet, format, "getSpriteInfoFromImageName")) return nullptr;
  // The same search as in getSpriteSheetFromImageName, so for equal arguments and an unchanged
  // registry the frame index found here belongs to the texture sheet returned there.
  const int page = findPage(sheet, format, frameName, kWidgetLookupPages);
  return page < 0 ? nullptr : pageInfo(pageKey(sheet, format, page));
}

}  // namespace scripts
