// Nine-slices: where each cell lands at several sizes, what the panel draws, and the popup panel's taps.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "engine/widget/Button.h"
#include "engine/widget/NineSlice.h"
#include "widget_rig.h"

using namespace engine;
using namespace engine::widget;
using qvtest::Rgba;

namespace {

// One colour per cell of the 225 x 225 test picture, row by row.
const std::vector<Rgba> kCells = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                  {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255},
                                  {128, 0, 0, 255},   {0, 128, 0, 255},   {0, 0, 128, 255}};

struct Box {
  double x, y, w, h;
};

// A cell's box in the panel's coordinates.
Box boxOf(const Image& img) {
  const Bounds b = img.localTransform().map(img.localBox());
  return {b.xMin, b.yMin, b.width(), b.height()};
}

struct SizeCase {
  double w, h;
  std::array<double, 3> cols, rows;  // widths of the columns, heights of the rows
};

TEST(NineSlice, CornersKeepTheirSizeAndTheRestStretches) {
  qvtest::WidgetRig r;
  const ImageSheet sheet = gridSheet(nullptr, 3, 3, 75, 75);
  const SizeCase cases[] = {
      {568, 362, {75, 418, 75}, {75, 212, 75}},
      {225, 225, {75, 75, 75}, {75, 75, 75}},
      {150, 600, {75, 0, 75}, {75, 450, 75}},
      {1000, 151, {75, 850, 75}, {75, 1, 75}},
      {100, 60, {50, 0, 50}, {30, 0, 30}},  // smaller than two corners: they shrink to fit
      {0, 0, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto n = newNineSlice(&r.view(), sheet, c.w, c.h);
    EXPECT_DOUBLE_EQ(n->width(), c.w);
    EXPECT_DOUBLE_EQ(n->height(), c.h);
    double y = -c.h / 2;
    for (int row = 0; row < 3; ++row) {
      double x = -c.w / 2;
      for (int col = 0; col < 3; ++col) {
        const Box b = boxOf(n->cell(static_cast<NineCell>(row * 3 + col)));
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + " cell " + std::to_string(row * 3 + col);
        EXPECT_DOUBLE_EQ(b.x, x) << where;
        EXPECT_DOUBLE_EQ(b.y, y) << where;
        EXPECT_DOUBLE_EQ(b.w, c.cols[static_cast<std::size_t>(col)]) << where;
        EXPECT_DOUBLE_EQ(b.h, c.rows[static_cast<std::size_t>(row)]) << where;
        x += c.cols[static_cast<std::size_t>(col)];
      }
      y += c.rows[static_cast<std::size_t>(row)];
    }
    n->removeSelf();
  }
}

TEST(NineSlice, UnequalCornersTakeTheirOwnFrames) {
  qvtest::WidgetRig r;
  ImageSheet sheet;
  // Left column 10 wide, right 30; top row 5 high, bottom 15.
  sheet.frames = {{0, 0, 10, 5},  {10, 0, 1, 5},  {11, 0, 30, 5},  {0, 5, 10, 1},  {10, 5, 1, 1},
                  {11, 5, 30, 1}, {0, 6, 10, 15}, {10, 6, 1, 15}, {11, 6, 30, 15}};
  auto n = newNineSlice(&r.view(), sheet, 100, 50);
  const Box mid = boxOf(n->cell(middle));
  EXPECT_DOUBLE_EQ(mid.x, -40);
  EXPECT_DOUBLE_EQ(mid.w, 60);
  EXPECT_DOUBLE_EQ(mid.y, -20);
  EXPECT_DOUBLE_EQ(mid.h, 30);
  n->setSize(200, 100);  // laid out again
  EXPECT_DOUBLE_EQ(boxOf(n->cell(bottomRight)).x, 70);
  EXPECT_DOUBLE_EQ(boxOf(n->cell(bottomRight)).y, 35);
}

TEST(NineSlice, PanelDrawsEachCellWhereItBelongs) {
  qvtest::WidgetRig r;
  ASSERT_TRUE(qvtest::writeGridPng(r.dir.path() / "panel.png", 225, 225, 3, 3, kCells));
  auto panel = newPanel(&r.view(), "panel.png", 75, 75, 568, 362);
  panel->x = 512;
  panel->y = 384;  // covers 228..796 x 203..565; the stretched parts are 303..721 x 278..490
  const auto px = r.render();
  struct Probe {
    int x, y, cell;
  };
  const Probe probes[] = {
      {229, 204, 0}, {302, 277, 0},  // the top-left corner, unscaled: ends at 303, 278
      {304, 204, 1}, {720, 277, 1},  // the top edge, stretched
      {722, 204, 2}, {795, 277, 2},  // top-right
      {229, 279, 3}, {229, 489, 3},  // left edge
      {512, 384, 4}, {304, 279, 4}, {720, 489, 4},  // the middle
      {795, 384, 5},                 // right edge
      {229, 564, 6}, {302, 491, 6},  // bottom-left
      {512, 564, 7},                 // bottom edge
      {795, 564, 8}, {722, 491, 8},  // bottom-right
  };
  for (const auto& p : probes) {
    const Rgba got = r.pixel(px, p.x, p.y);
    EXPECT_TRUE(qvtest::sameRgb(got, kCells[static_cast<std::size_t>(p.cell)]))
        << "at " << p.x << "," << p.y << " want cell " << p.cell << " got " << qvtest::rgb(got);
  }
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 226, 384), {0, 0, 0, 255}));
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 512, 567), {0, 0, 0, 255}));
}

