/*
 * Keeps four figures at one shared position and switches between them by alpha. Time and place
 * arrive by separate routes: the clock advances the animations, while updatePos moves the figures
 * and decides when to jump or attack. The jumped and attacked flags stay set once raised, so each
 * of those clips is started from here at most once.
 */
#include "anims/MoonAssassin.h"

#include <string>

#include "engine/core/Engine.h"

namespace anims {
namespace {

constexpr std::string_view kFolder = "anims/MoonAssassin/";

FigureOptions clipOptions(std::string_view file, bool loop) {
  FigureOptions o;
  o.file = std::string(kFolder) + std::string(file);
  o.imageFolders = {std::string(kFolder)};
  o.scale = kAssassinScale;
  o.loop = loop;
  return o;
}

}  // namespace

// The order must match the Clip enum, because the constructor and showAlone index by it.
const std::array<FigureOptions, 4>& moonAssassinClips() {
  static const std::array<FigureOptions, 4> options = {
      clipOptions("Tessmar_MoonAssassin_Attack_1_Tavik.json", false),
      clipOptions("Tessmar_MoonAssassin_Attack_2_Tavik.json", false),
      clipOptions("Tessmar_MoonAssassin_Jump_Tavik.json", false),
      clipOptions("Tessmar_MoonAssassin_Run_Tavik.json", true),
  };
  return options;
}

MoonAssassinAnimation::MoonAssassinAnimation(engine::Group& group, double x_, double y_, double distToJump_,
                                             double speed_)
    : x(x_),
      y(y_),
      distToJump(distToJump_),
      speed(speed_),
      figures_{Figure(moonAssassinClips()[Attack1], group), Figure(moonAssassinClips()[Attack2], group),
               Figure(moonAssassinClips()[Jump], group), Figure(moonAssassinClips()[Run], group)},
      clock_([this](double seconds) {
        for (auto& f : figures_) f.advance(seconds * kAssassinSpeedFactor);
      }) {
  // Subscribed last, when the figures that the callback walks through exist.
  clock_.subscribe();
}

void MoonAssassinAnimation::updatePos(double dx, double dy) {
  // Its own advance per step: a speed of 300 gives 6 units. Scrolling by dx also shifts x, but
  // only this advance counts towards the jump distance.
  const double s = speed * 0.02;
  x = x - s - dx;
  distToJump = distToJump - s;
  y = y - dy;
  // The figures move before the lift below changes y, so each lift shows on the following call.
  for (auto& f : figures_) f.moveTo(x, y);
  if (distToJump < 0) {
    distToJump = 10000;
    jumpInProgress = 1;
  }
  // Falling from 1 by 0.02 a step, the jump lasts about 50 steps and lifts the assassin by some
  // 150 units in all.
  if (jumpInProgress > 0) {
    jumpInProgress = jumpInProgress - kAssassinJumpFall;
    y = y - kAssassinLift;
    // Starting the clip on every step would hold it at its first pose.
    if (!jumped) {
      playJump();
      jumped = true;
    }
  } else if (x < kAssassinAttackX && !attacked) {
    // Reached only while no jump is in progress, so a jump that crosses the attack line delays the
    // attack until it ends. A roll of 9 picks attack 1, a roll of 10 attack 2.
    const int r = engine::current().random().random(0, 20);
    if (r < 10) {
      playAttack1();
    } else {
      playAttack2();
    }
    attacked = true;
  }
}

void MoonAssassinAnimation::showAlone(Clip clip, bool restart) {
  // Hidden clips still advance with the clock, which is why the attacks and the jump restart when
  // shown.
  for (int i = 0; i < 4; ++i) figures_[static_cast<std::size_t>(i)].setAlpha(i == clip ? 1 : 0);
  if (restart) figures_[clip].restart();
}

void MoonAssassinAnimation::play() {
  for (auto& f : figures_) f.setAlpha(1);
  subscribe();
}

void MoonAssassinAnimation::playRun() { showAlone(Run, false); }
void MoonAssassinAnimation::playJump() { showAlone(Jump, true); }
void MoonAssassinAnimation::playAttack1() { showAlone(Attack1, true); }
void MoonAssassinAnimation::playAttack2() { showAlone(Attack2, true); }

void MoonAssassinAnimation::pause() {
  for (auto& f : figures_) f.setAlpha(0);
  unSubscribe();
}

void MoonAssassinAnimation::reset() {
  for (auto& f : figures_) f.restart();
}

void MoonAssassinAnimation::toFront() {
  for (auto& f : figures_) f.toFront();
}

void MoonAssassinAnimation::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // The clock closes first, so that no frame advances a figure whose group is gone.
  clock_.close();
  for (auto& f : figures_) f.remove();
}

std::shared_ptr<MoonAssassinAnimation> Quorvel_MoonAssassin::createAnimation(engine::Group& group, double x, double y,
                                                                             double distToJump, double speed) {
  return std::make_shared<MoonAssassinAnimation>(group, x, y, distToJump, speed);
}

}  // namespace anims
