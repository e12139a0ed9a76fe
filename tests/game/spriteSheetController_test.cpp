// The atlas service: on the generated resource directory (every frame of every page, scan ranges, loading
// and unloading, sizes, images that outlive their sheet) and on small hand-made pages for the failure paths.
#include "scripts/spriteSheetController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using scripts::SheetInfo;
using scripts::SpriteSheetController;

// Descriptor files as the controller asks for them, relative to the resource directory.
struct ReadLog {
  // Taken off the front of each logged path. It is read at call time, so Rig can fill it in after
  // construction, and comparisons with "spritesheets/..." depend on it.
  fs::path root;
  // In call order with repeats kept, so a file read twice shows as a larger size or a duplicate
  // entry.
  std::vector<std::string> reads;
  // The returned callable holds a pointer to this log, so the log must stay at its address and
  // outlive the controller that uses it. The path is logged before the read, so an attempt on an
  // absent file counts too.
  SpriteSheetController::DescriptorReader reader() {
    return [this](const fs::path& p) {
      // generic_string writes forward slashes on every platform, which lets the tests compare
      // against plain literals.
      reads.push_back(p.lexically_relative(root).generic_string());
      return SpriteSheetController::readFile(p);
    };
  }
};

// A headless engine (its display and offscreen 1024 x 768 renderer) over one resource directory, with the
// log captured.
struct Rig {
  // Static because the initialiser list calls it to build the engine before the Rig is complete.
  static engine::EngineOptions options(const fs::path& res) {
    engine::EngineOptions o;
    o.headless = true;
    o.manualClock = true;
    o.device.resourceDirectory = res;
    return o;
  }
  explicit Rig(const fs::path& res)
      : engine(options(res)), display(engine.display()), renderer(engine.renderer()) {
    // The list above follows declaration order: logWasEnabled is saved before the body switches
    // logging on, and engine exists before display and renderer are taken from it.
    reads.root = res;
    engine::log::setEnabled(true);  // release builds start silent
    // The sink points into this Rig and is set after the engine is built, so lines logged while
    // the engine starts are not captured.
    engine::log::setSink([this](const std::string& line) { logLines.push_back(line); });
    // A null renderer is let through here. The fixtures assert on it in SetUp, which ends the test
    // with a message instead of a crash.
    if (renderer) renderer->setClearColor(kClear);
  }
  // Runs before the members are destroyed, so the sink is gone before logLines is, and the
  // process-wide log switch is back as the next test expects it.
  ~Rig() {
    engine::log::setSink(nullptr);
    engine::log::setEnabled(logWasEnabled);
  }

  static constexpr engine::Color kClear{0, 1, 0, 1};  // pure green, found in none of the art
  bool logWasEnabled = engine::log::enabled();
  engine::Engine engine;
  engine::Display& display;
  engine::Renderer* renderer;
  ReadLog reads;
  std::vector<std::string> logLines;
};

// Renders one object alone and counts the pixels of a content box that differ from the clear colour.
int paintedPixels(engine::Renderer& r, const engine::DisplayObject& obj, int x0, int y0, int x1, int y1) {
  r.render(obj);
  const auto px = r.readPixels();
  const int w = r.outputWidth();
  int painted = 0;
  // x1 and y1 are exclusive: the box 362, 284 to 662, 484 holds 300 * 200 = 60000 pixels. The box
  // must lie within the output, as nothing clips it.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      const std::uint8_t* p = &px[i * 4];
      // Pixels are four bytes each; the fourth, alpha, is ignored. An object that really draws
      // pure green would count as unpainted.
      if (!(p[0] == 0 && p[1] == 255 && p[2] == 0)) ++painted;
    }
  }
  return painted;
}

// Draws the image alone with its top left corner at 0, 0. Images are placed by their centre, so
// 100 x 60 goes to x 50, y 30 and covers columns 0 to 99 and rows 0 to 59. The image keeps the new
// size and position.
std::vector<std::uint8_t> renderedAt(engine::Renderer& r, engine::Image& img, double w, double h) {
  img.setSize(w, h);
  img.x = w / 2;
  img.y = h / 2;
  r.render(img);
  return r.readPixels();
}

// Keys look like "sheetinfo_Level4_RGBA8888_0" for a descriptor and "sheetimage_Level4_RGBA8888_0"
// for its picture, pages counted from 0.
bool hasEntry(const SpriteSheetController& c, const std::string& key) { return c.sheets().contains(key); }

// Tells three states apart: nullopt for a format that was not touched, true after a load, false
// after an unload. The key joins sheet and format without a separator, as in "Level4RGBA8888".
std::optional<bool> flag(const SpriteSheetController& c, const std::string& key) {
  const auto it = c.loaded().find(key);
  if (it == c.loaded().end()) return std::nullopt;
  return it->second;
}

