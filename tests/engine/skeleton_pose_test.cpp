// Posing: world transforms at the setup pose and under the fixture's animation at chosen times, curves,
// the shorter arc, looping, tracks, mirroring and attachments. Expected numbers are worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "skeleton_fixture.h"

using namespace engine::skeleton;

namespace {

// Poses a small fixture figure and compares the bones and slots with numbers worked by hand.
// AnimationState::update moves track time on, apply writes local bone values and slot contents,
// and updateWorldTransform turns those local values into world positions and matrices. Tests that
// read world fields after a change therefore need all three calls in that order, while tests that
// read only local fields such as rotation or scaleX stop after apply. Skeleton and state must
// share one SkeletonData object, because a state skips skeletons built from other data.
constexpr double kTol = 1e-6;
const double kR2 = std::sqrt(2.0);

// Angles compared modulo a full turn.
double turn(double degrees) {
  // fmod keeps the sign of its first argument, so -80 stays -80 and needs the added turn to become
  // 280, while 370 becomes 10 directly.
  double d = std::fmod(degrees, 360.0);
  return d < 0 ? d + 360 : d;
}

// A slot showing nothing gives the empty string, the same value setAttachment takes to clear a
// slot, so the tables can use one spelling for both.
std::string attachmentOf(const Skeleton& s, std::size_t slot) {
  const auto* a = s.slots()[slot].attachment;
  return a ? a->name : "";
}

// Member order matters: skeleton and state are both initialised from data, so data has to be
// declared first. Sharing that one object is also what lets the state pose the skeleton.
struct Posed {
  std::shared_ptr<const SkeletonData> data = qvtest::figureData();
  Skeleton skeleton{data};
  AnimationState state{data};
  const Bone& root() const { return skeleton.bones()[0]; }
  const Bone& torso() const { return skeleton.bones()[1]; }
  const Bone& arm() const { return skeleton.bones()[2]; }
  // Plays "wave" from its start for `t` seconds and poses the skeleton.
  void waveAt(double t, bool loop) {
    // Setting the animation puts the track back to time 0, so a later call on the same Posed shows
    // the pose at t and does not add t to the earlier time.
    state.setAnimation(0, "wave", loop);
    state.update(t);
    state.apply(skeleton);
    // apply changes local values only; without this step the world fields would still describe the
    // previous pose.
    skeleton.updateWorldTransform();
  }
};

}  // namespace

// Reads world values straight after construction, so a new Skeleton must come with its setup pose
// already worked out, without a call to updateWorldTransform.
TEST(SkeletonPose, SetupPoseWorldTransforms) {
  Posed p;
  ASSERT_TRUE(p.data);
  struct Row {
    std::size_t bone;
    double x, y, rotation, scaleX, scaleY;
  };
  // root (10, 20); torso 50 up from it, turned 90; arm 40 along the torso (so 40 further up), turned back.
  const Row rows[] = {{0, 10, 20, 0, 1, 1}, {1, 10, 70, 90, 1, 1}, {2, 10, 110, 0, 2, 1}};
  for (const auto& r : rows) {
    const Bone& b = p.skeleton.bones()[r.bone];
    EXPECT_NEAR(b.worldX, r.x, kTol) << b.data->name;
    EXPECT_NEAR(b.worldY, r.y, kTol) << b.data->name;
    EXPECT_NEAR(b.worldRotation, r.rotation, kTol) << b.data->name;
    EXPECT_NEAR(b.worldScaleX, r.scaleX, kTol) << b.data->name;
    EXPECT_NEAR(b.worldScaleY, r.scaleY, kTol) << b.data->name;
  }
  // The torso's matrix turns its x axis to world up.
  EXPECT_NEAR(p.torso().m00, 0, kTol);
  // The first matrix column (m00, m10) is where the bone's x axis points and the second (m01, m11)
  // its y axis. At 90 degrees these are (0, 1) and (-1, 0).
  EXPECT_NEAR(p.torso().m10, 1, kTol);
  EXPECT_NEAR(p.torso().m01, -1, kTol);
  // y up in the file, down on the stage.
  const auto stage = p.skeleton.toStage(p.arm().worldX, p.arm().worldY);
  EXPECT_NEAR(stage.x, 10, kTol);
  EXPECT_NEAR(stage.y, -110, kTol);
}

