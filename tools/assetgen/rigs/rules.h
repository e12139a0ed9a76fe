#pragma once
// What the game relies on in a skeleton file, checked before anything is written: a file that breaks a
// rule fails the build.
#include <string>
#include <vector>

#include "tools/assetgen/rigs/build.h"

namespace assetgen::rigs {

// Slots whose attachment the game sets itself (the katana taken away, the shield shown): a key on them
// would undo that on every frame.
bool gameOwnedSlot(const std::string& slot);

// Appends one message per broken rule:
// - no attachment key on a game-owned slot;
// - every timeline starts at time 0 (setting an animation does not reset the pose), keys in time order;
// - neighbouring rotate keys less than half a turn apart (the runtime turns the short way);
// - a looping clip ends where it starts;
// - the slots and attachments the hero clips are driven by, and the clip lengths their timers imply;
// - attachment keys name attachments of their slot;
// - Bezier control points within their segment's time (the runtime refuses others).
void checkRules(const Built& b, std::vector<std::string>& errors);

// The length a clip must have, by its skeleton file, or a negative number when free.
double requiredDuration(const std::string& path);

}  // namespace assetgen::rigs
