/*
 * Lays out one chunk per call: buildChunk picks the level's function, which draws from the run's
 * random source, hands each object to the builder and returns the gap to the next chunk. Nothing
 * is kept between calls, so the same input and the same draws give the same chunk. The order and
 * number of draws are therefore part of the behaviour: adding, dropping or moving one shifts all
 * that follow. Mountain rocks take an extra step, in which fallDepthMissingHero steps a trial fall
 * through time and adjusts the drawn depth without using the random source.
 */
#include "scenes/3_game/chunks.h"

#include "scenes/3_game/runState.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace scenes::game {

namespace {

// A slanted collider's ground-test extents: length times the cosine and the sine of its slope.
double along(double length, double degrees) { return length * std::cos(degrees * std::numbers::pi / 180); }
// The absolute value keeps the height positive for slopes of either sign.
double across(double length, double degrees) { return length * std::abs(std::sin(degrees * std::numbers::pi / 180)); }

// A collider one unit thick. With length 800 at -8 degrees the ground extents come to about 792 by
// 111.
void slanted(ChunkBuilder& out, double length, double x, double y, double degrees) {
  out.collider(length, 1, x, y, degrees, along(length, degrees), across(length, degrees));
}

double forest(const ChunkInput& in, RunRandom& r, ChunkBuilder& out) {
  constexpr const char* sheet = "Level1";
  const int kind = r.between(0, 3);
  const bool single = kind <= 2;
  // This draw happens only for a single branch, as && stops early. Kinds 0 to 2 are single and 3
  // is the fork.
  const bool kindA = single && r.between(0, 2) <= 1;
  const char* trunk = r.between(0, 2) <= 1 ? "tree1a" : "tree1b";
  // The branch height lies between 84 and 584; y grows downwards.
  const double H = 384 + r.between(-300, 200);
  if (single && kindA) {
    out.art(sheet, trunk, 308, 3072, 2000, H);
    out.art(sheet, "branch2a", 800, 180, 1600, H);
    slanted(out, 800, 1600, H - 5, -8);
    if (r.between(0, 3) <= 2)
      for (int i = 1; i <= 3; ++i) out.koban(1600 - 230 + 70 * i, H - 75);
  } else if (single) {
    out.art(sheet, trunk, 308, 3072, 1200, H);
    out.art(sheet, "branch2b", 800, 180, 1600, H);
    slanted(out, 800, 1600, H - 15, -2);
    if (r.between(0, 3) <= 2)
      for (int i = 1; i <= 5; ++i) out.koban(1600 + 70 * i, H - 115);
  } else {
    // Two branches end to end, the right one up to 50 lower. Only the left one slopes; the right
    // one's collider is level.
    auto fork = [&](double h) {
      const double h2 = h + r.between(0, 50);
      out.art(sheet, "branch2a", 400, 120, 1400, h);
      out.art(sheet, "branch2b", 400, 120, 1800, h2);
      slanted(out, 400, 1400, h - 5, -8);
      out.collider(400, 1, 1800, h2 - 15, 0, 400, 10);
    };
    out.art(sheet, trunk, 308, 3072, 1600, H);
    fork(H);
    if (r.between(0, 3) <= 2)
      for (int i = 1; i <= 3; ++i) out.koban(1400 - 20 + 70 * i, H - 120);
    // Past a score of 4000 a second fork may hang 400 above the first. Up to that score no draw is
    // made here.
    if (in.score > 4000 && r.between(0, 3) <= 1) fork(H - 400);
  }
  return 1300 + (in.score < 1200 ? r.between(0, 56) : r.between(0, 336));
}

double ruins(const ChunkInput& in, RunRandom& r, ChunkBuilder& out) {
  constexpr const char* sheet = "Level2";
  // Integer division raises the odds in steps: one value of six up to 4999, two from 5000, all six
  // from 25000. The call stays ahead of the platform draws because the hornet draws from the same
  // source.
  if (in.score > 1000 && r.between(0, 5) <= in.score / 5000) out.hornet();
  const bool platform = in.score < 1200 || r.between(0, 5) <= 4;
  // Kind 3, the narrow platform, needs a score of at least 1200 and a draw of 5.
  const int kind = !platform ? 3 : (r.between(0, 2) <= 1 ? 1 : 2);
  const bool pickupAllowed = in.weapon == "shuriken" && in.weaponCount < 20;
  auto pickupOr = [&](double topX, double topY) {
    // The draw comes before the weapon test, so the sequence is the same whether or not a pickup
    // is allowed.
    if (r.between(0, 6) <= 1 && pickupAllowed) out.pickup(topX - 70, topY - 120);
  };
  if (kind == 1) {
    out.art(sheet, "qz_Level3_platformHolder_Ruins_1", 530, 398, 1630, 700);
    out.art(sheet, "qz_Level3_platform_Ruins_1", 470, 108, 1600, 534);
    out.collider(470, 1, 1600, 510, 0, 470, 10);
    if (r.between(0, 3) <= 1) {
      for (int i = 1; i <= 3; ++i) out.koban(1600 - 130 + 70 * i, 534 - 120);
    } else {
      pickupOr(1600, 534);
    }
  } else if (kind == 2) {
    out.art(sheet, "qz_Level3_platformHolder_Ruins_2", 660, 342, 1630, 700);
    out.art(sheet, "qz_Level3_platform_Ruins_2", 572, 108, 1600, 534);
    out.collider(572, 1, 1600, 510, 0, 572, 10);
    if (r.between(0, 3) <= 2) {
      for (int i = 1; i <= 4; ++i) out.koban(1600 - 170 + 70 * i, 414);
    } else {
      pickupOr(1600, 534);
    }
  } else {
    out.art(sheet, "qz_Level3_platformHolder_Ruins_3", 160, 494, 1630, 800);
    out.art(sheet, "qz_Level3_platform_Ruins_3", 186, 102, 1600, 531);
    out.collider(186, 1, 1600, 510, 0, 186, 102);
    if (r.between(0, 3) <= 1)
      for (int i = 1; i <= 3; ++i) out.koban(1600 - 110 + 70 * i, 531 - 120);
  }
  return 900 + r.between(-100, 236);
}

struct FallingRock {
  const char* frame;
  double w, h, x, above;  // size, start x, and how far above -D it starts
};
// All three start left of this chunk's roof, whose left edge is at 1600 - 391 = 1209, and so come
// down in the hole before it.
constexpr FallingRock kFall[] = {
    {"qz_Level2_fallingRock_Mountain_1", 72, 62, 950, 0},
    {"qz_Level2_fallingRock_Mountain_2", 162, 162, 900, 30},
    {"qz_Level2_fallingRock_Mountain_3", 46, 50, 850, 60},
};

double mountain(const ChunkInput& in, RunRandom& r, ChunkBuilder& out) {
  constexpr const char* sheet = "Level3";
  out.art(sheet, "qz_Level2_platform_Mountain_2", 828, 674, 1600, 817);
  out.collider(828, 1, 1600, 535, 0, 828, 10);
  out.art(sheet, "qz_Level2_RockRoof_Mountain", 782, 372, 1600, -50);
  out.collider(782, 372, 1600, -50, 0, 782, 372, true);
  int kobans = 0;
  if (r.between(0, 3) <= 1) {
    kobans = 7;
  } else if (r.between(0, 3) <= 2) {
    kobans = 3;
  }
  // The first koban is at x 1990, near the platform's right edge at 2014; the others follow over
  // the hole, up to 2410 for seven.
  for (int i = 1; i <= kobans; ++i) out.koban(1600 + 320 + 70 * i, 247);
  if (in.score > 1000 && r.between(0, 5) <= 1) {
    // The drawn depth is only a wish: it is moved when the fall would pass too near the hero at
    // this speed.
    const double D = fallDepthMissingHero(r.between(100, 1000), in.speed);
    for (const auto& rock : kFall) out.rock(rock.frame, rock.w, rock.h, rock.x, -D - rock.above);
    out.sound("Level3_FallingRocks", 5);
  }
  return 1400 + r.between(-300, 200);
}

double bamboo(const ChunkInput& in, RunRandom& r, ChunkBuilder& out) {
  constexpr const char* sheet = "Level4";
  struct Stand {
    const char* frame;
    double w, h, y;
  };
  // Each y puts the stand's top edge at 530, for example 722 - 384 / 2, so that one collider
  // height serves all three.
  static constexpr Stand narrow{"qz_Level4_platform_BambooForest_2", 189, 384, 722};
  static constexpr Stand middle{"qz_Level4_platform_BambooForest_3", 353, 451, 755.5};
  static constexpr Stand wide{"qz_Level4_platform_BambooForest_1", 486, 566, 813};
  const Stand* s = nullptr;
  if (in.score > 4000 && r.between(0, 8) <= 1) {
    s = &narrow;
  } else {
    s = r.between(0, 2) <= 1 ? &middle : &wide;
  }
  out.art(sheet, s->frame, s->w, s->h, 1600, s->y);
  // A mirrored copy directly below carries the stand further down.
  out.art(sheet, s->frame, s->w, s->h, 1600, s->y + s->h, -1);
  out.collider(s->w, 1, 1600, 570, 0, s->w, 10);
  if (s == &wide) {
    if (r.between(0, 3) <= 1) {
      for (int i = 1; i <= 4; ++i) out.koban(1600 - 105 + 70 * i, 463);
    } else if (r.between(0, 3) <= 2) {
      for (int i = 1; i <= 5; ++i) out.koban(1600 - 140 + 70 * i, 463);
    }
  }
  return 850 + r.between(-100, 100);
}

double village(const ChunkInput& in, RunRandom& r, ChunkBuilder& out) {
  constexpr const char* sheet = "Level5";
  const int k = r.between(1, 2);
  const double R = 380 + r.between(-100, 100);
  const std::string base = "LEVEL_5_Village_House" + std::to_string(k) + "_";
  // The day picture and its night twin share one place. With R + 512 as centre and a height of
  // 1024, the top edge is at R.
  auto pair = [&](const std::string& part, double w, double x) {
    out.art(sheet, base + part, w, 1024, x, R + 512, 1, 0);
    out.art(sheet, base + part + "_DUSK_and_NIGHT", w, 1024, x, R + 512, 1, 1);
  };
  pair("LeftEnd", 400, 1600);
  const int n = r.between(1, 7);
  // Sections are 315 wide but 313 apart, so neighbours overlap by 2 and leave no seam.
  for (int i = 1; i <= n; ++i) pair("Section", 315, 1600 + 313 * i);
  double W = 400 + 315 * n;
  // The draw is made whatever the time of day; by day its success still leaves kobans.
  auto assassinHere = [&]() {
    // Up to a score of 100 no draw is made. Beyond it the odds grow by integer division: 500 lets
    // 6 of the 21 values pass, 2000 all of them.
    if (in.score <= 100) return false;
    return r.between(0, 20) <= in.score / 100 && in.isDuskOrNight;
  };
  if (n > 2) {
    if (assassinHere()) {
      out.assassin(1850, R - 40, 300, r.between(300, 400));
    } else {
      // Integer division places the group by whole sections: n = 3 gives X = 1600, 4 and 5 give
      // 1913, 6 and 7 give 2226.
      const double X = 1600 + 313 * ((n - 2) / 2);
      for (double dx : {-160.0, -90.0, -20.0}) out.koban(X + dx, R - 40);
    }
  }
  if (n > 4) {
    if (assassinHere()) {
      out.assassin(1600 + W, R - 40, W - 100, r.between(300, 400));
    } else {
      const int m = r.between(1, 8);
      const double Y = 1600 + 313 * (n - 1);
      for (int i = 1; i <= m; ++i) out.koban(Y - 230 + 70 * i, R - 40);
    }
  }
  pair("RightEnd", 406, 1600 + 313 * n + 315.0 / 2 + 406.0 / 2);
  W += 96;
  // The collider runs from x 1490 to 1490 + W. For n = 3, W is 1441 and it ends at 2931, short of
  // the right end's edge at 3102.5.
  out.collider(W, 1, 1600 + W / 2 - 110, R + 30, 0, W, 10);
  return 650 + W + r.between(-100, 100);
}

}  // namespace

