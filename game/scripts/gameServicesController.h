#pragma once
// The platform's game services: signing the player in (silently at start once they have signed in before,
// or at their request from the settings), linking the game-services player to the backend account,
// restoring an account from it on a new device, and posting scores and achievement unlocks.
//
// Off Android the connection flag follows the sign-ins of this run and a disconnect clears it, so the
// settings show the disconnect and can sign in again in the same run.
#include <cstdint>
#include <string>

namespace scripts::gameServicesController {

// Installs the system-event listener; the application-start event starts the provider.
void addListener();

// On Android the platform's own answer; elsewhere whether a sign-in has succeeded since the last disconnect.
bool isConnected();
// The player's sign-in at their request (settings). Android: only while not signed in.
void loginIfRequired();
// Loads the local player, stores gpgsAutoConnect and links the player to the backend account.
void loginAndRegisterUser();
// Stores gpgsAutoConnect false (no silent sign-in at later starts) and signs out when connected.
void disconnect();
// Restores the account linked to the game-services player (the account screen's link): on success the
// account is stored and the level map shown; on a refusal a message says so and the player is signed out.
void loginOnFirstScreen();

// Posts the score to the leaderboard of level 2 or 3, or of level 1 for any other level; only while
// connected, nothing is kept for later.
void setHighScore(int level, std::int64_t score);
// Unlocks the achievement there (with the completion banner off Android); only while connected.
void unlockAchievement(const std::string& identifier);

// For tests: forget the connection of this run.
void reset();

}  // namespace scripts::gameServicesController
