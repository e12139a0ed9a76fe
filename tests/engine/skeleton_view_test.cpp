// Drawing a skeleton with display objects: one group per slot in draw order, images asked of the app once
// per attachment, quads placed exactly (shear included), mirroring, alpha, and what the renderer makes of it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "display_test_util.h"
#include "engine/display/Display.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonView.h"
#include "skeleton_fixture.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

// Checks that a SkeletonView turns a posed skeleton into display objects whose corners land where
// the bone matrices say. The view asks an ImageProvider for a picture when an attachment is first
// shown, keeps the answer, and puts the image into its slot's group. After a change to the
// skeleton, redraw brings the world transforms, shown images and alpha up to date, so these tests
// call no updateWorldTransform themselves. Most tests use images without pictures and compare
// points; the last renders real pixels.
constexpr double kTol = 1e-6;

// Images without pictures, sized by the view; remembers what was asked.
struct Provider {
  std::vector<std::string> asked;
  std::vector<std::string> missing;
  // The returned function holds a pointer to this Provider, so the Provider must stay in place for
  // as long as a view may ask for images.
  ImageProvider fn() {
    return [this](const std::string& path) -> std::shared_ptr<Image> {
      // Recorded before the check for missing paths, so failed requests are counted too.
      asked.push_back(path);
      for (const auto& m : missing) {
        if (m == path) return nullptr;
      }
      // The 1 x 1 size is a placeholder that the view replaces with the attachment's size.
      return std::make_shared<Image>(nullptr, FrameRect{}, 1, 1);
    };
  }
};

// The provider is declared before the view, so it is destroyed after it and the view's function
// never outlives what it points to.
struct Drawn {
  Provider provider;
  std::shared_ptr<Group> stage = newGroup();
  std::shared_ptr<Skeleton> skeleton = std::make_shared<Skeleton>(qvtest::figureData());
  std::unique_ptr<SkeletonView> view;
  explicit Drawn(std::vector<std::string> missing = {}) {
    // Must come before the view is built, because its constructor already asks for the images of
    // the setup pose.
    provider.missing = std::move(missing);
    view = std::make_unique<SkeletonView>(skeleton, provider.fn(), stage.get());
  }
};

// Where an image's local point lands on the stage.
Point onStage(const Image& img, double lx, double ly) { return img.localToContent(lx, ly); }

void expectAt(Point got, double x, double y, const std::string& what) {
  EXPECT_NEAR(got.x, x, 1e-4) << what;
  EXPECT_NEAR(got.y, y, 1e-4) << what;
}

}  // namespace

TEST(SkeletonView, OneGroupPerSlotInDrawOrder) {
  Drawn d;
  const auto& group = d.view->group();
  EXPECT_EQ(group->parent(), d.stage.get());
  ASSERT_EQ(group->numChildren(), 2u);
  EXPECT_EQ(group->child(0)->name, "body");
  EXPECT_EQ(group->child(1)->name, "hand");
  // The requests carry the attachment's path, which can differ from its name: the attachment
  // "open" is asked for as "open_hand".
  EXPECT_EQ(d.provider.asked, (std::vector<std::string>{"parts/body", "fist"}));
  ASSERT_TRUE(d.view->slotImage(0) && d.view->slotImage(1));
  EXPECT_EQ(d.view->slotImage(0)->parent(), d.view->slotGroup(0).get());
  EXPECT_EQ(d.view->slotImage(1)->width(), 10) << "sized to the attachment";
  EXPECT_NEAR(d.view->slotImage(1)->alpha, 128 / 255.0, 1e-6) << "the slot colour's alpha";
}

