#include "harness/BotPlanner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "anims/Hornet.h"
#include "anims/MoonAssassin.h"
#include "scenes/3_game/run.h"

namespace harness::plan {

namespace game = scenes::game;

namespace {

constexpr double kHalfW = game::kHeroHalfW, kHalfH = game::kHeroHalfH;
// Enemies are points; the box the planner keeps them out of is a little larger than the hero's.
constexpr double kEnemyMarginX = 8, kEnemyMarginY = 8;

}  // namespace

void Mover::step(double speed) {
  switch (kind) {
    case Hornet:
      n += 1;
      x -= speed + v;
      y += a1 * std::sin(anims::HornetAnimation::kFrequency1 * n) + a2 * std::sin(anims::HornetAnimation::kFrequency2 * n);
      break;
    case Assassin: {
      const double s = v * 0.02;
      x -= s + speed;
      dist -= s;
      if (dist < 0) {
        dist = 10000;
        jump = 1;
      }
      if (jump > 0) {
        jump -= anims::kAssassinJumpFall;
        y -= anims::kAssassinLift;
      }
      break;
    }
    case Arrow:
      x += xDir * 10 - speed;
      y += yDir * 15;
      break;
  }
}

Scene capture(game::Run& run) {
  Scene sc;
  sc.level = run.level;
  sc.speed = std::max(1.0, run.levelSpeed);
  for (const auto& p : run.pools.p) {
    if (!p.c || !p.body) continue;
    Solid s;
    const double rad = p.body->rotation() * std::numbers::pi / 180;
    s.cx = p.x();
    s.cy = p.y();
    s.halfW = p.width / 2 * std::abs(std::cos(rad));
    s.halfH = p.height / 2 / std::max(0.5, std::abs(std::cos(rad)));
    s.slope = std::tan(rad);
    s.gl = p.l;
    s.gh = p.h;
    s.roof = p.isRoof;
    sc.solids.push_back(s);
  }
  run.pools.rocks.each([&](int, game::Thing& r) {
    if (!r.body || !r.body->isAlive()) return;
    Solid s;
    const double rad = r.body->rotation() * std::numbers::pi / 180;
    const double w = r.obj->width(), h = r.obj->height();
    s.cx = r.body->x();
    s.cy = r.body->y();
    s.halfW = (w * std::abs(std::cos(rad)) + h * std::abs(std::sin(rad))) / 2;
    s.halfH = (w * std::abs(std::sin(rad)) + h * std::abs(std::cos(rad))) / 2;
    s.rock = true;
    s.collider = false;
    s.vy = r.body->linearVelocity().y / 30;
    sc.solids.push_back(s);
  });
  run.pools.hornets.each([&](int, game::HornetEntry& e) {
    Mover m;
    m.kind = Mover::Hornet;
    m.x = e.anim->x();
    m.y = e.anim->y();
    m.a1 = e.anim->A1;
    m.a2 = e.anim->A2;
    m.v = e.anim->v;
    m.n = e.anim->n;
    sc.movers.push_back(m);
  });
  run.pools.enemyKirvos.each([&](int, game::AssassinEntry& e) {
    Mover m;
    m.kind = Mover::Assassin;
    m.x = e.anim->x;
    m.y = e.anim->y;
    m.v = e.anim->speed;
    m.dist = e.anim->distToJump;
    m.jump = e.anim->jumpInProgress;
    sc.movers.push_back(m);
  });
  run.pools.arrows.each([&](int, game::Thing& a) {
    Mover m;
    m.kind = Mover::Arrow;
    m.x = a.obj->x;
    m.y = a.obj->y;
    m.xDir = a.xDir;
    m.yDir = a.yDir;
    sc.movers.push_back(m);
  });
  if (run.record.mitsutamaTimer > 0) sc.guardFrames = static_cast<int>(run.record.mitsutamaTimer / game::kShieldPerStep);
  if (run.slashing == 1) sc.guardFrames = std::max(sc.guardFrames, 8);
  return sc;
}

Hero heroOf(game::Run& run) {
  Hero h;
  h.x = run.heroX();
  h.y = run.heroY();
  h.vy = run.heroBody->linearVelocity().y / 30;
  h.pulsesLeft = run.jumpPulsesLeft;
  h.holding = run.jumpHeld == 1 && run.jumpPulsesLeft > 0;
  h.standing = run.heroBody->isOnGround();
  // The run counts a roof he touches from below or beside as ground; a player jumps only from a top.
  h.onGround = run.onGround == 1 && h.standing;
  h.airReady = run.airJumpReady == 1;
  return h;
}

Outcome simulate(const Scene& sc, Hero h, Press first, Press second, int horizon, bool untilLanded) {
  Outcome out;
  std::vector<Mover> movers = sc.movers;
  std::vector<Solid> rocks;
  double lowest = -1e9;
  for (const auto& s : sc.solids) {
    if (s.rock) rocks.push_back(s);
    if (s.collider && !s.roof) lowest = std::max(lowest, s.cy + s.halfH + std::abs(s.slope) * s.halfW);
  }
  int releaseAt = -1, lastPressEnd = -1;
  bool left = !h.standing;
  double clearance = 1e9;
  double shift = 0;  // how far the stage has scrolled since frame 0
  double cam = 0;    // how far the camera has moved the world down since frame 0
  int afterLanding = -1;
  const Solid* landedOn = nullptr;
  const Solid* from = nullptr;  // the ground he stood on before leaving it
  if (h.standing) {
    for (const auto& s : sc.solids) {
      if (!s.collider || h.x + kHalfW <= s.left() || h.x - kHalfW >= s.right()) continue;
      const double top = s.topAt(std::clamp(h.x, s.left(), s.right()));
      if (std::abs(h.y + kHalfH - top) < 3 + std::abs(s.slope) * kHalfW) from = landedOn = &s;
    }
  }
  double landInside = 0;
  auto fail = [&](int i) {
    out.safe = false;
    out.hitAt = i;
    out.survived = i;
    return out;
  };
  for (int i = 0; i < horizon; ++i) {
    if (i > 0) {
      const double speed = sc.speed;
      shift += speed;
      for (auto& m : movers) m.step(speed);
      for (auto& r : rocks) r.cx -= speed;
      // The vertical camera keeps the hero on the centre line by moving the world, not the rocks (and not
      // the arrows downwards): in the world's frame those move the other way.
      const double heroScreen = h.y + cam, d = game::kCentreLine - heroScreen;
      bool follow = d != 0;
      for (const auto& s : sc.solids) {
        if (!follow || !s.collider) continue;
        if (d > 0 && sc.level == 3 && s.roof && s.cy + s.halfH + cam > heroScreen) follow = false;
        if (d < 0 && !s.roof && s.cy + cam < (sc.level == 2 ? 400 : 200)) follow = false;
      }
      if (follow) {
        cam += d;
        for (auto& r : rocks) r.cy -= d;
        if (d < 0)
          for (auto& m : movers)
            if (m.kind == Mover::Arrow) m.y -= d;
      }
      h.onGround = false;
      for (const auto& s : sc.solids) {
        if (!s.collider) continue;
        const double cx = s.cx - shift;
        if (std::abs(h.x - cx) <= s.gl / 2 + kHalfW && std::abs(h.y - s.cy) <= s.gh / 2 + kHalfH) {
          h.onGround = true;
          h.airReady = true;
        }
      }
      if (i > sc.guardFrames) {
        for (const auto& m : movers) {
          const double dx = std::abs(m.x - h.x) - kHalfW, dy = std::abs(m.y - h.y) - kHalfH;
          if (dx < kEnemyMarginX && dy < kEnemyMarginY) return fail(i);
          clearance = std::min(clearance, std::max(dx, dy));
        }
      }
      if (h.holding && h.pulsesLeft > 0) {
        h.vy = -kPulseSpeed;
        --h.pulsesLeft;
      }
    }
    for (const Press* p : {&first, &second}) {
      if (p->at != i || !(h.onGround || h.airReady)) continue;
      if (!h.onGround) {
        h.airReady = false;
        out.usedAir = true;
      }
      h.holding = true;
      h.pulsesLeft = game::kMaxJumpPulses - 1;
      h.vy = -kPulseSpeed;
      releaseAt = i + std::max(1, p->hold) - 1;
      lastPressEnd = std::max(lastPressEnd, releaseAt);
    }
    if (i == releaseAt) h.holding = false;

    // The physics step: rocks, then the hero against everything solid.
    for (auto& r : rocks) {
      r.vy = std::min(r.vy + game::kFallPerStep, game::kMaxFallPerStep);
      const double ny = r.cy + r.vy;
      for (const auto& s : sc.solids) {
        if (!s.collider) continue;
        const double cx = s.cx - shift;
        if (r.cx + r.halfW < cx - s.halfW || r.cx - r.halfW > cx + s.halfW) continue;
        const double top = s.cy + (std::clamp(r.cx, cx - s.halfW, cx + s.halfW) - cx) * s.slope - s.halfH;
        if (r.cy + r.halfH <= top + 2 && ny + r.halfH >= top) {
          r.vy = 0;
          r.cy = top - r.halfH;
          break;
        }
      }
      if (r.vy != 0) r.cy = ny;
    }
    h.vy = std::min(h.vy + game::kFallPerStep, game::kMaxFallPerStep);
    double ny = h.y + h.vy;
    bool standing = false;
    auto against = [&](const Solid& s, double cx) -> bool {
      const double l = cx - s.halfW, r = cx + s.halfW;
      if (h.x + kHalfW <= l || h.x - kHalfW >= r) return true;
      const double lo = std::max(h.x - kHalfW, l) - cx, hi = std::min(h.x + kHalfW, r) - cx;
      const double top = s.cy + std::min(lo * s.slope, hi * s.slope) - s.halfH;
      const double bottom = s.cy + std::max(lo * s.slope, hi * s.slope) + s.halfH;
      const double tol = 3 + sc.speed * std::abs(s.slope);
      if (h.y + kHalfH <= top + tol && ny + kHalfH >= top) {
        if (s.roof || s.rock) return false;  // on a roof top or a rock: off the way a player keeps to
        ny = top - kHalfH;
        h.vy = 0;
        standing = true;
        if (!landedOn || landedOn != &s) {
          landedOn = &s;
          landInside = std::min(h.x + kHalfW - l, r - (h.x - kHalfW));
          out.landLeft = l + shift;
          out.landTop = top;
        }
        return true;
      }
      if (h.y - kHalfH >= bottom - 2 && ny - kHalfH <= bottom) {
        ny = bottom + kHalfH;
        h.vy = 0;
        return true;
      }
      return !(ny + kHalfH > top && ny - kHalfH < bottom);
    };
    for (const auto& s : sc.solids)
      if (s.collider && !against(s, s.cx - shift)) return fail(i);
    // A rock kills whichever way it meets him: from the side it pushes him off, from above it drives him
    // through the ground.
    for (const auto& r : rocks)
      if (std::abs(r.cx - h.x) < r.halfW + kHalfW + 4 && std::abs(r.cy - ny) < r.halfH + kHalfH + 4) return fail(i);
    h.y = ny;
    h.standing = standing;
    if (!standing) left = true;
    if (h.y - kHalfH > lowest + 10 || h.y + cam > game::kDeathY) return fail(i);

    // Back on the ground he left counts only with room to run before its end: a hop that comes down at
    // the edge has only put the real jump off.
    const double runway = standing ? landedOn->right() - shift - (h.x - kHalfW) : 0;
    const bool onward = standing && runway > 2 * sc.speed && (landedOn != from || runway > 8 * sc.speed);
    if (untilLanded && afterLanding < 0 && standing && left && i >= lastPressEnd && onward) afterLanding = i;
    // A few frames on the ground after the landing: an enemy right there leaves no time for a new jump.
    if (afterLanding >= 0 && i >= afterLanding + 8) {
      out.safe = true;
      out.landedAt = afterLanding;
      out.survived = i;
      out.margin = std::min(landInside, 80.0) + std::min(clearance, 40.0);
      return out;
    }
  }
  out.survived = horizon;
  out.safe = !untilLanded && h.standing;
  out.margin = std::min(clearance, 40.0);
  return out;
}

Choice bestPlan(const Scene& sc, const Hero& hero, int at, bool firstOnly) {
  static constexpr int holds[] = {10, 6, 3, 8, 4, 1, 7, 5, 2, 9};
  static constexpr int airHolds[] = {2, 5, 10};
  constexpr int horizon = 110;
  constexpr double kGoodMargin = 40;
  Choice best;
  // A plan that spends the air jump ranks below one that keeps it for later.
  auto consider = [&](const Outcome& o, Press p) {
    const int cls = o.safe ? (o.usedAir ? 1 : 2) : 0;
    if (cls > best.cls || (cls == best.cls && cls > 0 && o.margin > best.margin)) {
      best = {cls, p, o.margin, o.survived, o};
    } else if (cls == 0 && best.cls == 0 && o.survived > best.survived) {
      best.press = p;
      best.survived = o.survived;
    }
  };
  for (int k : holds) {
    consider(simulate(sc, hero, {at, k}, {}, horizon, true), {at, k});
    if (firstOnly && best.cls == 2 && best.margin >= kGoodMargin) return best;
  }
  if (best.cls == 2) return best;
  for (int k : {10, 6, 3}) {
    for (int t2 = at + k + 1; t2 <= at + 42; t2 += 3) {
      for (int k2 : airHolds) {
        consider(simulate(sc, hero, {at, k}, {t2, k2}, horizon, true), {at, k});
        if (firstOnly && best.cls >= 1 && best.margin >= kGoodMargin) return best;
        if (best.cls == 2) return best;
      }
    }
  }
  return best;
}

}  // namespace harness::plan
