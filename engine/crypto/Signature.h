#pragma once
// Ed25519 signatures, as the platform services use them to vouch for what they hand the app (a store's
// receipt). Keys are settings: base64 (engine/crypto/Base64.h) of the 32 raw key bytes,
// or PEM text. Nothing here logs a key.
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

// The base64 signature of the UTF-8 bytes of message; absent when the key does not read as an Ed25519
// private key or signing fails.
std::optional<std::string> signEd25519(std::string_view privateKey, std::string_view message);

// True only when signature (base64) is a valid signature of message under the public key.
bool verifyEd25519(std::string_view publicKey, std::string_view message, std::string_view signature);

}  // namespace engine::crypto
