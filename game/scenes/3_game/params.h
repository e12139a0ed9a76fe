#pragma once
// The records a run is entered with and leaves with (gameParameters.h).
#include "gameParameters.h"

namespace scenes::game {

using ::gameParameters;
using ::GameOverParams;

// The stored loadout (the changing room's slots) for a level; absent keys are "".
gameParameters storedLoadout(int level);

}  // namespace scenes::game
