#pragma once
// AES-256-CBC under a pass phrase, deterministic for a given text so that an enciphered key can be looked
// up by enciphering it again.
//
// The IV is synthetic: HMAC-SHA256 of the text under a second key, so equal texts give equal outputs but
// different texts get unrelated IVs (no shared prefixes), and deciphering recomputes it, which catches any
// edited or foreign cipher text. Output: Base64(IV || CBC(text)), padded with PKCS#7.
//
// Keys come from PBKDF2-HMAC-SHA256 over the phrase and a salt, deliberately slow: make one Cipher and keep
// it. The phrase and the texts are never logged.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

class Cipher {
 public:
  static constexpr std::string_view kDefaultSalt = "engine.crypto.Cipher/1";
  static constexpr int kIterations = 100000;

  explicit Cipher(std::string_view passPhrase, std::string_view salt = kDefaultSalt);
  ~Cipher();
  Cipher(const Cipher&) = default;
  Cipher& operator=(const Cipher&) = default;

  // Empty only if the crypto library itself fails (empty is never a valid cipher text).
  std::string encipher(std::string_view text) const;
  // nullopt for anything encipher() under this phrase did not produce: bad Base64, wrong length, bad
  // padding, a wrong phrase or any edit.
  std::optional<std::string> decipher(std::string_view text) const;

 private:
  std::array<unsigned char, 32> encKey_{};
  std::array<unsigned char, 32> macKey_{};
  bool ready_ = false;
};

// Before a Cipher is made on another thread: starts the crypto library on this one, so that its clean-up
// at exit comes after whatever this thread set up later to wait for that Cipher.
void prepareLibrary();
// A thread other than the event thread that made a Cipher calls this before it ends: the crypto library
// keeps state per thread that it would otherwise never free.
void releaseThreadState();

}  // namespace engine::crypto
