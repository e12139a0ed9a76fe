#pragma once
// Every sound file the game loads: where it goes under the resource directory and how it is made.
#include <string>
#include <vector>

#include "tools/assetgen/audio/wav.h"

namespace assetgen::audio {

struct Recipe {
  std::string file;  // relative to the resource directory; ".mp3" files are encoded from a WAV master
  bool loops;        // played repeating: must end where it starts
  Audio (*render)();
  bool mp3() const { return file.size() > 4 && file.compare(file.size() - 4, 4, ".mp3") == 0; }
};

const std::vector<Recipe>& catalogue();

}  // namespace assetgen::audio
