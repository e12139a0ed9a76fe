#pragma once
// The giant hornet of level 2: a frame-sequence sprite that buzzes and flies left on a wobbling path. The run moves it
// once per running step with update(); its frames animate from the clock.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/display/Group.h"
#include "engine/display/Sprite.h"

namespace anims {

inline constexpr std::string_view kHornetSheet = "anims/Hornet/giant_hornet_animation.png";
inline constexpr int kHornetFrameWidth = 342, kHornetFrameHeight = 327;
inline constexpr int kHornetColumns = 3, kHornetRows = 2;
inline constexpr double kHornetBuzzMs = 800;
inline constexpr double kHornetScale = 0.4;

class HornetAnimation {
 public:
  // Placed at a random point from (1500, 200) to (2000, 350), buzzing, with random flight values.
  explicit HornetAnimation(engine::Group& group);
  HornetAnimation(const HornetAnimation&) = delete;
  HornetAnimation& operator=(const HornetAnimation&) = delete;

  // One step of flight: left by dx and its own speed, and down or up by two sines of the step count.
  void update(double dx);
  // Stops its buzz (whatever plays on its channel) and leaves the stage; the second call does nothing.
  void destroy();
  // The hornet has no clip to start or stop: these do nothing.
  void reset() {}
  void pause() {}
  void play() {}

  // The sprite's position (the run reads both and moves y with its camera).
  double x() const { return sprite->x; }
  double y() const { return sprite->y; }
  void setX(double value) { sprite->x = value; }
  void setY(double value) { sprite->y = value; }

  std::shared_ptr<engine::Sprite> sprite;
  // Flight values: the two swings, the own speed (units a step) and the step count.
  int A1 = 0, A2 = 0, v = 0;
  int n = 0;
  static constexpr double kFrequency1 = 0.2,
                          kFrequency2 = 0.3;  // radians per step
  std::optional<int> soundBuzz;               // the channel its buzz plays on

 private:
  bool destroyed_ = false;
};

namespace Hornet {
std::shared_ptr<HornetAnimation> createAnimation(engine::Group& group);
}

}  // namespace anims
