/*
 * Places the samurai at the shared point G_SamuraiX, G_SamuraiY and advances his clips from the
 * frame clock. Both handles copy that point on each frame while subscribed, so whoever moves it
 * needs no call into them. Playing shows a figure, subscribes it and places it at once; pausing
 * hides it and stops both its movement and its animation.
 */
#include "anims/Samurai.h"

#include <string>

#include "globals.h"

namespace anims {
namespace {

constexpr std::string_view kRoot = "anims/Quorvel_Samurai/";

FigureOptions walkOptions(SamuraiWalkAnimation::Way way) {
  const std::string folder =
      std::string(kRoot) + (way == SamuraiWalkAnimation::Way::In ? "SamuraiWalkingFront/" : "SamuraiWalkingBack/");
  FigureOptions o;
  o.file = folder + "Quorvel_1.json";
  o.imageFolders = {folder + "near/", folder + "halfway/", folder + "far/"};  // in Set order
  o.scale = kSamuraiScale;
  o.loop = true;
  return o;
}

FigureOptions shootOptions() {
  const std::string folder = std::string(kRoot) + "SamuraiShootingArrow/";
  FigureOptions o;
  o.file = folder + "Quorvel_1.json";
  o.imageFolders = {folder};
  o.scale = kSamuraiScale;
  o.loop = false;
  return o;
}

}  // namespace

// The callback uses figure_, which belongs to the base, so subscribing waits for the constructor
// body. Each frame places the figure before advancing it.
SamuraiWalkAnimation::SamuraiWalkAnimation(Way way, engine::Group& group)
    : ClockedFigure(walkOptions(way), group,
                    [this](double seconds) {
                      updatePos();
                      figure_.advance(seconds);
                    }),
      way_(way) {
  clock_.subscribe();
}

void SamuraiWalkAnimation::show(Set set) {
  // The set's number is also its group's index, so the image folders must stay in the enum's
  // order. Only alpha changes here: going from one distance to the next does not restart the walk.
  for (std::size_t i = 0; i < figure_.sets(); ++i) figure_.group(i).alpha = i == static_cast<std::size_t>(set) ? 1 : 0;
  subscribe();
  // A paused figure has not followed the point, so without this it would appear at its old place
  // until the next frame.
  updatePos();
}

// He approaches on the way in and recedes on the way out, so the first and third stages swap sets
// while the second is the same for both.
void SamuraiWalkAnimation::play1() { show(way_ == Way::In ? Far : Near); }
void SamuraiWalkAnimation::play2() { show(Halfway); }
void SamuraiWalkAnimation::play3() { show(way_ == Way::In ? Near : Far); }

void SamuraiWalkAnimation::pause() {
  figure_.setAlpha(0);
  unSubscribe();
}

void SamuraiWalkAnimation::updatePos() { figure_.moveTo(G_SamuraiX, G_SamuraiY); }
void SamuraiWalkAnimation::reset() { figure_.restart(); }

// The shot runs at one and a half times the clock: a frame of 0.02 s advances it by 0.03 s. It
// does not loop, so showing it again from the start takes a reset, as play leaves the animation
// where it was.
SamuraiShootAnimation::SamuraiShootAnimation(engine::Group& group)
    : ClockedFigure(shootOptions(), group, [this](double seconds) {
        figure_.moveTo(G_SamuraiX, G_SamuraiY);
        figure_.advance(seconds * kSamuraiShootSpeed);
      }) {
  clock_.subscribe();
}

void SamuraiShootAnimation::play() {
  figure_.setAlpha(1);
  subscribe();
  figure_.moveTo(G_SamuraiX, G_SamuraiY);
}

void SamuraiShootAnimation::pause() {
  figure_.setAlpha(0);
  unSubscribe();
}

void SamuraiShootAnimation::reset() { figure_.restart(); }
void SamuraiShootAnimation::lookLeft() { figure_.setMirrored(true); }
void SamuraiShootAnimation::lookRight() { figure_.setMirrored(false); }

std::shared_ptr<SamuraiWalkAnimation> Quorvel_SamuraiWalkIn::createAnimation(engine::Group& group) {
  return std::make_shared<SamuraiWalkAnimation>(SamuraiWalkAnimation::Way::In, group);
}
std::shared_ptr<SamuraiWalkAnimation> Quorvel_SamuraiWalkOut::createAnimation(engine::Group& group) {
  return std::make_shared<SamuraiWalkAnimation>(SamuraiWalkAnimation::Way::Out, group);
}
std::shared_ptr<SamuraiShootAnimation> Quorvel_SamuraiShoot::createAnimation(engine::Group& group) {
  return std::make_shared<SamuraiShootAnimation>(group);
}

}  // namespace anims
