// The hero's six clips against tiny skeletons at their paths: files and part images per suit, the slots emptied and
// filled, the clock that counts only frames received, following and parking, looping against playing once, the Dying
// clip moved by hand, and no frame reaching a destroyed clip.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anims/HeroAnimation.h"
#include "anims_rig.h"
#include "engine/core/Log.h"
#include "globals.h"

using anims::HeroAnimation;
using anims::HeroClip;

namespace {

constexpr double kEps = 1e-9;

// Fixture that puts the hero's global position back before each test, since several tests move it.
// After a frame a following clip stands at 300, 410: the hero's x, and his y plus 10.
class HeroClips : public qvtest::AnimsResTest {
 protected:
  void SetUp() override {
    G_RunX = 300;
    G_RunY = 400;
  }
  // Makes a clip directly from its class, past the per-clip modules, with the katana and the
  // normal suit unless a test asks otherwise.
  std::shared_ptr<HeroAnimation> make(HeroClip clip, bool hasKatana = true, const std::string& suit = "suitNormal") {
    return std::make_shared<HeroAnimation>(clip, *rig_.view, hasKatana, suit);
  }
};

// Dying must stay last: the test on following the hero takes the last element as the clip that
// does not move.
const std::vector<HeroClip> kAllClips = {HeroClip::Run2,  HeroClip::Jump,   HeroClip::Jump2,
                                         HeroClip::Slash, HeroClip::Revive, HeroClip::Dying};

}  // namespace

