#pragma once
// The game's one texture-atlas service: loads a sheet's pages per pixel format, finds a frame by scanning
// the pages in order, and cuts images of it at the size the caller asks. Start-up makes one instance and
// keeps it on the shared object; "Main" stays loaded for the life of the process.
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/display/Display.h"

namespace scripts {

// Pages per sheet in each pixel format. Built in: the only source of page counts.
struct SheetPageCount {
  std::string_view sheet;
  int rgb888;
  int rgba8888;
};

inline constexpr std::array<SheetPageCount, 16> sheetPageCounts = {{
    {"Game", 0, 1},
    {"HighScore", 0, 1},
    {"Level1", 3, 1},
    {"Level2", 3, 3},
    {"Level3", 4, 3},
    {"Level4", 3, 2},
    {"Level5", 4, 13},
    {"Main", 1, 2},
    {"Shop", 0, 1},
    {"Splash", 1, 1},
    {"HelpPopUp", 0, 1},
    {"NameScreen", 1, 1},
    {"Achievements", 0, 1},
    {"Village", 1, 1},
    {"PlayScreen", 0, 1},
    {"Products", 0, 1},
}};

// A sheet and format never has more pages than this.
inline constexpr int kMaxPages = 16;
// The widget lookups only search the first eleven pages.
inline constexpr int kWidgetLookupPages = 11;

// Pages of a sheet in a format ("RGB888" or "RGBA8888"); absent for a sheet or format that does not exist.
std::optional<int> pageCount(std::string_view sheet, std::string_view format);

// One frame rectangle in pixels of the page at base resolution, origin at the top left.
struct SheetFrame {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const SheetFrame&) const = default;
};

// A page's frame table; a frame's position in `frames` is its index, counted from 1.
struct SheetFrames {
  std::vector<SheetFrame> frames;
  int sheetContentWidth = 0;
  int sheetContentHeight = 0;
};

// The descriptor of one page.
class SheetInfo {
 public:
  SheetFrames sheet;
  std::map<std::string, int, std::less<>> frameIndex;

  const SheetFrames& getSheet() const { return sheet; }
  std::optional<int> getFrameIndex(std::string_view name) const;

  // Absent for text that is not a well-formed descriptor: bad JSON, missing or non-integral fields,
  // a rectangle outside the page, or an index that names no frame. Never throws.
  static std::optional<SheetInfo> fromJson(std::string_view text);
};

class SpriteSheetController {
 public:
  // Reads a descriptor file; absent when it cannot be read. Tests pass their own to watch the reads.
  using DescriptorReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;
  // A registry entry: a page's descriptor or its texture sheet.
  using Entry = std::variant<std::shared_ptr<const SheetInfo>, std::shared_ptr<const engine::ImageSheet>>;

  // Textures come from `display`, which must outlive the controller.
  explicit SpriteSheetController(engine::Display& display, DescriptorReader reader = {});

  // The whole file, or absent when it is missing or unreadable.
  static std::optional<std::string> readFile(const std::filesystem::path& path);

  void loadSpriteSheet(std::string_view sheet, std::string_view format);
  void unloadSpriteSheet(std::string_view sheet, std::string_view format);
  void loadBothSpriteSheets(std::string_view sheet);
  void unloadBothSpriteSheets(std::string_view sheet);
  // Starts decoding every page picture of the sheet on workers, for a loadBothSpriteSheets(sheet) to come.
  static void prefetchBothSpriteSheets(engine::Display& display, std::string_view sheet);

  // A new image of the frame at exactly width x height content units, unparented at the origin; null when
  // no page of the sheet and format holds the frame. Loads the format first when its page 0 is not loaded.
  std::shared_ptr<engine::Image> getImageFromSpriteSheet(std::string_view sheet, std::string_view format,
                                                         std::string_view frameName, double width,
                                                         double height);
  // For widget buttons built from one texture sheet: the first of pages 0..10 that is loaded and holds the
  // frame. They never load.
  std::shared_ptr<const engine::ImageSheet> getSpriteSheetFromImageName(std::string_view sheet,
                                                                        std::string_view format,
                                                                        std::string_view frameName) const;
  std::shared_ptr<const SheetInfo> getSpriteInfoFromImageName(std::string_view sheet, std::string_view format,
                                                              std::string_view frameName) const;

  // Loaded pages: "sheetinfo_S_F_n" and "sheetimage_S_F_n" for each.
  const std::map<std::string, Entry, std::less<>>& sheets() const { return sheets_; }
  // Per sheet and format ("Level1RGBA8888"): true after a load, false after an unload. Informational only.
  const std::map<std::string, bool, std::less<>>& loaded() const { return loaded_; }

 private:
  // Registry keys without their "sheetinfo_" / "sheetimage_" prefix.
  static std::string pageKey(std::string_view sheet, std::string_view format, int page);
  // Checks the names, logging a caller's mistake; the page count when both are known.
  std::optional<int> checkedCount(std::string_view sheet, std::string_view format, const char* operation) const;
  // The page's descriptor, read on first use and kept (a failed read is kept too: it is not retried).
  std::shared_ptr<const SheetInfo> descriptor(std::string_view sheet, std::string_view format, int page);
  std::shared_ptr<const SheetInfo> pageInfo(const std::string& key) const;
  std::shared_ptr<const engine::ImageSheet> pageSheet(const std::string& key) const;
  // The first loaded page below `pages` holding the frame, or -1.
  int findPage(std::string_view sheet, std::string_view format, std::string_view frameName, int pages) const;

  engine::Display& display_;
  DescriptorReader reader_;
  std::map<std::string, Entry, std::less<>> sheets_;
  std::map<std::string, bool, std::less<>> loaded_;
  std::map<std::string, std::shared_ptr<const SheetInfo>, std::less<>> descriptors_;
};

}  // namespace scripts
