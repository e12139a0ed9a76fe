#pragma once
// The moon assassin of level 5: four skeletal clips (attack 1, attack 2, jump, run) of which one is shown at a time. It
// runs at the hero faster than the world scrolls, jumps once after a set distance and picks one of two attacks when it
// comes near. Frames only animate it; the run moves it with updatePos.
#include <array>
#include <memory>

#include "anims/Figure.h"
#include "anims/FrameClock.h"
#include "engine/display/Group.h"

namespace anims {

inline constexpr double kAssassinScale = 0.25;
inline constexpr double kAssassinSpeedFactor = 1.5;
inline constexpr double kAssassinAttackX = 450;    // it attacks once it is left of this
inline constexpr double kAssassinLift = 3;         // units a step while the jump lasts
inline constexpr double kAssassinJumpFall = 0.02;  // of jumpInProgress a step

class MoonAssassinAnimation {
 public:
  enum Clip { Attack1, Attack2, Jump, Run };

  // Subscribed and with all four clips visible, each group at the figures' start point until the first move.
  MoonAssassinAnimation(engine::Group& group, double x, double y, double distToJump, double speed);

  // One running step: dx the scroll speed, dy the camera's vertical offset of this step.
  void updatePos(double dx, double dy);

  void play();      // all four visible, then subscribed
  void playRun();   // the run clip alone, its animation going on
  void playJump();  // that clip alone, from its start
  void playAttack1();
  void playAttack2();
  void pause();  // all four hidden, then unsubscribed
  void reset();  // all four from their start
  void toFront();
  // Stops the frames for good and removes the four groups, subscribed or not; the second call does nothing.
  void destroy();
  void subscribe() { clock_.subscribe(); }
  void unSubscribe() { clock_.unsubscribe(); }

  bool subscribed() const { return clock_.subscribed(); }
  Figure& figure(Clip clip) { return figures_[clip]; }

  double x, y;
  double distToJump;
  double speed;
  double jumpInProgress = 0;
  bool jumped = false;
  bool attacked = false;

 private:
  void showAlone(Clip clip, bool restart);

  std::array<Figure, 4> figures_;
  FrameClock clock_;
  bool destroyed_ = false;
};

// The four clips' files and images, in the order attack 1, attack 2, jump, run.
const std::array<FigureOptions, 4>& moonAssassinClips();

namespace Quorvel_MoonAssassin {
std::shared_ptr<MoonAssassinAnimation> createAnimation(engine::Group& group, double x, double y, double distToJump,
                                                       double speed);
}  // namespace Quorvel_MoonAssassin

}  // namespace anims
