#pragma once
// The samurai archer of level 4: a walk-in, a walk-out and a shooting handle, all drawn at the point (G_SamuraiX,
// G_SamuraiY) that the run moves with the level's background. A walk handle draws one skeleton file as three image sets
// (near, halfway and far) posed by one animation state, and shows one at a time.
#include <array>
#include <memory>

#include "anims/ClockedFigure.h"
#include "engine/display/Group.h"

namespace anims {

inline constexpr double kSamuraiScale = 0.25;
inline constexpr double kSamuraiShootSpeed = 1.5;

class SamuraiWalkAnimation : public ClockedFigure {
 public:
  enum Set { Near, Halfway, Far };
  enum class Way { In, Out };

  SamuraiWalkAnimation(Way way, engine::Group& group);

  // Walk-in: far, halfway, near; walk-out: near, halfway, far. Each shows its set alone and follows.
  void play1();
  void play2();
  void play3();
  void pause();  // all three sets hidden, frames stopped
  void updatePos();
  void reset();  // the walk from its start

 private:
  void show(Set set);

  Way way_;
};

class SamuraiShootAnimation : public ClockedFigure {
 public:
  explicit SamuraiShootAnimation(engine::Group& group);

  void play();
  void pause();
  void reset();      // the shot from its start
  void lookLeft();   // mirrored left to right
  void lookRight();  // as drawn
};

namespace Quorvel_SamuraiWalkIn {
std::shared_ptr<SamuraiWalkAnimation> createAnimation(engine::Group& group);
}
namespace Quorvel_SamuraiWalkOut {
std::shared_ptr<SamuraiWalkAnimation> createAnimation(engine::Group& group);
}
namespace Quorvel_SamuraiShoot {
std::shared_ptr<SamuraiShootAnimation> createAnimation(engine::Group& group);
}

}  // namespace anims
