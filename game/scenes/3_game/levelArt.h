#pragma once
// The background and foreground layers of each level: made once with the scene, put back at their start
// places by every level reset, scrolled with parallax and wrapped round by every running step.
#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/display/Group.h"
#include "engine/display/Image.h"

namespace scenes::game {

using ImageMaker = std::function<std::shared_ptr<engine::Image>(std::string_view sheet, std::string_view format,
                                                               std::string_view frame, double w, double h)>;

struct DayClock;

class LevelArt {
 public:
  using ImagePtr = std::shared_ptr<engine::Image>;

  // The sheets a level loads, in order.
  static std::vector<std::string_view> sheets(int level);

  // Makes the level's layers in the view, in their stacking order.
  LevelArt(int level, engine::Group& view, const ImageMaker& image);

  void resetPlaces();
  // Backgrounds and their extra layers by the step's speed.
  void scrollBackgrounds(double stepSpeed);
  // Foregrounds by the full speed.
  void scrollForegrounds(double stepSpeed);
  // The vertical camera's share: d / 2; going down they are held near the bottom.
  void cameraForegrounds(double half, bool down);
  // Level 5: the dusk and night layers and moons follow the day clock.
  void dayClockStep(const DayClock& clock);
  void foregroundsToFront();

  // background_1..4, background_add, clouds 1..3, the level-5 dusk and night strips and moons,
  // the dusk-and-night clouds, foreground_1_1..4. Absent where the level has none.
  std::array<ImagePtr, 4> background{};
  ImagePtr backgroundAdd;
  std::array<ImagePtr, 3> clouds{};
  std::array<ImagePtr, 4> dusk{}, night{};
  std::array<ImagePtr, 2> cloudsDuskNight{};
  ImagePtr moonNight, moonDusk;
  std::array<ImagePtr, 4> foreground{};

 private:
  int level_;
};

}  // namespace scenes::game