// The rocks come down through the hole between two roofs, which the hero can only cross in the air. A fall
// that comes through the height he runs and jumps from just as he crosses meets him over the pit, where no
// press of his takes him out of its way (it falls faster than he can rise or drop): such a fall starts a
// little higher or lower, to pass just ahead of or behind him.
double fallClearance(int D, double speed) {
  // Each chunk stands 88 lower than the one he runs on, so its roof stops the camera a little before the top
  // of a full jump: he may be up to about 30 above the line then.
  constexpr double top = kCentreLine - 30 - kHeroHalfH, bottom = kCentreLine + kHeroHalfH, far = 1e9;
  // Holds the smallest separation found over all rocks and steps; a rock that is never stepped
  // leaves it at far.
  double clearance = far;
  for (const auto& rock : kFall) {
    double x = rock.x, y = -D - rock.above, v = 0;
    // Stops once the rock is more than kFallClearance past the hero's left side or below him,
    // since from there it can't come nearer than that.
    while (x + rock.w / 2 > kHeroX - kHeroHalfW - kFallClearance && y - rock.h / 2 < bottom + kFallClearance) {
      v = std::min(v + kFallPerStep, kMaxFallPerStep);
      y += v;
      x -= speed;
      const double dx = std::abs(x - kHeroX) - rock.w / 2 - kHeroHalfW;
      const double dy = std::max(top - (y + rock.h / 2), (y - rock.h / 2) - bottom);
      // Two boxes overlap only when both distances are negative, so the larger one decides: 40 and
      // -20 give 40, a miss, while -10 and -5 give -5, a hit.
      clearance = std::min(clearance, std::max(dx, dy));
    }
  }
  return clearance;
}

