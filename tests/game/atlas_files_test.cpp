// Checks the generated atlas pages, their descriptors and double-size twins, and the loose pictures, as the
// game finds them in the resource directory.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

const fs::path kRes = QV_TEST_RES_DIR;

// One atlas page. Sheet, format and number together make its file stem, and numbers start again at
// 0 for each format of a sheet, so Main has both an RGB888 page 0 and an RGBA8888 page 0.
struct PageSize {
  const char* sheet;
  const char* format;
  int number;
  int width;
  int height;
};

// Every page the game may load, with its size at base resolution.
const std::vector<PageSize> kPages = {
    {"Main", "RGB888", 0, 1024, 768},       {"Main", "RGBA8888", 0, 1017, 1010},
    {"Main", "RGBA8888", 1, 910, 935},      {"Splash", "RGB888", 0, 1022, 767},
    {"Splash", "RGBA8888", 0, 693, 274},    {"NameScreen", "RGB888", 0, 1024, 768},
    {"NameScreen", "RGBA8888", 0, 836, 66}, {"Game", "RGBA8888", 0, 1292, 1012},
    {"Level1", "RGB888", 0, 1024, 768},     {"Level1", "RGB888", 1, 1024, 768},
    {"Level1", "RGB888", 2, 368, 768},      {"Level1", "RGBA8888", 0, 1024, 995},
    {"Level2", "RGB888", 0, 1024, 768},     {"Level2", "RGB888", 1, 1024, 768},
    {"Level2", "RGB888", 2, 368, 768},      {"Level2", "RGBA8888", 0, 936, 938},
    {"Level2", "RGBA8888", 1, 884, 1010},   {"Level2", "RGBA8888", 2, 945, 742},
    {"Level3", "RGB888", 0, 1024, 768},     {"Level3", "RGB888", 1, 1024, 768},
    {"Level3", "RGB888", 2, 954, 768},      {"Level3", "RGB888", 3, 368, 768},
    {"Level3", "RGBA8888", 0, 782, 586},    {"Level3", "RGBA8888", 1, 715, 935},
    {"Level3", "RGBA8888", 2, 828, 970},    {"Level4", "RGB888", 0, 1024, 768},
    {"Level4", "RGB888", 1, 1024, 768},     {"Level4", "RGB888", 2, 968, 768},
    {"Level4", "RGBA8888", 0, 914, 954},    {"Level4", "RGBA8888", 1, 400, 280},
    {"Level5", "RGB888", 0, 1024, 768},     {"Level5", "RGB888", 1, 1024, 768},
    {"Level5", "RGB888", 2, 1024, 768},     {"Level5", "RGB888", 3, 912, 768},
    {"Level5", "RGBA8888", 0, 873, 715},    {"Level5", "RGBA8888", 1, 873, 715},
    {"Level5", "RGBA8888", 2, 1024, 818},   {"Level5", "RGBA8888", 3, 1024, 818},
    {"Level5", "RGBA8888", 4, 987, 1024},   {"Level5", "RGBA8888", 5, 814, 1024},
    {"Level5", "RGBA8888", 6, 802, 1024},   {"Level5", "RGBA8888", 7, 802, 1024},
    {"Level5", "RGBA8888", 8, 798, 1024},   {"Level5", "RGBA8888", 9, 949, 1024},
    {"Level5", "RGBA8888", 10, 744, 1024},  {"Level5", "RGBA8888", 11, 1013, 715},
    {"Level5", "RGBA8888", 12, 732, 365},   {"HelpPopUp", "RGBA8888", 0, 1270, 938},
    {"HighScore", "RGBA8888", 0, 964, 776}, {"Achievements", "RGBA8888", 0, 1002, 766},
    {"PlayScreen", "RGBA8888", 0, 1868, 838}, {"Products", "RGBA8888", 0, 574, 1016},
    {"Shop", "RGBA8888", 0, 876, 932},      {"Village", "RGB888", 0, 8, 768},
    {"Village", "RGBA8888", 0, 1378, 2018},
};

