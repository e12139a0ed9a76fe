// zoomEven mapping between window pixels and content, and the visible content band.
#include <gtest/gtest.h>

#include "engine/render/Viewport.h"

using namespace engine;

namespace {

// One window size and what it must map to: scale is window pixels per content unit, offX and offY
// are in window pixels, while visible and band are in content units.
struct ViewCase {
  const char* what;
  int w, h;
  double scale, offX, offY;
  Bounds visible;  // content part shown
  Band band;
};

// Grows an empty Bounds by two opposite corners, so the result relies on a new Bounds taking its
// limits from the first point added.
Bounds box(double x0, double y0, double x1, double y1) {
  Bounds b;
  b.add(Point{x0, y0});
  b.add(Point{x1, y1});
  return b;
}

// The content is 1024 by 768 and the larger of the two window ratios wins, so the window is filled
// and the excess is cropped evenly. For 1920x1080 the ratios are 1.875 and 1.40625; at 1.875 the
// content is 1440 pixels high, 360 too many, giving offY -180 and 180 / 1.875 = 96 units lost at
// top and bottom.
const ViewCase kViews[] = {
    {"4:3 at content size", 1024, 768, 1, 0, 0, box(0, 0, 1024, 768), {0, 768}},
    {"4:3 doubled", 2048, 1536, 2, 0, 0, box(0, 0, 1024, 768), {0, 768}},
    {"16:9 crops top and bottom", 1920, 1080, 1.875, 0, -180, box(0, 96, 1024, 672), {96, 672}},
    {"3:2 crops less", 1536, 1024, 1.5, 0, -64, box(0, 128.0 / 3, 1024, 768 - 128.0 / 3), {128.0 / 3, 768 - 128.0 / 3}},
    {"5:4 crops the sides and keeps every row", 1280, 1024, 4.0 / 3, -128.0 / 3 + 0.0, 0,
     box(32, 0, 992, 768), {0, 768}},
    {"portrait squarer than 4:3", 768, 1024, 4.0 / 3, -(1024 * 4.0 / 3 - 768) / 2, 0,
     box(1024 / 2.0 - 288, 0, 1024 / 2.0 + 288, 768), {0, 768}},
};

class ViewportMapping : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewportMapping, ScaleOffsetVisiblePartAndBand) {
  const auto& c = GetParam();
  const Viewport vp(c.w, c.h);
  EXPECT_NEAR(vp.scale(), c.scale, 1e-9) << c.what;
  EXPECT_NEAR(vp.offsetX(), c.offX, 1e-9) << c.what;
  EXPECT_NEAR(vp.offsetY(), c.offY, 1e-9) << c.what;
  const Bounds v = vp.visibleContent();
  EXPECT_NEAR(v.xMin, c.visible.xMin, 1e-9) << c.what;
  EXPECT_NEAR(v.yMin, c.visible.yMin, 1e-9) << c.what;
  EXPECT_NEAR(v.xMax, c.visible.xMax, 1e-9) << c.what;
  EXPECT_NEAR(v.yMax, c.visible.yMax, 1e-9) << c.what;
  const Band b = visibleBand(c.w, c.h);
  EXPECT_NEAR(b.top, c.band.top, 1e-9) << c.what;
  EXPECT_NEAR(b.bottom, c.band.bottom, 1e-9) << c.what;
  // The band the game computes agrees with what the viewport shows for landscape windows.
  if (c.w >= c.h) {
    EXPECT_NEAR(b.top, v.yMin, 1e-9) << c.what;
    EXPECT_NEAR(b.bottom, v.yMax, 1e-9) << c.what;
  }
}

// Even cropping keeps content point (512, 384) at the window centre for every size. The round trip
// includes corners that fall outside a cropped window, so neither mapping may clamp.
TEST_P(ViewportMapping, TouchRoundTripAndCentre) {
  const auto& c = GetParam();
  const Viewport vp(c.w, c.h);
  const Point centre = vp.windowToContent(c.w / 2.0, c.h / 2.0);
  EXPECT_NEAR(centre.x, 512, 1e-9) << c.what;
  EXPECT_NEAR(centre.y, 384, 1e-9) << c.what;
  for (Point p : {Point{0, 0}, Point{1024, 768}, Point{100.25, 700.5}, Point{512, 96}}) {
    const Point w = vp.contentToWindow(p.x, p.y);
    const Point back = vp.windowToContent(w.x, w.y);
    EXPECT_NEAR(back.x, p.x, 1e-9) << c.what;
    EXPECT_NEAR(back.y, p.y, 1e-9) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewportMapping, ::testing::ValuesIn(kViews));

TEST(ViewportMapping, DegenerateWindowDoesNotDivideByZero) {
  const Viewport vp(0, 0);
  EXPECT_EQ(vp.scale(), 1);
  const Band b = visibleBand(0, 0);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.bottom, 768);
}

}  // namespace
