// Pictures: "@4x" selection, sheets mapped onto base units, shared lifetime, and missing files.
#include <gtest/gtest.h>

#include <fstream>

#include "display_test_util.h"
#include "engine/display/Display.h"
#include "engine/render/Renderer.h"

using namespace engine;
using qvtest::Rgba;

namespace {

// Reads the pixel under any content point, not only the centre. The viewport turns the point into
// window pixels, then row times output width plus column, times four bytes, gives its place in the
// RGBA data. On a 128 x 96 target, (512, 384) becomes pixel (64, 48).
Rgba centrePixel(Renderer& r, Point content) {
  const auto px = r.readPixels();
  const Point w = r.viewport().contentToWindow(content.x, content.y);
  const std::size_t i = (static_cast<std::size_t>(w.y) * static_cast<std::size_t>(r.outputWidth()) +
                         static_cast<std::size_t>(w.x)) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

// Alpha is left out, so only the colour channels have to match.
bool same(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// Each file has its own colour, so one pixel read from the screen tells which file was loaded.
class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::writePng(dir.path() / "pic.png", 10, 6, {kRed});
    qvtest::writePng(dir.path() / "pic@4x.png", 20, 12, {kGreen});
    qvtest::writePng(dir.path() / "sub/only.png", 12, 12, {kBlue});
    qvtest::writePng(dir.path() / "glass.png", 4, 4, {{255, 255, 255, 128}});
    // 80 x 40 pixels for a 20 x 10 sheet: left half red, right half green.
    qvtest::writePng(dir.path() / "sheet@4x.png", 80, 40, {kRed, kGreen});
  }
  qvtest::TempDir dir{"tex"};
};

TEST_F(Pictures, HighResolutionFileChosenFromScaleOnePointFive) {
  struct Row {
    double scale;
    const char* path;
    Rgba colour;
    int pixelW;
    double ppu;
  };
  // Each row gives the scale, the path asked for, the colour expected on screen, the pixel width
  // of the file chosen and its pixels per unit. The path never names the larger file; only the
  // scale selects it. sub/only.png has no larger twin, so even at scale 2 it loads at one pixel
  // per unit.
  const Row rows[] = {
      {1.0, "pic.png", kRed, 10, 1},  {1.49, "pic.png", kRed, 10, 1}, {1.5, "pic.png", kGreen, 20, 2},
      {3.0, "pic.png", kGreen, 20, 2}, {2.0, "sub/only.png", kBlue, 12, 1},
  };
  for (const auto& row : rows) {
    // A new display for each row, so no texture loaded at an earlier scale can be reused.
    Display d(dir.path());
    d.setContentScale(row.scale);
    auto img = d.newImage(nullptr, row.path);
    ASSERT_TRUE(img->texture()) << row.path << " at " << row.scale;
    EXPECT_EQ(img->texture()->pixelWidth(), row.pixelW) << row.scale;
    EXPECT_EQ(img->texture()->pixelsPerUnit(), row.ppu) << row.scale;
    // 20 pixels at 2 per unit give the same 10 units as the base file, so layout does not shift
    // when the larger file is used.
    EXPECT_EQ(img->width() * row.ppu, row.pixelW) << "the content size is the base file's: " << row.scale;
    img->x = 512;
    img->y = 384;
    auto root = newGroup();
    root->insert(img);
    auto r = Renderer::createOffscreen(static_cast<int>(1024 * row.scale), static_cast<int>(768 * row.scale));
    r->draw(*root);
    EXPECT_TRUE(same(centrePixel(*r, {512, 384}), row.colour)) << row.path << " at " << row.scale;
  }
}

TEST_F(Pictures, OpaquePicturesDrawWithoutBlendingUnlessFaded) {
  Display d(dir.path());
  auto root = newGroup();
  auto solid = d.newImage(root.get(), "pic.png", 100, 100);
  auto glass = d.newImage(root.get(), "glass.png", 100, 100);
  EXPECT_TRUE(solid->texture()->opaque());
  EXPECT_FALSE(glass->texture()->opaque());
  auto r = Renderer::createOffscreen(256, 192);
  r->draw(*root);
  // Only the solid picture counts; the half-transparent one has to be blended.
  EXPECT_EQ(r->lastStats().opaque, 1);
  // The texture itself stays opaque, but a faded object must blend with what is under it, so the
  // count drops to 0.
  solid->alpha = 0.5;
  r->draw(*root);
  EXPECT_EQ(r->lastStats().opaque, 0);
}

TEST_F(Pictures, SheetFramesMapOntoTheLargerTexture) {
  Display d(dir.path());
  ImageSheet sheet;
  sheet.texture = d.loadTexture("sheet@4x.png");
  ASSERT_TRUE(sheet.texture);
  sheet.frames = {{0, 0, 10, 10}, {10, 0, 10, 10}};
  sheet.frameNames = {"left", "right"};
  // The content size is what gives the sheet its scale: 80 pixels over 20 units make 4 pixels per
  // unit. Frame 2, at x 10 and 10 wide, therefore starts at pixel 40 and is 40 pixels wide.
  sheet.sheetContentWidth = 20;
  sheet.sheetContentHeight = 10;
  FrameRect src;
  ASSERT_TRUE(sheet.sourceRect(2, src));
  EXPECT_EQ(src.x, 40);
  EXPECT_EQ(src.w, 40);
  EXPECT_EQ(src.h, 40);
  // Frames are numbered from 1, so with two frames both 0 and 3 are refused.
  EXPECT_FALSE(sheet.sourceRect(0, src));
  EXPECT_FALSE(sheet.sourceRect(3, src));

  auto root = newGroup();
  auto left = newImageFromSheet(root.get(), sheet, 1, 433.5, 200);
  left->x = 300;
  left->y = 384;
  auto right = newImageFromSheet(root.get(), sheet, 2, 200, 200);
  right->x = 800;
  right->y = 384;
  // A frame outside the sheet still yields an object, but one without a texture.
  auto bad = newImageFromSheet(root.get(), sheet, 3, 50, 50);
  EXPECT_EQ(left->width(), 433.5) << "fractional sizes are kept";
  EXPECT_EQ(left->dump()["frame"], "left");
  EXPECT_FALSE(bad->texture());
  auto r = Renderer::createOffscreen(1024, 768);
  r->draw(*root);
  // The left frame is red edge to edge, with no green bleeding in from its neighbour.
  EXPECT_TRUE(same(centrePixel(*r, {300 - 433.5 / 2 + 1, 384}), kRed));
  // This is the edge where bleeding would show: the left frame's right side meets the green half
  // in the texture. The sample falls at x 515.75, one unit inside the image.
  EXPECT_TRUE(same(centrePixel(*r, {300 + 433.5 / 2 - 1, 384}), kRed));
  EXPECT_TRUE(same(centrePixel(*r, {800, 384}), kGreen));
  // Both images span y 284 to 484, so y 534 is bare background.
  EXPECT_TRUE(same(centrePixel(*r, {512, 384 + 150}), kBlack));
}

TEST_F(Pictures, ImagesKeepTheirTextureAfterTheCacheLetsGo) {
  Display d(dir.path());
  // Neither image has a parent, so these two variables are the only owners of the images.
  auto first = d.newImage(nullptr, "pic.png");
  auto second = d.newImage(nullptr, "pic.png");
  EXPECT_EQ(first->texture(), second->texture()) << "one texture per file while it is held";
  EXPECT_EQ(d.textures().liveCount(), 1u);

  // Clearing the cache drops only its own hold; the image still shares ownership of the texture
  // and must go on drawing it.
  d.textures().clear();  // a sheet unloaded while its images remain on screen
  second.reset();
  auto root = newGroup();
  root->insert(first);
  first->x = 512;
  first->y = 384;
  first->setSize(100, 100);
  auto r = Renderer::createOffscreen(1024, 768);
  r->draw(*root);
  EXPECT_TRUE(same(centrePixel(*r, {512, 384}), kRed));

  // A weak pointer watches the texture without keeping it alive. removeSelf() ends the tree's hold
  // on the image and reset() ends the last one.
  std::weak_ptr<Texture> tex = first->texture();
  first->removeSelf();
  first.reset();
  r->draw(*root);
  EXPECT_TRUE(tex.expired()) << "the last image gone, the texture goes";
  EXPECT_EQ(d.textures().liveCount(), 0u);
}

TEST_F(Pictures, TexturesOutliveTheirRenderer) {
  Display d(dir.path());
  auto root = newGroup();
  auto img = d.newImage(root.get(), "pic.png", 100, 100);
  img->x = 512;
  img->y = 384;
  {
    // The inner scope destroys this renderer while the image and its texture live on.
    auto r = Renderer::createOffscreen(128, 96);
    r->draw(*root);
    EXPECT_TRUE(same(centrePixel(*r, {512, 384}), kRed));
  }
  // The first renderer took its copy with it: the next one must upload anew, never use the stale handle.
  auto again = Renderer::createOffscreen(128, 96);
  again->draw(*root);
  EXPECT_TRUE(same(centrePixel(*again, {512, 384}), kRed));
  EXPECT_EQ(again->lastStats().drawn, 1);
}

// A picture decoded ahead on a worker is the one load() would have decoded itself: same file chosen for
// the scale, same pixels, one shared texture, whether the decode was over at the load or still running;
// a missing or broken file still draws nothing.
TEST_F(Pictures, PrefetchedPicturesLoadAsTheyWouldOnTheFrameThread) {
  std::filesystem::create_directories(dir.path() / "broken");
  {
    std::ofstream junk(dir.path() / "broken/junk.png");
    junk << "not a picture";
  }
  struct Row {
    double scale;
    const char* path;
  };
  const Row rows[] = {{1.0, "pic.png"}, {1.5, "pic.png"},        {2.0, "sub/only.png"}, {1.0, "glass.png"},
                      {1.0, "absent.png"}, {1.0, "broken/junk.png"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " at " + std::to_string(row.scale));
    // Two displays with separate caches: plain loads directly and serves as the reference, ahead
    // loads after a prefetch. With a single display the second load could simply return the first
    // one's texture and prove nothing.
    Display plain(dir.path()), ahead(dir.path());
    plain.setContentScale(row.scale);
    ahead.setContentScale(row.scale);
    ahead.prefetchTexture(row.path);
    ahead.prefetchTexture(row.path);  // asked twice, decoded once
    const auto want = plain.loadTexture(row.path);
    const auto got = ahead.loadTexture(row.path);
    if (!want) {
      // For a file that cannot be decoded, the prefetched path may return either no texture or one
      // of zero width.
      EXPECT_TRUE(!got || got->pixelWidth() == 0);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->pixelWidth(), want->pixelWidth());
    EXPECT_EQ(got->pixelsPerUnit(), want->pixelsPerUnit());
    EXPECT_EQ(got->opaque(), want->opaque());
    // Pointer equality: a later load must return the same object, not a second decode of the file.
    EXPECT_EQ(ahead.loadTexture(row.path), got) << "the prefetched texture joins the cache";
    auto root = newGroup();
    auto img = ahead.newImage(root.get(), row.path, 100, 100);
    img->x = 512;
    img->y = 384;
    auto r = Renderer::createOffscreen(1024, 768);
    r->draw(*root);
    auto p = plain.newImage(nullptr, row.path, 100, 100);
    // Each picture gets its own tree and renderer, so the two pixels compared come from
    // independent draws.
    auto root2 = newGroup();
    root2->insert(p);
    p->x = 512;
    p->y = 384;
    auto r2 = Renderer::createOffscreen(1024, 768);
    r2->draw(*root2);
    EXPECT_TRUE(same(centrePixel(*r, {512, 384}), centrePixel(*r2, {512, 384})));
  }
  // A prefetch forgotten before its load, or left unclaimed when the display goes, holds nothing back.
  Display d(dir.path());
  d.prefetchTexture("pic.png");
  // Purging drops the pending prefetch, and the load that follows must still find the picture on
  // its own.
  d.textures().purge("pic.png");
  ASSERT_TRUE(d.loadTexture("pic.png"));
  EXPECT_EQ(d.loadTexture("pic.png")->pixelWidth(), 10);
  // Never loaded: the display is destroyed at the end of the test with this prefetch unclaimed,
  // and must neither hang nor crash.
  d.prefetchTexture("sub/only.png");
}

TEST_F(Pictures, MissingOrUnreadableFileDrawsNothing) {
  std::filesystem::create_directories(dir.path() / "broken");
  {
    std::ofstream junk(dir.path() / "broken/junk.png");
    junk << "not a picture";
  }
  // The third path is a directory that exists, so checking for existence alone would not be
  // enough.
  for (const char* path : {"absent.png", "broken/junk.png", "broken", ""}) {
    Display d(dir.path());
    auto root = newGroup();
    auto sized = d.newImage(root.get(), path, 300, 200);
    auto unsized = d.newImage(root.get(), path);
    EXPECT_FALSE(sized->texture()) << path;
    // Without a texture the width comes from the caller: 300 when given, 0 when not.
    EXPECT_EQ(sized->width(), 300) << "an asked size is kept for layout: " << path;
    EXPECT_EQ(unsized->width(), 0) << path;
    sized->x = 512;
    sized->y = 384;
    auto r = Renderer::createOffscreen(1024, 768);
    r->draw(*root);
    EXPECT_TRUE(same(centrePixel(*r, {512, 384}), kBlack)) << path;
    // The objects are in the tree and visible, yet neither may count as drawn.
    EXPECT_EQ(r->lastStats().drawn, 0) << path;
  }
}

}  // namespace