// Ends with an underscore, ready for an extension: "Level4", "RGB888" and 0 give
// "spritesheets/Level4/Level4_RGB888_0_". Descriptors add ".json".
std::string pageStem(const std::string& sheet, const std::string& format, int n) {
  return "spritesheets/" + sheet + "/" + sheet + "_" + format + "_" + std::to_string(n) + "_";
}
std::string picturePath(const std::string& sheet, const std::string& format, int n) {
  return pageStem(sheet, format, n) + (format == "RGB888" ? ".jpg" : ".png");
}

// ---------------------------------------------------------------------------------------------------------
// Descriptor parsing.

TEST(SheetInfoFromJson, AcceptsWellFormedDescriptorsAndRejectsEveryBrokenOne) {
  // The text is a std::string because most cases are assembled at run time; what names the case
  // when it fails.
  struct Case {
    const char* what;
    std::string text;
    bool valid;
  };
  // The second frame reaches x 10 + 6 = 16 and y 8, exactly the page's size, so a rectangle that
  // touches the edge has to be accepted.
  const char* good =
      R"({"sheet":{"frames":[{"x":0,"y":0,"width":10,"height":5},{"x":10,"y":0,"width":6,"height":8}],)"
      R"("sheetContentWidth":16,"sheetContentHeight":8},"frameIndex":{"a":1,"b":2}})";
  // A descriptor of one frame "a", its page `width` wide and 8 high.
  auto oneFrame = [](const std::string& frame, const std::string& index, const std::string& width = "16") {
    // All three arguments are pasted in as raw JSON, so a case can pass "1.0", "1e300" or a quoted
    // coordinate and test how the number itself is read.
    return R"({"sheet":{"frames":[)" + frame + R"(],"sheetContentWidth":)" + width +
           R"(,"sheetContentHeight":8},"frameIndex":{"a":)" + index + "}}";
  };
  const std::string tenByFive = R"({"x":0,"y":0,"width":10,"height":5})";
  // Fits on the page wherever it is used, so in the index and page width cases the rectangle
  // cannot be what causes the rejection.
  const std::string unit = R"({"x":0,"y":0,"width":1,"height":1})";
  // Worked limits: a frame at x 8 and 10 wide ends at 18 on a page 16 wide. With one frame, index
  // 1 is the only valid one, so "0" and "2" fall just outside on either side.
  const Case cases[] = {
      {"well formed", good, true},
      {"whole numbers written as 10.0", oneFrame(R"({"x":0.0,"y":0,"width":10.0,"height":5})", "1.0", "16.0"), true},
      {"empty text", "", false},
      {"truncated", R"({"sheet":{"frames":[{"x":0,"y":0,"width":10)", false},
      {"not an object", "[1,2,3]", false},
      {"no frameIndex", R"({"sheet":{"frames":[],"sheetContentWidth":16,"sheetContentHeight":8}})", false},
      {"frames not a list",
       R"({"sheet":{"frames":{},"sheetContentWidth":16,"sheetContentHeight":8},"frameIndex":{}})", false},
      {"page without size", R"({"sheet":{"frames":[]},"frameIndex":{}})", false},
      {"fractional coordinate", oneFrame(R"({"x":0.5,"y":0,"width":10,"height":5})", "1"), false},
      {"coordinate as text", oneFrame(R"({"x":"0","y":0,"width":10,"height":5})", "1"), false},
      {"rectangle past the right edge", oneFrame(R"({"x":8,"y":0,"width":10,"height":5})", "1"), false},
      {"negative position", oneFrame(R"({"x":-1,"y":0,"width":10,"height":5})", "1"), false},
      {"empty rectangle", oneFrame(R"({"x":0,"y":0,"width":0,"height":5})", "1"), false},
      {"index 0", oneFrame(unit, "0"), false},
      {"index past the frames", oneFrame(unit, "2"), false},
      {"huge number", oneFrame(unit, "1", "1e300"), false},
  };
  ASSERT_TRUE(SheetInfo::fromJson(oneFrame(tenByFive, "1"))) << "the broken cases differ from a good one in one place";
  for (const auto& c : cases) {
    // Rejection has to come back as an empty optional. A parse error that escaped as an exception
    // would end the test and leave the remaining cases unchecked.
    const auto info = SheetInfo::fromJson(c.text);
    EXPECT_EQ(info.has_value(), c.valid) << c.what;
  }
  const auto info = SheetInfo::fromJson(good);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->getSheet().sheetContentWidth, 16);
  EXPECT_EQ(info->getSheet().sheetContentHeight, 8);
  ASSERT_EQ(info->getSheet().frames.size(), 2u);
  // Indexes in the descriptor start at 1 while the vector starts at 0, so "b" with index 2 is
  // frames[1].
  EXPECT_EQ(info->getSheet().frames[1], (scripts::SheetFrame{10, 0, 6, 8}));
  EXPECT_EQ(info->getFrameIndex("b"), 2);
  EXPECT_EQ(info->getFrameIndex("c"), std::nullopt);
  // Names are matched whole: "a" exists, yet "a_" finds nothing.
  EXPECT_EQ(info->getFrameIndex("a_"), std::nullopt);
}

