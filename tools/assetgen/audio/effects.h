#pragma once
// The game's sound effects, one function each, all mono.
#include "tools/assetgen/audio/wav.h"

namespace assetgen::audio::effects {

Audio bankItemSelected();
Audio templeItemSelected();
Audio countdown321();
Audio blacksmithItemSelected();
Audio jump();
Audio shieldUp();
Audio shieldDown();
Audio achievement();
Audio somersault();
Audio funeralBells();
Audio fallingRocks();
Audio katana();
Audio koban();
Audio weaponPickUp();
Audio hornetBuzz();  // loops seamlessly
Audio hornetDie();
Audio button();

// Length of the hornet's buzz: the game repeats it, so it must end where it starts.
inline constexpr double kBuzzSeconds = 0.8;

}  // namespace assetgen::audio::effects
