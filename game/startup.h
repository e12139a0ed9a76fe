#pragma once
// The start-up of the app, in its fixed order, and beginapp.
#include <optional>

#include "engine/services/Push.h"

namespace startup {

struct LaunchArgs {
  // The notification that opened the app, when it was opened from a push message.
  std::optional<engine::Notification> notification;
  // Enter the run of this level at once with the stored loadout, skipping the splash's route.
  std::optional<int> runLevel;
};

// Runs every start-up step once; the splash shows on the next frame.
void main_(const LaunchArgs& args);

}  // namespace startup

// Goes to the splash scene, without a transition effect.
void beginapp();