// The load scale applies to lengths and not to scale factors: the arm's (10, 110) halves to (5,
// 55) while its scaleX stays 2.
TEST(SkeletonPose, LoadScaleScalesTheWorld) {
  Skeleton s(qvtest::figureData(0.5));
  EXPECT_NEAR(s.bones()[2].worldX, 5, kTol);
  EXPECT_NEAR(s.bones()[2].worldY, 55, kTol);
  EXPECT_NEAR(s.bones()[2].worldScaleX, 2, kTol);
}

TEST(SkeletonPose, WaveAtChosenTimes) {
  struct Row {
    double t;
    bool loop;
    double rootX, rootY, torsoRotation, armX, armY, armWorldRotation, armScaleX;
    std::string hand;
    float handR, handB, handA;
  };
  // About 28.28. At t 0.5 the torso starts at (10, 70) and points to 135 degrees, so 40 along it
  // lands the arm at (10 - c, 70 + c).
  const double c = 20 * kR2;  // 40 * cos 45
  // Keys are relative to the setup pose: translation and rotation are added, scale is multiplied.
  // At t 1 the root is 10 + 100 and 20 - 10, the torso 90 + 90 = 180, and the arm's world rotation
  // 180 - 90 - 170 = -80, which is 280. At t 0.5 the arm's scaleX is 2 * (1 + 2 * 0.875) = 5.5.
  const Row rows[] = {
      // t 0.5: root held by the stepped key; torso at 45 of 90; the arm turns from 170 to -170 the short
      // way (through 180, not through 0); its scale eased to 0.875 of the way (Bezier) from 1 to 3.
      {0.5, false, 10, 20, 135, 10 - c, 70 + c, 225, 2 * 2.75, "open", 1, 0, 0},
      // t 1: every bone on its second key.
      {1.0, false, 110, 10, 180, 70, 60, 280, 6, "open", 0.5f, 0.5f, 0.5f},
      // t 2.5 once: past the end, the last keys hold.
      {2.5, false, 110, 10, 90, 110, 100, 0 + 90 - 260 + 360, 6, "", 0, 1, 1},
      // t 2.5 looping: wraps to 0.5.
      {2.5, true, 10, 20, 135, 10 - c, 70 + c, 225, 2 * 2.75, "open", 1, 0, 0},
  };
  for (const auto& r : rows) {
    // A new figure for each row keeps values left by one row, such as a cleared hand, from leaking
    // into the next.
    Posed p;
    p.waveAt(r.t, r.loop);
    const std::string at = "t " + std::to_string(r.t) + (r.loop ? " looping" : " once");
    EXPECT_NEAR(p.root().worldX, r.rootX, kTol) << at;
    EXPECT_NEAR(p.root().worldY, r.rootY, kTol) << at;
    EXPECT_NEAR(turn(p.torso().worldRotation), r.torsoRotation, kTol) << at;
    EXPECT_NEAR(p.arm().worldX, r.armX, kTol) << at;
    EXPECT_NEAR(p.arm().worldY, r.armY, kTol) << at;
    EXPECT_NEAR(turn(p.arm().worldRotation), turn(r.armWorldRotation), kTol) << at;
    EXPECT_NEAR(p.arm().scaleX, r.armScaleX, 1e-6) << at;
    EXPECT_EQ(attachmentOf(p.skeleton, 1), r.hand) << at;
    const auto& color = p.skeleton.slots()[1].color;
    EXPECT_NEAR(color.r, r.handR, 1e-6) << at;
    EXPECT_NEAR(color.b, r.handB, 1e-6) << at;
    EXPECT_NEAR(color.a, r.handA, 1e-6) << at;
  }
}

// A stepped key holds its value right up to the next key and the new value counts from that key's
// own time: 0.999 still gives 10, and the further 0.001 reaches 1 and gives 110. The local x is
// read, so no world update is needed.
TEST(SkeletonPose, SteppedKeysHoldUntilTheNext) {
  Posed p;
  p.waveAt(0.999, false);
  EXPECT_NEAR(p.root().x, 10, kTol);
  p.state.update(0.001);
  p.state.apply(p.skeleton);
  EXPECT_NEAR(p.root().x, 110, 1e-9);
}

