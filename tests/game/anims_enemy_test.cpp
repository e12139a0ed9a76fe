// The hornet, the moon assassin and the samurai archer: the hornet's random start and wobbling flight and its buzz, the
// assassin's run, single jump and single attack, its four clocks, and the archer's image sets that share one pose.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "anims/FigureAssets.h"
#include "anims/Hornet.h"
#include "anims/MoonAssassin.h"
#include "anims/Samurai.h"
#include "anims_rig.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/skeleton/SkeletonCache.h"
#include "globals.h"
#include "scripts/audioController.h"
#include "shared.h"

using anims::HornetAnimation;
using anims::MoonAssassinAnimation;
using anims::SamuraiShootAnimation;
using anims::SamuraiWalkAnimation;
using engine::RecordingBackend;

namespace {

// Fixture for the tests that draw on the shared resource folder. The samurai's position is a
// global that outlives a test, and the walk test shifts it, so SetUp puts it back before each one.
class EnemyClips : public qvtest::AnimsResTest {
 protected:
  void SetUp() override {
    // The shot test expects its group at x 700 and the walk test expects y 550, so these two
    // values are part of those checks.
    G_SamuraiX = 700;
    G_SamuraiY = 550;
  }
  // Makes an assassin at height 300. The defaults give a jump countdown of 300, which the jump
  // test follows down to its 51st call.
  std::shared_ptr<MoonAssassinAnimation> assassin(double x, double distToJump = 300, double speed = 300) {
    return anims::Quorvel_MoonAssassin::createAnimation(*rig_.view, x, 300, distToJump, speed);
  }
  // Which of the assassin's four clips can be seen.
  static std::vector<bool> shown(MoonAssassinAnimation& a) {
    std::vector<bool> out;
    // This order fixes the indexes the tests use: 0 and 1 are the attacks, 2 the jump, 3 the run.
    for (auto c : {MoonAssassinAnimation::Attack1, MoonAssassinAnimation::Attack2, MoonAssassinAnimation::Jump,
                   MoonAssassinAnimation::Run}) {
      // Clips are hidden through the alpha of their group and stay in the view, so alpha is what
      // tells a shown clip from a hidden one.
      out.push_back(a.figure(c).group().alpha > 0);
    }
    return out;
  }
};

}  // namespace

TEST_F(EnemyClips, HornetsStartInTheirWindowWithTheirFlightValues) {
  const auto assets = anims::preloadEnemies();
  // Indexed directly by speed, so 7 entries are needed to reach index 6; entries 0 and 1 stay
  // unused.
  std::vector<bool> seenV(7);
  // One fixed seed per hornet makes the draws repeat exactly from run to run.
  for (int seed = 0; seed < 400; ++seed) {
    rig_.engine->random().seed(static_cast<std::uint64_t>(seed));
    auto h = anims::Hornet::createAnimation(*rig_.view);
    ASSERT_GE(h->x(), 1500);
    ASSERT_LE(h->x(), 2000);
    ASSERT_GE(h->y(), 200);
    ASSERT_LE(h->y(), 350);
    // Equal to its own floor means the start is a whole number, which the range checks alone would
    // not show.
    ASSERT_EQ(h->x(), std::floor(h->x()));
    ASSERT_EQ(h->y(), std::floor(h->y()));
    ASSERT_GE(h->A1, 2);
    ASSERT_LE(h->A1, 5);
    ASSERT_GE(h->A2, 10);
    ASSERT_LE(h->A2, 15);
    ASSERT_GE(h->v, 2);
    ASSERT_LE(h->v, 6);
    // The two asserts on v must come first: they leave the test on a bad value before it can index
    // outside the vector.
    seenV[static_cast<std::size_t>(h->v)] = true;
    // Each hornet is taken away before the next is made, so 400 sprites do not pile up in the
    // view.
    h->destroy();
  }
  // A constant speed of 4 would pass the range checks; this loop asks that each of the five speeds
  // turns up.
  for (int v = 2; v <= 6; ++v) EXPECT_TRUE(seenV[static_cast<std::size_t>(v)]) << "speed " << v << " never drawn";
}

