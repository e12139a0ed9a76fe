#pragma once
// The shared object that every screen reads: the app's shared services, set up at start.
#include <memory>

#include "scripts/readcsv.h"

namespace scripts {
class AudioController;
class SpriteSheetController;
}  // namespace scripts

struct MainState {
  double musicVolume = 0.6;  // the channel volumes applied while the audio loads
  double soundVolume = 0.6;
};

struct State {
  MainState main;
};

struct SharedObject {
  SharedObject();
  ~SharedObject();
  SharedObject(SharedObject&&) noexcept;
  SharedObject& operator=(SharedObject&&) noexcept;

  State state;
  std::unique_ptr<scripts::AudioController> audioController;
  std::unique_ptr<scripts::SpriteSheetController> spriteSheetController;
  scripts::TextsTable texts;
};

// The shared object of the running app. An app starts with a fresh one and empties it when it ends, before
// its engine goes (the controllers hold the engine's textures and sounds).
SharedObject& shared();