// Image points are measured from the centre with y down, so (-20, -5) is the top left of the 40 x
// 10 body. It lies at the bone's start, 5 to the bone's left, which on a bone pointing up is x 10
// - 5 = 5 at height 70, or -70 on the stage.
TEST(SkeletonView, ImagesCoverTheirQuadsTheRightWayUp) {
  Drawn d;
  const Image& body = *d.view->slotImage(0);
  // The body quad: 40 x 10 centred 20 along the torso, which points up from (10, 70).
  const Bounds b = body.contentBounds();
  EXPECT_NEAR(b.xMin, 5, kTol);
  EXPECT_NEAR(b.xMax, 15, kTol);
  EXPECT_NEAR(b.yMin, -110, kTol);
  EXPECT_NEAR(b.yMax, -70, kTol);
  // The picture's top edge lies on the bone's left (+y in bone space), its left edge at the bone's start.
  expectAt(onStage(body, -20, -5), 5, -70, "top left");
  expectAt(onStage(body, 20, -5), 5, -110, "top right");
  expectAt(onStage(body, -20, 5), 15, -70, "bottom left");
}

TEST(SkeletonView, ARotatedQuadOnAnUnevenlyScaledBoneIsSheared) {
  Drawn d;
  // Turned 45 degrees, the top left corner lies 7.07 straight along the arm's negative x. The
  // arm's scale doubles that, giving 10 - 14.14 = -4.14, while corners along y stay 7.07 away.
  const Image& fist = *d.view->slotImage(1);
  // The fist: 10 x 10 turned 45 degrees on the arm at (10, 110), which is scaled 2 along x: a rhombus.
  const double h = 5 * std::sqrt(2.0);
  expectAt(onStage(fist, -5, -5), 10 - 2 * h, -110, "top left");
  expectAt(onStage(fist, 5, -5), 10, -110 - h, "top right");
  expectAt(onStage(fist, 5, 5), 10 + 2 * h, -110, "bottom right");
  expectAt(onStage(fist, -5, 5), 10, -110 + h, "bottom left");
  const Point tl = onStage(fist, -5, -5), tr = onStage(fist, 5, -5), br = onStage(fist, 5, 5);
  // The two edges are (2h, -h) and (2h, h), so their dot product is 3h² = 150. Rotation and scale
  // of the image alone would keep the corners square and give 0; only shear gets here.
  const double dot = (tr.x - tl.x) * (br.x - tr.x) + (tr.y - tl.y) * (br.y - tr.y);
  EXPECT_GT(std::abs(dot), 100) << "its corners are not square";
}