// ---------------------------------------------------------------------------------------------------------
// Hand-made pages: a two-page RGBA8888 sheet ("Level4") whose page 1 descriptor is corrupt, and an RGB888
// format whose first page has a descriptor but no picture and whose other pages have nothing at all.

class SpriteSheetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path res = dir_.path();
    // Page 0: a 64 x 32 picture, red on the left half, blue on the right; frame 1 is the red half.
    ASSERT_TRUE(qvtest::writePng(res / picturePath("Level4", "RGBA8888", 0), 64, 32,
                                 {{255, 0, 0, 255}, {0, 0, 255, 255}}));
    // The rectangles split the picture at x 32, so each frame holds a single colour and a wrong
    // index or offset shows up as the wrong one.
    write(pageStem("Level4", "RGBA8888", 0) + ".json",
          R"({"sheet":{"frames":[{"x":0,"y":0,"width":32,"height":32},{"x":32,"y":0,"width":32,"height":32}],)"
          R"("sheetContentWidth":64,"sheetContentHeight":32},"frameIndex":{"a_red":1,"b_blue":2}})");
    // The picture of page 1 is valid, so when its sheetimage entry is missing later, the cause is
    // the descriptor, which breaks off in the middle of a key.
    ASSERT_TRUE(qvtest::writePng(res / picturePath("Level4", "RGBA8888", 1), 8, 8, {{255, 255, 255, 255}}));
    write(pageStem("Level4", "RGBA8888", 1) + ".json", R"({"sheet":{"frames":[{"x":0,"y":0,"wid)");
    // RGB888 page 0: descriptor only.
    write(pageStem("Level4", "RGB888", 0) + ".json",
          R"({"sheet":{"frames":[{"x":0,"y":0,"width":20,"height":10}],"sheetContentWidth":20,)"
          R"("sheetContentHeight":10},"frameIndex":{"bare":1}})");
    rig_ = std::make_unique<Rig>(res);
    // A fatal failure in SetUp makes gtest skip the test body, which uses the renderer without
    // checking it.
    ASSERT_TRUE(rig_->renderer);
    sheets_ = std::make_unique<SpriteSheetController>(rig_->display, rig_->reads.reader());
  }

  void write(const std::string& relative, const std::string& text) {
    // Parent folders are created first, since an ofstream does not create them. The temporary
    // stream closes at the end of its statement, so the text is on disk when write returns.
    const fs::path p = dir_.path() / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Members are destroyed in reverse order: the controller first, then the Rig whose display and
  // read log it was given, and the directory last.
  qvtest::TempDir dir_{"sheets"};
  std::unique_ptr<Rig> rig_;
  std::unique_ptr<SpriteSheetController> sheets_;
};

TEST_F(SpriteSheetFixture, CorruptOrMissingDescriptorsLeaveTheirPagesUnloadedAndAreReadOnce) {
  sheets_->loadSpriteSheet("Level4", "RGBA8888");
  EXPECT_TRUE(hasEntry(*sheets_, "sheetinfo_Level4_RGBA8888_0"));
  EXPECT_TRUE(hasEntry(*sheets_, "sheetimage_Level4_RGBA8888_0"));
  EXPECT_FALSE(hasEntry(*sheets_, "sheetinfo_Level4_RGBA8888_1"));
  EXPECT_FALSE(hasEntry(*sheets_, "sheetimage_Level4_RGBA8888_1"));
  // The flag says the format was loaded, not that every page succeeded: page 1 failed and it is
  // still true.
  EXPECT_EQ(flag(*sheets_, "Level4RGBA8888"), true);
  EXPECT_NE(sheets_->getImageFromSpriteSheet("Level4", "RGBA8888", "b_blue", 10, 10), nullptr);
  // This name could only be on the corrupt page. The answer is null, and the good page keeps
  // working beside it.
  EXPECT_EQ(sheets_->getImageFromSpriteSheet("Level4", "RGBA8888", "anything_else", 10, 10), nullptr);
  bool logged = false;
  // Looks for the file name only, so the wording of the log line may change freely.
  for (const auto& l : rig_->logLines) logged |= l.find("Level4_RGBA8888_1_.json") != std::string::npos;
  EXPECT_TRUE(logged) << "the corrupt descriptor is reported";

  // RGB888: pages 1 and 2 have no descriptor; page 0 has one but no picture, and still counts as loaded.
  auto bare = sheets_->getImageFromSpriteSheet("Level4", "RGB888", "bare", 40.5, 12);
  // Fatal, because the lines below dereference it. The descriptor alone is enough to make an image
  // of the asked size, with the fraction in 40.5 kept.
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->texture(), nullptr);
  EXPECT_DOUBLE_EQ(bare->width(), 40.5);
  EXPECT_DOUBLE_EQ(bare->height(), 12);
  // The image sits at 0, 0, so the quarter of it that reaches to about x 20, y 6 would fall inside
  // this box if anything were drawn.
  EXPECT_EQ(paintedPixels(*rig_->renderer, *bare, 0, 0, 64, 64), 0) << "a picture-less page draws nothing";
  EXPECT_FALSE(hasEntry(*sheets_, "sheetinfo_Level4_RGB888_1"));

  // Reloading never reads a descriptor a second time, the broken and the absent ones included.
  sheets_->unloadBothSpriteSheets("Level4");
  // The first call loads after an unload and the second loads over live entries; both have to work
  // from the remembered outcome of the first reads.
  sheets_->loadBothSpriteSheets("Level4");
  sheets_->loadBothSpriteSheets("Level4");
  // A multiset ignores the order of reads but keeps repeats, so one extra read of any file makes
  // the comparison fail.
  const std::multiset<std::string> reads(rig_->reads.reads.begin(), rig_->reads.reads.end());
  const std::multiset<std::string> expected = {
      "spritesheets/Level4/Level4_RGBA8888_0_.json", "spritesheets/Level4/Level4_RGBA8888_1_.json",
      "spritesheets/Level4/Level4_RGB888_0_.json",   "spritesheets/Level4/Level4_RGB888_1_.json",
      "spritesheets/Level4/Level4_RGB888_2_.json"};
  EXPECT_EQ(reads, expected);
}

