/*
 * Compares, channel by channel, how sharply the waveform bends where the loop restarts with how
 * sharply it bends nearby, and keeps the largest values over the channels.
 */
#include "tools/assetgen/audio/seam.h"

#include <algorithm>
#include <cmath>

namespace assetgen::audio {

Seam measureSeam(const std::vector<std::int16_t>& pcm, int channels) {
  Seam s;
  const auto n = static_cast<std::ptrdiff_t>(pcm.size() / static_cast<std::size_t>(channels));
  // Shorter loops keep all three measures at zero.
  if (n < 8192) return s;
  for (int c = 0; c < channels; ++c) {
    // x(i) reads the loop as it plays: index -1 is the last frame.
    auto x = [&](std::ptrdiff_t i) {
      // The remainder of a negative index is negative, so n is added: with n = 10000, index -1
      // becomes 9999.
      const auto f = static_cast<std::size_t>(((i % n) + n) % n);
      return pcm[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] / 32768.0;
    };
    auto bend = [&](std::ptrdiff_t i) { return std::abs(x(i) - 2 * x(i - 1) + x(i - 2)); };
    s.jump = std::max(s.jump, std::abs(x(0) - x(-1)));
    for (std::ptrdiff_t i = -64; i <= 64; ++i) s.bend = std::max(s.bend, bend(i));
    double before = 0, after = 0;
    for (std::ptrdiff_t i = 256; i < 4096; ++i) {
      before = std::max(before, bend(-i));
      after = std::max(after, bend(i));
    }
    s.around = std::max(s.around, std::min(before, after));
  }
  return s;
}

}  // namespace assetgen::audio
