#pragma once
// The village market: a street 2400 units wide dragged sideways, with the tailor, the bank, the blacksmith
// and the temple. A tap on a building glides the street to it and opens its popup at once. Clouds drift
// over the sky, and two props in front follow the street at half its speed. The first visit of an
// installation opens the market tutorial; an entry asking for the bank opens it.
#include <memory>

#include "engine/display/Image.h"
#include "gameParameters.h"
#include "engine/scene/Scene.h"
#include "engine/widget/ScrollView.h"
#include "scenes/registry.h"

namespace scenes::shop {

inline constexpr double kStreetWidth = 2400;
// Where the street stands after an ordinary arrival: the bank and the blacksmith in view.
inline constexpr double kArrivalScroll = -520;
inline constexpr double kStreetScrollMs = 600;
inline constexpr double kCloudStep = 0.2;  // units per frame, to the left

struct Building {
  const char* name;
  double left, top, width, height;  // the tap area in street coordinates
  double scrollTo;
  const char* popup;
};
inline constexpr Building kBuildings[] = {
    {"tailor", 0, 0, 450, 750, 0, kClothesPopup},
    {"bank", 789, 179, 377, 401, -500, kBankPopup},
    {"blacksmith", 1352.5, 224, 419, 396, -1020, kBlacksmithPopup},
    {"temple", 1887, 145, 338, 440, -1320, kTemplePopup},
};

// Prop A and prop B at scroll position s.
inline double propAX(double s) { return 1650 + s / 2; }
inline double propBX(double s) { return 200 + s / 2; }
// A cloud one frame on: it drifts left and, once its right edge has passed the stage's left edge, comes
// back in with its left edge at the stage's right edge.
inline double cloudStep(double x, double halfWidth) {
  x -= kCloudStep;
  return x < -halfWidth ? 1024 + halfWidth : x;
}

class Scene final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  engine::widget::ScrollView* street() const { return street_.get(); }
  bool following() const { return following_; }

 private:
  void arrive();
  void onBuildingTap(const Building& b);

  ::ShopSceneParams params_;
  std::shared_ptr<engine::widget::ScrollView> street_;
  std::shared_ptr<engine::Image> cloud1_, cloud2_, propA_, propB_;
  bool following_ = true;
};

}  // namespace scenes::shop
