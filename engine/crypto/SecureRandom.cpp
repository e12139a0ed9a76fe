/*
 * Draws integers without bias from the crypto library's random bytes, retrying those that would
 * favour low results.
 */
#include "engine/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <exception>
#include <utility>

namespace engine::secure {

bool randomBytes(void* buf, std::size_t n) {
  return RAND_bytes(static_cast<unsigned char*>(buf), static_cast<int>(n)) == 1;
}

std::uint32_t uniform(std::uint32_t lo, std::uint32_t hi) {
  if (lo > hi) std::swap(lo, hi);
  const std::uint64_t range = static_cast<std::uint64_t>(hi) - lo + 1;
  // Held in 64 bits because the full range makes it 2^32; for a range of 10 it is 4294967290, so
  // six draws are retried.
  const std::uint64_t limit = (0x100000000ULL / range) * range;
  for (;;) {
    std::uint32_t r = 0;
    if (!randomBytes(&r, sizeof r)) std::terminate();  // no entropy: never hand out a guessable secret
    if (r < limit) return lo + static_cast<std::uint32_t>(r % range);
  }
}

}  // namespace engine::secure