TEST_F(SpriteSheetFixture, EachFrameIndexShowsItsOwnRectangle) {
  struct Case {
    const char* frame;
    std::uint8_t r, g, b;
  };
  for (const Case c : {Case{"a_red", 255, 0, 0}, Case{"b_blue", 0, 0, 255}}) {
    // Nothing was loaded beforehand: the first request loads the format itself, and the second
    // finds it loaded.
    auto img = sheets_->getImageFromSpriteSheet("Level4", "RGBA8888", c.frame, 100, 60);
    ASSERT_NE(img, nullptr) << c.frame;
    EXPECT_EQ(img->frameName(), c.frame);
    // The byte offset below is (30 * 1024 + 50) * 4 = 123080: column 50, row 30, the centre of the
    // drawn picture in an output 1024 pixels wide.
    const auto px = renderedAt(*rig_->renderer, *img, 100, 60);
    // Away from the edges, where filtering may blend in the neighbour.
    const std::size_t at = (30u * 1024u + 50u) * 4u;
    EXPECT_EQ(px[at], c.r) << c.frame;
    EXPECT_EQ(px[at + 1], c.g) << c.frame;
    EXPECT_EQ(px[at + 2], c.b) << c.frame;
  }
}

TEST_F(SpriteSheetFixture, NamesOutsideTheTableAreReportedAndChangeNothing) {
  struct Case {
    const char* sheet;
    const char* format;
    // True when only the format is wrong. The calls for both formats are then skipped, because
    // they would really load "Level4" and spoil the checks for empty tables at the end.
    bool sheetKnown;
  };
  // "level1" differs from a real sheet name only in its first letter, so names are compared with
  // case.
  for (const Case c : {Case{"Level6", "RGBA8888", false}, Case{"level1", "RGB888", false},
                       Case{"Level4", "RGB565", true}, Case{"", "", false}}) {
    // Cleared for each case, so a line found at the end of the round was logged by this case and
    // not by an earlier one.
    rig_->logLines.clear();
    sheets_->loadSpriteSheet(c.sheet, c.format);
    EXPECT_EQ(sheets_->getImageFromSpriteSheet(c.sheet, c.format, "a_red", 10, 10), nullptr);
    EXPECT_EQ(sheets_->getSpriteSheetFromImageName(c.sheet, c.format, "a_red"), nullptr);
    EXPECT_EQ(sheets_->getSpriteInfoFromImageName(c.sheet, c.format, "a_red"), nullptr);
    sheets_->unloadSpriteSheet(c.sheet, c.format);
    if (!c.sheetKnown) {
      sheets_->loadBothSpriteSheets(c.sheet);
      sheets_->unloadBothSpriteSheets(c.sheet);
    }
    EXPECT_FALSE(rig_->logLines.empty()) << c.sheet << "/" << c.format;
  }
  EXPECT_TRUE(sheets_->sheets().empty());
  // An unknown name leaves no flag behind, not even false after the unload call. A known format
  // with no pages behaves differently and is flagged.
  EXPECT_TRUE(sheets_->loaded().empty());
  EXPECT_TRUE(rig_->reads.reads.empty());
}

// ---------------------------------------------------------------------------------------------------------
// The generated resource directory.

const fs::path kRes = QV_TEST_RES_DIR;

class SpriteSheetsOnGeneratedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(kRes / "spritesheets/Main/Main_RGB888_0_.json"))
        << "no generated atlas pages in " << kRes << ": build the 'assets' target first";
    rig_ = std::make_unique<Rig>(kRes);
    ASSERT_TRUE(rig_->renderer);
    sheets_ = std::make_unique<SpriteSheetController>(rig_->display, rig_->reads.reader());
  }

  // Reads the file without the controller, so expected values do not come from the code under test
  // and the read log stays untouched.
  static nlohmann::json descriptor(const std::string& sheet, const std::string& format, int n) {
    std::ifstream in(kRes / (pageStem(sheet, format, n) + ".json"));
    // The last argument turns exceptions off: bad JSON, or a file that did not open, gives a
    // discarded value that the caller can assert on.
    return nlohmann::json::parse(in, nullptr, false);
  }

  std::unique_ptr<Rig> rig_;
  std::unique_ptr<SpriteSheetController> sheets_;
};

TEST_F(SpriteSheetsOnGeneratedFiles, EveryFrameOfEveryPageIsCutFromItsPageAtTheAskedSize) {
  int pages = 0, frames = 0;
  for (const auto& row : scripts::sheetPageCounts) {
    const std::string sheet(row.sheet);
    const std::pair<std::string, int> formats[] = {{"RGB888", row.rgb888}, {"RGBA8888", row.rgba8888}};
    for (const auto& [format, count] : formats) {
      for (int n = 0; n < count; ++n) {
        const auto d = descriptor(sheet, format, n);
        ASSERT_FALSE(d.is_discarded()) << pageStem(sheet, format, n);
        ++pages;
        for (const auto& [name, index] : d["frameIndex"].items()) {
          // The index in the file starts at 1, the JSON array at 0.
          const auto& f = d["sheet"]["frames"][index.get<std::size_t>() - 1];
          // A size unlike the frame's own, with a different factor per side: a 10 x 5 frame is
          // asked at 8 x 6.25. Returning the native size or swapping the sides would fail. These
          // fractions are exact in binary, so plain equality is fair.
          const double w = f["width"].get<double>() * 0.75 + 0.5, h = f["height"].get<double>() * 1.25;
          // The call gets no page number, so the texture name check below also shows that no other
          // page of the format answers to this name first.
          const auto img = sheets_->getImageFromSpriteSheet(sheet, format, name, w, h);
          ASSERT_NE(img, nullptr) << sheet << " " << format << " " << name;
          ++frames;
          EXPECT_EQ(img->width(), w) << name;
          EXPECT_EQ(img->height(), h) << name;
          EXPECT_EQ(img->frameName(), name);
          EXPECT_EQ(img->parent(), nullptr);
          EXPECT_EQ(img->x, 0);
          EXPECT_EQ(img->y, 0);
          ASSERT_NE(img->texture(), nullptr) << name;
          // From this page and no other, and exactly its rectangle (content scale 1: base pixels).
          EXPECT_EQ(img->texture()->name(), picturePath(sheet, format, n)) << name;
          EXPECT_EQ(img->source().x, f["x"].get<double>()) << name;
          EXPECT_EQ(img->source().y, f["y"].get<double>()) << name;
          EXPECT_EQ(img->source().w, f["width"].get<double>()) << name;
          EXPECT_EQ(img->source().h, f["height"].get<double>()) << name;
        }
      }
      // Keeps memory to one sheet's pictures at a time.
      sheets_->unloadSpriteSheet(sheet, format);
    }
  }
  // Without the totals, an empty table or empty descriptors would let the loops pass with nothing
  // checked. Adding or removing art means updating both numbers.
  EXPECT_EQ(pages, 55);
  EXPECT_EQ(frames, 259);
}