// Pages per sheet: RGB888, then RGBA8888.
const std::map<std::string, std::pair<int, int>> kPageCounts = {
    {"Game", {0, 1}},   {"HighScore", {0, 1}},  {"Level1", {3, 1}},       {"Level2", {3, 3}},
    {"Level3", {4, 3}}, {"Level4", {3, 2}},     {"Level5", {4, 13}},      {"Main", {1, 2}},
    {"Shop", {0, 1}},   {"Splash", {1, 1}},     {"HelpPopUp", {0, 1}},    {"NameScreen", {1, 1}},
    {"Achievements", {0, 1}}, {"Village", {1, 1}}, {"PlayScreen", {0, 1}}, {"Products", {0, 1}},
};

// Sheets whose single RGBA8888 page ships without a double-size twin.
const std::set<std::string> kNoTwin = {"Achievements", "Game",       "HelpPopUp", "HighScore",
                                       "NameScreen",   "PlayScreen", "Products",  "Village"};

// Builds the path shared by a page's descriptor and pictures, relative to kRes and ending in an
// underscore. Level5, RGBA8888 and 12 give "spritesheets/Level5/Level5_RGBA8888_12_", to which
// callers add ".json", ".png" or "@4x.png".
std::string stem(const std::string& sheet, const std::string& format, int n) {
  return "spritesheets/" + sheet + "/" + sheet + "_" + format + "_" + std::to_string(n) + "_";
}
// Opaque RGB888 pages are JPEG files; the pages with alpha need PNG, since JPEG holds no alpha
// channel.
std::string ext(const std::string& format) { return format == "RGB888" ? ".jpg" : ".png"; }

// Never throws on bad text: the last argument turns parse exceptions off, so malformed JSON comes
// back as a discarded value. A file that cannot be opened reads as empty text and ends the same
// way. Callers must therefore check is_object() before looking anything up.
nlohmann::json readJson(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return nlohmann::json::parse(s.str(), nullptr, false);
}

// Stays at -1 by -1 when a picture cannot be decoded, which matches no expected size, so the size
// checks report the failure without a separate test.
struct Size {
  int w = -1, h = -1;
};
// Decodes the whole picture, so a truncated or corrupt file fails too.
Size imageSize(const fs::path& p) {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(IMG_Load(p.string().c_str()), SDL_FreeSurface);
  if (!s) return {};
  return {s->w, s->h};
}

class AtlasFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(fs::is_directory(kRes / "spritesheets")) << "no generated resources in " << kRes
                                                         << " (build the assets target)";
  }
  // Descriptors of all pages, by stem; parsed once.
  static const std::map<std::string, nlohmann::json>& descriptors() {
    // Built on the first call and then shared by the tests of this suite. A descriptor that fails
    // to parse is still stored under its stem, so one bad file fails the test that looks at it
    // instead of stopping the whole load. Looking up a stem that is not in kPages with at()
    // throws.
    static const std::map<std::string, nlohmann::json> all = [] {
      std::map<std::string, nlohmann::json> m;
      for (const PageSize& p : kPages) {
        const std::string page = stem(p.sheet, p.format, p.number);
        m[page] = readJson(kRes / (page + ".json"));
      }
      return m;
    }();
    return all;
  }
};

TEST_F(AtlasFiles, PagesPerSheetAndFormatFollowTheCountTable) {
  // Counting what is on disk catches stray descriptors that no table row would ever ask for.
  // Adding or removing a page means changing kPages, kPageCounts and both totals below together.
  std::size_t descriptorsOnDisk = 0;
  for (const auto& e : fs::recursive_directory_iterator(kRes / "spritesheets"))
    if (e.path().extension() == ".json") ++descriptorsOnDisk;
  EXPECT_EQ(descriptorsOnDisk, 55u);
  EXPECT_EQ(kPages.size(), 55u);

  for (const auto& [sheet, counts] : kPageCounts) {
    for (const auto& [format, count] : {std::pair{"RGB888", counts.first}, std::pair{"RGBA8888", counts.second}}) {
      for (int n = 0; n < count; ++n) {
        EXPECT_TRUE(fs::exists(kRes / (stem(sheet, format, n) + ".json"))) << stem(sheet, format, n);
        EXPECT_TRUE(fs::exists(kRes / (stem(sheet, format, n) + ext(format)))) << stem(sheet, format, n);
      }
      // Numbers run from 0 to count - 1, so the page numbered count must not exist. For Level1
      // RGBA8888, with a count of 1, that is page 1; for Game RGB888, with a count of 0, it is
      // page 0.
      EXPECT_FALSE(fs::exists(kRes / (stem(sheet, format, count) + ".json"))) << "extra page " << sheet << format;
    }
  }
}