TEST_F(EnemyClips, AHornetBuzzesThroughSixFramesOfItsSheet) {
  auto h = anims::Hornet::createAnimation(*rig_.view);
  auto& s = *h->sprite;
  EXPECT_EQ(s.parent(), rig_.view.get());
  EXPECT_DOUBLE_EQ(s.xScale, 0.4);
  EXPECT_DOUBLE_EQ(s.yScale, 0.4);
  EXPECT_EQ(s.sequence(), "normalBuzz");
  EXPECT_TRUE(s.isPlaying());
  ASSERT_TRUE(s.texture());
  // Width and height are those of one frame before the 0.4 scale: the sheet of 1026 by 654 in 3
  // columns and 2 rows gives 342 by 327.
  EXPECT_DOUBLE_EQ(s.width(), 342);
  EXPECT_DOUBLE_EQ(s.height(), 327);
  // Frame 5 is the middle one of the second row; 800 ms bring the first frame round again.
  const double t0 = rig_.engine->frameTimeMs();
  // Six frames in 800 ms last about 133.3 ms each. Four of them end at 533.3 ms, and the extra 10
  // ms step over the border into frame 5.
  rig_.engine->advance(4 * 800.0 / 6 + 10);
  EXPECT_EQ(s.frame(), 5);
  const auto src = s.source();
  EXPECT_DOUBLE_EQ(src.x, 342);
  EXPECT_DOUBLE_EQ(src.y, 327);
  // Takes off the time that really passed since t0, so the total is 1610 ms however the first
  // advance was cut into steps: two full loops and 10 ms, which is frame 1.
  rig_.engine->advance(800 - (rig_.engine->frameTimeMs() - t0) + 800 + 10);
  EXPECT_EQ(s.frame(), 1);
}

// Uses its own folder instead of the fixture because it needs two sheets of the same hornet, the
// second twice as large in each direction.
TEST(EnemyAssets, TheDoubleSizeSheetCutsTheSameFrames) {
  qvtest::TempDir res("anims-sheet");
  ASSERT_TRUE(qvtest::writeGridPng(res.path() / "anims/Hornet/giant_hornet_animation.png", 1026, 654, 3, 2,
                                   std::vector<qvtest::Rgba>(6, {1, 2, 3, 255})));
  ASSERT_TRUE(qvtest::writeGridPng(res.path() / "anims/Hornet/giant_hornet_animation@4x.png", 2052, 1308, 3, 2,
                                   std::vector<qvtest::Rgba>(6, {1, 2, 3, 255})));
  for (double contentScale : {1.0, 2.0}) {
    // A new engine for each scale, with the scale set before the hornet is made. At scale 2, frame
    // 5 starts at pixel 684, 654 of the larger sheet while the sprite still measures 342.
    qvtest::AnimsEngine rig(res.path());
    rig.engine->display().setContentScale(contentScale);
    auto h = anims::Hornet::createAnimation(*rig.view);
    h->sprite->setFrame(5);
    const auto src = h->sprite->source();
    EXPECT_DOUBLE_EQ(src.x, 342 * contentScale);
    EXPECT_DOUBLE_EQ(src.y, 327 * contentScale);
    EXPECT_DOUBLE_EQ(src.w, 342 * contentScale);
    EXPECT_DOUBLE_EQ(h->sprite->width(), 342) << "drawn at the same size";
  }
}

TEST_F(EnemyClips, AHornetFliesLeftAndWobblesDownFromItsStart) {
  auto h = anims::Hornet::createAnimation(*rig_.view);
  // Overwrites the random draws with fixed values so that the path can be worked out by hand.
  h->A1 = 5;
  h->A2 = 15;
  h->v = 2;
  const double x0 = h->x(), y0 = h->y();
  // The step to the left is the argument plus v, here 15 + 2 = 17. The first wobble is 5 sin 0.2 +
  // 15 sin 0.3, about 0.993 + 4.433 = 5.426.
  h->update(15);
  EXPECT_NEAR(h->x(), x0 - 17, 1e-9);
  EXPECT_NEAR(h->y() - y0, 5.426, 1e-3);
  // The sines add up step by step: never more than a hair above the start.
  double sum = 5 * std::sin(0.2) + 15 * std::sin(0.3);
  for (int n = 2; n <= 100; ++n) {
    // With 0 as argument the hornet still moves by v and the wobble still takes its next angle, so
    // the angle depends on the number of calls, not on the argument.
    h->update(0);
    sum += 5 * std::sin(0.2 * n) + 15 * std::sin(0.3 * n);
    ASSERT_NEAR(h->y() - y0, sum, 1e-9) << n;
    // A running sum of sin(a n) cannot fall below -tan(a/4)/2. That is about -0.025 for 0.2 and
    // -0.0375 for 0.3, so the factors 0.03 and 0.04 leave a little room.
    ASSERT_GE(h->y() - y0, -(0.03 * 5 + 0.04 * 15)) << n;
  }
  // 17 from the first call and 2 from each of the 99 in the loop make 215, the figure checked
  // again below.
  EXPECT_NEAR(h->x(), x0 - 17 - 99 * 2, 1e-9);
  // Nothing to start or stop.
  h->pause();
  h->reset();
  h->play();
  EXPECT_NEAR(h->x(), x0 - 215, 1e-9);
}

