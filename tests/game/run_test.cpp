// The run: countdown, first chunks, speeds, shield, day clock, death lines, jumps, weapons, item counts, the
// determinism of a whole run and the chunk generator's rules under a scripted random.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "anims/Hornet.h"
#include "anims/MoonAssassin.h"
#include "engine/audio/RecordingBackend.h"
#include "harness/Bot.h"
#include "harness/Harness.h"
#include "scenes/3_game/chunks.h"
#include "scenes/3_game/run.h"
#include "scenes/3_game/scene.h"
#include "scenes/registry.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"

namespace {

namespace game = scenes::game;

// Plays the game through its own engine and checks its rules by exact step, pixel and draw. The
// gameplay tests build a RunRig, which brings a run up with a recording audio backend and then
// halts its loop, so a test either makes an exact number of calls by hand or restarts the timers
// with live(). They then change the run's public state directly, step it and read the result back.
// The chunk rule tests need no engine: Scripted feeds fixed draws into the generator and Recorder
// collects what it builds. Level and seed fix a run, so expected numbers can be exact.
harness::HarnessOptions runOptions(int level, std::uint64_t seed = 1) {
  harness::HarnessOptions o;
  o.resources = QV_TEST_RES_DIR;
  o.seed = seed;
  o.launch.runLevel = level;
  return o;
}

// The real app entered straight into a run; the jump tutorial is marked as seen unless a test wants it. The
// loop is then stopped, with the audio loaded, so that a test drives its calls by hand (no physics moves
// the hero meanwhile) or lets it go on with live().
struct RunRig {
  harness::Harness h;
  engine::RecordingBackend* audio = nullptr;

  explicit RunRig(int level, std::uint64_t seed = 1, const std::function<void()>& before = {})
      : h(runOptions(level, seed)) {
    // These flags go into storage before the first frame, so the run finds them when it starts.
    // The defaults are written ahead of before(), which can therefore overwrite them for one test.
    scripts::localStorage::write("jumpTutorialShown", true);
    for (const char* key : {"instructions1Shown", "instructions3Shown", "instructions4Shown"})
      scripts::localStorage::write(key, true);
    if (before) before();
    auto rec = std::make_unique<engine::RecordingBackend>();
    // The plain pointer is taken before the move, after which the engine owns the backend. It is
    // for reading the recorded calls and must not be deleted or used after the harness is gone.
    audio = rec.get();
    h.engine().setAudio(std::move(rec));
    // Runs up to ten frames until the run exists and has made a call. The null check has to come
    // first because run() dereferences the pointer. The calls made here already count, which is
    // why the countdown test works from run.calls and not from zero.
    for (int i = 0; i < 10 && !(harness::currentRun(h.engine()) && run().calls > 0); ++i) h.frame();
    run().cancelStep();
    // The loop is stopped before this wait, so the 400 ms serve the audio loading and leave calls
    // and countdown where they were.
    h.wait(400);
  }
  game::Run& run() { return *harness::currentRun(h.engine()); }
  void calls(int n) {
    for (int i = 0; i < n; ++i) run().runStep();
    // Clears a step the last call may have scheduled. Without it, a later wait() or frame() would
    // run a further step and shift the exact counts the tests rely on.
    run().cancelStep();
  }
  void toRunning() {
    while (run().countdown > 0) run().runStep();
    // On return the countdown is 0 and no running step has been made, so the next call by hand is
    // running step 1.
    run().cancelStep();
  }
  // The loop on its timers again, through the countdown, and some frames on the start platform.
  void live(int settle = 20) {
    // Puts the loop back on the engine's timers, so that from here frames, physics and timed
    // events advance together. Needed wherever a test depends on a jump in flight or on a window
    // that ends by timer.
    run().scheduleStep(0);
    while (run().countdown > 0) h.frame();
    // With settle 0 the test begins on the very frame in which the countdown ended. The jump tests
    // keep the default so that the hero has landed and onGround is 1.
    for (int i = 0; i < settle; ++i) h.frame();
  }
};

TEST(RunCountdown, SixtyCallsDigitsBlockerAndPhysics) {
  RunRig rig(2);
  auto& run = rig.run();
  // Ties the countdown to the calls made so far: after 3 calls it must be 3850. The cases below
  // can then subtract run.calls and land on an absolute call number.
  ASSERT_EQ(run.countdown, 4000 - 50 * run.calls) << "the first run counts down like a resumed one";
  EXPECT_TRUE(run.blocker->isHitTestable);
  EXPECT_FALSE(run.stepPending());
  struct Case {
    int call, digit;
    double scale;
  };
  // A digit lasts 20 calls and grows by 0.0125 a call from 0.7505. Call 19 gives 0.7505 + 19 *
  // 0.0125 = 0.988, and call 20 starts the next digit at 0.7505 again. The first digit shows 0.763
  // on call 1, one growth step in. The cases must stay in rising order, because the rig can only
  // move forward.
  const Case cases[] = {{1, 0, 0.763}, {19, 0, 0.988}, {20, 1, 0.7505}, {39, 1, 0.988}, {40, 2, 0.7505}, {59, 2, 0.988}};
  for (const auto& c : cases) {
    SCOPED_TRACE("call " + std::to_string(c.call));
    rig.calls(c.call - static_cast<int>(run.calls));
    for (int d = 0; d < 3; ++d) EXPECT_EQ(run.digits[d]->isVisible, d == c.digit);
    EXPECT_NEAR(run.digits[c.digit]->xScale, c.scale, 1e-9);
    EXPECT_TRUE(run.blocker->isHitTestable);
    EXPECT_EQ(run.record.L_score, 0);
    EXPECT_EQ(run.chunksBuilt, 0);
  }
  // The sixtieth call ends the countdown outright: 59 calls leave 4000 - 2950 = 1050, and this one
  // goes to 0 and not to 1000.
  rig.calls(1);
  EXPECT_EQ(run.countdown, 0);
  for (auto& d : run.digits) EXPECT_FALSE(d->isVisible);
  EXPECT_FALSE(run.blocker->isHitTestable);
  EXPECT_TRUE(rig.h.engine().scenes()->find("scenes/3_game/scene") != nullptr);
  // The day clock also runs during the countdown, 50 a call, so it stands at 17001 when play
  // begins, while steps is still 0.
  EXPECT_DOUBLE_EQ(run.dayClock.gameTimer, 14001 + 50 * 60);
  EXPECT_EQ(run.steps, 0);
}

TEST(RunCountdown, StartSoundOnTheSeventhCallOnly) {
  RunRig rig(3);
  auto& run = rig.run();
  run.countdown = 4000;  // counted from its start again, the audio loaded
  const auto plays = [&] { return rig.audio->callsOf(engine::RecordingBackend::Op::Play).size(); };
  // Six calls take the countdown from 4000 to 3700, and the seventh, which has to play the sound,
  // to 3650. The play count is taken as a difference because bringing up the rig may have recorded
  // plays already.
  rig.calls(6);
  const auto before = plays();
  rig.calls(1);
  EXPECT_EQ(plays(), before + 1);
  // 6 + 1 + 52 makes 59 calls, the last moment of the countdown. The total must not have moved
  // since the seventh, so another play in between would show here.
  rig.calls(52);
  EXPECT_EQ(plays(), before + 1);
  EXPECT_GT(run.countdown, 0);
  rig.calls(1);
  EXPECT_EQ(run.countdown, 0);
}

TEST(RunChunks, FirstChunkStepPerLevel) {
  // Running steps until the first chunk, by level from 1 to 5, counted after the countdown. Level
  // 1 has a much longer lead-in than the others.
  const int expected[] = {131, 1, 1, 7, 7};
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    RunRig rig(level);
    rig.toRunning();
    auto& run = rig.run();
    int step = 0;
    // The limit of 500 turns a level that builds nothing into a failed expectation instead of an
    // endless loop.
    while (run.chunksBuilt == 0 && step < 500) {
      rig.calls(1);
      ++step;
    }
    EXPECT_EQ(step, expected[level - 1]);
    EXPECT_EQ(run.chunksBuilt, 1);
  }
}

