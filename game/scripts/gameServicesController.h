#pragma once
// The platform's game services: started when the application reports its start.
#include <cstdint>
#include <string>

namespace scripts::gameServicesController {

// Installs the system-event listener; the application-start event starts the provider.
void addListener();

// On Android the platform's own answer; elsewhere whether a Game Center sign-in has succeeded in this run.
bool isConnected();
// Posts the score to the leaderboard of level 2 or 3, or of level 1 for any other level; only while
// connected, nothing is kept for later.
void setHighScore(int level, std::int64_t score);
// Unlocks the achievement there (with the completion banner off Android); only while connected.
void unlockAchievement(const std::string& identifier);

}  // namespace scripts::gameServicesController
