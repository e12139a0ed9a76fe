#include "harness/Bot.h"

#include "harness/BotPlanner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "anims/Hornet.h"
#include "anims/MoonAssassin.h"
#include "engine/core/Engine.h"
#include "harness/Harness.h"
#include "scenes/3_game/scene.h"
#include "scenes/registry.h"

namespace harness {

namespace game = scenes::game;

scenes::game::Run* currentRun(engine::Engine& engine) {
  auto* scenes = engine.scenes();
  if (!scenes) return nullptr;
  auto* scene = dynamic_cast<game::Scene*>(scenes->find(scenes::kGame));
  return scene ? scene->run() : nullptr;
}

std::optional<ReviveAnswer> reviveAnswerFromName(std::string_view name) {
  if (name == "none") return ReviveAnswer::none;
  if (name == "decline") return ReviveAnswer::decline;
  if (name == "free") return ReviveAnswer::free;
  if (name == "paid") return ReviveAnswer::paid;
  return std::nullopt;
}

Bot::Bot(engine::Engine& engine) : engine_(engine) {
  listener_ = engine_.frames().add(
      [this](const engine::FrameEvent&) {
        if (answerPopups()) return;
        if (auto* run = currentRun(engine_)) play(*run);
      },
      owner_);
}

bool Bot::tapButton(const char* name) {
  auto* o = findVisible(engine_.stage(), name);
  if (!o) return false;
  const auto b = o->contentBounds();
  const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  engine_.input().inject(0, engine::TouchEvent::began, x, y, engine_.frameTimeMs());
  lift_ = {x, y};
  return true;
}

bool Bot::answerPopups() {
  if (lift_) {
    engine_.input().inject(0, engine::TouchEvent::ended, lift_->first, lift_->second, engine_.frameTimeMs());
    lift_.reset();
    return true;
  }
  if (tapButton("instructionsClose")) return true;
  auto* scenes = engine_.scenes();
  auto* scene = scenes ? dynamic_cast<game::Scene*>(scenes->find(scenes::kGame)) : nullptr;
  auto* offer = scene ? scene->offer() : nullptr;
  if (!offer || !offer->isOpen() || !scenes->overlayName().empty()) return false;
  switch (reviveAnswer_) {
    case ReviveAnswer::none: return false;
    case ReviveAnswer::decline: return tapButton("reviveClose");
    case ReviveAnswer::free: return tapButton(offer->freeNow() ? "reviveButton" : "reviveClose");
    case ReviveAnswer::paid:
      // A player who cannot pay (the button hidden, or the bank would open) lets the offer go.
      if (offer->freeNow() || offer->affordable()) return tapButton("reviveButton");
      return tapButton("reviveClose");
  }
  return false;
}

Bot::~Bot() { engine_.frames().removeOwner(owner_); }

void Bot::press(game::Run& run, int holdFrames) {
  // holdFrames pulses: the press gives the first, each later frame's timer one more until the release.
  run.jumpPress();
  sinceJump_ = 0;
  holdLeft_ = holdFrames - 1;
  if (holdLeft_ <= 0) run.jumpRelease();
  ++presses_;
}

namespace {

constexpr double kGoodMargin = 40;

}  // namespace

void Bot::play(game::Run& run) {
  const auto t0 = std::chrono::steady_clock::now();
  decide(run);
  thinkSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Bot::decide(game::Run& run) {
  if (&run != seen_) {
    seen_ = &run;
    holdLeft_ = cooldown_ = 0;
  }
  if (run.heroDead || run.countdown > 0 || run.record.revivalChoosen) return;
  // The jump tutorial: a prompt on screen waits for a press.
  if (run.frozen) {
    press(run, 1);
    run.jumpRelease();
    return;
  }
  if (holdLeft_ > 0 && --holdLeft_ == 0) run.jumpRelease();
  if (cooldown_ > 0) --cooldown_;
  if (sinceJump_ < 1000) ++sinceJump_;
  const bool trace = std::getenv("QV_BOT_TRACE") != nullptr;

  const auto scene = plan::capture(run);
  const auto hero = plan::heroOf(run);
  if (trace)
    std::fprintf(stderr, "step %lld y %.1f vy %.1f stand %d onG %d air %d hold %d\n", static_cast<long long>(run.steps),
                 hero.y, hero.vy, hero.standing, hero.onGround, hero.airReady, hero.holding);
  useWeapons(run, scene, hero);
  if (hero.holding) return;  // a hold under way runs its planned length

  // Nothing to do while running on (or the flight under way) stays safe.
  const bool standing = hero.standing && hero.vy > -1;
  const auto none = standing ? plan::simulate(scene, hero, {}, {}, 24, false)
                             : plan::simulate(scene, hero, {}, {}, 110, true);
  if (trace && !standing)
    std::fprintf(stderr, "  none: safe %d lands at %d on %.0f@%.0f hit %d\n", none.safe, none.landedAt, none.landLeft,
                 none.landTop, none.hitAt);
  if (none.safe) return;
  if (!(hero.onGround || hero.airReady)) return;
  // A skilled player jumps as late as still lands well: wait while a frame later still has a good plan.
  const auto later = plan::bestPlan(scene, hero, 1, true);
  if (later.cls == 2 && later.margin >= kGoodMargin) return;
  const auto now = plan::bestPlan(scene, hero, 0, false);
  bool pressNow = false;
  if (now.cls > later.cls) {
    pressNow = true;
  } else if (now.cls == later.cls && now.cls > 0) {
    pressNow = later.margin < kGoodMargin && now.margin >= later.margin;
  } else if (now.cls == 0 && later.cls == 0) {
    // Nothing lands from a press now or next frame: a rock or an enemy may clear the way if he waits, as a
    // player holds back under falling rocks; failing that, the press that lasts longest.
    for (int t = 2; t <= 20; t += 2)
      if (plan::bestPlan(scene, hero, t, true).cls > 0) return;
    pressNow = now.survived >= std::max(none.survived, later.survived);
  }
  if (trace) {
    std::fprintf(stderr, "  plan: none hit %d; later cls %d margin %.0f; now cls %d hold %d margin %.0f lands at %d on %.0f@%.0f -> %s\n",
                 none.hitAt, later.cls, later.margin, now.cls, now.press.hold, now.margin, now.outcome.landedAt,
                 now.outcome.landLeft, now.outcome.landTop, pressNow ? "press" : "wait");
    for (const auto& s : scene.solids)
      std::fprintf(stderr, "    solid %.0f..%.0f top %.1f%s%s\n", s.left(), s.right(), s.topAt(s.cx), s.roof ? " roof" : "",
                   s.rock ? " rock" : "");
  }
  if (pressNow) press(run, now.press.hold);
}

void Bot::useWeapons(game::Run& run, const plan::Scene& scene, const plan::Hero& hero) {
  // The first frame at which an enemy or arrow would touch the hero if he ran on as he is.
  int threatIn = 1000;
  for (auto m : scene.movers) {
    for (int t = 1; t <= 12; ++t) {
      m.step(scene.speed);
      if (std::abs(m.x - hero.x) < game::kHeroHalfW + 10 && std::abs(m.y - hero.y) < game::kHeroHalfH + 10) {
        threatIn = std::min(threatIn, t);
        break;
      }
    }
  }
  const auto& w = run.record.L_rangedWeapon;
  // A thrown shuriken flies level from the hero's centre at 30 a frame: worth it for an enemy ahead at his
  // height, hornets and assassins only (arrows cannot be hit).
  if (w == "shuriken" && run.record.L_rangedWeaponCount > 0 && cooldown_ == 0) {
    for (auto m : scene.movers) {
      if (m.kind == plan::Mover::Arrow || m.x < hero.x || m.x > hero.x + 700) continue;
      double sx = hero.x;
      for (int t = 1; t <= 20; ++t) {
        sx += 30;
        m.step(scene.speed);
        if (std::abs(m.x - sx) < 60 && std::abs(m.y - hero.y) < 60) {
          run.weaponPress();
          cooldown_ = 6;
          return;
        }
        if (sx > m.x + 80) break;
      }
    }
  }
  if (threatIn > 4 || run.guarded()) return;
  if (w == "katana" && !run.slashing) {
    run.weaponPress();
  } else if (run.record.L_yangPower == "mitsutama" && run.record.L_yangPowerCount > 0 && !run.shieldUp()) {
    run.powerPress();
  }
}

}  // namespace harness