TEST(RunSpeed, GrowsByTheLevelsStepAndStopsAtTheCap) {
  struct Case {
    int level, capStep;
    double start, step, cap;
  };
  // capStep is one more than the plain division gives: level 1 needs (30 - 15) / 0.005 = 3000
  // steps on paper, but the repeatedly added sum is still just under 30 then, so the step after it
  // reaches the cap. Levels 3 and 4 do the same at 1800 and 5500. A change in how the speed is
  // summed can move these numbers by one.
  const Case cases[] = {{1, 3001, 15, 0.005, 30}, {3, 1801, 16, 0.005, 25}, {4, 5501, 15, 0.002, 26}};
  // Guarded for good (no timer ends a slash while the calls are driven by hand): no hazard ends the run.
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    RunRig rig(c.level);
    rig.toRunning();
    auto& run = rig.run();
    run.slashing = 1;
    EXPECT_DOUBLE_EQ(run.levelSpeed, c.start);
    rig.calls(100);
    EXPECT_NEAR(run.levelSpeed, c.start + 100 * c.step, 1e-9);
    // Together with the 100 steps above this stops one step short of capStep, so that the next
    // single call is the one that crosses the cap.
    rig.calls(c.capStep - 100 - 1);
    EXPECT_LT(run.levelSpeed, c.cap);
    rig.calls(1);
    EXPECT_GE(run.levelSpeed, c.cap);
    // The speed may come to rest slightly above the cap, so the value reached is compared with
    // itself after 50 more steps, not with the cap.
    const double reached = run.levelSpeed;
    rig.calls(50);
    EXPECT_DOUBLE_EQ(run.levelSpeed, reached);
    // One point a step and 50 a koban. The hero may have run into kobans on the way, so their
    // number is read from the record.
    EXPECT_EQ(run.record.L_score, c.capStep + 50 + 50 * run.record.L_coins);
  }
}

TEST(RunShield, GuardsFor667StepsThenEndsWithItsSound) {
  RunRig rig(2);
  rig.toRunning();
  auto& run = rig.run();
  run.record.L_yangPower = "mitsutama";
  run.record.L_yangPowerCount = 2;
  run.powerPress();
  EXPECT_TRUE(run.shieldUp());
  EXPECT_EQ(run.record.mitsutamaTimer, 10000);
  EXPECT_EQ(run.record.L_yangPowerCount, 1);
  // A press while the shield is up must not use up a second item or restart the timer.
  run.powerPress();  // already up: nothing changes
  EXPECT_EQ(run.record.L_yangPowerCount, 1);
  // The timer loses 15 a step: 10000 - 666 * 15 = 10 still guards, and step 667 takes it to -5,
  // which ends the shield. The timer is left at -5 and not set back to 0.
  rig.calls(666);
  EXPECT_TRUE(run.shieldUp());
  EXPECT_TRUE(run.guarded());
  rig.calls(1);
  EXPECT_FALSE(run.shieldUp());
  EXPECT_EQ(run.record.mitsutamaTimer, -5);
}