TEST(SkeletonPose, BezierKeysFollowTheCurve) {
  // With control x at 1/3 and 2/3 the curve's x is its parameter, so y = 3(1-t)^2 t + 3(1-t) t^2 + t^3.
  struct Row {
    double t, eased;
  };
  // The scale keys lie at 0 and 1 s, so the time is also the fraction of the way between them. For
  // 0.25 the terms are 0.421875 + 0.140625 + 0.015625 = 0.578125.
  const Row rows[] = {{0.25, 0.578125}, {0.5, 0.875}, {0.75, 0.984375}};
  for (const auto& r : rows) {
    Posed p;
    p.waveAt(r.t, false);
    // Setup scale 2 times the keyed value, which runs from 1 to 3. At 0.25 that is 2 * (1 +
    // 1.15625) = 4.3125.
    EXPECT_NEAR(p.arm().scaleX, 2 * (1 + 2 * r.eased), 1e-6) << r.t;
    EXPECT_NEAR(p.arm().scaleY, 1, kTol) << r.t;
  }
  // With these controls x no longer equals the curve's parameter, so the result can't be read off
  // the cubic at t directly as in the rows above.
  Curve ease{Curve::Kind::Bezier, 0.42, 0, 0.58, 1};
  EXPECT_NEAR(ease.apply(0.5), 0.5, 1e-9) << "a symmetric curve passes its middle";
  EXPECT_LT(ease.apply(0.2), 0.2) << "eases in";
  EXPECT_NEAR(ease.apply(0), 0, 1e-9);
  EXPECT_NEAR(ease.apply(1), 1, 1e-9);
  // A stepped curve gives 0 until the next key takes over, and a default Curve hands its input
  // back unchanged, which is linear.
  EXPECT_EQ(Curve{Curve::Kind::Stepped}.apply(0.99), 0);
  EXPECT_EQ(Curve{}.apply(0.3), 0.3);
}

