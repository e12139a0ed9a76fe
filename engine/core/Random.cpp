/*
 * Turns one 64-bit state, advanced by next32, into integers and fractions, so equal seeds and
 * equal calls replay the same results.
 */
#include "engine/core/Random.h"

#include <utility>

namespace engine {

void Random::seed(std::uint64_t seed) {
  state_ = 0;
  // An odd increment is needed for the generator's full period of 2^64.
  inc_ = (seed << 1u) | 1u;
  next32();
  state_ += seed ^ 0xda3e39cb94b95bdbULL;
  next32();
}

std::uint32_t Random::next32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::random(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  // The full int range has a span of 2^32, which would wrap to 0 as a 32-bit divisor below.
  if (span > 0xffffffffULL) return static_cast<int>(lo + static_cast<std::int64_t>(next32()));
  const auto range = static_cast<std::uint32_t>(span);
  // Rejection sampling keeps every value equally likely.
  const std::uint32_t limit = static_cast<std::uint32_t>((0x100000000ULL / range) * range - 1);
  // For a range of 6 the limit is 4294967291, so the top four draws are retried.
  std::uint32_t r;
  do {
    r = next32();
  } while (r > limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % range));
}

double Random::random() { return next32() * (1.0 / 4294967296.0); }

}  // namespace engine
