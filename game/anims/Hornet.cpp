/*
 * Draws the hornet as a looping sprite, starts its buzz on a hazards channel and moves it one step
 * per update call. The constructor rolls the flight values that update combines with the scroll
 * speed, and keeps the channel number so that destroy can stop the sound later.
 */
#include "anims/Hornet.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/widget/NineSlice.h"
#include "scripts/audioController.h"
#include "shared.h"

namespace anims {

HornetAnimation::HornetAnimation(engine::Group& group) {
  engine::Engine& e = engine::current();
  sprite = e.display().newSprite(
      nullptr,
      engine::widget::gridSheet(e.display().loadTexture(std::string(kHornetSheet)), kHornetColumns, kHornetRows,
                                kHornetFrameWidth, kHornetFrameHeight),
      {{"normalBuzz", 1, kHornetColumns * kHornetRows, kHornetBuzzMs, 0}});
  engine::Random& random = e.random();
  sprite->x = random.random(1500, 2000);
  sprite->y = random.random(200, 350);
  sprite->xScale = sprite->yScale = kHornetScale;
  sprite->setSequence("normalBuzz");
  sprite->play();
  group.insert(sprite);
  A1 = random.random(2, 5);
  A2 = random.random(10, 15);
  v = random.random(2, 6);
  if (auto* audio = shared().audioController.get()) {
    auto it = audio->sounds.find(scripts::SoundKeys.Enemies_Osuzumebachi_buzz);
    const scripts::AudioController::Handle none;
    // Without an audio controller soundBuzz stays empty, and destroy then has no channel to stop.
    soundBuzz = audio->play(it != audio->sounds.end() ? it->second : none,
                            scripts::PlayOptions(scripts::AudioChannel.hazards, 4));
  }
}

void HornetAnimation::update(double dx) {
  n += 1;
  sprite->x = sprite->x - dx - v;
  // The sines are added to the current y, so the camera's own shifts of y are kept. With A1 = 2
  // and A2 = 10 the first step (n = 1) moves it by 2 sin 0.2 + 10 sin 0.3, about 3.4 units.
  sprite->y = sprite->y + A1 * std::sin(kFrequency1 * n) + A2 * std::sin(kFrequency2 * n);
}

void HornetAnimation::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (soundBuzz) {
    if (auto* audio = shared().audioController.get()) audio->stopChannel(*soundBuzz);
  }
  sprite->removeSelf();
}

std::shared_ptr<HornetAnimation> Hornet::createAnimation(engine::Group& group) {
  return std::make_shared<HornetAnimation>(group);
}

}  // namespace anims
