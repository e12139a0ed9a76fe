#pragma once
// Cryptographic randomness for secrets (passwords, installation ids). Never seeded by the game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::secure {

// Fills buf with bytes from the operating system's generator; false if none could be had.
bool randomBytes(void* buf, std::size_t n);
// Uniform in [lo, hi], both included.
std::uint32_t uniform(std::uint32_t lo, std::uint32_t hi);

}  // namespace engine::secure
