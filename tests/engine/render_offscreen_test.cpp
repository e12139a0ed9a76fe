// What the offscreen renderer puts in its pixels: shapes, images, alpha, transforms, culling, scaling.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <cstdlib>

#include "display_test_util.h"
#include "engine/display/Display.h"
#include "engine/render/Renderer.h"

using namespace engine;
using qvtest::pixelAt;
using qvtest::Rgba;

namespace {

::testing::AssertionResult near(Rgba got, Rgba want, int tol = 3) {
  // Compares each colour channel on its own and leaves alpha out. The tolerance absorbs rounding
  // in blending and scaling: half of 255 may come out as 127 or 128.
  auto d = [](int a, int b) { return std::abs(a - b); };
  if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol) {
    return ::testing::AssertionSuccess();
  }
  // The casts make the channels print as numbers; a byte-sized channel would be streamed as a
  // character.
  return ::testing::AssertionFailure() << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
                                       << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

constexpr Rgba kBlue{0, 0, 255, 255};

// A scene with one feature per column, over an opaque blue floor.
struct Scene {
  // The directory must be declared before the display, because members are initialised in this
  // order and the display is built from the directory's path.
  qvtest::TempDir dir{"render"};
  Display display{dir.path()};
  std::shared_ptr<Group> root = newGroup();

  Scene() {
    // The left half is red and the right half green, so a probe on either side tells which way
    // round the picture was drawn.
    qvtest::writePng(dir.path() / "bands.png", 20, 10, {{255, 0, 0, 255}, {0, 255, 0, 255}});
    auto floor = newRect(root.get(), 512, 384, 1024, 768);
    floor->fill = {0, 0, 1, 1};
    // Positions name the centre by default: this rect covers 75..125 on both axes, which the
    // scaling and screenshot tests depend on.
    newRect(root.get(), 100, 100, 50, 50)->fill = {1, 0, 0, 1};
    auto half = newRect(root.get(), 200, 100, 50, 50);
    half->alpha = 0.5;
    auto faded = newGroup(root.get());
    faded->alpha = 0.5;
    newRect(faded.get(), 300, 100, 50, 50)->fill = {0, 1, 0, 1};  // alpha multiplies down the tree
    auto diamond = newRect(root.get(), 400, 100, 40, 40);
    diamond->fill = {1, 1, 0, 1};
    diamond->rotation = 45;
    auto hidden = newRect(root.get(), 500, 100, 50, 50);
    hidden->isVisible = false;
    newRect(root.get(), 600, 100, 50, 50)->alpha = 0;
    newCircle(root.get(), 700, 100, 30)->fill = {1, 0, 1, 1};
    auto img = display.newImage(root.get(), "bands.png", 40, 20);
    img->x = 800;
    img->y = 100;
    auto frame = newRect(root.get(), 200, 300, 60, 60);
    // With a fully transparent fill only the stroke may leave pixels, so the blue floor must show
    // through the middle.
    frame->fill = {0, 0, 0, 0};
    frame->stroke = {1, 1, 1, 1};
    frame->strokeWidth = 4;
    // Removed from the tree before any draw, so the renderer never meets it and it appears in
    // neither the drawn nor the culled count.
    auto gone = newRect(root.get(), 300, 300, 50, 50);
    gone->removeSelf();
    auto moved = newGroup(root.get());
    moved->x = 400;
    moved->y = 300;
    moved->xScale = 2;
    auto anchored = newRect(moved.get(), 0, 0, 20, 20);  // top-left anchor: covers 400..440 x 300..320
    anchored->anchorX = anchored->anchorY = 0;
    anchored->fill = {0, 1, 1, 1};
    // Spans -525..-475 horizontally, entirely outside the content area, to give the culling
    // something to skip.
    newRect(root.get(), -500, 100, 50, 50);  // off-screen
  }
};

TEST(Offscreen, DrawsEachKindWithItsTransformAndAlpha) {
  Scene s;
  auto r = Renderer::createOffscreen(1024, 768);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->headless());
  EXPECT_FALSE(r->drawsEveryFrame());
  r->draw(*s.root);
  const auto px = r->readPixels();
  ASSERT_EQ(px.size(), 1024u * 768u * 4u);
  struct Probe {
    const char* what;
    int x, y;
    Rgba want;
  };
  // Probes sit just inside or outside an edge. The turned square has a half diagonal of 28.3, so a
  // point 26 to the right is covered, while (18, 18) from its centre is not, as 18 + 18 exceeds
  // 28.3. The scaled child ends at 400 + 20 * 2 = 440, between 438 and 442.
  const Probe probes[] = {
      {"red rect", 100, 100, {255, 0, 0, 255}},
      {"beside the red rect", 130, 100, kBlue},
      {"white at alpha 0.5 over blue", 200, 100, {128, 128, 255, 255}},
      {"green in a group at alpha 0.5", 300, 100, {0, 128, 128, 255}},
      {"rotated square: its tip reaches further than its half side", 426, 100, {255, 255, 0, 255}},
      {"rotated square: its bounding corner is empty", 418, 118, kBlue},
      {"invisible rect", 500, 100, kBlue},
      {"alpha 0 rect", 600, 100, kBlue},
      {"circle centre", 700, 100, {255, 0, 255, 255}},
      {"outside the disc, inside its box", 724, 124, kBlue},
      {"image left band", 790, 100, {255, 0, 0, 255}},
      {"image right band", 810, 100, {0, 255, 0, 255}},
      {"stroke on the edge", 230, 300, {255, 255, 255, 255}},
      {"inside the stroked frame", 200, 300, kBlue},
      {"removed rect", 300, 300, kBlue},
      {"scaled group child, right end", 438, 318, {0, 255, 255, 255}},
      {"scaled group child, past its end", 442, 310, kBlue},
  };
  for (const auto& p : probes) EXPECT_TRUE(near(pixelAt(px, 1024, p.x, p.y), p.want)) << p.what;
  EXPECT_EQ(r->lastStats().culled, 3) << "the hidden, the alpha-0 and the off-screen rects are skipped";
  // The nine are the floor, the red, half-transparent and faded rects, the diamond, the circle,
  // the image, the stroked frame and the scaled child. Adding an object to Scene changes these
  // counts.
  EXPECT_EQ(r->lastStats().drawn, 9);
  EXPECT_GE(r->lastStats().opaque, 1) << "the opaque floor draws with blending off";
}