TEST(SkeletonView, QuadsFollowTheBoneMatrixInEveryPose) {
  // The same corners worked out from the bone matrices directly, through an animation and a mirror.
  Drawn d;
  AnimationState state(d.skeleton->sharedData());
  state.setAnimation(0, "wave", true);
  // 40 steps of 0.07 make 2.8 s, so the two-second animation wraps once on the way. The flip
  // changes every few frames and the position on each one, so stale placement would show.
  for (int frame = 0; frame < 40; ++frame) {
    d.skeleton->flipX = frame % 3 == 0;
    d.skeleton->x = frame;
    state.update(0.07);
    state.apply(*d.skeleton);
    // Has to come before the bones are read below, as it also refreshes the world matrices from
    // the values just applied.
    d.view->redraw();
    for (std::size_t i = 0; i < 2; ++i) {
      const auto img = d.view->slotImage(i);
      const Slot& slot = d.skeleton->slots()[i];
      // An empty slot must have no image and a hidden group; there are no corners to compare.
      if (!slot.attachment) {
        EXPECT_FALSE(img);
        EXPECT_FALSE(d.view->slotGroup(i)->isVisible);
        continue;
      }
      ASSERT_TRUE(img);
      const RegionAttachment& a = *slot.attachment;
      const Bone& bone = d.skeleton->bones()[static_cast<std::size_t>(slot.data->bone)];
      const double r = a.rotation * std::acos(-1.0) / 180;
      // u and v pick a corner by sign, with v counted downwards as in the image.
      for (const auto& [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        // Image corner (y down) -> attachment space (y up) -> bone space -> skeleton -> stage.
        const double px = u * a.width / 2 * a.scaleX, py = -v * a.height / 2 * a.scaleY;
        const double bx = a.x + std::cos(r) * px - std::sin(r) * py;
        const double by = a.y + std::sin(r) * px + std::cos(r) * py;
        // Mirroring is already contained in the bone matrix and world position, so the flip needs
        // no separate step here.
        const Point want = d.skeleton->toStage(bone.m00 * bx + bone.m01 * by + bone.worldX,
                                               bone.m10 * bx + bone.m11 * by + bone.worldY);
        expectAt(onStage(*img, u * img->width() / 2, v * img->height() / 2), want.x, want.y,
                 "frame " + std::to_string(frame) + " slot " + std::to_string(i));
      }
    }
  }
}

// The picture itself must be reversed, not just moved: its top edge, at x 5 when unmirrored, lies
// at -5, and its bottom edge goes from 15 to -15.
TEST(SkeletonView, MirroringFlipsTheQuads) {
  Drawn d;
  d.skeleton->flipX = true;
  d.view->redraw();
  const Image& body = *d.view->slotImage(0);
  const Bounds b = body.contentBounds();
  EXPECT_NEAR(b.xMin, -15, kTol);
  EXPECT_NEAR(b.xMax, -5, kTol);
  expectAt(onStage(body, -20, -5), -5, -70, "top left, mirrored");
  expectAt(onStage(body, -20, 5), -15, -70, "bottom left, mirrored");
}

TEST(SkeletonView, SwitchingAttachmentsAsksForEachImageOnce) {
  Drawn d;
  const auto fist = d.view->slotImage(1);
  ASSERT_TRUE(d.skeleton->setAttachment("hand", "open"));
  d.view->redraw();
  const auto open = d.view->slotImage(1);
  ASSERT_TRUE(open);
  EXPECT_NE(open, fist);
  EXPECT_EQ(open->width(), 12);
  EXPECT_EQ(d.view->slotGroup(1)->numChildren(), 1u) << "only the shown image is in the slot";
  // The arm stands at (10, 110), and 5 along an axis scaled 2 adds 10, giving x 20.
  expectAt(onStage(*open, 0, 0), 20, -110, "centred 5 along the arm, which is scaled 2");

  ASSERT_TRUE(d.skeleton->setAttachment("hand", ""));
  d.view->redraw();
  EXPECT_EQ(d.view->slotImage(1), nullptr);
  EXPECT_FALSE(d.view->slotGroup(1)->isVisible);
  EXPECT_EQ(d.view->slotGroup(1)->numChildren(), 0u);

  ASSERT_TRUE(d.skeleton->setAttachment("hand", "fist"));
  d.view->redraw();
  // The second redraw has nothing new to show and must not lead to another request.
  d.view->redraw();
  // Compares pointers: the view kept the first image while others were shown, and the list of
  // requests below stays at one per attachment.
  EXPECT_EQ(d.view->slotImage(1), fist) << "the image made first comes back";
  EXPECT_TRUE(d.view->slotGroup(1)->isVisible);
  EXPECT_EQ(d.provider.asked, (std::vector<std::string>{"parts/body", "fist", "open_hand"}));
}

TEST(SkeletonView, AnimationsSwitchAttachmentsAndAlpha) {
  Drawn d;
  AnimationState state(d.skeleton->sharedData());
  state.setAnimation(0, "wave", false);
  state.update(1);
  state.apply(*d.skeleton);
  d.view->redraw();
  ASSERT_TRUE(d.view->slotImage(1));
  // The image is named after the attachment, not after the path it was requested by.
  EXPECT_EQ(d.view->slotImage(1)->name, "open");
  EXPECT_NEAR(d.view->slotImage(1)->alpha, 0.5, 1e-6);
  // Reaches 2 s, the animation's end, where the hand's last key clears its attachment.
  state.update(1);
  state.apply(*d.skeleton);
  d.view->redraw();
  EXPECT_EQ(d.view->slotImage(1), nullptr);
}

TEST(SkeletonView, AMissingImageLeavesItsPartUndrawn) {
  Drawn d({"parts/body"});
  EXPECT_EQ(d.view->slotImage(0), nullptr);
  EXPECT_FALSE(d.view->slotGroup(0)->isVisible);
  EXPECT_TRUE(d.view->slotImage(1));
  for (int i = 0; i < 3; ++i) d.view->redraw();
  // The constructor and three redraws all met the missing image, yet there is one request: a null
  // answer is remembered like an image.
  EXPECT_EQ(std::count(d.provider.asked.begin(), d.provider.asked.end(), "parts/body"), 1) << "not asked again";

  // Without a provider or parent the view still builds a group for each slot; only the images are
  // absent.
  SkeletonView bare(d.skeleton, nullptr);  // no provider at all
  EXPECT_EQ(bare.slotImage(0), nullptr);
  EXPECT_EQ(bare.group()->parent(), nullptr);
  EXPECT_EQ(bare.group()->numChildren(), 2u);
}

// The skeleton may go on changing after the app has removed the view's group. redraw must cope
// with that and not put images into a group that is gone.
TEST(SkeletonView, SurvivesItsGroupBeingRemoved) {
  Drawn d;
  d.view->group()->removeSelf();
  ASSERT_TRUE(d.skeleton->setAttachment("hand", "open"));
  d.view->redraw();
  EXPECT_EQ(d.view->slotImage(1), nullptr) << "a removed group takes no new image";
}

TEST(SkeletonView, TheRendererDrawsTheShearedQuad) {
  qvtest::TempDir dir("skeleton-render");
  // Left half red, right half green: shows which way the picture faces.
  ASSERT_TRUE(qvtest::writePng(dir.path() / "fist.png", 20, 20, {{255, 0, 0, 255}, {0, 255, 0, 255}}));
  Display display(dir.path());
  auto root = newGroup();
  auto floor = newRect(root.get(), 512, 384, 1024, 768);
  floor->fill = {0, 0, 1, 1};
  auto data = qvtest::figureData();
  // The view supplies the path without an extension, and no parent is passed because the view
  // places the image in the slot's group itself.
  ImageProvider images = [&](const std::string& path) { return display.newImage(nullptr, path + ".png"); };
  auto plain = std::make_shared<Skeleton>(data);
  auto mirrored = std::make_shared<Skeleton>(data);
  mirrored->flipX = true;
  SkeletonView a(plain, images, root.get());
  SkeletonView b(mirrored, images, root.get());
  a.group()->x = 100;
  a.group()->y = 300;
  b.group()->x = 300;
  b.group()->y = 300;
  // The setup alpha of 128/255 would blend the picture with the blue floor; full alpha lets the
  // pixels be compared exactly. The redraws below carry the new value to the images.
  a.skeleton().slots()[1].color.a = 1;
  b.skeleton().slots()[1].color.a = 1;
  a.redraw();
  b.redraw();

  auto r = Renderer::createOffscreen(1024, 768);
  ASSERT_TRUE(r);
  r->render(*root);
  const auto px = r->readPixels();
  ASSERT_EQ(px.size(), 1024u * 768u * 4u);
  auto at = [&](int x, int y) {
    // Pixels are stored row by row with four bytes each; the alpha byte is left out of the
    // comparison.
    const std::size_t i = (static_cast<std::size_t>(y) * 1024 + static_cast<std::size_t>(x)) * 4;
    return std::vector<int>{px[i], px[i + 1], px[i + 2]};
  };
  const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
  // The rhombus spans x 10 -/+ 14.1 and y -110 -/+ 7.1 about the arm at (10, -110) in the group.
  EXPECT_EQ(at(100 + 4, 300 - 108), red) << "the picture's left half, towards the rhombus' left tip";
  EXPECT_EQ(at(100 + 16, 300 - 112), green) << "its right half";
  // Relative to the arm the point is 11 across and 5 up, and 11/14.1 + 5/7.1 is about 1.5. Inside
  // the rhombus that sum is at most 1, so the floor must show here. An unsheared box would cover
  // it.
  EXPECT_EQ(at(100 + 21, 300 - 115), blue) << "inside the bounding box, outside the rhombus";
  EXPECT_EQ(at(100 + 22, 300 - 110), green) << "near the right tip";
  EXPECT_EQ(at(300 - 4, 300 - 108), red) << "mirrored: the left half goes right";
  EXPECT_EQ(at(300 - 16, 300 - 112), green);
  EXPECT_EQ(at(300 - 21, 300 - 115), blue);
}
