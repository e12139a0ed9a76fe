#pragma once
// Replays a small script of waits and touches against a Harness, saving screenshots.
//
// One command a line; '#' starts a comment:
//   wait MS  |  tap X Y  |  press X Y  |  move X Y  |  release X Y  |  tapname NAME  |  tapif NAME
//   expect NAME   (stops the replay when no visible object has that name)
//   type TEXT  |  key NAME  |  shot NAME  |  popup connectivityError  |  popup connectivityRetry
//   bot on  |  bot off   (the player bot plays the run on screen)
//   popup bank | kobansPurchased | instructions1 | instructions3 | instructions4
//   advert interstitial | video   (fetched, then shown as the game shows them)
//   store KEY JSON (the local store)  |  items ITEM COUNT (the item store)
//   runresult LEVEL SCORE COINS HORNETS (a finished run's score row and achievements)
//   open PATH (a screen, or a popup over the current one)
// At the end it saves DIR/final.png, DIR/tree.json and DIR/state.json (the scene, and the run's state).
#include <filesystem>
#include <string>

#include "harness/Harness.h"

namespace harness {

struct ScriptResult {
  bool ok = true;
  int line = 0;  // where it stopped, on failure
  std::string error;
};

class ScriptRunner {
 public:
  ScriptRunner(Harness& h, std::filesystem::path shotsDir) : h_(h), dir_(std::move(shotsDir)) {}
  ScriptResult run(const std::string& script);
  ScriptResult runFile(const std::filesystem::path& file);

 private:
  ScriptResult command(const std::string& line);
  Harness& h_;
  std::filesystem::path dir_;
};

}  // namespace harness