// The difference between two keys is brought within half a turn before it is interpolated. From
// 350 to 10 it is +20 and not -340, so halfway is 360, that is 0. From 0 to 450 it is 90, not a
// turn and a quarter, so halfway is 45.
TEST(SkeletonPose, RotationTakesTheShorterArc) {
  struct Row {
    double from, to, middle;
  };
  const Row rows[] = {{350, 10, 0}, {10, 350, 0}, {170, -170, 180}, {-170, 170, 180}, {0, 90, 45},
                      {0, 450, 45},  {-720, 30, 15}, {90, -60, 15}};
  for (const auto& r : rows) {
    // The setup rotation of 5 shows that the interpolated angle is added to the setup pose and
    // does not replace it.
    const std::string json = R"({"bones": [{"name": "root", "rotation": 5}], "animations": {"a": {"bones": {"root":
      {"rotate": [{"time": 0, "angle": )" + std::to_string(r.from) + R"(}, {"time": 2, "angle": )" +
                             std::to_string(r.to) + "}]}}}}}";
    auto data = SkeletonData::load(json).data;
    ASSERT_TRUE(data) << json;
    Skeleton s(data);
    // Time 1 is midway between the keys at 0 and 2. The animation is applied directly here,
    // without an AnimationState.
    data->findAnimation("a")->apply(s, 1, false);
    EXPECT_NEAR(turn(s.bones()[0].rotation), turn(5 + r.middle), 1e-9) << r.from << " -> " << r.to;
  }
}

TEST(SkeletonPose, NothingIsAppliedBeforeATimelinesFirstKey) {
  Posed p;
  // Both the attachment and the colour are moved away from their setup values first; otherwise a
  // timeline that wrongly restored the setup would go unnoticed.
  p.skeleton.setAttachment("hand", "");
  p.skeleton.slots()[1].color = {0.25f, 0.25f, 0.25f, 0.25f};
  p.waveAt(0.25, false);  // the hand's timelines start at 0.5
  EXPECT_EQ(p.skeleton.slots()[1].attachment, nullptr) << "not put back to its setup attachment";
  EXPECT_FLOAT_EQ(p.skeleton.slots()[1].color.r, 0.25f);
  // A quarter of the way from 0 to 90 is 22.5, added to the setup's 90.
  EXPECT_NEAR(p.torso().rotation, 90 + 22.5, kTol) << "timelines that have begun still apply";
}

// Many small steps must end in the same pose as one large one. After 2.5 s the two-second loop is
// at 0.5 with the torso at 135, while the run without looping holds its last key at 90.
TEST(SkeletonPose, LoopingWrapsByTheDurationOverManySteps) {
  Posed looping, once;
  looping.state.setAnimation(0, "wave", true);
  once.state.setAnimation(0, "wave", false);
  for (int i = 0; i < 75; ++i) {  // 2.5 s at 30 frames a second
    looping.state.update(1.0 / 30);
    once.state.update(1.0 / 30);
  }
  looping.state.apply(looping.skeleton);
  once.state.apply(once.skeleton);
  EXPECT_NEAR(looping.torso().rotation, 135, 1e-6);
  EXPECT_NEAR(once.torso().rotation, 90, 1e-6);
  EXPECT_FALSE(looping.state.current(0)->complete());
  EXPECT_TRUE(once.state.current(0)->complete());
  // Without looping, the track's time runs on past the end and is not clamped to the duration;
  // only the pose holds.
  EXPECT_NEAR(once.state.current(0)->time, 2.5, 1e-9);
}

TEST(SkeletonPose, TracksApplyInOrderAndRefuseWhatTheyCannotPlay) {
  Posed p;
  ASSERT_TRUE(p.state.setAnimation(0, "wave", false));
  ASSERT_TRUE(p.state.setAnimation(1, "nod", true));
  p.state.update(0.5);
  p.state.apply(p.skeleton);
  // Track 1 replaces the torso value and does not add to it: wave alone gives 135 here, and nod
  // sets 90 + 30 = 120.
  EXPECT_NEAR(p.torso().rotation, 120, kTol) << "track 1 over track 0";
  EXPECT_NEAR(p.arm().scaleX, 5.5, 1e-6) << "what track 1 leaves alone keeps track 0's pose";
  p.state.clearTrack(1);
  // No update in between, so track 0 is still at 0.5 and writes its own 135 again.
  p.state.apply(p.skeleton);
  EXPECT_NEAR(p.torso().rotation, 135, kTol);

  EXPECT_FALSE(p.state.setAnimation(0, "dance", true));
  EXPECT_EQ(p.state.current(0)->animation->name, "wave") << "an unknown name leaves the track as it was";
  EXPECT_FALSE(p.state.setAnimation(-1, "wave", true));
  // Valid tracks run from 0 to kMaxTracks - 1, so kMaxTracks is the first index refused.
  EXPECT_FALSE(p.state.setAnimation(AnimationState::kMaxTracks, "wave", true));
  EXPECT_EQ(p.state.current(5), nullptr);

  const double before = p.state.current(0)->time;
  p.state.update(-1);
  // NaN compares false with everything, so a plain check for negative steps would let it through,
  // and once added it would turn the track's time into NaN.
  p.state.update(std::nan(""));
  EXPECT_EQ(p.state.current(0)->time, before) << "bad steps are ignored";

  ASSERT_TRUE(p.state.setAnimation(0, "wave", false));
  EXPECT_EQ(p.state.current(0)->time, 0) << "setting again starts from the beginning";
  p.state.timeScale = 2;
  // The step is multiplied by timeScale: 0.25 * 2 = 0.5.
  p.state.update(0.25);
  EXPECT_NEAR(p.state.current(0)->time, 0.5, 1e-12);
}

// Data is matched by object and not by content. Applying wave at 0.5 would turn the torso to 135;
// staying at the setup's 90 shows that both the state and the animation itself refuse the
// skeleton.
TEST(SkeletonPose, AStateLeavesASkeletonOfOtherDataAlone) {
  Posed p;
  Skeleton stranger(qvtest::figureData());  // same text, other data
  p.state.setAnimation(0, "wave", false);
  p.state.update(0.5);
  p.state.apply(stranger);
  EXPECT_NEAR(stranger.bones()[1].rotation, 90, kTol);
  p.data->findAnimation("wave")->apply(stranger, 0.5, false);
  EXPECT_NEAR(stranger.bones()[1].rotation, 90, kTol);
}

TEST(SkeletonPose, OneStatePosesSeveralSkeletonsAlike) {
  auto data = qvtest::figureData();
  Skeleton a(data), b(data);
  AnimationState state(data);
  state.setAnimation(0, "wave", true);
  state.update(0.5);
  state.apply(a);
  state.apply(b);
  a.updateWorldTransform();
  b.updateWorldTransform();
  // A tolerance of 0 asks for equal results: applying to one skeleton must leave nothing in the
  // state that alters the next.
  EXPECT_NEAR(a.bones()[2].worldX, b.bones()[2].worldX, 0);
  EXPECT_NEAR(a.bones()[2].worldX, 10 - 20 * kR2, kTol);
}

// flipX takes effect in updateWorldTransform, where it negates the world x and the matrix's top
// row and leaves y alone. The local pose is untouched, so clearing the flag and updating again is
// enough to undo it, with no new apply.
TEST(SkeletonPose, MirroringNegatesX) {
  Posed p;
  p.skeleton.flipX = true;
  p.skeleton.updateWorldTransform();
  EXPECT_NEAR(p.root().worldX, -10, kTol);
  EXPECT_NEAR(p.torso().worldX, -10, kTol);
  EXPECT_NEAR(p.torso().worldY, 70, kTol);
  EXPECT_NEAR(p.arm().worldX, -10, kTol);
  EXPECT_NEAR(p.arm().worldY, 110, kTol);
  EXPECT_NEAR(p.arm().m00, -2, kTol) << "the arm's x axis now points left";
  EXPECT_NEAR(p.arm().m11, 1, kTol);

  p.waveAt(0.5, false);
  EXPECT_NEAR(p.arm().worldX, -(10 - 20 * kR2), kTol);
  EXPECT_NEAR(p.arm().worldY, 70 + 20 * kR2, kTol);

  p.skeleton.flipX = false;
  p.skeleton.updateWorldTransform();
  EXPECT_NEAR(p.arm().worldX, 10 - 20 * kR2, kTol) << "mirroring back restores the pose";
}

// Both children sit 10 along a parent turned 90 and scaled 2, which puts them at (0, 20). Only
// bound takes on the rest: 90 + 15 = 105 and 3 * 2 = 6, where free keeps its own 15 and 3.
TEST(SkeletonPose, InheritanceCanBeSwitchedOff) {
  const char* json = R"({"bones": [
    {"name": "root", "rotation": 90, "scaleX": 2, "scaleY": 2},
    {"name": "free", "parent": "root", "x": 10, "rotation": 15, "scaleX": 3, "inheritRotation": false, "inheritScale": false},
    {"name": "bound", "parent": "root", "x": 10, "rotation": 15, "scaleX": 3}]})";
  auto data = SkeletonData::load(json).data;
  ASSERT_TRUE(data);
  Skeleton s(data);
  const Bone& free = s.bones()[1];
  const Bone& bound = s.bones()[2];
  EXPECT_NEAR(free.worldX, 0, kTol) << "its position still follows the parent";
  EXPECT_NEAR(free.worldY, 20, kTol);
  EXPECT_NEAR(free.worldRotation, 15, kTol);
  EXPECT_NEAR(free.worldScaleX, 3, kTol);
  EXPECT_NEAR(free.worldScaleY, 1, kTol);
  EXPECT_NEAR(bound.worldRotation, 105, kTol);
  EXPECT_NEAR(bound.worldScaleX, 6, kTol);
  EXPECT_NEAR(bound.worldScaleY, 2, kTol);
}

