// The run played by the player bot, headless.
//   run_bench [level=5] [seed=1] [steps=3000]          steps a second with drawing off and on, the update and
//                                                      draw cost of a level-5 night frame (seven assassins,
//                                                      hornets), the hero's jump reach, peak memory
//   run_bench sweep level=L [seeds=200] [steps=3000]   survival over seeds, what kills the bot, the widest hole
//                                                      and highest step between chunks as made, kobans a step
// The last line is steps_per_second=N (drawing off).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "anims/Hornet.h"
#include "anims/MoonAssassin.h"
#include "engine/core/Engine.h"
#include "engine/physics/World.h"
#include "harness/Bot.h"
#include "harness/Harness.h"
#include "scenes/3_game/run.h"
#include "scenes/3_game/scene.h"
#include "scripts/localStorage.h"

namespace {

namespace run_ = scenes::game;
using Clock = std::chrono::steady_clock;

std::map<std::string, std::string> args(int argc, char** argv) {
  std::map<std::string, std::string> a;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* eq = std::strchr(arg, '=');
    if (!eq) {
      a[arg] = "1";
    } else {
      std::string key;
      for (const char* c = arg; c != eq; ++c) key.push_back(*c);
      a[key] = eq + 1;
    }
  }
  return a;
}

int number(const std::map<std::string, std::string>& a, const char* key, int fallback) {
  auto it = a.find(key);
  return it == a.end() ? fallback : std::atoi(it->second.c_str());
}

harness::HarnessOptions options(int level, std::uint64_t seed) {
  harness::HarnessOptions o;
  o.resources = QV_RES_DIR;
  o.seed = seed;
  o.launch.runLevel = level;
  return o;
}

run_::Run* enter(harness::Harness& h) {
  scripts::localStorage::write("jumpTutorialShown", true);
  for (int i = 0; i < 20 && !harness::currentRun(h.engine()); ++i) h.frame();
  return harness::currentRun(h.engine());
}

// The hero body alone on a floor, the run's mass and gravity: how high a full hold rises, and how far the
// world scrolls while he is in the air, with and without the air jump at the top.
void jumpReach() {
  engine::physics::WorldDef wd;
  wd.gravity = {0, run_::kGravity};
  for (bool airJump : {false, true}) {
    engine::physics::World w(wd);
    engine::physics::FixtureDef floor;
    floor.shape = engine::physics::BoxShape{4000, 10};
    floor.bounce = 0;
    engine::physics::BodyDef fd;
    fd.type = engine::physics::BodyType::Static;
    fd.x = 0;
    fd.y = 505;
    w.createBody(fd, floor);
    engine::physics::BodyDef hd;
    hd.x = 150;
    hd.y = 430;
    hd.fixedRotation = true;
    engine::physics::FixtureDef hf;
    hf.shape = engine::physics::BoxShape{60, 125};
    hf.bounce = 0;
    auto hero = w.createBody(hd, hf);
    hero->setMass(run_::kHeroMass);
    w.start();
    for (int i = 0; i < 60; ++i) w.step();
    const double rest = hero->y();
    double top = rest;
    int frames = 0, pulses = 0;
    bool airborne = false, usedAir = false;
    double prevY = rest;
    for (; frames < 300; ++frames) {
      const bool pulse = pulses < 10 || (airJump && usedAir && pulses < 20);
      if (pulse) {
        hero->setLinearVelocity(0, 0);
        hero->applyLinearImpulseToCentre(0, -run_::kJumpImpulse);
        ++pulses;
      }
      w.step();
      top = std::min(top, hero->y());
      if (airJump && !usedAir && pulses >= 10 && hero->y() >= prevY && frames > 10) usedAir = true;
      prevY = hero->y();
      if (hero->y() < rest - 1) airborne = true;
      if (airborne && hero->y() >= rest - 0.5) break;
    }
    std::printf("jump reach (%s): rise %.1f units, %d frames in the air: %.0f units of scroll at speed 15, %.0f at 30\n",
                airJump ? "full hold, air jump at the top" : "full hold", rest - top, frames, frames * 15.0,
                frames * 30.0);
  }
}

struct Met {
  std::int64_t rockTouched = -1000;  // the last step at which a falling rock touched the hero
  double widestGap = 0, highestStep = -1e9;
  int maxKobansInStep = 0;
  double kobansPerStep = 0;
};