// The scale is the larger of the two axis ratios, so content fills the target and the excess is
// cropped equally on both sides. For 1920x1080 that is 1.875: the content becomes 1440 high, and
// 180 pixels go at the top and at the bottom.
TEST(Offscreen, ContentScalesAndCropsToTheTarget) {
  struct Row {
    int w, h;
    Point redInside, blueOutside;  // window pixels
  };
  // The red rect covers content 75..125 on both axes.
  const Row rows[] = {
      {2048, 1536, {152, 152}, {252, 200}},
      {1920, 1080, {120 * 1.875, 120 * 1.875 - 180}, {126 * 1.875, 100 * 1.875 - 180}},
      {512, 384, {38, 38}, {64, 50}},
  };
  for (const auto& row : rows) {
    Scene s;
    auto r = Renderer::createOffscreen(row.w, row.h);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->contentScale(), std::max(row.w / 1024.0, row.h / 768.0), 1e-9);
    r->render(*s.root);
    const auto px = r->readPixels();
    // Truncating to whole pixels must not carry a probe over the edge. For 1920 wide, 126 * 1.875
    // = 236.25 becomes 236, still right of the red edge at 125 * 1.875 = 234.4.
    const int rx = static_cast<int>(row.redInside.x), ry = static_cast<int>(row.redInside.y);
    const int bx = static_cast<int>(row.blueOutside.x), by = static_cast<int>(row.blueOutside.y);
    EXPECT_TRUE(near(pixelAt(px, row.w, rx, ry), {255, 0, 0, 255})) << row.w << "x" << row.h;
    EXPECT_TRUE(near(pixelAt(px, row.w, bx, by), kBlue)) << row.w << "x" << row.h;
  }
}