TEST(RunDayClock, DayDuskNightOverAllCalls) {
  RunRig rig(5);
  rig.toRunning();  // 60 calls
  auto& run = rig.run();
  struct Case {
    int call;
    bool day, dusk, night;
  };
  // Pairs of calls on either side of a change. From 14001 at 50 a call, the clock reads 24951 at
  // call 219 and 25001 at call 220, where dusk begins. Night follows at 32001 on call 360, and day
  // returns on call 500.
  const Case cases[] = {{219, true, false, false}, {220, false, true, false}, {359, false, true, false},
                        {360, false, false, true}, {499, false, false, true}, {500, true, false, false}};
  // The 60 countdown calls advanced the clock too, so they count towards the call numbers in the
  // table.
  int done = 60;
  for (const auto& c : cases) {
    SCOPED_TRACE("call " + std::to_string(c.call));
    rig.calls(c.call - done);
    done = c.call;
    EXPECT_EQ(run.dayClock.isDay, c.day);
    EXPECT_EQ(run.dayClock.isDusk, c.dusk);
    EXPECT_EQ(run.dayClock.isNight, c.night);
  }
  // The night layer came fully in after 20 night steps and went out again within 20 day steps.
  EXPECT_LT(run.layers->night[0]->alpha, 1);
  rig.calls(20);
  EXPECT_DOUBLE_EQ(run.layers->night[0]->alpha, 0);
  EXPECT_DOUBLE_EQ(run.layers->moonNight->alpha, 0);
}

