// Texts: measured from their raster, wrapped, aligned, re-rasterised only when needed, drawn in colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "display_test_util.h"
#include "engine/display/Display.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

constexpr const char* kCjkFace = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";

class Texts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCjkFace)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
    display.fonts().add("Serif", kCjkFace, 2);
  }
  std::shared_ptr<Text> text(const std::string& s, double wrap = 0, TextAlign align = TextAlign::left) {
    TextOptions o;
    o.text = s;
    o.x = 512;
    o.y = 384;
    o.width = wrap;
    o.font = "Serif";
    o.fontSize = 24;
    o.align = align;
    return display.newText(root.get(), o);
  }
  // Columns and rows holding ink (non-black) in the frame.
  Bounds ink(Renderer& r) {
    const auto px = r.readPixels();
    Bounds b;
    for (int y = 0; y < r.outputHeight(); ++y) {
      for (int x = 0; x < r.outputWidth(); ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(r.outputWidth()) +
                               static_cast<std::size_t>(x)) * 4;
        if (px[i] > 40 || px[i + 1] > 40 || px[i + 2] > 40) b.add(Point{double(x), double(y)});
      }
    }
    return b;
  }
  qvtest::TempDir dir{"text"};
  Display display{dir.path()};
  std::shared_ptr<Group> root = newGroup();
};

// What a screen checks before it trusts a translation: each character the face lacks, once.
TEST_F(Texts, MissingGlyphsNamesEachCharacterTheFaceCannotDrawOnce) {
  EXPECT_EQ(display.fonts().missingGlyphs("Serif", "Quorvel Жук 漢字\n\t«»"), U"");
  // Devanagari and an emoji are outside the CJK face; the line break needs no glyph.
  EXPECT_EQ(display.fonts().missingGlyphs("Serif", "a\u0905b\u0905\n\U0001F600"), U"\u0905\U0001F600");
  // No such face and no fallback: nothing can be drawn.
  EXPECT_EQ(display.fonts().missingGlyphs("Nowhere", "ab a"), U"ab ");
}

