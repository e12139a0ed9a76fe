/*
 * Builds a text by picking each character on its own from 62 letters and digits; a length of zero
 * gives an empty text.
 */
#include "scripts/secureText.h"

#include <string_view>

#include "engine/crypto/SecureRandom.h"

namespace scripts {

std::string secureRandomText(std::size_t length) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  text.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    text += kAlphabet[engine::secure::uniform(0, static_cast<std::uint32_t>(kAlphabet.size() - 1))];
  }
  return text;
}

}  // namespace scripts
