#pragma once
// 16-bit PCM WAV files.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/assetgen/audio/dsp.h"

namespace assetgen::audio {

// A rendered sound: one channel (l) or two (l, r).
struct Audio {
  int channels = 1;
  Mono l, r;
  std::size_t frames() const { return l.size(); }
  double seconds() const { return static_cast<double>(frames()) / kRate; }
};

// Interleaved, rounded and clamped to 16 bits.
std::vector<std::int16_t> toPcm16(const Audio& a);
bool writeWav(const std::filesystem::path& file, const Audio& a);

}  // namespace assetgen::audio
