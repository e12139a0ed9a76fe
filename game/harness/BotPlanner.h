#pragma once
// The bot's look-ahead: a copy of what is on the stage (colliders, rocks, hornets, assassins, arrows) and of
// the hero's jump state, stepped frame by frame as the run and the physics step them, so the bot can try a
// press now, a frame later, with several holds and an air jump, and keep the one that lands safely.
#include <vector>

namespace scenes::game {
class Run;
}

namespace harness::plan {

// A pulse leaves the hero rising at 20 units a frame (600 units/s); the fall per frame is the run's own
// (kFallPerStep, kMaxFallPerStep).
inline constexpr double kPulseSpeed = 20;

struct Solid {
  double cx = 0, cy = 0;      // centre
  double halfW = 0, halfH = 0;  // half extents along x (for a slant: of its run) and of its thickness
  double slope = 0;           // dy/dx of a slanted collider's top (negative rises to the right)
  double gl = 0, gh = 0;      // the ground test's extents
  bool roof = false, rock = false, collider = true;
  double vy = 0;              // a rock's fall, units a frame
  double left() const { return cx - halfW; }
  double right() const { return cx + halfW; }
  double topAt(double x) const { return cy + (x - cx) * slope - halfH; }
  double bottomAt(double x) const { return cy + (x - cx) * slope + halfH; }
};

struct Mover {
  enum Kind { Hornet, Assassin, Arrow } kind = Hornet;
  double x = 0, y = 0;
  // Hornet: swings and own speed, step count. Assassin: own speed, distance to its jump, jump left.
  // Arrow: direction.
  double a1 = 0, a2 = 0, v = 0;
  int n = 0;
  double dist = 0, jump = 0;
  double xDir = 0, yDir = 0;
  void step(double speed);
};

struct Hero {
  double x = 150, y = 384, vy = 0;  // vy in units a frame, down positive
  int pulsesLeft = 0;
  bool holding = false;
  bool onGround = false, airReady = false;
  bool standing = false;  // on a top after the last physics step
};

struct Scene {
  std::vector<Solid> solids;
  std::vector<Mover> movers;
  double speed = 15;
  int guardFrames = 0;  // frames during which enemies die on contact instead of the hero
  int level = 1;
};

// A press at frame `at` (0 = this frame), held for `hold` pulses; at < 0 means none.
struct Press {
  int at = -1, hold = 0;
};

struct Outcome {
  bool safe = false;    // lands on a platform (or keeps running) with nothing hitting him
  int hitAt = -1;       // first frame something would kill or push him, -1 none
  int landedAt = -1;
  double margin = 0;    // how far inside the platform he lands, and how near enemies came
  int survived = 0;     // frames before the failure
  bool usedAir = false;  // a press came in the air, spending the one air jump
  double landLeft = 0, landTop = 0;  // where the landing platform stood at frame 0 (for traces)
};

// Reads the run as it stands in the bot's turn of the frame.
Scene capture(scenes::game::Run& run);
Hero heroOf(scenes::game::Run& run);

// Steps the copy for up to `horizon` frames with up to two presses. With `untilLanded`, success is a landing
// after the presses (or after leaving the ground); without, success is still running after `horizon`.
Outcome simulate(const Scene& scene, Hero hero, Press first, Press second, int horizon, bool untilLanded);

struct Choice {
  int cls = 0;  // 2 lands without the air jump, 1 needs it, 0 nothing lands
  Press press;  // the first press of the best plan
  double margin = -1e9;
  int survived = 0;
  Outcome outcome;
};

// The best plan whose first press comes at frame `at`; with `firstOnly` it stops at the first plan that lands
// without the air jump (to ask "can this wait a frame?").
Choice bestPlan(const Scene& scene, const Hero& hero, int at, bool firstOnly);

}  // namespace harness::plan