TEST(Offscreen, ScreenshotIsThePngOfTheTarget) {
  Scene s;
  auto r = Renderer::createOffscreen(320, 240);
  r->draw(*s.root);
  const auto file = s.dir.path() / "shot.png";
  ASSERT_TRUE(r->screenshot(file.string()));
  SDL_Surface* png = IMG_Load(file.string().c_str());
  ASSERT_TRUE(png);
  EXPECT_EQ(png->w, 320);
  EXPECT_EQ(png->h, 240);
  // A loaded PNG may come in another pixel layout. RGBA32 fixes the bytes in memory as red, green,
  // blue, alpha on every platform, so they can be indexed directly.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  // Rows are found through pitch, the length of a row in bytes, which can be more than width * 4
  // because of padding.
  const auto* p = static_cast<const std::uint8_t*>(rgba->pixels);
  // Content (100, 100) at scale 0.3125 is pixel (31, 31): the red rect.
  const std::uint8_t* red = p + 31 * rgba->pitch + 31 * 4;
  EXPECT_TRUE(near({red[0], red[1], red[2], red[3]}, {255, 0, 0, 255}));
  const auto live = r->readPixels();
  // Tolerance 0 is possible because PNG is lossless: the file must hold the very values readPixels
  // returns.
  EXPECT_TRUE(near(pixelAt(live, 320, 31, 31), {red[0], red[1], red[2], red[3]}, 0));
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(png);
}

// One renderer draws the same tree six times and the whole buffers must match exactly, so drawing
// state left over from one frame, such as a blend mode or a tint, would show up in the next.
TEST(Offscreen, RepeatedDrawsAreStable) {
  Scene s;
  auto r = Renderer::createOffscreen(256, 192);
  r->draw(*s.root);
  const auto first = r->readPixels();
  for (int i = 0; i < 5; ++i) r->draw(*s.root);
  EXPECT_EQ(r->readPixels(), first);
}

}  // namespace

namespace {

TEST(WindowRenderer, DrawsEveryFrameAndReadsBackBeforePresenting) {
  auto r = Renderer::createWindow("test", 640, 480);
  // A machine without a usable display is no failure, so the test is skipped and not failed when
  // no window can be made.
  if (!r) GTEST_SKIP() << "no video driver gives a window here: " << SDL_GetError();
  EXPECT_FALSE(r->headless());
  EXPECT_TRUE(r->drawsEveryFrame());
  EXPECT_EQ(r->windowViewport().windowWidth(), 640);
  EXPECT_NEAR(r->contentScale(), 640 / 1024.0, 1e-9);
  auto root = newGroup();
  newRect(root.get(), 512, 384, 1024, 768)->fill = {0, 1, 0, 1};
  r->render(*root);
  // Has to come before present(): SDL treats the back buffer as invalid once it has been
  // presented, so reading later could return anything.
  const auto px = r->readPixels();
  ASSERT_FALSE(px.empty());
  EXPECT_TRUE(near(pixelAt(px, r->outputWidth(), 320, 240), {0, 255, 0, 255}));
  r->present();
}

}  // namespace

