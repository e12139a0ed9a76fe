#pragma once
// The game's music: seven stereo loops, each a whole number of bars that repeats without a seam.
#include "tools/assetgen/audio/wav.h"

namespace assetgen::audio::tracks {

Audio run();         // driving taiko and shamisen, the in mode on D
Audio memories();    // calm flute over koto, the yo mode on D
Audio gameOver();    // slow and sad, the in mode on A
Audio temple();      // drone, bells, wooden fish, a distant flute
Audio bank();        // light koto, abacus ticks, coins
Audio blacksmith();  // the anvil's rhythm, bellows, gritty shamisen
Audio market();      // festival drums, bell, flute and shamisen

}  // namespace assetgen::audio::tracks