TEST(SkeletonPose, AttachmentsComeFromTheDefaultSkin) {
  Posed p;
  EXPECT_EQ(attachmentOf(p.skeleton, 0), "body");
  EXPECT_EQ(attachmentOf(p.skeleton, 1), "fist");
  struct Row {
    std::string slot, attachment;
    bool accepted;
    std::string hand;  // what the hand slot shows afterwards
  };
  const Row rows[] = {
      {"hand", "open", true, "open"},   {"hand", "", true, ""},        {"hand", "fist", true, "fist"},
      {"hand", "nope", false, "fist"},  {"nobody", "fist", false, "fist"},
      {"body", "fist", false, "fist"},  // fist belongs to the hand slot
  };
  // The rows run on one figure and build on each other: a refused call must leave the hand showing
  // what the last accepted row put there.
  for (const auto& r : rows) {
    EXPECT_EQ(p.skeleton.setAttachment(r.slot, r.attachment), r.accepted) << r.slot << "/" << r.attachment;
    EXPECT_EQ(attachmentOf(p.skeleton, 1), r.hand) << r.slot << "/" << r.attachment;
  }
  // Slots can also be given by index; one out of range is refused like an unknown name.
  EXPECT_FALSE(p.skeleton.setAttachment(9, "fist"));
  EXPECT_EQ(attachmentOf(p.skeleton, 0), "body");
}

TEST(SkeletonPose, SetupPoseUndoesTheAnimation) {
  Posed p;
  p.waveAt(2.5, false);
  // Restores local bone values as well as slot attachments and colours. World positions follow
  // only after the update on the next line.
  p.skeleton.setToSetupPose();
  p.skeleton.updateWorldTransform();
  EXPECT_NEAR(p.root().worldX, 10, kTol);
  EXPECT_NEAR(p.torso().rotation, 90, kTol);
  EXPECT_NEAR(p.arm().scaleX, 2, kTol);
  EXPECT_NEAR(p.arm().worldY, 110, kTol);
  EXPECT_EQ(attachmentOf(p.skeleton, 1), "fist");
  EXPECT_FLOAT_EQ(p.skeleton.slots()[1].color.a, 128 / 255.0f);
  EXPECT_FLOAT_EQ(p.skeleton.slots()[1].color.b, 1);
}