TEST_F(AtlasFiles, DescriptorsHoldTheirPageSizeAndFramesInByteOrderInsideThePage) {
  // Keyed by sheet and format joined, such as "Level5RGBA8888". A frame name may recur in another
  // sheet or in the other format, but not on two pages of the same sheet and format.
  std::map<std::string, std::set<std::string>> namesPerSheetFormat;
  std::size_t frames = 0;
  for (const PageSize& p : kPages) {
    const std::string page = stem(p.sheet, p.format, p.number);
    SCOPED_TRACE(page);
    const nlohmann::json& d = descriptors().at(page);
    // The fatal checks come before the lookups they protect: operator[] on a const JSON value must
    // not be given a key that is absent.
    ASSERT_TRUE(d.is_object());
    ASSERT_TRUE(d.contains("sheet") && d["sheet"].is_object());
    const auto& sheet = d["sheet"];
    EXPECT_EQ(sheet.value("sheetContentWidth", -1), p.width);
    EXPECT_EQ(sheet.value("sheetContentHeight", -1), p.height);
    ASSERT_TRUE(sheet.contains("frames") && sheet["frames"].is_array());
    ASSERT_TRUE(d.contains("frameIndex") && d["frameIndex"].is_object());
    const auto& rects = sheet["frames"];
    const auto& index = d["frameIndex"];
    // Equal sizes keep rects[k] in range in the loop below, which runs over the names rather than
    // the rectangles.
    ASSERT_EQ(rects.size(), index.size());
    ASSERT_FALSE(rects.empty());

    // The JSON object iterates by key, not by frame number, so the entries are sorted by number
    // first. The k-th must then hold k + 1, which rules out gaps and duplicates alike: numbers 1,
    // 2, 2 fail at the third, where 3 is expected.
    std::vector<std::pair<std::string, int>> byIndex;
    for (const auto& [name, i] : index.items()) byIndex.emplace_back(name, i.get<int>());
    std::sort(byIndex.begin(), byIndex.end(), [](auto& a, auto& b) { return a.second < b.second; });
    for (std::size_t k = 0; k < byIndex.size(); ++k) {
      const auto& [name, i] = byIndex[k];
      EXPECT_EQ(i, static_cast<int>(k + 1)) << name;
      if (k > 0) {
        // std::string compares bytes, so capitals sort before small letters: on Main's RGBA8888
        // page 0, "Quorvel_GameOver" must have a lower number than "tessmar_LOGO".
        EXPECT_LT(byIndex[k - 1].first, name) << "indexes not in byte order of names";
      }
      EXPECT_TRUE(namesPerSheetFormat[std::string(p.sheet) + p.format].insert(name).second)
          << name << " occurs twice in " << p.sheet << " " << p.format;
      // Frame numbers start at 1 and the array at 0, so number k + 1 belongs to rects[k].
      const auto& r = rects[k];
      const int x = r.value("x", -1), y = r.value("y", -1), w = r.value("width", -1), h = r.value("height", -1);
      // An absent field reads as -1 and fails here. A frame may touch the page's edge:
      // SplashKirvo, 1022 by 767 on a page of that size, fits only at 0,0.
      EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= p.width && y + h <= p.height)
          << name << " at " << x << "," << y << " " << w << "x" << h;
      ++frames;
    }
  }
  EXPECT_EQ(frames, 259u);
}

