#pragma once
// The splash's calls into the player's profile modules (account, scores, achievements), in one place.
namespace scenes::splash::profile {

// The start-up migration of the stored level locks.
void migrateLevelLocks();
// Readies the score storage and hands it to the shared object.
void loadScoreStorage();
// Starts the synchronisation pass and the two downloads; none is waited for, failures stay silent.
void startBackgroundSync();

}  // namespace scenes::splash::profile
