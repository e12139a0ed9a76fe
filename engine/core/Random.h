#pragma once
// The one seeded generator for gameplay (PCG32). Integer draws include both ends of their range.
// Not for secrets: see engine/crypto/SecureRandom.h.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { this->seed(seed); }
  void seed(std::uint64_t seed);
  std::uint32_t next32();
  // Uniform in [lo, hi], both included; lo > hi swaps them.
  int random(int lo, int hi);
  // Uniform in [1, n].
  int random(int n) { return random(1, n); }
  // Uniform in [0, 1).
  double random();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace engine