TEST_F(AtlasFiles, PicturesHaveThePageSizeAndTwinsExactlyTwiceItWhereTheyShip) {
  int twins = 0;
  for (const PageSize& p : kPages) {
    const std::string page = stem(p.sheet, p.format, p.number);
    SCOPED_TRACE(page);
    const Size base = imageSize(kRes / (page + ext(p.format)));
    EXPECT_EQ(base.w, p.width);
    EXPECT_EQ(base.h, p.height);
    const bool singleRgba = std::string(p.format) == "RGBA8888" && kPageCounts.at(p.sheet).second == 1;
    // Only the RGBA8888 page of a listed sheet goes without a twin. NameScreen's RGB888 page still
    // needs one, and so does Shop's single RGBA8888 page, because Shop is not in kNoTwin.
    const bool wantTwin = !(singleRgba && kNoTwin.count(p.sheet));
    // Despite the "@4x" in its name, the twin is twice the base size each way, which makes four
    // times the pixels.
    const fs::path twin = kRes / (page + "@4x" + ext(p.format));
    ASSERT_EQ(fs::exists(twin), wantTwin);
    if (!wantTwin) continue;
    ++twins;
    const Size big = imageSize(twin);
    EXPECT_EQ(big.w, 2 * p.width);
    EXPECT_EQ(big.h, 2 * p.height);
  }
  // The 55 pages less the 8 sheets in kNoTwin, each of which lacks one twin.
  EXPECT_EQ(twins, 47);
}

TEST_F(AtlasFiles, FramesOfStatedSizeLieOnTheirPage) {
  struct Case {
    const char* sheet;
    const char* format;
    int page;
    const char* name;
    int w, h;
  };
  const Case cases[] = {
      {"Splash", "RGB888", 0, "SplashKirvo", 1022, 767},
      {"Splash", "RGBA8888", 0, "tessmar_LOGO", 608, 188},
      {"Main", "RGBA8888", 0, "tessmar_LOGO", 608, 188},
      {"Main", "RGBA8888", 0, "Quorvel_GameOver", 882, 750},
      {"NameScreen", "RGBA8888", 0, "qz_TextField", 607, 64},
      {"Game", "RGBA8888", 0, "coin", 66, 84},
      {"Village", "RGB888", 0, "qz_prop_MarketSky", 8, 768},
      {"Level2", "RGBA8888", 1, "foreground1", 563, 409},
      {"Level3", "RGBA8888", 0, "foreground1", 347, 212},
      {"Level5", "RGB888", 3, "level_5_2_DUSK", 300, 768},
      {"Level5", "RGBA8888", 12, "Quorvel_LEVEL_5_Moon_NIGHT", 365, 365},
      {"Level5", "RGBA8888", 9, "LEVEL_5_Village_House1_Section", 315, 1024},
      {"Level1", "RGBA8888", 0, "tree1a", 308, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + " " + c.format + " " + c.name);
    const nlohmann::json& d = descriptors().at(stem(c.sheet, c.format, c.page));
    ASSERT_TRUE(d.is_object() && d.contains("frameIndex") && d["frameIndex"].contains(c.name));
    const int i = d["frameIndex"][c.name].get<int>();
    // A number of 0 would wrap to a huge index when 1 is taken off below, so it has to stop the
    // test here.
    ASSERT_GE(i, 1);
    const auto& r = d["sheet"]["frames"].at(static_cast<std::size_t>(i - 1));
    EXPECT_EQ(r.value("width", -1), c.w);
    EXPECT_EQ(r.value("height", -1), c.h);
  }
  // The day-and-night strip is opaque scenery: it has no frame of that name among the alpha pages.
  for (int n = 0; n < 13; ++n)
    EXPECT_FALSE(descriptors().at(stem("Level5", "RGBA8888", n))["frameIndex"].contains("level_5_2_DUSK"));
}

TEST_F(AtlasFiles, LoosePicturesAndTheirTwinsHaveTheirSizes) {
  struct Case {
    const char* file;
    int w, h;
  };
  const Case cases[] = {{"popup_background.png", 225, 225}, {"popup_background2.png", 225, 225},
                        {"spinner_64.png", 768, 64},        {"submit_button.png", 226, 60},
                        {"submit_button4.png", 226, 58},    {"clear_btn.png", 48, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Size s = imageSize(kRes / c.file);
    EXPECT_EQ(s.w, c.w);
    EXPECT_EQ(s.h, c.h);
    std::string twin = c.file;
    twin.insert(twin.rfind('.'), "@4x");
    const Size t = imageSize(kRes / twin);
    EXPECT_EQ(t.w, 2 * c.w);
    EXPECT_EQ(t.h, 2 * c.h);
  }
}

}  // namespace