// Chinese breaks between characters, but a line never starts with closing punctuation nor ends with
// opening punctuation, and the quotes round a message stay on its first and last lines.
TEST_F(Texts, ChineseLinesBreakBetweenCharactersButNotAtTheirPunctuation) {
  auto& fonts = display.fonts();
  TTF_Font* f = fonts.open("Serif", 24);
  ASSERT_TRUE(f);
  int w = 0, h = 0;
  ASSERT_EQ(TTF_SizeUTF8(f, "\u6C49\u5B57\u6C49\u5B57", &w, &h), 0);  // four characters a line
  struct Case {
    const char* text;
    const char* lines;
  } cases[] = {
      // The fifth character would start a line with the full stop: it moves down with it.
      {"\u6C49\u5B57\u6C49\u5B57\u3002\u6C49", "\u6C49\u5B57\u6C49\n\u5B57\u3002\u6C49"},
      {"\u6C49\u5B57\u6C49\u300C\u5B57\u6C49", "\u6C49\u5B57\u6C49\n\u300C\u5B57\u6C49"},
      {"\"\u6C49\u5B57\u6C49\u5B57\u6C49\"", "\"\u6C49\u5B57\u6C49\n\u5B57\u6C49\""},
      // A line break of the text stays; a short text is left alone.
      {"\u6C49\n\u5B57", "\u6C49\n\u5B57"},
      {"\u9AD8\u624B\u3002", "\u9AD8\u624B\u3002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fonts.breakChineseLines("Serif", 24, c.text, w + 2), c.lines);
  }
  // A mixed line breaks at its space when the Latin word does not fit after the Chinese.
  EXPECT_EQ(fonts.breakChineseLines("Serif", 24, "\u6C49\u5B57 Quorvel", w), "\u6C49\u5B57\nQuorvel");
}

TEST_F(Texts, LatinCyrillicAndCjkRenderInOneFaceInsideTheBox) {
  TTF_Font* f = display.fonts().open("Serif", 24);
  ASSERT_TRUE(f);
  for (Uint32 ch : {Uint32('Q'), Uint32(0x0416) /* Ж */, Uint32(0x6F22) /* 漢 */}) {
    EXPECT_TRUE(TTF_GlyphIsProvided32(f, ch)) << ch;
  }
  auto t = text("Quorvel Жук 漢字");
  t->color = {1, 1, 0, 1};
  EXPECT_GT(t->width(), 100);
  EXPECT_LT(t->width(), 300);
  EXPECT_GT(t->height(), 24);
  EXPECT_LT(t->height(), 24 * 2);
  auto r = Renderer::createOffscreen(1024, 768);
  r->draw(*root);
  const Bounds b = ink(*r);
  ASSERT_FALSE(b.empty()) << "some pixels were drawn";
  const Bounds box = t->contentBounds();
  EXPECT_GE(b.xMin, box.xMin - 1);
  EXPECT_LE(b.xMax, box.xMax + 1);
  EXPECT_GE(b.yMin, box.yMin - 1);
  EXPECT_LE(b.yMax, box.yMax + 1);
  EXPECT_GT(b.width(), 0.8 * box.width()) << "the ink spans most of the measured width";
}

TEST_F(Texts, LineBreaksAndWrappingGrowTheHeight) {
  const double one = text("line")->height();
  auto two = text("line\nline");
  EXPECT_NEAR(two->height(), 2 * one, one * 0.25);
  auto wrapped = text("a sentence long enough to be wrapped on several lines at this width", 200);
  EXPECT_EQ(wrapped->width(), 200) << "a wrapped text is as wide as its wrap width";
  EXPECT_GE(wrapped->height(), 3 * one * 0.9);
  EXPECT_LE(wrapped->rasterWidth(), 200 + 1);
}

TEST_F(Texts, AlignmentPlacesTheLinesInTheBox) {
  struct Row {
    TextAlign align;
    double inkCentreFromBoxCentre;  // sign expected
  };
  for (const Row& row : {Row{TextAlign::left, -1}, Row{TextAlign::center, 0}, Row{TextAlign::right, 1}}) {
    root = newGroup();
    text("short", 600, row.align);
    auto r = Renderer::createOffscreen(1024, 768);
    r->draw(*root);
    const Bounds b = ink(*r);
    ASSERT_FALSE(b.empty());
    const double offset = (b.xMin + b.xMax) / 2 - 512;
    if (row.inkCentreFromBoxCentre == 0) {
      EXPECT_NEAR(offset, 0, 3);
    } else {
      EXPECT_GT(offset * row.inkCentreFromBoxCentre, 200) << static_cast<int>(row.align);
    }
  }
}

TEST_F(Texts, RasterIsKeptUntilSomethingThatShapesItChanges) {
  auto t = text("same");
  const auto first = t->raster();
  ASSERT_TRUE(first);
  t->color = {1, 0, 0, 1};
  t->x += 10;
  EXPECT_EQ(t->raster(), first) << "colour and position do not re-rasterise";
  struct Change {
    const char* what;
    std::function<void(Text&)> apply;
  };
  const Change changes[] = {
      {"text", [](Text& x) { x.setText("other"); }},
      {"size", [](Text& x) { x.setFontSize(30); }},
      {"wrap", [](Text& x) { x.setWrapWidth(50); }},
      {"align", [](Text& x) { x.setAlign(TextAlign::right); }},
  };
  for (const auto& c : changes) {
    const auto before = t->raster();
    c.apply(*t);
    EXPECT_NE(t->raster(), before) << c.what;
  }
}

TEST_F(Texts, RasterisedAtContentScaleAndMeasuredInContentUnits) {
  auto t = text("Scaled text");
  const double w1 = t->width();
  const int px1 = t->raster()->pixelWidth();
  display.setContentScale(2);
  EXPECT_NEAR(t->raster()->pixelWidth(), 2 * px1, 4);
  EXPECT_NEAR(t->width(), w1, 2);
}

// Every size of a face draws from one open font, resized per use: a size asked for between two others must
// not leak into them, and a name moved to another file must stop drawing from the old one.
TEST_F(Texts, SizesOfOneFaceKeepTheirOwnMetrics) {
  auto height = [&](int size) {
    TTF_Font* f = display.fonts().open("Serif", size);
    return f ? TTF_FontHeight(f) : -1;
  };
  const int big = height(40), small = height(12);
  ASSERT_GT(big, 0);
  EXPECT_LT(small, big / 2);
  auto t = text("Height");
  const double at24 = t->height();
  for (int size : {40, 12, 40, 24, 12}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(height(size), size == 40 ? big : size == 12 ? small : height(24));
  }
  auto again = text("Height");
  EXPECT_EQ(again->height(), at24) << "a text rendered after other sizes measures as the first";

  display.fonts().add("Serif", dir.path() / "no-such-font.ttf");
  EXPECT_EQ(display.fonts().open("Serif", 24), nullptr) << "the name no longer draws from the old file";
}

TEST_F(Texts, UnknownFontOrEmptyTextDrawsNothing) {
  TextOptions o;
  o.text = "nobody";
  o.font = "NoSuchFont";
  auto unknown = display.newText(root.get(), o);
  EXPECT_FALSE(unknown->raster());
  EXPECT_EQ(unknown->width(), 0);
  auto empty = text("");
  EXPECT_FALSE(empty->raster());
  EXPECT_GT(empty->height(), 0) << "an empty line keeps its height";
  auto r = Renderer::createOffscreen(256, 192);
  r->draw(*root);
  EXPECT_TRUE(ink(*r).empty());

  display.fonts().setFallback("Serif");
  EXPECT_TRUE(unknown->raster()) << "with a fallback face the text shows";
}

}  // namespace