TEST_F(HeroClips, FilesAndPartImagesFollowTheClipAndTheSuit) {
  struct Case {
    HeroClip clip;
    std::string suit, file, images;
  };
  // The suit picks the image folder, and suitZaradGi also moves both paths under anims/Zarad.
  // Revive takes its parts from a Front folder where the others use a Right one. Keys are compared
  // exactly, so a difference in case falls back to the normal suit.
  const std::vector<Case> cases = {
      {HeroClip::Run2, "suitNormal", "anims/Quorvel_Run2_Tavik/Quorvel_1.json",
       "anims/KirvoSprite_All/RightsuitNormal/"},
      {HeroClip::Jump, "suitBrowneShadow", "anims/Quorvel_Jump_Tavik/Quorvel_1.json",
       "anims/KirvoSprite_All/RightsuitBrowneShadow/"},
      {HeroClip::Jump2, "suitTreeSpirit", "anims/Quorvel_Jump2_Tavik/Quorvel_1.json",
       "anims/KirvoSprite_All/RightsuitTreeSpirit/"},
      {HeroClip::Slash, "suitZaradGi", "anims/Zarad/Quorvel_Slash_Tavik/Quorvel_1.json",
       "anims/Zarad/KirvoSprite_All/RightsuitZaradGi/"},
      {HeroClip::Revive, "suitNormal", "anims/Quorvel_Revive_Kirvo/Quorvel_1.json",
       "anims/KirvoSprite_All/FrontsuitNormal/"},
      {HeroClip::Revive, "suitZaradGi", "anims/Zarad/Quorvel_Revive_Kirvo/Quorvel_1.json",
       "anims/Zarad/KirvoSprite_All/FrontsuitZaradGi/"},
      {HeroClip::Dying, "suitTreeSpirit", "anims/Quorvel_Dying_Kirvo/Quorvel_1.json",
       "anims/KirvoSprite_All/RightsuitTreeSpirit/"},
      // A suit key outside the four never reaches a path.
      {HeroClip::Run2, "../../../etc/passwd", "anims/Quorvel_Run2_Tavik/Quorvel_1.json",
       "anims/KirvoSprite_All/RightsuitNormal/"},
      {HeroClip::Jump, "suitzaradgi", "anims/Quorvel_Jump_Tavik/Quorvel_1.json",
       "anims/KirvoSprite_All/RightsuitNormal/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suit + " " + c.file);
    EXPECT_EQ(anims::heroSkeletonFile(c.clip, c.suit), c.file);
    EXPECT_EQ(anims::heroImageFolder(c.clip, c.suit), c.images);
    auto clip = make(c.clip, true, c.suit);
    ASSERT_TRUE(clip->figure().loaded());
    // Checks the image really put on the body, so a correct path that the figure does not use
    // would still fail.
    EXPECT_EQ(qvtest::shownPart(clip->figure().view(), "body"), c.images + "torso.png");
  }
}

TEST_F(HeroClips, EachModuleMakesItsOwnClip) {
  using Create = std::shared_ptr<HeroAnimation> (*)(engine::Group&, bool, std::string_view);
  // The names of modules and folders need not agree: the revive module ends in Tavik while its
  // skeleton lies in a Kirvo folder.
  const std::vector<std::pair<Create, HeroClip>> modules = {
      {anims::Quorvel_Run2_Tavik::createAnimation, HeroClip::Run2},
      {anims::Quorvel_Jump_Tavik::createAnimation, HeroClip::Jump},
      {anims::Quorvel_Jump2_Tavik::createAnimation, HeroClip::Jump2},
      {anims::Quorvel_Slash_Tavik::createAnimation, HeroClip::Slash},
      {anims::Quorvel_Revive_Tavik::createAnimation, HeroClip::Revive},
      {anims::Quorvel_Dying_Kirvo::createAnimation, HeroClip::Dying}};
  for (const auto& [create, clip] : modules) {
    auto h = create(*rig_.view, true, "suitTreeSpirit");
    EXPECT_EQ(h->clip(), clip);
    EXPECT_TRUE(h->figure().loaded());
    EXPECT_EQ(h->group().parent(), rig_.view.get());
  }
}

TEST_F(HeroClips, StartWhereTheRunPutsThemAndEmptyTheSlotsTheyMust) {
  for (HeroClip clip : kAllClips) {
    for (bool hasKatana : {true, false}) {
      // Packs both loop values into one number for the failure message, for example 31 for the
      // clip numbered 3 with the katana.
      SCOPED_TRACE(static_cast<int>(clip) * 10 + hasKatana);
      auto h = make(clip, hasKatana);
      ASSERT_TRUE(h->figure().loaded());
      EXPECT_EQ(h->group().parent(), rig_.view.get());
      // This is the place given at creation. The hero's position, 300 and 400 here, has no effect
      // until a clip receives its first frame.
      EXPECT_DOUBLE_EQ(h->group().x, 150);
      EXPECT_DOUBLE_EQ(h->group().y, 446);
      EXPECT_DOUBLE_EQ(h->group().xScale, 0.3);
      EXPECT_DOUBLE_EQ(h->group().yScale, 0.3);
      EXPECT_FALSE(h->figure().view().skeleton().flipX);
      auto& view = h->figure().view();
      // Revive is left out of the katana check; for the other clips the slot holds the image or is
      // emptied, depending on hasKatana.
      const bool katanaClip = clip != HeroClip::Revive;
      if (katanaClip) {
        EXPECT_EQ(qvtest::shownPart(view, "KATANA"),
                  hasKatana ? "anims/KirvoSprite_All/RightsuitNormal/katana.png" : "");
      }
      // Clips name these slots in two ways, so both pairs are tried on each. An empty result is a
      // slot without an image, and "(no slot)" means that the skeleton has none by that name.
      for (const char* slot : {"MITSUTAMA BALL", "MITSUTAMA ENERGY", "Mitsutama ball", "energy"}) {
        const std::string shown = qvtest::shownPart(view, slot);
        EXPECT_TRUE(shown == "" || shown == "(no slot)") << slot << ": " << shown;
      }
      // Dying is moved by its caller, so it takes no frames and is the one clip that hands out its
      // skeleton.
      EXPECT_EQ(h->subscribed(), clip != HeroClip::Dying);
      EXPECT_EQ(h->skeleton != nullptr, clip == HeroClip::Dying);
    }
  }
}

TEST_F(HeroClips, MitsutamaShowsAndGoesOnEveryClipThatCarriesIt) {
  struct Case {
    HeroClip clip;
    std::string ball, energy;
  };
  // Slash carries the same two parts under other slot names, so one pair of names would not reach
  // all four clips.
  for (const Case& c : {Case{HeroClip::Run2, "MITSUTAMA BALL", "MITSUTAMA ENERGY"},
                        Case{HeroClip::Jump, "MITSUTAMA BALL", "MITSUTAMA ENERGY"},
                        Case{HeroClip::Jump2, "MITSUTAMA BALL", "MITSUTAMA ENERGY"},
                        Case{HeroClip::Slash, "Mitsutama ball", "energy"}}) {
    SCOPED_TRACE(c.ball);
    auto h = make(c.clip, false);
    auto& view = h->figure().view();
    const std::string folder = "anims/KirvoSprite_All/RightsuitNormal/";
    h->activateMitsutama();
    // The state survives a reset and frames: no timeline of the clip touches these slots.
    h->reset();
    // 3.3 s take the 1 s run through three loops and the 0.5 s jump past its end, so wrapping and
    // stopping are both covered.
    rig_.framesUntil(0, 3300);
    EXPECT_EQ(qvtest::shownPart(view, c.ball), folder + "mitsutama.png");
    EXPECT_EQ(qvtest::shownPart(view, c.energy), folder + "mitsutama_energy.png");
    // Made without the katana: filling the Mitsutama slots, a reset and the frames must not bring
    // it back.
    EXPECT_EQ(qvtest::shownPart(view, "KATANA"), "");
    h->deactivateMitsutama();
    rig_.framesUntil(3300, 3400);
    EXPECT_EQ(qvtest::shownPart(view, c.ball), "");
    EXPECT_EQ(qvtest::shownPart(view, c.energy), "");
  }
}

TEST_F(HeroClips, TheClockCountsOnlyTheTimeBetweenFramesItReceives) {
  struct Case {
    HeroClip clip;
    double speed;
  };
  // Dying is missing here because it receives no frames.
  for (const Case& c : {Case{HeroClip::Run2, 1}, Case{HeroClip::Jump, 1}, Case{HeroClip::Jump2, 1},
                        Case{HeroClip::Slash, 1.6}, Case{HeroClip::Revive, 1.6}}) {
    SCOPED_TRACE(static_cast<int>(c.clip));
    // Made long after the app started: the first frame it receives adds nothing.
    auto h = make(c.clip);
    rig_.frameAt(50000);
    EXPECT_NEAR(h->figure().time(), 0, kEps);
    // 33 ms at speed 1.6 are 0.0528 s. Only the gap to the previous frame counts, not the 50 s
    // before it.
    rig_.frameAt(50033);
    EXPECT_NEAR(h->figure().time(), 0.033 * c.speed, kEps);
    rig_.frameAt(50066);
    EXPECT_NEAR(h->figure().time(), 0.066 * c.speed, kEps);
  }
}

TEST_F(HeroClips, AParkedClipGoesOnFromWhereItStopped) {
  for (HeroClip clip : {HeroClip::Run2, HeroClip::Revive}) {
    auto h = make(clip);
    rig_.framesUntil(0, 330);  // ten steps of 33 ms after the first frame
    const double before = h->figure().time();
    EXPECT_GT(before, 0);
    // These two clips pause by leaving the stage: they move to 2500, 2500 and give up their
    // frames, so neither clock nor position changes until play().
    h->pause();
    EXPECT_FALSE(h->subscribed());
    EXPECT_DOUBLE_EQ(h->group().x, 2500);
    EXPECT_DOUBLE_EQ(h->group().y, 2500);
    rig_.framesUntil(330, 10330);
    EXPECT_DOUBLE_EQ(h->figure().time(), before);
    EXPECT_DOUBLE_EQ(h->group().x, 2500);
    h->play();
    rig_.frameAt(10400);
    EXPECT_DOUBLE_EQ(h->figure().time(), before) << "the first frame after a pause adds nothing";
    // That first frame adds no time but does move the group, so the clip is back with the hero
    // before its animation goes on.
    EXPECT_DOUBLE_EQ(h->group().x, 300);
    EXPECT_DOUBLE_EQ(h->group().y, 410);
    rig_.frameAt(10433);
    EXPECT_GT(h->figure().time(), before);
  }
}

TEST_F(HeroClips, ShownAndHiddenClipsKeepAnimatingAndFollowing) {
  for (HeroClip clip : {HeroClip::Jump, HeroClip::Jump2, HeroClip::Slash}) {
    auto h = make(clip);
    // These three clips pause by turning invisible only. They stay subscribed, so their time runs
    // on while they are hidden.
    h->pause();
    EXPECT_DOUBLE_EQ(h->group().alpha, 0);
    EXPECT_TRUE(h->subscribed());
    rig_.frameAt(100);
    G_RunX = 640;
    rig_.frameAt(200);
    EXPECT_GT(h->figure().time(), 0);
    EXPECT_DOUBLE_EQ(h->group().x, 640);
    EXPECT_DOUBLE_EQ(h->group().y, 410);
    h->play();
    EXPECT_DOUBLE_EQ(h->group().alpha, 1);
  }
}

TEST_F(HeroClips, FollowTheHeroAndParkWithHimOffTheStage) {
  std::vector<std::shared_ptr<HeroAnimation>> moving;
  for (HeroClip clip : kAllClips) moving.push_back(make(clip));
  // Relies on Dying being the last entry of kAllClips.
  auto& dying = moving.back();
  rig_.frameAt(33);
  for (auto& h : moving) {
    if (h == dying) continue;
    EXPECT_DOUBLE_EQ(h->group().x, 300);
    EXPECT_DOUBLE_EQ(h->group().y, 410);
  }
  G_RunX = G_RunY = 2500;  // how the run parks the hero's clips
  rig_.frameAt(66);
  for (auto& h : moving) {
    if (h == dying) continue;
    EXPECT_DOUBLE_EQ(h->group().x, 2500);
    // The offset of 10 applies off the stage too, so following a parked hero ends at y 2510, while
    // pause() on the run or revive clip puts it at 2500.
    EXPECT_DOUBLE_EQ(h->group().y, 2510);
  }
  // The Dying clip stands where it was put and receives no frames.
  EXPECT_DOUBLE_EQ(dying->group().x, 150);
  EXPECT_DOUBLE_EQ(dying->figure().time(), 0);
}

TEST_F(HeroClips, TheCountdownFreezesTheRunnerWherePauseCannotPark) {
  auto run = make(HeroClip::Run2);
  rig_.frameAt(33);
  G_RunX = 500;
  // Moves the runner to the hero's present x at once, 500 and not the 300 of the last frame, then
  // drops its frames.
  run->pauseDontHide();
  EXPECT_DOUBLE_EQ(run->group().x, 500);
  EXPECT_DOUBLE_EQ(run->group().y, 410);
  EXPECT_FALSE(run->subscribed());
  G_RunX = 700;
  rig_.frameAt(66);
  // Parking happens only while the clip is subscribed. After pauseDontHide() the call leaves the
  // runner in sight at 500.
  run->pause();  // not subscribed any more: it stays with the hero
  EXPECT_DOUBLE_EQ(run->group().x, 500);
  // Subscribes the runner again; its position catches up with the hero at the next frame, not in
  // this call.
  run->play();
  rig_.frameAt(99);
  EXPECT_DOUBLE_EQ(run->group().x, 700);
}

TEST_F(HeroClips, LoopingWrapsAndOnceStopsOnTheLastPoseUntilReset) {
  auto run = make(HeroClip::Run2);   // 1 s, looping
  auto jump = make(HeroClip::Jump);  // 0.5 s, once
  rig_.frameAt(0);
  rig_.frameAt(1250);
  // The root moves 100 units a second. 1.25 s wrap to 0.25 s in the run, giving 25, while the jump
  // stays at its end of 0.5 s, giving 50.
  EXPECT_NEAR(qvtest::rootX(run->figure().view()), 25, 1e-6);
  EXPECT_NEAR(qvtest::rootX(jump->figure().view()), 50, 1e-6);
  jump->reset();
  // Reset rewinds the pose but keeps the last frame time of 1250, so this frame adds 100 ms and
  // the root stands at 10.
  rig_.frameAt(1350);
  EXPECT_NEAR(qvtest::rootX(jump->figure().view()), 10, 1e-6);
  // A looping clip keeps looping after a reset.
  run->reset();
  // 1200 ms after the frame at 1350, the 1 s loop has wrapped to 0.2 s, hence 20.
  rig_.frameAt(2550);
  EXPECT_NEAR(qvtest::rootX(run->figure().view()), 20, 1e-6);
}

TEST_F(HeroClips, ReviveResetAtAJumpStartsFromItsBeginningWhenPlayedLater) {
  auto revive = make(HeroClip::Revive);
  revive->pause();
  revive->reset();
  // 20 s of frames pass while the clip is parked. None of them may count, or the revival would
  // start part of the way through.
  rig_.framesUntil(0, 20000);
  revive->play();
  rig_.frameAt(20050);
  EXPECT_DOUBLE_EQ(revive->figure().time(), 0);
  rig_.frameAt(20100);
  EXPECT_NEAR(revive->figure().time(), 0.05 * 1.6, kEps);
}

TEST_F(HeroClips, DyingMovesOnlyWhenAsked) {
  auto dying = make(HeroClip::Dying);
  dying->reset();
  // For this clip a reset ends at 0.1 s, not at 0.
  EXPECT_NEAR(dying->figure().time(), 0.1, kEps);
  // setTime adds to the present time instead of replacing it: 0.1 + 0.05 = 0.15.
  dying->setTime(0.05);
  EXPECT_NEAR(dying->figure().time(), 0.15, kEps);
  EXPECT_NEAR(qvtest::rootX(*dying->skeleton), 15, 1e-6);
  // A whole second of frames leaves the time alone, since the clip is not subscribed.
  rig_.framesUntil(0, 1000);
  EXPECT_NEAR(dying->figure().time(), 0.15, kEps);
  dying->pause();
  EXPECT_DOUBLE_EQ(dying->group().alpha, 0);
  dying->play();
  EXPECT_DOUBLE_EQ(dying->group().alpha, 1);
}

TEST_F(HeroClips, NoFrameReachesADestroyedClip) {
  // Taken before the first clip exists, as the number of subscriptions to come back to at the end.
  const std::size_t before = rig_.engine->frames().size();
  {
    // The inner block lets both handles go before the subscriptions are counted.
    auto run = make(HeroClip::Run2);
    auto slash = make(HeroClip::Slash);
    rig_.frameAt(33);
    rig_.frameAt(66);
    run->destroy();
    slash->destroy();
    // A destroyed clip can still be read through its handle, which is how the test shows that its
    // time and place stand still.
    const double t = run->figure().time();
    G_RunX = 900;
    rig_.framesUntil(66, 1000);
    EXPECT_DOUBLE_EQ(run->figure().time(), t);
    EXPECT_DOUBLE_EQ(run->group().x, 300);
    EXPECT_DOUBLE_EQ(slash->group().x, 300);
    EXPECT_EQ(run->group().parent(), rig_.view.get()) << "the group goes with its parent";
    run->play();  // nothing brings a destroyed clip back
    rig_.framesUntil(1000, 1100);
    EXPECT_FALSE(run->subscribed());
    EXPECT_DOUBLE_EQ(run->figure().time(), t);
  }
  // A clip dropped without destroy takes its subscription with it.
  { auto jump = make(HeroClip::Jump); }
  EXPECT_EQ(rig_.engine->frames().size(), before);
  // Runs frames once more with the handles gone; a subscription left behind would call into a clip
  // that no longer exists.
  rig_.framesUntil(1100, 1200);
}

TEST(HeroFiles, AFileWithoutTheSlotsOfItsClipIsNotUsed) {
  qvtest::TempDir other("anims-bad");
  // The file lies at the path Slash reads but is built with kHeroSlots, and Slash looks for other
  // slot names, so it is turned down as a whole.
  other.write("anims/Quorvel_Slash_Tavik/Quorvel_1.json", qvtest::rigJson({qvtest::kHeroSlots, 1}));
  qvtest::AnimsEngine rig(other.path());
  auto slash = std::make_shared<HeroAnimation>(HeroClip::Slash, *rig.view, false, "suitNormal");
  EXPECT_FALSE(slash->figure().loaded());
  // Missing files too; the handles still take every call.
  auto run = std::make_shared<HeroAnimation>(HeroClip::Run2, *rig.view, true, "suitNormal");
  EXPECT_FALSE(run->figure().loaded());
  // Said once, at creation, not on every frame.
  std::vector<std::string> logged;
  // Logging state is global, so the old setting is kept and restored. Both clips were made before
  // the sink is set, so what creation logs is not collected.
  const bool wasEnabled = engine::log::enabled();
  engine::log::setEnabled(true);
  engine::log::setSink([&](const std::string& line) { logged.push_back(line); });
  for (auto* h : {slash.get(), run.get()}) {
    h->activateMitsutama();
    h->reset();
    rig.framesUntil(0, 100);
    h->pause();
    h->play();
    // A clip that did not load has an empty skeleton, and the calls above have to cope with
    // finding no slot.
    EXPECT_EQ(h->figure().view().skeleton().slots().size(), 0u);
  }
  // The sink holds a reference to the local vector, so it must be removed before the test ends.
  engine::log::setSink(nullptr);
  engine::log::setEnabled(wasEnabled);
  // The message is built only when the check fails, so front() is not called on an empty vector.
  EXPECT_TRUE(logged.empty()) << logged.front();
}