TEST_F(SpriteSheetsOnGeneratedFiles, ImagesScanAllSixteenPagesAndWidgetLookupsOnlyEleven) {
  struct Case {
    const char* sheet;
    const char* format;
    const char* frame;
    int page;  // -1: no page of this format holds it
  };
  // The wall pieces on pages 10 and 11 sit on either side of the widget limit. "level_5_2_DUSK" is
  // on an RGB888 page only, so asking for it as RGBA8888 shows that a lookup does not cross over
  // to the other format.
  const Case cases[] = {
      {"Level5", "RGBA8888", "Quorvel_LEVEL_5_Moon_NIGHT", 12},
      {"Level5", "RGBA8888", "Quorvel_LEVEL_5_Moon_DUSK", 12},
      {"Level5", "RGBA8888", "qz_Level5_VillageWall_End", 11},
      {"Level5", "RGBA8888", "qz_Level5_VillageWall_Tile", 10},
      {"Level5", "RGBA8888", "qz_Level5_VillageWall_Gate", 0},
      {"Level5", "RGB888", "level_5_2_DUSK", 3},
      {"Level5", "RGBA8888", "level_5_2_DUSK", -1},
      {"Level2", "RGBA8888", "qz_Level3_bgElement1_Ruins", 2},
      {"Main", "RGBA8888", "qz_Sounds_ON", 1},
  };
  // Loaded up front because the widget lookups do not load by themselves; without this a null
  // result could mean "not loaded" instead of "out of range".
  sheets_->loadBothSpriteSheets("Level5");
  sheets_->loadBothSpriteSheets("Level2");
  sheets_->loadBothSpriteSheets("Main");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + " " + c.format + " " + c.frame);
    const auto img = sheets_->getImageFromSpriteSheet(c.sheet, c.format, c.frame, 315, 315);
    const auto widgetSheet = sheets_->getSpriteSheetFromImageName(c.sheet, c.format, c.frame);
    const auto widgetInfo = sheets_->getSpriteInfoFromImageName(c.sheet, c.format, c.frame);
    if (c.page < 0) {
      EXPECT_EQ(img, nullptr);
      EXPECT_EQ(widgetSheet, nullptr);
      EXPECT_EQ(widgetInfo, nullptr);
      continue;
    }
    ASSERT_NE(img, nullptr);
    ASSERT_NE(img->texture(), nullptr);
    EXPECT_EQ(img->texture()->name(), picturePath(c.sheet, c.format, c.page));
    // Pages count from 0, so eleven pages end at page 10. The moon on page 12 is found as an image
    // while both widget lookups return null.
    if (c.page > 10) {
      EXPECT_EQ(widgetSheet, nullptr);
      EXPECT_EQ(widgetInfo, nullptr);
      continue;
    }
    // The widget pair is the page's own texture sheet and descriptor, whose index cuts the same frame.
    const std::string key = std::string(c.sheet) + "_" + c.format + "_" + std::to_string(c.page);
    ASSERT_NE(widgetSheet, nullptr);
    ASSERT_NE(widgetInfo, nullptr);
    // Index 1 of an entry is the texture sheet and index 0 the descriptor. Comparing with the
    // stored entries shows that both lookups picked the same page.
    EXPECT_EQ(std::get<1>(sheets_->sheets().at("sheetimage_" + key)), widgetSheet);
    EXPECT_EQ(std::get<0>(sheets_->sheets().at("sheetinfo_" + key)), widgetInfo);
    const auto index = widgetInfo->getFrameIndex(c.frame);
    ASSERT_TRUE(index);
    // The index goes in exactly as the descriptor gives it, with no shift by one; the source
    // rectangles below would differ if the two sides counted differently.
    const auto viaWidget = engine::newImageFromSheet(nullptr, *widgetSheet, *index, 315, 315);
    EXPECT_EQ(viaWidget->texture(), img->texture());
    EXPECT_EQ(viaWidget->source().x, img->source().x);
    EXPECT_EQ(viaWidget->source().y, img->source().y);
    EXPECT_EQ(viaWidget->source().w, img->source().w);
  }
}

TEST_F(SpriteSheetsOnGeneratedFiles, OneFrameNameOnTwoSheetsGivesTwoDifferentPictures) {
  const auto ruins = sheets_->getImageFromSpriteSheet("Level2", "RGBA8888", "foreground1", 563, 409);
  const auto mountain = sheets_->getImageFromSpriteSheet("Level3", "RGBA8888", "foreground1", 347, 212);
  ASSERT_NE(ruins, nullptr);
  ASSERT_NE(mountain, nullptr);
  // The source rectangle shows which frame was cut, whatever size was asked: 563 x 409 on one
  // sheet, 347 x 212 on the other.
  EXPECT_EQ(ruins->source().w, 563);
  EXPECT_EQ(ruins->source().h, 409);
  EXPECT_EQ(mountain->source().w, 347);
  EXPECT_EQ(mountain->source().h, 212);
  EXPECT_NE(ruins->texture(), mountain->texture());

  // Drawn at one size, the two differ in a good part of their pixels.
  const auto a = renderedAt(*rig_->renderer, *ruins, 400, 300);
  const auto b = renderedAt(*rig_->renderer, *mountain, 400, 300);
  ASSERT_EQ(a.size(), b.size());
  int differing = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * 1024u + static_cast<std::size_t>(x)) * 4u;
      // The bytes are promoted to int before the subtraction, so 10 - 200 gives -190 and abs gives
      // 190 rather than a wrapped value.
      const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
      // The three channel differences are added up, so 8 on each channel makes 24 and still counts
      // as equal.
      if (d > 24) ++differing;
    }
  }
  // At least a tenth of the 120000 pixels, that is more than 12000, has to differ.
  EXPECT_GT(differing, 400 * 300 / 10);
}