TEST_F(EnemyClips, AHornetsBuzzIsStoppedWithItOnTheSharedChannel) {
  auto rec = std::make_unique<RecordingBackend>();
  // The engine takes ownership of the backend in the next line, so this plain pointer is kept to
  // read the recorded calls; it is usable only while the engine holds the backend.
  RecordingBackend* audio = rec.get();
  rig_.engine->setAudio(std::move(rec));
  // The controller lives in shared state, so it is set up for this test and cleared again at its
  // end.
  shared().audioController = std::make_unique<scripts::AudioController>();
  shared().audioController->sounds["Enemies_Osuzumebachi_buzz"] =
      audio->load("audio/wav/Enemies_Osuzumebachi_buzz.wav");
  auto rock = audio->load("audio/mp3/Level3_FallingRocks.mp3");

  auto first = anims::Hornet::createAnimation(*rig_.view);
  // No play call comes before this, so the one recorded play shows that making a hornet is enough
  // to start its buzz.
  const auto plays = audio->callsOf(RecordingBackend::Op::Play);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].channel, 5);
  EXPECT_EQ(plays[0].loops, 4);
  EXPECT_EQ(plays[0].path, "audio/wav/Enemies_Osuzumebachi_buzz.wav");
  // The hornet remembers the channel number, and destroy stops by channel rather than by sound.
  EXPECT_EQ(first->soundBuzz, 5);
  // Whatever plays on the channel stops: here a falling rock started after the buzz.
  audio->play(5, rock, 0);
  first->destroy();
  EXPECT_EQ(audio->playing(5), "");
  EXPECT_TRUE(first->sprite->isRemoved());
  // The channel may belong to another sound by now. A hornet that stopped it again on a second
  // destroy would cut that sound off.
  audio->play(5, rock, 0);
  first->destroy();
  EXPECT_EQ(audio->playing(5), "audio/mp3/Level3_FallingRocks.mp3") << "a second destroy stops nothing";
  shared().audioController.reset();
}

TEST_F(EnemyClips, TheAssassinRunsJumpsOnceAndAttacksAfterTheJump) {
  // distToJump 300 at 6 units a step: below 0 on the 51st call.
  auto a = assassin(1850);
  // play() shows all four clips at once, so playRun() has to follow it to leave only the run
  // visible.
  a->play();
  a->playRun();
  EXPECT_EQ(shown(*a), (std::vector<bool>{false, false, false, true}));
  double lifted = 0;
  int jumpCall = 0, attackCall = 0, lifts = 0;
  for (int call = 1; call <= 400; ++call) {
    const double x0 = a->x, y0 = a->y;
    a->updatePos(15, 0);
    // The move to the left is the same 21 units in each call, before, during and after the jump.
    ASSERT_NEAR(a->x, x0 - 21, 1e-9);
    // Counts the calls that change y and adds up the rise; y grows downwards, so going up makes y0
    // - y positive.
    if (a->y != y0) {
      ++lifts;
      lifted += y0 - a->y;
    }
    // The zero test keeps the first call only, as the flag stays set afterwards.
    if (a->jumped && !jumpCall) {
      jumpCall = call;
      EXPECT_EQ(shown(*a), (std::vector<bool>{false, false, true, false}));
      EXPECT_DOUBLE_EQ(a->figure(MoonAssassinAnimation::Jump).time(), 0);
    }
    if (a->attacked && !attackCall) attackCall = call;
    // Its groups follow at the call after each move.
    ASSERT_DOUBLE_EQ(a->figure(MoonAssassinAnimation::Run).group().y, y0);
  }
  EXPECT_EQ(jumpCall, 51);
  // 50 calls that lift it by 150 in total come to 3 units a call on average, and the height gained
  // is still there at the end.
  EXPECT_EQ(lifts, 50);
  EXPECT_NEAR(lifted, 150, 1e-9);
  // 1850 - 21 n < 450 from call 67 on, while the jump still lasts (calls 51 to 100): it attacks at 101.
  EXPECT_EQ(attackCall, 101);
  // Which attack was drawn is random, so the check asks for exactly one of the two and neither
  // jump nor run.
  const auto s = shown(*a);
  EXPECT_TRUE(s[0] != s[1] && !s[2] && !s[3]);
}

