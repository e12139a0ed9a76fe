#pragma once
// The shared object that every screen reads: the app's shared services, set up at start.
#include <memory>

namespace scripts {
class AudioController;
class SpriteSheetController;
struct TextsTable;
}  // namespace scripts

struct MainState {
  double musicVolume = 0.6;  // the channel volumes applied while the audio loads
  double soundVolume = 0.6;
};

struct State {
  MainState main;
};

struct SharedObject {
  State state;
  scripts::AudioController* audioController = nullptr;
  scripts::SpriteSheetController* spriteSheetController = nullptr;
  const scripts::TextsTable* texts = nullptr;
};

// The shared object of the running app (one per app; tests get a fresh one with each app they start).
SharedObject& shared();