// At a scale that is not a whole number every cell edge falls between pixels. Neighbouring cells must still
// meet: along rows and columns through every band of cells, nothing of the black beneath shows between the
// panel's first and last pixel, and the panel spans its size at that scale.
TEST(NineSlice, CellsMeetWithoutASeamAtFractionalScales) {
  struct Window {
    int w, h;
  };
  for (const Window win : {Window{800, 600}, Window{1280, 720}, Window{1366, 768}, Window{1920, 1080}}) {
    qvtest::WidgetRig r(win.w, win.h);
    ASSERT_TRUE(qvtest::writeGridPng(r.dir.path() / "panel.png", 225, 225, 3, 3, kCells));
    auto panel = newPanel(&r.view(), "panel.png", 75, 75, 567.3, 361.7);
    panel->x = 511.6;
    panel->y = 383.3;
    const auto px = r.render();
    const auto* out = r.eng->renderer();
    const double s = out->contentScale();
    const Point centre = out->viewport().contentToWindow(panel->x, panel->y);
    auto isBlack = [&](int x, int y) { return qvtest::sameRgb(r.pixel(px, x, y), {0, 0, 0, 255}); };
    // One line across the panel, through the corners, the edges or the middle; black(i): its i-th pixel is.
    auto checkLine = [&](const std::string& what, int length, double span, const std::function<bool(int)>& black) {
      SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h) + " " + what);
      int first = -1, last = -1;
      for (int i = 0; i < length; ++i) {
        if (black(i)) continue;
        if (first < 0) first = i;
        last = i;
      }
      ASSERT_GE(first, 0);
      EXPECT_NEAR(last - first + 1, span * s, 1.5);
      for (int i = first; i <= last; ++i) EXPECT_FALSE(black(i)) << "a seam at " << i;
    };
    for (double dy : {-150.0, 0.0, 150.0}) {
      const int y = static_cast<int>(centre.y + dy * s);
      checkLine("row " + std::to_string(y), out->outputWidth(), 567.3, [&](int x) { return isBlack(x, y); });
    }
    for (double dx : {-250.0, 0.0, 250.0}) {
      const int x = static_cast<int>(centre.x + dx * s);
      checkLine("column " + std::to_string(x), out->outputHeight(), 361.7, [&](int y) { return isBlack(x, y); });
    }
  }
}

TEST(NineSlice, PanelLooksTheSamePressedAndSwallowsTaps) {
  qvtest::WidgetRig r;
  ASSERT_TRUE(qvtest::writeGridPng(r.dir.path() / "panel.png", 225, 225, 3, 3, kCells));
  auto beneath = newRect(&r.view(), 512, 384, 1024, 768);
  beneath->fill = {0, 0, 0, 1};
  int taps = 0;
  beneath->addTapListener([&](TapEvent&) { return ++taps, true; });
  auto panel = newPanel(&r.view(), "panel.png", 75, 75, 400, 300);
  panel->x = 512;
  panel->y = 384;
  EXPECT_EQ(panel->label(), "");
  const auto before = r.render();
  r.down(512, 384);
  ASSERT_TRUE(panel->isPressed());
  EXPECT_EQ(r.render(), before);
  r.up(512, 384);
  EXPECT_EQ(taps, 0);
  r.tap(50, 50);  // off the panel
  EXPECT_EQ(taps, 1);
}

TEST(NineSlice, MissingPictureKeepsTheSizeAndDrawsNothing) {
  qvtest::WidgetRig r;
  auto panel = newPanel(&r.view(), "absent.png", 75, 75, 300, 200);
  panel->x = 512;
  panel->y = 384;
  EXPECT_DOUBLE_EQ(panel->box().width(), 300);
  EXPECT_DOUBLE_EQ(panel->box().height(), 200);
  const auto px = r.render();
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 512, 384), {0, 0, 0, 255}));
}

TEST(NineSlice, DoubleSizeTextureMapsOntoTheSameCells) {
  qvtest::WidgetRig r;
  // Only the pixel size differs: the sheet's content size stays 225, so each cell is still a third.
  ASSERT_TRUE(qvtest::writeGridPng(r.dir.path() / "big.png", 450, 450, 3, 3, kCells));
  auto tex = r.eng->display().loadTexture("big.png");
  ASSERT_TRUE(tex);
  const ImageSheet sheet = gridSheet(tex, 3, 3, 150, 150);
  FrameRect src;
  ASSERT_TRUE(sheet.sourceRect(5, src));
  EXPECT_DOUBLE_EQ(src.x, 150);
  EXPECT_DOUBLE_EQ(src.w, 150);
}

}  // namespace