TEST_F(SpriteSheetsOnGeneratedFiles, AColdSheetLoadsOnlyTheAskedFormatAndUnloadedSheetsReloadWithoutRereading) {
  // The widget lookups never load.
  EXPECT_EQ(sheets_->getSpriteSheetFromImageName("Level1", "RGBA8888", "tree1a"), nullptr);
  EXPECT_EQ(sheets_->getSpriteInfoFromImageName("Level1", "RGBA8888", "tree1a"), nullptr);
  EXPECT_TRUE(sheets_->sheets().empty());
  EXPECT_TRUE(rig_->reads.reads.empty());

  auto tree = sheets_->getImageFromSpriteSheet("Level1", "RGBA8888", "tree1a", 308, 3072);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->width(), 308);
  EXPECT_EQ(tree->height(), 3072);
  EXPECT_EQ(flag(*sheets_, "Level1RGBA8888"), true);
  // nullopt and not false: the other format was neither loaded nor unloaded.
  EXPECT_EQ(flag(*sheets_, "Level1RGB888"), std::nullopt);
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(hasEntry(*sheets_, "sheetinfo_Level1_RGB888_" + std::to_string(n)));
  // Comparing the whole vector also proves that one read was enough, as this format has a single
  // page.
  EXPECT_EQ(rig_->reads.reads, std::vector<std::string>{"spritesheets/Level1/Level1_RGBA8888_0_.json"});
  EXPECT_NE(sheets_->getSpriteSheetFromImageName("Level1", "RGBA8888", "tree1a"), nullptr);

  // A three-page format, unloaded and asked again: loaded anew from the kept descriptors.
  ASSERT_NE(sheets_->getImageFromSpriteSheet("Level2", "RGBA8888", "qz_Level3_bgElement1_Ruins", 50, 50), nullptr);
  const auto firstSheet = sheets_->getSpriteSheetFromImageName("Level2", "RGBA8888", "foreground1");
  ASSERT_NE(firstSheet, nullptr);
  const auto readsAfterFirstLoad = rig_->reads.reads.size();
  // One descriptor from Level1 and three from Level2. The number must stay the same through all
  // the loading below.
  EXPECT_EQ(readsAfterFirstLoad, 4u);

  sheets_->unloadBothSpriteSheets("Level2");
  EXPECT_EQ(flag(*sheets_, "Level2RGBA8888"), false);
  // Level2 RGB888 was never loaded, yet unloading both formats marks it false as well.
  EXPECT_EQ(flag(*sheets_, "Level2RGB888"), false);
  for (const auto& [key, entry] : sheets_->sheets()) EXPECT_EQ(key.find("Level2"), std::string::npos) << key;
  EXPECT_EQ(sheets_->getSpriteSheetFromImageName("Level2", "RGBA8888", "foreground1"), nullptr);

  const auto again = sheets_->getImageFromSpriteSheet("Level2", "RGBA8888", "foreground1", 563, 409);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->texture(), nullptr);
  EXPECT_EQ(flag(*sheets_, "Level2RGBA8888"), true);
  // Asking for an image reloads only its own format; the other one keeps the false left by the
  // unload.
  EXPECT_EQ(flag(*sheets_, "Level2RGB888"), false);
  const auto secondSheet = sheets_->getSpriteSheetFromImageName("Level2", "RGBA8888", "foreground1");
  EXPECT_NE(secondSheet, firstSheet) << "each load builds a new texture sheet";
  // Loading a format that is loaded replaces its entries, again without reading.
  sheets_->loadSpriteSheet("Level2", "RGBA8888");
  EXPECT_NE(sheets_->getSpriteSheetFromImageName("Level2", "RGBA8888", "foreground1"), secondSheet);
  EXPECT_EQ(rig_->reads.reads.size(), readsAfterFirstLoad);
}

TEST_F(SpriteSheetsOnGeneratedFiles, AFormatWithoutPagesGivesNothingButIsFlagged) {
  // The second round asks again once the format is flagged, and has to be just as quiet.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(sheets_->getImageFromSpriteSheet("Game", "RGB888", "coin", 70, 70), nullptr);
  }
  EXPECT_EQ(flag(*sheets_, "GameRGB888"), true);
  EXPECT_EQ(flag(*sheets_, "GameRGBA8888"), std::nullopt);
  EXPECT_TRUE(sheets_->sheets().empty());
  EXPECT_TRUE(rig_->reads.reads.empty());
  // The message is built only when the check fails, and then logLines has a first line to show.
  EXPECT_TRUE(rig_->logLines.empty()) << rig_->logLines.front();
  // The same frame exists in the other format, so the null results above come from the format and
  // not from the name.
  EXPECT_NE(sheets_->getImageFromSpriteSheet("Game", "RGBA8888", "coin", 70, 70), nullptr);
}

