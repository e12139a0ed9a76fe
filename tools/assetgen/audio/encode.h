#pragma once
// MP3 encoding through the lame command-line encoder, several files at once.
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen::audio {

struct EncodeJob {
  std::filesystem::path wav, mp3;
  int channels = 1;
  int context = 0;  // samples of circular context on each side of a loop
};

// Runs at most `jobs` encoders at a time. Returns one message per failure (empty: all written).
// The encoder is started directly, without a shell, so no file name is ever interpreted.
std::vector<std::string> encodeAll(const std::vector<EncodeJob>& work, unsigned jobs);

}  // namespace assetgen::audio