TEST_F(EnemyClips, AnAssassinNearTheHeroAttacksAtOnceAndNeverTwice) {
  // One step of 21 takes 460 to 439, below the limit of 450, so the first call already attacks,
  // with the jump still 50 calls away.
  auto a = assassin(460);
  a->play();
  a->updatePos(15, 0);  // x 439
  ASSERT_TRUE(a->attacked);
  const auto afterAttack = shown(*a);
  EXPECT_TRUE(afterAttack[0] != afterAttack[1]);
  // The jump starts on call 51 and lasts 50 calls, so call 60 falls inside it.
  for (int call = 2; call <= 60; ++call) a->updatePos(15, 0);
  EXPECT_TRUE(a->jumped) << "its distance goes on counting down";
  EXPECT_EQ(shown(*a), (std::vector<bool>{false, false, true, false})) << "no second attack after the jump";
  // The countdown keeps running after the jump starts; a large value keeps it from reaching 0
  // again and starting another jump.
  EXPECT_GT(a->distToJump, 9000) << "set far off once the jump started";
}

TEST_F(EnemyClips, TheAttackIsDrawnTenChancesInTwentyOne) {
  // At 10 in 21, about 143 of 300 draws go one way and 157 the other. The limit of 100 leaves wide
  // room around both.
  int first = 0, second = 0;
  for (int seed = 0; seed < 300; ++seed) {
    rig_.engine->random().seed(static_cast<std::uint64_t>(seed));
    auto a = assassin(460);
    a->updatePos(15, 0);
    const auto s = shown(*a);
    ASSERT_NE(s[0], s[1]);
    (s[0] ? first : second) += 1;
    // The chosen clip starts from its first pose each time it is asked.
    auto& clip = a->figure(s[0] ? MoonAssassinAnimation::Attack1 : MoonAssassinAnimation::Attack2);
    // The first frame only gives the clock its starting point and the second adds 200 ms. Spacing
    // the seeds 1000 ms apart keeps frame times rising through the loop.
    rig_.frameAt(seed * 1000.0);
    rig_.frameAt(seed * 1000.0 + 200);
    EXPECT_GT(clip.time(), 0);
    // The chosen clip is already visible and partly played here, so this shows that asking for it
    // again rewinds it.
    s[0] ? a->playAttack1() : a->playAttack2();
    EXPECT_DOUBLE_EQ(clip.time(), 0);
    a->destroy();
  }
  EXPECT_GT(first, 100);
  EXPECT_GT(second, 100);
}

TEST(EnemyAssets, FiguresMadeDuringPlayReadNoFile) {
  qvtest::TempDir res("anims-preload");
  qvtest::writeAnimsRes(res);
  qvtest::AnimsEngine rig(res.path());
  const auto assets = anims::preloadEnemies();
  EXPECT_EQ(assets.images(), 1u + 4u) << "the sheet and the rig's four parts";
  const std::size_t reads = engine::skeleton::skeletonCache().reads();
  // With the folder gone, whatever the figures below show must come from what was preloaded; the
  // read count taken just before confirms it for the skeletons.
  std::filesystem::remove_all(res.path() / "anims");

  auto hornet = anims::Hornet::createAnimation(*rig.view);
  EXPECT_TRUE(hornet->sprite->texture());
  auto assassin = anims::Quorvel_MoonAssassin::createAnimation(*rig.view, 900, 300, 300, 300);
  for (auto c : {MoonAssassinAnimation::Attack1, MoonAssassinAnimation::Attack2, MoonAssassinAnimation::Jump,
                 MoonAssassinAnimation::Run}) {
    auto& f = assassin->figure(c);
    ASSERT_TRUE(f.loaded());
    auto image = f.view().slotImage(0);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->texture()) << image->frameName();
  }
  EXPECT_EQ(engine::skeleton::skeletonCache().reads(), reads);
}

