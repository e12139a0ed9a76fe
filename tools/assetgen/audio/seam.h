#pragma once
// How a looping sound joins its end to its start, measured on the 16-bit samples that are written.
// A click is a step the signal around it does not have. The bend at a sample is how far it lies from the
// line through the two before it (the second difference). `bend` is the largest within 64 samples of the
// seam; `around` the largest 256 to 4096 samples away, on the quieter side. Seamless: bend <= around.
#include <cstdint>
#include <vector>

namespace assetgen::audio {

struct Seam {
  double jump = 0;  // largest |first - last| over the channels, full scale = 1
  double bend = 0;
  double around = 0;
};

Seam measureSeam(const std::vector<std::int16_t>& interleaved, int channels);

}  // namespace assetgen::audio