namespace {

// Turned pictures take a different path from upright ones in the software renderer: both must agree on
// which way things turn, mirror and sit.
TEST(Offscreen, TurnedAndMirroredImagesLandWhereTheTransformSays) {
  // The points are target pixels. At 1024x768 the content scale is 1, so they equal content
  // coordinates too.
  struct Row {
    const char* what;
    double rotation, xScale, anchorX;
    Point redAt, greenAt, emptyAt;
  };
  // Upright, the picture covers 462..562 x 359..409. Mirroring comes before turning: a red point
  // 42 left of centre goes to 42 right, and the quarter turn then takes it 42 down, near y = 426.
  // With a left anchor the turned picture hangs from y = 384 to 484, so 370 is empty. The last
  // row's empty point lies inside the turned picture's bounding box but outside the picture.
  const Row rows[] = {
      {"upright", 0, 1, 0.5, {470, 384}, {550, 384}, {512, 420}},
      {"quarter turn clockwise: left goes up", 90, 1, 0.5, {512, 345}, {512, 425}, {470, 384}},
      {"half turn", 180, 1, 0.5, {550, 384}, {470, 384}, {512, 420}},
      {"mirrored then turned: left goes down", 90, -1, 0.5, {512, 425}, {512, 345}, {470, 384}},
      {"turned about a left anchor", 90, 1, 0, {512, 400}, {512, 470}, {512, 370}},
      {"an eighth turn", 45, 1, 0.5, {480, 352}, {544, 416}, {470, 416}},
  };
  for (const auto& row : rows) {
    qvtest::TempDir dir("turn");
    qvtest::writePng(dir.path() / "bands.png", 20, 10, {{255, 0, 0, 255}, {0, 255, 0, 255}});
    Display d(dir.path());
    auto root = newGroup();
    auto img = d.newImage(root.get(), "bands.png", 100, 50);
    img->x = 512;
    img->y = 384;
    img->rotation = row.rotation;
    img->xScale = row.xScale;
    img->anchorX = row.anchorX;
    auto r = Renderer::createOffscreen(1024, 768);
    r->draw(*root);
    const auto px = r->readPixels();
    auto at = [&](Point p) { return pixelAt(px, 1024, static_cast<int>(p.x), static_cast<int>(p.y)); };
    EXPECT_TRUE(near(at(row.redAt), {255, 0, 0, 255})) << row.what;
    EXPECT_TRUE(near(at(row.greenAt), {0, 255, 0, 255})) << row.what;
    // Nothing else is in the tree, so a pixel the picture misses keeps the black the target is
    // cleared to.
    EXPECT_TRUE(near(at(row.emptyAt), {0, 0, 0, 255})) << row.what;
  }
}

// A picture of four colours, one per quarter, tells every mirror and turn apart (left-right bands cannot
// tell a vertical flip from none). Each quarter's centre must land where the object's transform puts it,
// whichever path the renderer takes: turned and mirrored is the archer looking left.
TEST(Offscreen, EveryQuarterOfAMirroredOrTurnedPictureLandsWhereTheTransformSays) {
  struct Row {
    const char* what;
    double rotation, xScale, yScale;
  };
  // Covers mirrors and turns both alone and combined, because a path that applies them in the
  // wrong order can still get each one right by itself.
  const Row rows[] = {
      {"upright", 0, 1, 1},          {"mirrored left to right", 0, -1, 1},
      {"mirrored upside down", 0, 1, -1}, {"turned", 30, 1, 1},
      {"mirrored and turned", 30, -1, 1}, {"mirrored and turned the other way", -50, -1, 1},
      {"upside down and turned", 120, 1, -1}, {"both mirrors and turned", 30, -1, -1},
  };
  // In reading order: top left, top right, bottom left, bottom right. The index into this list is
  // also the quarter number in the loop below.
  const std::vector<Rgba> quarters = {{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}, {255, 0, 255, 255}};
  qvtest::TempDir dir("quarters");
  qvtest::writeGridPng(dir.path() / "quarters.png", 40, 40, 2, 2, quarters);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Display d(dir.path());
    auto root = newGroup();
    auto img = d.newImage(root.get(), "quarters.png", 160, 120);
    img->x = 512;
    img->y = 384;
    img->rotation = row.rotation;
    img->xScale = row.xScale;
    img->yScale = row.yScale;
    auto r = Renderer::createOffscreen(1024, 768);
    r->draw(*root);
    const auto px = r->readPixels();
    // The expected places come from the object's own transform, so this checks that the renderer
    // agrees with it. The local transform is enough because the root is neither moved nor scaled.
    const Affine m = img->localTransform();
    const Bounds b = img->localBox();
    for (std::size_t q = 0; q < 4; ++q) {  // reading order, as painted
      // Quarter 2, for example, gets 0.25 and 0.75, the middle of the bottom left cell. Mirrored
      // left to right, quarter 0 moves from 40 left of the centre to 40 right, so red is expected
      // at (552, 354).
      const double fx = q % 2 == 0 ? 0.25 : 0.75, fy = q < 2 ? 0.25 : 0.75;
      const Point at = m.apply({b.xMin + b.width() * fx, b.yMin + b.height() * fy});
      EXPECT_TRUE(near(pixelAt(px, 1024, static_cast<int>(at.x), static_cast<int>(at.y)), quarters[q]))
          << "quarter " << q << " at " << at.x << "," << at.y;
    }
  }
}

}  // namespace
