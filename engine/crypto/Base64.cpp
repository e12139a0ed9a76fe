/*
 * Converts bytes to Base64 text and back by way of a 24-bit group: three bytes in, four sextets
 * out, or the reverse. The decoder refuses a whole text at its first flaw and hands out no partial
 * result. Empty bytes encode to an empty text, which the decoder refuses.
 */
#include "engine/crypto/Base64.h"

#include <cstdint>

namespace engine::crypto {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string toBase64(const Bytes& in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left over, and the missing ones count as zero: the single byte 0x4D gives
  // sextets 19 and 16, hence "TQ==".
  if (const std::size_t rest = in.size() - i; rest > 0) {
    const std::uint32_t v = (in[i] << 16) | (rest == 2 ? in[i + 1] << 8 : 0);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Strict: whole quads, padding only at the end, and unused bits zero, so that every accepted text has
// exactly one decoding and no edit of the text can decode to the same bytes.
std::optional<Bytes> fromBase64(std::string_view in) {
  if (in.empty() || in.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  // The size test above guarantees at least four characters, so looking at the last but one is in
  // bounds.
  if (in.back() == '=') pad = in[in.size() - 2] == '=' ? 2 : 1;
  Bytes out;
  out.reserve(in.size() / 4 * 3);
  for (std::size_t i = 0; i < in.size(); i += 4) {
    const bool last = i + 4 == in.size();
    int s[4];
    for (int k = 0; k < 4; ++k) {
      // Padding is accepted only in these final places; an '=' elsewhere reaches sextet, gets -1
      // and fails the text.
      const bool padded = last && k >= 4 - static_cast<int>(pad);
      s[k] = padded ? 0 : sextet(in[i + k]);
      if (s[k] < 0) return std::nullopt;
    }
    const std::uint32_t v = (s[0] << 18) | (s[1] << 12) | (s[2] << 6) | s[3];
    out.push_back(static_cast<unsigned char>(v >> 16));
    if (!(last && pad == 2)) out.push_back(static_cast<unsigned char>(v >> 8));
    if (!(last && pad >= 1)) out.push_back(static_cast<unsigned char>(v));
    // "TR==" leaves 0x1000 in the low 16 bits and is refused, while "TQ==" leaves none.
    if (last && pad == 2 && (v & 0xFFFF) != 0) return std::nullopt;
    if (last && pad == 1 && (v & 0xFF) != 0) return std::nullopt;
  }
  return out;
}

}  // namespace engine::crypto
