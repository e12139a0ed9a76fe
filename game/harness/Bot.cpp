#include "harness/Bot.h"

#include <algorithm>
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
  run.jumpPress();
  sinceJump_ = 0;
  holdLeft_ = holdFrames;
  ++presses_;
}

namespace {

// Units per frame of the world's fall, from gravity 50 m/s² at 30 px/m and 30 frames a second.
constexpr double kFallPerFrame2 = 50.0 * 30 / (30.0 * 30);

struct Ledge {
  double left, right, top;
};

}  // namespace

void Bot::play(game::Run& run) {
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

  const double hx = run.heroX(), hy = run.heroY();
  const double feet = hy + game::kHeroHalfH;
  const double vy = run.heroBody->linearVelocity().y / 30;  // units per frame
  const double speed = std::max(1.0, run.levelSpeed);
  const bool standing = run.heroBody->isOnGround();

  std::vector<Ledge> ledges;
  for (const auto& p : run.pools.p) {
    if (!p.c || !p.isPlatform) continue;
    // The walkable top: a slanted branch rises to the right; take its lower, left end's height.
    ledges.push_back({p.x() - p.l / 2, p.x() + p.l / 2, p.y() - p.h / 2});
  }
  std::sort(ledges.begin(), ledges.end(), [](const Ledge& a, const Ledge& b) { return a.left < b.left; });
  const Ledge* under = nullptr;
  const Ledge* next = nullptr;
  for (const auto& l : ledges) {
    if (l.left - 30 <= hx && hx <= l.right + 30 && std::abs(l.top - feet) < 140) under = &l;
  }
  for (const auto& l : ledges) {
    if (l.left > hx + 20 && (!under || l.left > under->right - 5)) {
      next = &l;
      break;
    }
  }

  if (std::getenv("QV_BOT_TRACE")) {
    std::fprintf(stderr, "step %lld y %.1f vy %.1f stand %d onG %d air %d under %s next %s\n",
                 static_cast<long long>(run.steps), hy, vy, standing, run.onGround, run.airJumpReady,
                 under ? (std::to_string(under->left) + ".." + std::to_string(under->right) + "@" + std::to_string(under->top)).c_str() : "-",
                 next ? (std::to_string(next->left) + ".." + std::to_string(next->right) + "@" + std::to_string(next->top)).c_str() : "-");
  }
  // Threats: what would touch the hero box in the next frames if he stayed where he is.
  int threatIn = 1000;
  double threatY = hy;
  auto consider = [&](double x, double y, double dxPerFrame, double dyPerFrame) {
    for (int t = 1; t <= 20; ++t) {
      const double px = x + dxPerFrame * t, py = y + dyPerFrame * t;
      if (std::abs(px - hx) < 40 && std::abs(py - hy) < 75) {
        if (t < threatIn) {
          threatIn = t;
          threatY = py;
        }
        return;
      }
    }
  };
  run.pools.arrows.each([&](int, game::Thing& a) {
    consider(a.obj->x, a.obj->y, a.xDir * 10 - speed, a.yDir * 15);
  });
  run.pools.hornets.each([&](int, game::HornetEntry& h) {
    consider(h.anim->x(), h.anim->y(), -(speed + h.anim->v), 0);
  });
  run.pools.enemyKirvos.each([&](int, game::AssassinEntry& a) {
    consider(a.anim->x, a.anim->y, -(speed + a.anim->speed * 0.02), 0);
  });

  // Weapons and the shield first: they clear a threat without leaving the ground.
  if (threatIn <= 6) {
    const auto& w = run.record.L_rangedWeapon;
    if (w == "katana" && !run.slashing) run.weaponPress();
    if (w == "shuriken" && run.record.L_rangedWeaponCount > 0 && std::abs(threatY - hy) < 70 && cooldown_ == 0) {
      run.weaponPress();
      cooldown_ = 4;
    }
    if (run.record.L_yangPower == "mitsutama" && run.record.L_yangPowerCount > 0 && !run.shieldUp())
      run.powerPress();
    if (run.guarded()) threatIn = 1000;
  }

  if (sinceJump_ < 1000) ++sinceJump_;
  // A roof ahead or overhead caps the jump: the head would hit its underside and its wall push him back.
  bool roofNear = false;
  for (const auto& p : run.pools.p)
    if (p.isRoof && p.x() - p.l / 2 < hx + 400 && p.x() + p.l / 2 > hx - 60) roofNear = true;
  if ((standing || run.onGround) && sinceJump_ > 6 && vy > -1 && !(!standing && vy > 0.5)) {
    const bool atEdge = under && under->right - hx < speed * 0.5;
    const bool noGround = !under;
    const bool threat = threatIn <= 4 && threatY >= hy - 40;
    if (atEdge || noGround || threat) {
      int hold = 10;
      if (under && next) {
        const double hole = next->left - under->right, rise = under->top - next->top;
        if (hole < 200 && rise < 40) hold = 3;
      }
      if (roofNear) hold = std::min(hold, 4);
      if (threat && !atEdge) hold = std::min(hold, 6);
      press(run, hold);
    }
    return;
  }

  // In the air: the one air jump when the landing would fall short.
  if (!run.airJumpReady || vy < -2 || sinceJump_ < 8) return;
  // Something under his path that he will come down on?
  for (const auto& l : ledges) {
    if (l.top < feet - 5 || l.right + 30 < hx || l.left - 30 > hx + 2 * speed) continue;
    const double drop = l.top - feet;
    const double t = (-vy + std::sqrt(std::max(0.0, vy * vy + 2 * kFallPerFrame2 * drop))) / kFallPerFrame2;
    if (l.right + 25 - hx > speed * t && l.left - 25 - hx < speed * t) return;
  }
  const Ledge* ahead = nullptr;
  for (const auto& l : ledges)
    if (l.left > hx - 25) {
      ahead = &l;
      break;
    }
  if (!ahead) {
    if (feet > 600) press(run, roofNear ? 4 : 10);
    return;
  }
  const double frames = std::max(0.0, (ahead->left - (hx + 30)) / speed);
  const double feetThen = feet + vy * frames + 0.5 * kFallPerFrame2 * frames * frames;
  if (feetThen > ahead->top + 2) press(run, roofNear ? 4 : 10);
}

}  // namespace harness