// Plays one run; returns the steps survived (up to `steps`).
std::int64_t play(harness::Harness& h, run_::Run& run, int steps, Met* met, bool draw, double* drawMs) {
  h.setBot(true);
  std::int64_t chunks = run.chunksBuilt;
  int coins = 0;
  auto* renderer = h.engine().renderer();
  // A platform collider's walkable extent as its body stands: its two ends and the top at each.
  struct Span {
    double left, right, topLeft, topRight;
  };
  auto span = [](const run_::Piece& p) {
    const double rad = p.body->rotation() * 3.14159265358979323846 / 180;
    const double half = p.width / 2 * std::cos(rad), rise = p.width / 2 * std::sin(rad);
    return Span{p.x() - half, p.x() + half, p.y() - rise - p.height / 2, p.y() + rise - p.height / 2};
  };
  while (run.steps < steps && !run.heroDead) {
    const int before = run.pools.lastP;
    h.frame();
    if (draw && renderer) {
      const auto t0 = Clock::now();
      renderer->render(h.engine().stage());
      *drawMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    if (!met) continue;
    run.pools.rocks.each([&](int, run_::Thing& r) {
      if (r.body && r.body->isAlive() && run.heroBody->isTouching(*r.body)) met->rockTouched = run.steps;
    });
    met->maxKobansInStep = std::max(met->maxKobansInStep, run.record.L_coins - coins);
    coins = run.record.L_coins;
    // A new chunk: the hole from the right end of the platform before it to its first platform, and how
    // much higher that one stands, both as they are at the moment it is made.
    if (run.chunksBuilt != chunks && run.pools.lastP > before) {
      chunks = run.chunksBuilt;
      const std::size_t made = static_cast<std::size_t>(run.pools.lastP - before);
      const auto& p = run.pools.p;
      const std::size_t firstNew = p.size() >= made ? p.size() - made : 0;
      std::optional<Span> entry, prior;
      for (std::size_t i = 0; i < p.size(); ++i) {
        if (!p[i].isPlatform || !p[i].body) continue;
        const Span sp = span(p[i]);
        if (i >= firstNew) {
          if (!entry || sp.left < entry->left) entry = sp;
        } else if (!prior || sp.right > prior->right) {
          prior = sp;
        }
      }
      if (entry && prior && entry->left > prior->right) {
        met->widestGap = std::max(met->widestGap, entry->left - prior->right);
        met->highestStep = std::max(met->highestStep, prior->topRight - entry->topLeft);
      }
    }
  }
  if (met && run.steps > 0) met->kobansPerStep = static_cast<double>(run.record.L_coins) / static_cast<double>(run.steps);
  return run.steps;
}

int sweep(const std::map<std::string, std::string>& a) {
  const int level = number(a, "level", 1), seeds = number(a, "seeds", 200), steps = number(a, "steps", 3000);
  const int first = number(a, "first", 1);
  int survived = 0;
  std::map<std::string, int> causes;
  Met worst;
  double maxKobansPerStep = 0;
  int maxKobansInStep = 0;
  std::int64_t allSteps = 0;
  const auto t0 = Clock::now();
  for (int seed = first; seed < first + seeds; ++seed) {
    harness::Harness h(options(level, static_cast<std::uint64_t>(seed)));
    run_::Run* run = enter(h);
    if (!run) return 1;
    Met met;
    const auto n = play(h, *run, steps, &met, false, nullptr);
    allSteps += n;
    if (n >= steps && !run->heroDead) {
      ++survived;
    } else {
      std::string cause = run->deathCause.empty() ? "unknown" : run->deathCause;
      // Rocks kill only by pushing: a rock that touched him shortly before is what did it.
      if (run->steps - met.rockTouched < 30) cause += " (a falling rock touched him just before)";
      ++causes[cause];
    }
    worst.widestGap = std::max(worst.widestGap, met.widestGap);
    worst.highestStep = std::max(worst.highestStep, met.highestStep);
    maxKobansPerStep = std::max(maxKobansPerStep, met.kobansPerStep);
    maxKobansInStep = std::max(maxKobansInStep, met.maxKobansInStep);
    std::fprintf(stderr, "level %d seed %d: %lld steps%s%s\n", level, seed, static_cast<long long>(n),
                 run->heroDead ? ", killed: " : "", run->heroDead ? run->deathCause.c_str() : "");
  }
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("level %d: %d of %d seeds alive after %d steps (%.0f%%)\n", level, survived, seeds, steps,
              100.0 * survived / seeds);
  for (const auto& [cause, n] : causes) std::printf("  killed by %s: %d\n", cause.c_str(), n);
  std::printf("  widest gap met %.0f units, highest step met %.0f units\n", worst.widestGap, worst.highestStep);
  std::printf("  kobans: at most %d in one step, at most %.4f a step over a run\n", maxKobansInStep, maxKobansPerStep);
  std::printf("steps_per_second=%.0f\n", static_cast<double>(allSteps) / secs);
  return 0;
}

// Level 5 at night with seven assassins and seven hornets on the stage: update and draw of one frame.
void busiestNight(int frames) {
  harness::Harness h(options(5, 3));
  run_::Run* run = enter(h);
  if (!run) return;
  while (run->countdown > 0) h.frame();
  run->dayClock.gameTimer = 14001 + 50 * 361;  // the night begins: 139 calls of it
  h.setBot(true);
  for (int i = 0; i < 25 && !run->heroDead; ++i) h.frame();  // the night layer fades fully in
  auto& view = dynamic_cast<run_::Scene*>(h.engine().scenes()->find("scenes/3_game/scene"))->view();
  auto* renderer = h.engine().renderer();
  if (!renderer) return;
  double update = 0, draw = 0;
  int n = 0;
  for (int f = 0; f < frames && !run->heroDead; ++f) {
    // Keep seven of each alive and on the stage.
    while (run->pools.enemyKirvos.live() < 7) {
      auto a = anims::Quorvel_MoonAssassin::createAnimation(view, 700 + 40 * run->pools.enemyKirvos.live(), 300, 100000, 0);
      a->play();
      a->playRun();
      run->pools.enemyKirvos.add(run_::AssassinEntry{a});
    }
    while (run->pools.hornets.live() < 7) {
      auto hornet = anims::Hornet::createAnimation(view);
      hornet->setX(600 + 50 * run->pools.hornets.live());
      hornet->v = -static_cast<int>(run->levelSpeed);  // hover on the stage
      run->pools.hornets.add(run_::HornetEntry{hornet});
    }
    run->pools.enemyKirvos.each([](int, run_::AssassinEntry& e) { e.anim->x = std::max(e.anim->x, 500.0); });
    const auto t0 = Clock::now();
    h.frame();
    const auto t1 = Clock::now();
    renderer->render(h.engine().stage());
    const auto t2 = Clock::now();
    update += std::chrono::duration<double, std::milli>(t1 - t0).count();
    draw += std::chrono::duration<double, std::milli>(t2 - t1).count();
    ++n;
  }
  if (n == 0) return;
  if (const char* shot = std::getenv("QV_BENCH_SHOT")) renderer->screenshot(shot);
  std::printf("level 5 night, 7 assassins and 7 hornets, %d frames: update %.2f ms, draw %.2f ms, total %.2f ms a frame "
              "(night layer alpha %.2f)\n",
              n, update / n, draw / n, (update + draw) / n, run->layers->night[0]->alpha);
}

}  // namespace

