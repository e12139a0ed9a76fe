#pragma once
// Texts that must not be guessable (account passwords, installation ids): letters and digits drawn from the
// cryptographic source, never from the seeded gameplay generator.
#include <cstddef>
#include <string>

namespace scripts {

std::string secureRandomText(std::size_t length);

}  // namespace scripts
