// Clip boxes of groups: what they let the renderer draw and the dispatcher hit.
#include <gtest/gtest.h>

#include "display_test_util.h"
#include "engine/display/Display.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

using namespace engine;
using qvtest::pixelAt;
using qvtest::Rgba;

namespace {

bool isColour(Rgba p, int r, int g, int b) { return p.r == r && p.g == g && p.b == b; }

Bounds box(double x0, double y0, double x1, double y1) {
  Bounds b;
  b.add(Point{x0, y0});
  b.add(Point{x1, y1});
  return b;
}

// A window group at 100,100 clipped to 0..200 x 0..100 of its own coordinates, holding content far larger.
struct ClipScene {
  qvtest::TempDir dir{"clip"};
  Display display{dir.path()};
  std::shared_ptr<Group> root = newGroup();
  std::shared_ptr<Group> window = newGroup(root.get());
  std::shared_ptr<Rect> big;

  ClipScene() {
    window->x = 100;
    window->y = 100;
    window->clip = box(0, 0, 200, 100);
    big = newRect(window.get(), 100, 50, 600, 400);  // covers -200..400 x -150..250 of the window
    big->fill = {1, 0, 0, 1};
    big->name = "big";
  }
};

TEST(Clip, DrawsOnlyInsideTheBoxOfEveryKind) {
  ClipScene s;
  qvtest::writePng(s.dir.path() / "green.png", 8, 8, {{0, 255, 0, 255}});
  auto img = s.display.newImage(s.window.get(), "green.png", 400, 40);
  img->x = 100;
  img->y = 80;  // 60..100 of the window: its lower half is cut
  auto turned = s.display.newImage(s.window.get(), "green.png", 60, 60);
  turned->x = 200;  // on the right edge, turned: the software renderer's rotated-copy path
  turned->y = 20;
  turned->rotation = 30;
  auto r = Renderer::createOffscreen(1024, 768);
  ASSERT_TRUE(r);
  r->render(*s.root);
  const auto px = r->readPixels();
  const int w = r->outputWidth();
  struct Case {
    int x, y;
    int r, g, b;
    const char* where;
  };
  const Case cases[] = {
      {101, 101, 255, 0, 0, "inside, top-left corner"},
      {290, 158, 255, 0, 0, "inside, near the right edge, on no image"},
      {99, 150, 0, 0, 0, "left of the box"},
      {150, 99, 0, 0, 0, "above the box"},
      {150, 201, 0, 0, 0, "below the box"},
      {301, 150, 0, 0, 0, "right of the box"},
      {150, 170, 0, 255, 0, "image inside the box"},
      {150, 210, 0, 0, 0, "image below the box"},
      {25, 170, 0, 0, 0, "image left of the box"},
      {295, 120, 0, 255, 0, "turned image inside"},
      {305, 120, 0, 0, 0, "turned image cut at the right edge"},
  };
  for (const auto& c : cases) {
    const Rgba p = pixelAt(px, w, c.x, c.y);
    EXPECT_TRUE(isColour(p, c.r, c.g, c.b)) << c.where << " at " << c.x << "," << c.y << ": " << int(p.r) << ","
                                           << int(p.g) << "," << int(p.b);
  }
}

TEST(Clip, NestedBoxesIntersectAndTheOuterClipComesBack) {
  ClipScene s;
  auto inner = newGroup(s.window.get());
  inner->clip = box(150, -50, 300, 50);  // only 150..200 x 0..50 of the window survives both clips
  newRect(inner.get(), 0, 0, 1000, 1000)->fill = {0, 0, 1, 1};
  auto after = newRect(s.window.get(), 175, 75, 50, 50);  // drawn after the inner group, under the outer clip only
  after->fill = {1, 1, 0, 1};
  auto r = Renderer::createOffscreen(1024, 768);
  ASSERT_TRUE(r);
  r->render(*s.root);
  const auto px = r->readPixels();
  const int w = r->outputWidth();
  EXPECT_TRUE(isColour(pixelAt(px, w, 275, 125), 0, 0, 255));  // in both
  EXPECT_TRUE(isColour(pixelAt(px, w, 240, 125), 255, 0, 0));   // left of the inner box
  EXPECT_TRUE(isColour(pixelAt(px, w, 275, 160), 255, 255, 0)); // the later sibling
  EXPECT_TRUE(isColour(pixelAt(px, w, 320, 125), 0, 0, 0));     // the inner box reaches there, the outer does not
}

TEST(Clip, AClippedGroupOffScreenDrawsNothing) {
  ClipScene s;
  s.window->x = 2000;
  auto r = Renderer::createOffscreen(1024, 768);
  ASSERT_TRUE(r);
  r->render(*s.root);
  EXPECT_EQ(r->lastStats().drawn, 0);
}

TEST(Clip, PointsOutsideTheBoxDoNotHitTheChildren) {
  ClipScene s;
  InputDispatcher input(s.root);
  s.window->name = "window";
  EXPECT_EQ(qvtest::names(input.hitTest(150, 150)), (std::vector<std::string>{"big", "window", ""}));
  EXPECT_TRUE(input.hitTest(50, 150).empty());   // on the rect, left of the clip
  EXPECT_TRUE(input.hitTest(150, 220).empty());  // below the clip
  s.window->xScale = 2;                          // the box scales with its group: 100..500 on screen
  EXPECT_FALSE(input.hitTest(450, 150).empty());
}

}  // namespace