int main(int argc, char** argv) {
  const auto a = args(argc, argv);
  if (a.count("sweep")) return sweep(a);
  const int level = number(a, "level", 5), steps = number(a, "steps", 3000);
  const auto seed = static_cast<std::uint64_t>(number(a, "seed", 1));
  jumpReach();
  double off = 0, on = 0;
  for (bool draw : {true, false}) {
    harness::Harness h(options(level, seed));
    run_::Run* run = enter(h);
    if (!run) return 1;
    double drawMs = 0;
    const auto t0 = Clock::now();
    const auto n = play(h, *run, steps, nullptr, draw, &drawMs);
    // The bot's own thinking is the player's time, not the game's.
    const double bot = h.bot() ? h.bot()->thinkSeconds() : 0;
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count() - bot;
    const double sps = static_cast<double>(n) / secs;
    (draw ? on : off) = sps;
    std::printf("level %d seed %llu, drawing %s: %lld steps in %.2f s (the bot's %.2f s apart), %.0f steps a second, "
                "18,000 steps in %.2f s%s\n",
                level, static_cast<unsigned long long>(seed), draw ? "on" : "off", static_cast<long long>(n), secs, bot,
                sps, 18000 / sps, run->heroDead ? (" (the bot was killed: " + run->deathCause + ")").c_str() : "");
  }
  busiestNight(number(a, "frames", 100));
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak memory %.1f MB\n", ru.ru_maxrss / 1024.0);
  std::printf("steps_per_second=%.0f\n", off);
  (void)on;
  return 0;
}
