#pragma once
// Standard Base64 with padding. Decoding is strict (whole quads, padding only at the end, unused bits
// zero), so every accepted text has exactly one decoding.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<unsigned char>;

std::string toBase64(const Bytes& in);
std::optional<Bytes> fromBase64(std::string_view in);

}  // namespace engine::crypto