// Edges that just touch give 0 and count as a miss.
bool fallMeetsHero(int D, double speed) { return fallClearance(D, speed) < 0; }

int fallDepthMissingHero(int D, double speed) {
  double most = fallClearance(D, speed);
  if (most >= kFallClearance) return D;
  // The nearest depth that keeps the wanted room; failing that (a few speeds have none), the roomiest.
  int roomiest = D;
  // 900 is the whole span from 100 to 1000, so every allowed depth is reached from any start
  // within it. At equal distance the smaller depth is tried first.
  for (int off = 1; off <= 900; ++off) {
    for (const int d : {D - off, D + off}) {
      if (d < 100 || d > 1000) continue;
      const double c = fallClearance(d, speed);
      if (c >= kFallClearance) return d;
      // The strict comparison keeps the depth nearest to D among equally roomy ones, and D itself
      // if none is better.
      if (c > most) {
        most = c;
        roomiest = d;
      }
    }
  }
  return roomiest;
}

double buildChunk(const ChunkInput& in, RunRandom& random, ChunkBuilder& out) {
  switch (in.level) {
    case 1: return forest(in, random, out);
    case 2: return ruins(in, random, out);
    case 3: return mountain(in, random, out);
    case 4: return bamboo(in, random, out);
    // Level 5 and any number without a case of its own build the village.
    default: return village(in, random, out);
  }
}

}  // namespace scenes::game