TEST_F(EnemyClips, AssassinClocksRunTogetherHiddenOrNotAndStopWithIt) {
  auto a = assassin(1850);
  a->playRun();
  rig_.frameAt(1000);
  // The first frame adds nothing and the next adds 100 ms at 1.5 times speed, which is 0.15 s,
  // also for the three clips playRun() hid.
  rig_.frameAt(1100);
  for (auto c : {MoonAssassinAnimation::Attack1, MoonAssassinAnimation::Attack2, MoonAssassinAnimation::Jump,
                 MoonAssassinAnimation::Run}) {
    EXPECT_NEAR(a->figure(c).time(), 0.15, 1e-9);
    EXPECT_DOUBLE_EQ(a->figure(c).group().x, 150) << "frames never move it";
    EXPECT_DOUBLE_EQ(a->figure(c).group().xScale, 0.25);
  }
  a->pause();
  EXPECT_EQ(shown(*a), (std::vector<bool>(4, false)));
  rig_.frameAt(1200);
  rig_.frameAt(1300);
  EXPECT_NEAR(a->figure(MoonAssassinAnimation::Run).time(), 0.15, 1e-9);
  a->play();
  // play() does not remember which clip was visible before the pause; it shows all four.
  EXPECT_EQ(shown(*a), (std::vector<bool>(4, true)));
  rig_.frameAt(1400);
  EXPECT_NEAR(a->figure(MoonAssassinAnimation::Run).time(), 0.15, 1e-9) << "the first frame after a pause adds nothing";
  // A reset restarts all four; the run keeps looping (0.8 s a loop), the others stop on their last pose.
  a->reset();
  for (auto c : {MoonAssassinAnimation::Attack1, MoonAssassinAnimation::Run}) {
    EXPECT_DOUBLE_EQ(a->figure(c).time(), 0);
  }
  // Reset keeps the last frame time of 1400, so this frame adds 1000 / 1.5 ms at 1.5 times speed,
  // exactly 1 s. The root moves 100 units a second: the run wraps to 0.2 s and x 20, the attack
  // stays at 0.8 s and x 80.
  rig_.frameAt(1400 + 1000 / 1.5);
  EXPECT_NEAR(qvtest::rootX(a->figure(MoonAssassinAnimation::Run).view()), 20, 1e-6);
  EXPECT_NEAR(qvtest::rootX(a->figure(MoonAssassinAnimation::Attack1).view()), 80, 1e-6);
  // A paused assassin is destroyed too: its groups go and no frame reaches it.
  a->pause();
  const std::size_t children = rig_.view->numChildren();
  a->destroy();
  EXPECT_EQ(rig_.view->numChildren(), children - 4);
  const double t = a->figure(MoonAssassinAnimation::Run).time();
  // Neither call may bring a destroyed assassin back: it stays unsubscribed, its clock stands
  // still and its groups do not return.
  a->play();
  a->subscribe();
  EXPECT_FALSE(a->subscribed());
  rig_.frameAt(2600);
  rig_.frameAt(2700);
  EXPECT_DOUBLE_EQ(a->figure(MoonAssassinAnimation::Run).time(), t);
  EXPECT_EQ(rig_.view->numChildren(), children - 4);
}