TEST(RunDeath, LinesAt825DownAndMinus50Left) {
  struct Case {
    double x, y;
    bool dead, physicsRuns;
  };
  // Both lines are exclusive: at y 825 or x -50 the hero still lives, half a unit further he is
  // dead. A fall also stops the physics world, while being pushed off leaves it running.
  const Case cases[] = {{150, 825, false, true}, {150, 825.5, true, false}, {-50, 384, false, true},
                        {-50.5, 384, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    RunRig rig(2);
    rig.toRunning();
    auto& run = rig.run();
    // A platform above y 400 stops the level-2 camera from following the hero down.
    for (auto& p : run.pools.p)
      if (p.isPlatform) p.moveTo(p.x(), 390);
    run.heroBody->setPosition(c.x, c.y);
    rig.calls(1);
    // The cause has to stay empty as long as he lives, so a cause written too early fails as well.
    EXPECT_EQ(run.heroDead == 1, c.dead);
    EXPECT_EQ(rig.run().heroDead == 1 ? std::string(c.y > 825 ? "fell" : "pushed off") : std::string(),
              run.deathCause);
    if (c.dead) {
      EXPECT_EQ(run.heroBody->world()->isRunning(), c.physicsRuns);
      const auto steps = run.steps;
      run.runStep();  // the call after a death does nothing
      // The late call is still counted in steps, but it schedules no successor, and that is how
      // the loop comes to rest after a death.
      EXPECT_EQ(run.steps, steps + 1);
      EXPECT_FALSE(run.stepPending());
    }
  }
}

TEST(RunJump, PulsesHeldAndReleasedAndTheirSpeed) {
  {  // one engine at a time: this rig goes before the next is made
    RunRig rig(4);
    rig.live();
    auto& run = rig.run();
    ASSERT_EQ(run.onGround, 1);
    run.jumpPress();
    // One pulse at once, from a standstill: the mass makes it 600 units/s up.
    EXPECT_NEAR(run.heroBody->linearVelocity().y, -600, 1e-3);
    // Ten pulses belong to a press. The first is given inside jumpPress() itself, so nine are left
    // before a frame has passed.
    EXPECT_EQ(run.jumpPulsesLeft, 9);
    EXPECT_EQ(run.heroState, game::HeroState::Jump);
    for (int i = 0; i < 30; ++i) rig.h.frame();
    EXPECT_EQ(run.jumpPulsesLeft, 0) << "a held press gives its ten pulses";
  }

  RunRig rig2(4);
  rig2.live();
  auto& r2 = rig2.run();
  r2.jumpPress();
  // The two frames add the second and third pulse to the one given by the press. Releasing then
  // leaves 10 - 3 = 7, and the 20 frames after it must not use up more.
  rig2.h.frame();
  rig2.h.frame();
  r2.jumpRelease();
  for (int i = 0; i < 20; ++i) rig2.h.frame();
  EXPECT_EQ(r2.jumpPulsesLeft, 7) << "released after the third pulse";
}

TEST(RunJump, OneAirJumpUntilStandingAgain) {
  RunRig rig(4);
  rig.live();
  auto& run = rig.run();
  run.jumpPress();
  for (int i = 0; i < 5; ++i) rig.h.frame();
  run.jumpRelease();
  for (int i = 0; i < 3; ++i) rig.h.frame();
  // The next press counts as an air jump only if he has left the ground, so the test stops here if
  // he has not.
  ASSERT_EQ(run.onGround, 0);
  run.jumpPress();
  EXPECT_EQ(run.heroState, game::HeroState::Jump2);
  EXPECT_EQ(run.airJumpReady, 0);
  run.jumpRelease();
  // Both values are taken after the air jump, so the third press shows its effect alone: the press
  // counter rises, while the pulses stay as they were.
  const int count = run.record.playJumpCount;
  const int left = run.jumpPulsesLeft;
  run.jumpPress();  // neither standing nor ready: counted, no jump
  EXPECT_EQ(run.record.playJumpCount, count + 1);
  EXPECT_EQ(run.jumpPulsesLeft, left);
  EXPECT_EQ(run.hasJumped, 1);
}

TEST(RunWeapons, KatanaWindowIsSixHundredMsFromTheFirstPress) {
  RunRig rig(2);
  // The slash ends by an engine timer, so this test needs the loop live; with calls made by hand
  // slashing would stay 1.
  rig.live(0);
  auto& run = rig.run();
  run.record.L_rangedWeapon = "katana";
  run.weaponPress();
  EXPECT_EQ(run.slashing, 1);
  EXPECT_EQ(run.heroState, game::HeroState::Slash);
  rig.h.wait(300);
  run.weaponPress();
  // 300 + 290 = 590 ms after the first press the slash still holds, and at 610 ms it is over. Had
  // the second press restarted the window, it would have lasted until 900 ms.
  rig.h.wait(290);
  EXPECT_EQ(run.slashing, 1);
  rig.h.wait(20);
  EXPECT_EQ(run.slashing, 0) << "a second press does not extend the first one's window";
}

TEST(RunWeapons, ShurikensCountDownHideTheButtonAndPersist) {
  // The stock and the last used weapon must be in storage before the run starts, because it takes
  // its weapon and count from there. That is why they go in through the hook and not after the rig
  // is built.
  RunRig rig(2, 1, [] {
    scripts::localStorageSecure::write("shuriken", 20);
    scripts::localStorage::write("lastUsedWeaponRanged", "shuriken");
  });
  rig.toRunning();
  auto& run = rig.run();
  ASSERT_EQ(run.record.L_rangedWeapon, "shuriken");
  ASSERT_EQ(run.record.L_rangedWeaponCount, 20);
  EXPECT_TRUE(run.weaponButton->isVisible);
  EXPECT_EQ(run.weaponCountText->text(), "20");
  run.weaponPress();
  EXPECT_EQ(run.record.L_rangedWeaponCount, 19);
  // The first shuriken thrown is found at index 1 and starts at the hero's own x. Throwing leaves
  // him in the Run state, unlike the katana, which puts him into Slash.
  ASSERT_NE(run.pools.thrownShurikens.at(1), nullptr);
  EXPECT_DOUBLE_EQ(run.pools.thrownShurikens.at(1)->obj->x, run.heroX());
  EXPECT_EQ(run.heroState, game::HeroState::Run);
  for (int i = 0; i < 4; ++i) run.weaponPress();
  run.persistItemCounts();
  // Five throws from 20 leave 15, and persistItemCounts() writes that number to the secure store.
  // The 15 throws after it bring the count to 0, which hides the button.
  EXPECT_EQ(scripts::localStorageSecure::read("shuriken"), 15);
  for (int i = 0; i < 15; ++i) run.weaponPress();
  EXPECT_EQ(run.record.L_rangedWeaponCount, 0);
  EXPECT_FALSE(run.weaponButton->isVisible);
  // A press with nothing left must not take the count below 0.
  run.weaponPress();
  EXPECT_EQ(run.record.L_rangedWeaponCount, 0);
}

TEST(RunControls, NothingWhileTheHeroIsDead) {
  RunRig rig(2);
  rig.toRunning();
  auto& run = rig.run();
  run.record.L_rangedWeapon = "shuriken";
  run.record.L_rangedWeaponCount = 3;
  run.heroDead = 1;
  run.jumpPress();
  run.weaponPress();
  run.powerPress();
  // Not even the press counter moves here, whereas a refused jump of a living hero is counted.
  EXPECT_EQ(run.record.playJumpCount, 0);
  EXPECT_EQ(run.record.L_rangedWeaponCount, 3);
  EXPECT_EQ(run.hasJumped, 0);
}

TEST(RunLoop, SchedulingCancelsThePendingStep) {
  RunRig rig(2);
  auto& run = rig.run();
  run.scheduleStep(15);
  run.scheduleStep(15);
  const auto pending = rig.h.engine().timers().pending();
  run.scheduleStep(15);
  // Scheduling replaces the waiting step, so the number of timers stays the same however often it
  // is asked for. One frame then makes one call; leftover timers would make several and speed up
  // the run.
  EXPECT_EQ(rig.h.engine().timers().pending(), pending);
  const auto calls = run.calls;
  rig.h.frame();
  EXPECT_EQ(run.calls, calls + 1);
}

// A digest of the hero, the score and every piece after n running steps, the bot playing.
std::uint64_t digestOf(int level, std::uint64_t seed, int steps) {
  RunRig rig(level, seed);
  rig.live(0);
  // The bot takes over only after the countdown, from the same point in each run that is compared.
  rig.h.setBot(true);
  auto& run = rig.run();
  std::uint64_t d = 1469598103934665603ULL;
  auto mix = [&](double v) {
    // Values are rounded to thousandths before they go in, so the digest compares whole numbers
    // and not raw floating-point bits. Xor followed by a wrapping multiply makes the order count,
    // so pieces that trade places change the result.
    const auto q = static_cast<std::int64_t>(std::llround(v * 1000));
    d = (d ^ static_cast<std::uint64_t>(q)) * 1099511628211ULL;
  };
  while (run.steps < steps && !run.heroDead) rig.h.frame();
  // The loop above may have ended by a death before the asked steps were made, so the death flag
  // and the step count go into the digest too.
  mix(run.heroDead);
  mix(run.heroX());
  mix(run.heroY());
  mix(run.record.L_score);
  mix(static_cast<double>(run.steps));
  for (auto& p : run.pools.p) {
    mix(p.x());
    mix(p.y());
  }
  return d;
}

TEST(RunDeterminism, SameSeedSameRunOtherSeedOtherRun) {
  // The two runs with seed 7 come from separate rigs, so a difference between them means that
  // something other than level and seed reached the run.
  const auto a = digestOf(2, 7, 3000);
  const auto b = digestOf(2, 7, 3000);
  const auto c = digestOf(2, 8, 3000);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// --- contacts: the hero's box, the pickup reach, the guards -------------------------------------------------

// One running step with the hero held still at (150, 384), so the camera moves nothing, and one thing placed
// where the step's own movement (the scroll, a hornet's and an assassin's run) brings it to (dx, dy) from his
// centre at the moment of the test.
// Plays of a sound (its key in the path) on a channel.
int playsOf(const engine::RecordingBackend& audio, const std::string& key, int channel) {
  int n = 0;
  for (const auto& c : audio.callsOf(engine::RecordingBackend::Op::Play))
    if (c.channel == channel && c.path.find(key) != std::string::npos) ++n;
  return n;
}

struct ContactCase {
  const char* name;
  enum Thing { Hornet, Assassin, Arrow, Koban, Pickup } thing;
  double dx, dy;
  bool guard;
  // Two separate outcomes: a hornet that kills the hero is removed as well, while an arrow on a
  // guarded hero harms nobody and stays.
  bool heroDies, thingRemains;
  int hornetsKilled, coins;
};

TEST(RunContacts, BoxesReachAndGuards) {
  // The limits are exclusive on both axes: 30 by 62.5 for what kills, 75 by 75 for what is picked
  // up. The case at (74.5, -74.5) is about 105 away in a straight line and still collected, so the
  // reach is a square and not a circle.
  const ContactCase cases[] = {
      {"hornet inside", ContactCase::Hornet, 29.5, 0, false, true, false, 0, 0},
      {"hornet exactly 30 to the side", ContactCase::Hornet, 30, 0, false, false, true, 0, 0},
      {"hornet exactly 62.5 above", ContactCase::Hornet, 0, -62.5, false, false, true, 0, 0},
      {"hornet just inside 62.5 below", ContactCase::Hornet, 0, 62, false, true, false, 0, 0},
      {"hornet on a guarded hero dies and counts", ContactCase::Hornet, 10, 10, true, false, false, 1, 0},
      {"assassin inside", ContactCase::Assassin, -29.5, 0, false, true, false, 0, 0},
      {"assassin exactly 30 behind", ContactCase::Assassin, -30, 0, false, false, true, 0, 0},
      {"assassin on a guarded hero dies, not counted", ContactCase::Assassin, 0, 0, true, false, false, 0, 0},
      {"arrow inside", ContactCase::Arrow, 0, 62, false, true, false, 0, 0},
      {"arrow on a guarded hero flies on", ContactCase::Arrow, 0, 0, true, false, true, 0, 0},
      {"koban exactly 75 to the side", ContactCase::Koban, 75, 0, false, false, true, 0, 0},
      {"koban exactly 75 below", ContactCase::Koban, 0, 75, false, false, true, 0, 0},
      {"koban within 75", ContactCase::Koban, 74.5, -74.5, false, false, false, 0, 1},
      {"pickup exactly 75 above", ContactCase::Pickup, 0, -75, false, false, true, 0, 0},
      {"pickup within 75", ContactCase::Pickup, -74.5, 74.5, false, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunRig rig(5);
    rig.toRunning();
    auto& run = rig.run();
    auto& view = rig.h.engine().scenes()->find(scenes::kGame)->view();
    run.heroBody->setPosition(game::kHeroX, game::kCentreLine);
    run.heroBody->setLinearVelocity(0, 0);
    // Setting the timer raises the shield without a power press. One step takes 15 of the 1000, so
    // he is still guarded at the moment of contact.
    if (c.guard) run.record.mitsutamaTimer = 1000;
    const double speed = run.levelSpeed;  // the first running step's scroll: 15, whole
    ASSERT_EQ(speed, 15);
    const double x = game::kHeroX + c.dx, y = game::kCentreLine + c.dy;
    const int shurikensBefore = run.record.L_rangedWeaponCount;
    // The pools hold different types, so the switch leaves behind a function that counts the live
    // things of the pool in use, and the checks below are shared.
    std::function<int()> live;
    switch (c.thing) {
      case ContactCase::Hornet: {
        auto hornet = anims::Hornet::createAnimation(view);
        hornet->A1 = hornet->A2 = 0;
        hornet->v = -static_cast<int>(speed);  // its own flight cancels the scroll
        hornet->setX(x);
        hornet->setY(y);
        run.pools.hornets.add(game::HornetEntry{hornet});
        live = [&] { return run.pools.hornets.live(); };
        break;
      }
      case ContactCase::Assassin: {
        // Placed one scroll further right, so that the step carries it to x before the contact is
        // tested.
        auto a = anims::Quorvel_MoonAssassin::createAnimation(view, x + speed, y, 100000, 0);
        run.pools.enemyKirvos.add(game::AssassinEntry{a});
        live = [&] { return run.pools.enemyKirvos.live(); };
        break;
      }
      case ContactCase::Arrow: {
        auto r = engine::newRect(&view, x, y, 9, 80);
        game::Thing t{r, nullptr};
        t.xDir = 1;  // flies off to the right after the test
        run.pools.arrows.add(std::move(t));
        live = [&] { return run.pools.arrows.live(); };
        break;
      }
      case ContactCase::Koban:
      case ContactCase::Pickup: {
        // The scroll takes 15 off before the test. A koban for dx 75 is made at 150 + 75 + 15 =
        // 240 and stands at 225 when the reach is checked, exactly on the limit.
        auto r = engine::newRect(&view, x + speed, y, 70, 70);
        auto& pool = c.thing == ContactCase::Koban ? run.pools.coins : run.pools.shurikens;
        pool.add(game::Thing{r, nullptr});
        // The capture reaches the pool inside the run, which outlives this block, so calling it
        // after the switch is valid.
        live = [&pool] { return pool.live(); };
        break;
      }
    }
    // Taken after the thing was added, so before - 1 means that it was removed.
    const int before = live();
    const int scoreBefore = run.record.L_score;
    rig.calls(1);
    EXPECT_EQ(run.heroDead, c.heroDies ? 1 : 0);
    EXPECT_EQ(live(), c.thingRemains ? before : before - 1);
    EXPECT_EQ(run.record.L_hornetsKilled, c.hornetsKilled);
    EXPECT_EQ(run.record.L_coins, c.coins);
    if (c.thing == ContactCase::Koban && c.coins) {
      // One point for the step itself and 50 for the koban.
      EXPECT_EQ(run.record.L_score, scoreBefore + 1 + 50);
      EXPECT_EQ(playsOf(*rig.audio, "ItemCollected_Koban", 4), 1);
    }
    if (c.thing == ContactCase::Pickup) {
      EXPECT_EQ(run.record.L_rangedWeaponCount, shurikensBefore + (c.thingRemains ? 0 : 1));
    }
    if (c.guard && c.thing != ContactCase::Arrow) {
      // A guarded kill gives the same sound for a hornet and an assassin, though the kill counter
      // rises for the hornet alone.
      EXPECT_EQ(playsOf(*rig.audio, "Enemies_Osuzumebachi_die", 6), 1);
    }
  }
}

// --- the chunk generator under a scripted random ---------------------------------------------------------

game::ChunkInput ci(int level, int score, const char* weapon = "", int count = 0, bool night = false) {
  // Leaves speed at the struct's default; the test of the falls sets it itself.
  game::ChunkInput in;
  in.level = level;
  in.score = score;
  in.weapon = weapon;
  in.weaponCount = count;
  in.isDuskOrNight = night;
  return in;
}

// Stands in for the run's random source and checks the questions as well as giving the answers: a
// draw has to come in the scripted order with the scripted bounds. An added, dropped or reordered
// draw in the generator therefore fails here, even if the chunk looks the same.
class Scripted final : public game::RunRandom {
 public:
  struct Draw {
    int lo, hi, value;
  };
  explicit Scripted(std::vector<Draw> draws) : draws_(draws.begin(), draws.end()) {}
  int between(int lo, int hi) override {
    if (draws_.empty()) {
      // Records the failure and answers with the lower bound, so the generator goes on with a
      // value in range and the test can still report its other checks.
      ADD_FAILURE() << "unexpected draw " << lo << ".." << hi;
      return lo;
    }
    const Draw d = draws_.front();
    draws_.pop_front();
    EXPECT_EQ(d.lo, lo);
    EXPECT_EQ(d.hi, hi);
    return d.value;
  }
  bool done() const { return draws_.empty(); }

 private:
  std::deque<Draw> draws_;
};

struct Recorder final : game::ChunkBuilder {
  struct Collider {
    double w, x, y, rot, l, h;
    bool roof;
  };
  std::vector<std::string> arts;
  std::vector<Collider> colliders;
  std::vector<std::pair<double, double>> kobans, pickups;
  int hornets = 0, rocks = 0, assassins = 0, twins = 0;
  std::vector<std::pair<double, double>> rockAt;
  void art(std::string_view, std::string_view frame, double, double, double, double, double, int night) override {
    arts.emplace_back(frame);
    // Sums the night argument of the art calls, which gives the number of pieces that have a twin.
    twins += night;
  }
  void collider(double w, double, double x, double y, double rot, double l, double gh, bool roof) override {
    colliders.push_back({w, x, y, rot, l, gh, roof});
  }
  void koban(double x, double y) override { kobans.emplace_back(x, y); }
  void pickup(double x, double y) override { pickups.emplace_back(x, y); }
  void hornet() override { ++hornets; }
  void rock(std::string_view, double, double, double x, double y) override {
    ++rocks;
    rockAt.emplace_back(x, y);
  }
  void assassin(double, double, double, double) override { ++assassins; }
  void sound(std::string_view, int) override {}
};

TEST(RunChunkRules, TableOfLevelsAndDraws) {
  using D = Scripted::Draw;
  struct Case {
    const char* name;
    game::ChunkInput in;
    std::vector<D> draws;
    double gap;
    int colliders, kobans, hornets, rocks, assassins, pickups;
  };
  // A score limit shows in the draws themselves: ruins at 1000 make three draws, at 1001 a hornet
  // draw comes first. The gap is a base plus the last draw, for example 1300 + 56 = 1356 in the
  // forest or 900 - 100 = 800 in the ruins. A village adds its house width of 496 + 315 * n, so n
  // 5 gives 650 + 2071.
  const Case cases[] = {
      {"forest A, kobans", ci(1, 0), {{0, 3, 0}, {0, 2, 1}, {0, 2, 0}, {-300, 200, 0}, {0, 3, 2}, {0, 56, 56}}, 1356, 1, 3, 0, 0, 0, 0},
      {"forest B, none", ci(1, 1200), {{0, 3, 2}, {0, 2, 2}, {0, 2, 2}, {-300, 200, 100}, {0, 3, 3}, {0, 336, 336}}, 1636, 1, 0, 0, 0, 0, 0},
      {"forest C at 4000: no tier", ci(1, 4000), {{0, 3, 3}, {0, 2, 0}, {-300, 200, 0}, {0, 50, 10}, {0, 3, 0}, {0, 336, 0}}, 1300, 2, 3, 0, 0, 0, 0},
      {"forest C at 4001: tier", ci(1, 4001), {{0, 3, 3}, {0, 2, 0}, {-300, 200, 0}, {0, 50, 10}, {0, 3, 3}, {0, 3, 1}, {0, 50, 0}, {0, 336, 0}}, 1300, 4, 0, 0, 0, 0, 0},
      {"ruins at 1000: no hornet", ci(2, 1000), {{0, 2, 1}, {0, 3, 1}, {-100, 236, 0}}, 900, 1, 3, 0, 0, 0, 0},
      {"ruins at 1001: hornet", ci(2, 1001), {{0, 5, 0}, {0, 2, 2}, {0, 3, 2}, {-100, 236, -100}}, 800, 1, 4, 1, 0, 0, 0},
      {"ruins pillar at 1200", ci(2, 1200), {{0, 5, 1}, {0, 5, 5}, {0, 3, 1}, {-100, 236, 236}}, 1136, 1, 3, 0, 0, 0, 0},
      {"ruins pickup with 19 shurikens", ci(2, 0, "shuriken", 19), {{0, 2, 0}, {0, 3, 2}, {0, 6, 1}, {-100, 236, 0}}, 900, 1, 0, 0, 0, 0, 1},
      {"ruins no pickup with 20: draw still made", ci(2, 0, "shuriken", 20), {{0, 2, 0}, {0, 3, 2}, {0, 6, 0}, {-100, 236, 0}}, 900, 1, 0, 0, 0, 0, 0},
      {"mountain 7 kobans, no rocks at 1000", ci(3, 1000), {{0, 3, 0}, {-300, 200, 0}}, 1400, 2, 7, 0, 0, 0, 0},
      {"mountain 3 kobans and rocks at 1001", ci(3, 1001), {{0, 3, 2}, {0, 3, 1}, {0, 5, 1}, {100, 1000, 500}, {-300, 200, 200}}, 1600, 2, 3, 0, 3, 0, 0},
      {"bamboo narrow above 4000", ci(4, 4001), {{0, 8, 1}, {-100, 100, 0}}, 850, 1, 0, 0, 0, 0, 0},
      {"bamboo wide at 4000, 5 kobans", ci(4, 4000), {{0, 2, 2}, {0, 3, 2}, {0, 3, 2}, {-100, 100, 100}}, 950, 1, 5, 0, 0, 0, 0},
      {"village n 1: no places", ci(5, 3000, "", 0, true), {{1, 2, 1}, {-100, 100, 0}, {1, 7, 1}, {-100, 100, 0}}, 650 + 811, 1, 0, 0, 0, 0, 0},
      {"village n 5 by night at 2000", ci(5, 2000, "", 0, true), {{1, 2, 2}, {-100, 100, 0}, {1, 7, 5}, {0, 20, 20}, {300, 400, 350}, {0, 20, 20}, {300, 400, 300}, {-100, 100, 0}}, 650 + 2071, 1, 0, 0, 0, 2, 0},
      {"village n 5 by day: kobans", ci(5, 2000, "", 0, false), {{1, 2, 1}, {-100, 100, 0}, {1, 7, 5}, {0, 20, 0}, {0, 20, 0}, {1, 8, 8}, {-100, 100, 0}}, 650 + 2071, 1, 11, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted random(c.draws);
    Recorder rec;
    const double gap = game::buildChunk(c.in, random, rec);
    // Scripted reports a draw too many by itself; this catches draws the generator did not ask
    // for.
    EXPECT_TRUE(random.done());
    EXPECT_DOUBLE_EQ(gap, c.gap);
    EXPECT_EQ(static_cast<int>(rec.colliders.size()), c.colliders);
    EXPECT_EQ(static_cast<int>(rec.kobans.size()), c.kobans);
    EXPECT_EQ(rec.hornets, c.hornets);
    EXPECT_EQ(rec.rocks, c.rocks);
    EXPECT_EQ(rec.assassins, c.assassins);
    EXPECT_EQ(static_cast<int>(rec.pickups.size()), c.pickups);
    // The farthest left a koban may be placed is x 900.
    for (const auto& k : rec.kobans) EXPECT_GE(k.first, 1200 - 300);
  }
}

// A fall that would come down on the hero as he crosses the hole starts at the nearest depth that passes him
// with room to spare (the roomiest where none does); falls that pass him keep the drawn depth.
TEST(RunChunkRules, AFallThatWouldMeetTheHeroOverTheHoleStartsWhereItMisses) {
  struct Case {
    const char* name;
    double speed;
    int drawn;
    bool meets;
  };
  const Case cases[] = {
      {"slow, low: down ahead of him", 16, 100, false},
      {"slow, high: on him", 16, 1000, true},
      {"middle speed, middle depth: on him", 20, 500, true},
      {"fast, low: on him", 25, 100, true},
      {"fast, high: down behind him", 25, 1000, false},
      {"a speed where no depth leaves the full room", 22.5, 600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(game::fallMeetsHero(c.drawn, c.speed), c.meets);
    // A score of 1001 is just past the limit at which the mountain makes falls.
    auto in = ci(3, 1001);
    in.speed = c.speed;
    Scripted random({{0, 3, 2}, {0, 3, 1}, {0, 5, 0}, {100, 1000, c.drawn}, {-300, 200, 0}});
    Recorder rec;
    game::buildChunk(in, random, rec);
    ASSERT_EQ(rec.rockAt.size(), 3u);
    // The first rock lies at minus the depth, so the depth the generator settled on is read back
    // from it. With 500 the three rocks start at -500, -530 and -560, 50 apart in x.
    const int D = static_cast<int>(-rec.rockAt[0].second);
    const double xs[] = {950, 900, 850}, above[] = {0, 30, 60};
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(rec.rockAt[i].first, xs[i]);
      EXPECT_DOUBLE_EQ(rec.rockAt[i].second, -D - above[i]);
    }
    EXPECT_GE(D, 100);
    EXPECT_LE(D, 1000);
    EXPECT_FALSE(game::fallMeetsHero(D, c.speed));
    const double room = game::fallClearance(c.drawn, c.speed);
    // Passing him is not enough to keep the drawn depth; it must also leave the full clearance. A
    // fall that misses him narrowly is therefore moved too.
    if (room >= game::kFallClearance) {
      EXPECT_EQ(D, c.drawn);
      continue;
    }
    double most = -1e9;
    bool roomy = false;
    // Tries the whole depths from 100 to 1000 to find out independently what the generator could
    // have chosen: whether one has the full room, and how much the best one leaves.
    for (int d = 100; d <= 1000; ++d) {
      const double r = game::fallClearance(d, c.speed);
      most = std::max(most, r);
      roomy = roomy || r >= game::kFallClearance;
      // No depth nearer the drawn one has the room.
      if (std::abs(d - c.drawn) < std::abs(D - c.drawn)) {
        EXPECT_LT(r, game::kFallClearance) << d;
      }
    }
    if (roomy) {
      EXPECT_GE(game::fallClearance(D, c.speed), game::kFallClearance);
    } else {
      EXPECT_DOUBLE_EQ(game::fallClearance(D, c.speed), most);
    }
  }
  // Every speed of the level leaves some depth whose fall misses him.
  for (double v = 16; v <= 25; v += 0.25) {
    bool some = false;
    for (int d = 100; d <= 1000 && !some; ++d) some = !game::fallMeetsHero(d, v);
    EXPECT_TRUE(some) << v;
  }
}

TEST(RunChunkRules, SlantsAndHouseGeometry) {
  {
    Scripted random({{0, 3, 0}, {0, 2, 0}, {0, 2, 0}, {-300, 200, 0}, {0, 3, 3}, {0, 56, 0}});
    Recorder rec;
    game::buildChunk(ci(1, 0), random, rec);
    ASSERT_EQ(rec.colliders.size(), 1u);
    // The numbers fit a piece 800 long tilted by 8 degrees: 800 * cos 8 = 792.2 along the ground
    // and 800 * sin 8 = 111.3 in height.
    EXPECT_NEAR(rec.colliders[0].l, 792.2, 0.05);
    EXPECT_NEAR(rec.colliders[0].h, 111.3, 0.05);
    EXPECT_DOUBLE_EQ(rec.colliders[0].rot, -8);
  }
  {
    // n 3 by day: one roof place of kobans, W = 496 + 315 * 3, the collider from x 1490.
    Scripted random({{1, 2, 1}, {-100, 100, 20}, {1, 7, 3}, {0, 20, 0}, {-100, 100, 0}});
    Recorder rec;
    const double gap = game::buildChunk(ci(5, 500), random, rec);
    // For n 3 this is 1441, so the gap is 2091. The first offset draw of 20 does not enter the
    // gap.
    const double W = 496 + 315 * 3;
    EXPECT_DOUBLE_EQ(gap, 650 + W);
    ASSERT_EQ(rec.colliders.size(), 1u);
    EXPECT_DOUBLE_EQ(rec.colliders[0].w, W);
    // The collider's x is its centre, so half the width comes off to get the left edge.
    EXPECT_DOUBLE_EQ(rec.colliders[0].x - W / 2, 1490);
    EXPECT_DOUBLE_EQ(rec.colliders[0].y, 400 + 30);
    EXPECT_EQ(rec.kobans.size(), 3u);
    EXPECT_EQ(rec.twins, 5) << "every house piece has its dusk-and-night twin";
  }
}

}  // namespace