TEST_F(SpriteSheetsOnGeneratedFiles, ImagesTakeExactlyTheAskedSize) {
  struct Case {
    const char* sheet;
    const char* format;
    const char* frame;
    double w, h;
  };
  const Case cases[] = {
      {"Main", "RGBA8888", "Quorvel_GameOver", 433.5, 369},
      {"Splash", "RGB888", "SplashKirvo", 1024, 768},
      {"Main", "RGBA8888", "qz_PopUp_KobanIcon_PlayerKobanAmount", 40, 40},
      {"Level1", "RGBA8888", "tree1a", 308, 3072},
      {"Village", "RGB888", "qz_prop_MarketSky", 1024, 768},
  };
  for (const auto& c : cases) {
    const auto img = sheets_->getImageFromSpriteSheet(c.sheet, c.format, c.frame, c.w, c.h);
    ASSERT_NE(img, nullptr) << c.frame;
    EXPECT_EQ(img->width(), c.w) << c.frame;
    EXPECT_EQ(img->height(), c.h) << c.frame;
    // The bounds must span the asked size exactly: 433.5 wide means 216.75 to each side of the
    // centre, with no rounding to whole pixels.
    EXPECT_EQ(img->contentBounds().xMax - img->contentBounds().xMin, c.w) << c.frame;
    EXPECT_EQ(img->contentBounds().yMax - img->contentBounds().yMin, c.h) << c.frame;
  }

  // The 1022 x 767 splash, asked at 1024 x 768 and centred, covers every pixel of the stage.
  const auto splash = sheets_->getImageFromSpriteSheet("Splash", "RGB888", "SplashKirvo", 1024, 768);
  ASSERT_NE(splash, nullptr);
  // The art is two columns and one row smaller than the stage, so drawing it at its own size would
  // leave clear pixels and fail the count below.
  EXPECT_EQ(splash->source().w, 1022);
  EXPECT_EQ(splash->source().h, 767);
  splash->x = 512;
  splash->y = 384;
  EXPECT_EQ(paintedPixels(*rig_->renderer, *splash, 0, 0, 1024, 768), 1024 * 768);
}

TEST_F(SpriteSheetsOnGeneratedFiles, AnImageMadeBeforeItsSheetIsUnloadedStillDraws) {
  auto background = sheets_->getImageFromSpriteSheet("Level1", "RGB888", "level_1_1", 300, 200);
  auto branch = sheets_->getImageFromSpriteSheet("Level1", "RGBA8888", "branch2a", 300, 93);
  ASSERT_NE(background, nullptr);
  ASSERT_NE(branch, nullptr);
  // Every entry is dropped while the two images are still held, so what they draw from now on must
  // be kept alive by the images themselves.
  sheets_->unloadBothSpriteSheets("Level1");
  ASSERT_TRUE(sheets_->sheets().empty());

  background->x = 512;
  background->y = 384;
  // Centred on 512, 384, an image of 300 x 200 covers columns 362 to 661 and rows 284 to 483,
  // which is this box.
  const int inside = paintedPixels(*rig_->renderer, *background, 362, 284, 662, 484);
  EXPECT_EQ(inside, 300 * 200) << "every pixel of an opaque background is painted";
  EXPECT_EQ(paintedPixels(*rig_->renderer, *background, 0, 0, 1024, 768), inside) << "and nothing outside it";

  // At 150, 50 the 300 x 93 image spans y 3.5 to 96.5, so all of it lies in the box below. The
  // branch may have clear areas, so only a tenth of its area, 2790 pixels, has to be painted.
  branch->x = 150;
  branch->y = 50;
  EXPECT_GT(paintedPixels(*rig_->renderer, *branch, 0, 0, 300, 100), 300 * 93 / 10);
}

TEST_F(SpriteSheetsOnGeneratedFiles, DoubleSizePicturesMapOntoTheBaseRectangles) {
  rig_->display.setContentScale(2);
  const auto moon = sheets_->getImageFromSpriteSheet("Level5", "RGBA8888", "Quorvel_LEVEL_5_Moon_NIGHT", 315, 315);
  ASSERT_NE(moon, nullptr);
  ASSERT_NE(moon->texture(), nullptr);
  const auto d = descriptor("Level5", "RGBA8888", 12);
  const auto& f = d["sheet"]["frames"][d["frameIndex"]["Quorvel_LEVEL_5_Moon_NIGHT"].get<std::size_t>() - 1];
  // The base page is 732 x 365, so its double is 1464 x 730. The descriptor still speaks in base
  // pixels, hence the factor 2 on the source values below, while the image keeps the asked 315.
  EXPECT_EQ(moon->texture()->pixelWidth(), 2 * 732);
  EXPECT_EQ(moon->texture()->pixelHeight(), 2 * 365);
  EXPECT_EQ(moon->source().x, 2 * f["x"].get<double>());
  EXPECT_EQ(moon->source().w, 2 * f["width"].get<double>());
  EXPECT_EQ(moon->source().h, 2 * f["height"].get<double>());
  EXPECT_EQ(moon->width(), 315);
  for (const auto& r : rig_->reads.reads) EXPECT_EQ(r.find("@4x"), std::string::npos) << r;

  // A page without a twin falls back to its base picture.
  const auto coin = sheets_->getImageFromSpriteSheet("Game", "RGBA8888", "coin", 70, 70);
  ASSERT_NE(coin, nullptr);
  ASSERT_NE(coin->texture(), nullptr);
  // The picture stays at its base width although the scale is 2, and the source must then stay
  // undoubled too: 66, not 132.
  EXPECT_EQ(coin->texture()->pixelWidth(), 1292);
  EXPECT_EQ(coin->source().w, 66);
}

}  // namespace
