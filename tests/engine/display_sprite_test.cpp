// Frame sequences follow the clock: looping, pausing, resuming, finite loops, and what is drawn.
#include <gtest/gtest.h>

#include "display_test_util.h"
#include "engine/display/Display.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// The tests set the clock by hand, so the frame shown depends only on the times they assign to
// now. Sheet frames count from 1, while their pixel offsets count from 0.
class Sprites : public ::testing::Test {
 protected:
  void SetUp() override {
    // A wheel of 12 frames of 64 x 64 in one row, each frame its own shade of red.
    std::vector<qvtest::Rgba> shades;
    // Shades run from 20 for frame 1 to 240 for frame 12, so they fit a byte and a red value names
    // its frame.
    for (int i = 0; i < 12; ++i) shades.push_back({static_cast<std::uint8_t>(20 * (i + 1)), 0, 0, 255});
    qvtest::writePng(dir.path() / "wheel.png", 768, 64, shades);
    display.setClock([this] { return now; });
    sheet.texture = display.loadTexture("wheel.png");
    for (int i = 0; i < 12; ++i) sheet.frames.push_back({64.0 * i, 0, 64, 64});
    sheet.sheetContentWidth = 768;
    sheet.sheetContentHeight = 64;
  }
  qvtest::TempDir dir{"sprite"};
  // Built from dir, so it must be declared after it.
  Display display{dir.path()};
  ImageSheet sheet;
  double now = 0;
};

TEST_F(Sprites, LoopsPausesAndResumesWhereItStopped) {
  auto s = display.newSprite(nullptr, sheet, {{"normalRun", 1, 12, 800, 0}});
  EXPECT_EQ(s->width(), 64);
  EXPECT_EQ(s->frame(), 1);
  now = 1000;
  EXPECT_EQ(s->frame(), 1) << "not playing yet";
  s->play();
  struct Row {
    double at;
    int frame;
  };
  // A frame lasts 800 / 12, about 66.7 ms, from play() at 1000. At 1066 frame 1 still shows, at
  // 1067 frame 2. At 2150, 350 ms into the second loop, 5.25 frames have passed, which is frame 6.
  for (const Row& r : {Row{1000, 1}, Row{1066, 1}, Row{1067, 2}, Row{1799, 12}, Row{1800, 1}, Row{2150, 6}}) {
    now = r.at;
    EXPECT_EQ(s->frame(), r.frame) << r.at;
  }
  s->pause();
  now = 5000;
  EXPECT_EQ(s->frame(), 6);
  s->play();
  // One frame length after resuming moves 6 to 7; the 2850 ms spent paused add nothing.
  now = 5000 + 800.0 / 12;
  EXPECT_EQ(s->frame(), 7);
}

TEST_F(Sprites, FiniteLoopsStopOnTheLastFrameAndSequencesSwitch) {
  auto s = display.newSprite(nullptr, sheet, {{"once", 3, 4, 400, 1}, {"tail", 11, 2, 200, 0}});
  s->play();
  now = 350;
  EXPECT_EQ(s->frame(), 4);
  now = 10000;
  EXPECT_EQ(s->frame(), 4) << "stays on the last frame";
  s->setSequence("tail");
  EXPECT_EQ(s->sequence(), "tail");
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->source().x, 640) << "frame 11 of the sheet";
  s->setSequence("missing");
  EXPECT_EQ(s->sequence(), "tail");
}

TEST_F(Sprites, DrawsTheCurrentFrame) {
  auto root = newGroup();
  auto s = display.newSprite(root.get(), sheet, {{"normalRun", 1, 12, 1200, 0}});
  s->x = 512;
  s->y = 384;
  auto r = Renderer::createOffscreen(1024, 768);
  s->play();
  for (int frame : {1, 5, 12}) {
    // The middle of each 100 ms frame, away from its edges: frame 5 is drawn at 450 and reads red
    // 100.
    now = (frame - 1) * 100 + 50;
    r->render(*root);
    const auto px = r->readPixels();
    const std::size_t i = (384u * 1024u + 512u) * 4u;
    EXPECT_NEAR(px[i], 20 * frame, 1) << frame;
  }
}

}  // namespace