TEST_F(EnemyClips, WalkSetsShareOnePoseAndShowOneAtATime) {
  struct Case {
    SamuraiWalkAnimation::Way way;
    std::vector<int> byPlay;  // the set shown by play1, play2, play3: 0 near, 1 halfway, 2 far
  };
  for (const Case& c :
       {Case{SamuraiWalkAnimation::Way::In, {2, 1, 0}}, Case{SamuraiWalkAnimation::Way::Out, {0, 1, 2}}}) {
    // Both ways give the same type; they differ in the order in which play1 to play3 go through
    // the sets, far to near for In and near to far for Out.
    auto walk = c.way == SamuraiWalkAnimation::Way::In ? anims::Quorvel_SamuraiWalkIn::createAnimation(*rig_.view)
                                                       : anims::Quorvel_SamuraiWalkOut::createAnimation(*rig_.view);
    auto& f = walk->figure();
    ASSERT_EQ(f.sets(), 3u);
    EXPECT_EQ(qvtest::shownPart(f.view(0), "body").find("/near/torso.png") != std::string::npos, true);
    EXPECT_EQ(qvtest::shownPart(f.view(2), "body").find("/far/torso.png") != std::string::npos, true);
    for (int play = 0; play < 3; ++play) {
      if (play == 0) walk->play1();
      if (play == 1) walk->play2();
      if (play == 2) walk->play3();
      for (int set = 0; set < 3; ++set) {
        EXPECT_DOUBLE_EQ(f.group(static_cast<std::size_t>(set)).alpha,
                         set == c.byPlay[static_cast<std::size_t>(play)] ? 1 : 0);
      }
      rig_.frameAt(play * 300.0 + 1000);
      // Moved between two frames to show that the groups follow the live global. It is not put
      // back for the second case, so positions are compared with the global and not with a number.
      G_SamuraiX -= 40;
      rig_.frameAt(play * 300.0 + 1200);
      // The hidden sets are checked too: they follow and take the same pose, so changing sets
      // causes no jump in the walk.
      for (std::size_t set = 0; set < 3; ++set) {
        EXPECT_DOUBLE_EQ(f.group(set).x, G_SamuraiX);
        EXPECT_DOUBLE_EQ(f.group(set).y, 550);
        EXPECT_DOUBLE_EQ(f.group(set).xScale, 0.25);
        EXPECT_DOUBLE_EQ(qvtest::rootX(f.view(set)), qvtest::rootX(f.view(0)));
      }
      walk->pause();
      const double t = f.time();
      rig_.frameAt(play * 300.0 + 1250);
      EXPECT_DOUBLE_EQ(f.time(), t);
      for (std::size_t set = 0; set < 3; ++set) EXPECT_DOUBLE_EQ(f.group(set).alpha, 0);
    }
    // Each of the three rounds adds only the 200 ms between its two frames, as the first frame
    // after a pause adds nothing.
    EXPECT_NEAR(f.time(), 0.6, 1e-9);
    // A reset walk starts again and keeps walking (1 s of animation a loop).
    walk->reset();
    // Advances the figure directly, without the frame clock: 1.3 s in a 1 s loop is 0.3 s, so the
    // root stands at 30.
    f.advance(1.3);
    EXPECT_NEAR(qvtest::rootX(f.view(1)), 30, 1e-9);
    walk->destroy();
  }
}

TEST_F(EnemyClips, TheShotPlaysOnceFasterAndMirrorsBothWays) {
  auto shoot = anims::Quorvel_SamuraiShoot::createAnimation(*rig_.view);
  auto& view = shoot->figure().view();
  shoot->play();
  EXPECT_DOUBLE_EQ(shoot->figure().group().x, 700);
  rig_.frameAt(0);
  rig_.frameAt(400);
  EXPECT_NEAR(shoot->figure().time(), 0.6, 1e-9);
  // 1000 ms at 1.5 times speed would be 1.5 s, but the root stops at 100, its place at 1 s.
  rig_.frameAt(1000);
  EXPECT_NEAR(qvtest::rootX(view), 100, 1e-9) << "once: holds its last pose";
  const double handX = view.skeleton().findBone("hand")->worldX;
  // The flip must reach the bones' world positions at once, since no frame runs between this call
  // and the check.
  shoot->lookLeft();
  EXPECT_NEAR(view.skeleton().findBone("hand")->worldX, -handX, 1e-9);
  shoot->lookRight();
  EXPECT_NEAR(view.skeleton().findBone("hand")->worldX, handX, 1e-9);
  shoot->reset();
  rig_.frameAt(1100);
  // The clock still counts from the frame at 1000, so 100 ms at 1.5 times speed give 0.15 s and x
  // 15.
  EXPECT_NEAR(qvtest::rootX(view), 15, 1e-9);
  shoot->pause();
  EXPECT_DOUBLE_EQ(shoot->figure().group().alpha, 0);
  EXPECT_FALSE(shoot->subscribed());
}
