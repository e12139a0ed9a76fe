#pragma once
// The hero's six skeletal clips. Each handle draws one skeleton, dressed in the suit's part images, in a group of its
// own inside the run's view, and animates itself from the frames while it is subscribed.
//   Run2, Revive:       follow the hero while subscribed; pause parks them off the stage (2500, 2500).
//   Jump, Jump2, Slash: always subscribed and following; play and pause only show and hide them.
//   Dying:              never subscribed; moved on by setTime and reset.
#include <memory>
#include <string>
#include <string_view>

#include "anims/ClockedFigure.h"
#include "engine/display/Group.h"

namespace anims {

enum class HeroClip { Run2, Jump, Jump2, Slash, Revive, Dying };
struct HeroClipKind;  // a clip's fixed facts

// Where a parked clip waits, off the stage.
inline constexpr double kParkX = 2500, kParkY = 2500;
// The group stands this far below the hero body's centre.
inline constexpr double kHeroDrop = 10;
inline constexpr double kHeroScale = 0.3;

// The clip's skeleton file and part-image folder for a suit (unknown suits wear the plain one).
std::string heroSkeletonFile(HeroClip clip, std::string_view suit);
std::string heroImageFolder(HeroClip clip, std::string_view suit);

class HeroAnimation : public ClockedFigure {
 public:
  HeroAnimation(HeroClip clip, engine::Group& parent, bool hasKatana, std::string_view suit);

  void play();
  void pause();
  // The animation from its start (a looping clip keeps looping); Dying then shows its pose at 0.1 s.
  void reset();
  // Run2: stands at the hero and stops its frames (the countdown's frozen runner).
  void pauseDontHide();
  // Run2, Jump, Jump2, Slash: show or empty the mitsutama ball and its energy.
  void activateMitsutama();
  void deactivateMitsutama();
  // Dying: moves its animation on by that many seconds and redraws.
  void setTime(double seconds);

  // Dying only (null for the others): its skeleton, whose group the revive offer takes into its layer.
  std::shared_ptr<engine::skeleton::SkeletonView> skeleton;

  HeroClip clip() const { return clip_; }
  engine::Group& group() { return figure_.group(); }

 private:
  void onFrame(double seconds);

  HeroClip clip_;
  const HeroClipKind& kind_;
};

// The clip modules, as Quorvel_Run2_Tavik::createAnimation(group, hasKatana, suit): each makes its own handle,
// already animating (Dying waits to be moved on).
template <HeroClip clip>
struct HeroModule {
  static std::shared_ptr<HeroAnimation> createAnimation(engine::Group& group, bool hasKatana, std::string_view suit) {
    return std::make_shared<HeroAnimation>(clip, group, hasKatana, suit);
  }
};
using Quorvel_Run2_Tavik = HeroModule<HeroClip::Run2>;
using Quorvel_Jump_Tavik = HeroModule<HeroClip::Jump>;
using Quorvel_Jump2_Tavik = HeroModule<HeroClip::Jump2>;
using Quorvel_Slash_Tavik = HeroModule<HeroClip::Slash>;
using Quorvel_Revive_Tavik = HeroModule<HeroClip::Revive>;
using Quorvel_Dying_Kirvo = HeroModule<HeroClip::Dying>;

}  // namespace anims
