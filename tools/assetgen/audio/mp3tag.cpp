/*
 * Loads a whole MP3 into memory, walks its first frame to the encoder's part of the info tag, adds
 * to the two trim values there and writes the bytes back over the same file. Every check before
 * that write returns false with the file untouched. The checksum is tested before the edit and
 * computed again after it, over the same bytes.
 */
#include "tools/assetgen/audio/mp3tag.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace assetgen::audio {
namespace {

// CRC-16 with polynomial 0x8005, bit-reflected, starting from 0: the checksum of the tag.
std::uint16_t crc16(const unsigned char* p, std::size_t n) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Reflected form: each byte enters at the low end and bits leave to the right, so 0x8005
    // appears with its bits reversed, as 0xA001.
    crc ^= p[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

std::uint32_t be32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

bool widenGaplessTrim(const std::filesystem::path& mp3, int extraDelay, int extraPadding, std::string& error) {
  std::vector<unsigned char> f;
  {
    std::ifstream in(mp3, std::ios::binary);
    if (!in) {
      error = "cannot read " + mp3.string();
      return false;
    }
    f.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The reads up to the flags reach at most 4 + 32 + 8 = 44 bytes, well inside 200; later reads
  // depend on the flags and get their own check.
  if (f.size() < 200 || f[0] != 0xFF || (f[1] & 0xE0) != 0xE0) {
    error = mp3.string() + ": does not start with a frame";
    return false;
  }
  const bool mpeg1 = (f[1] & 0x18) == 0x18;
  const bool mono = (f[3] & 0xC0) == 0xC0;
  // The tag follows the 4-byte header and the side information, whose size depends on version and
  // channels: MPEG-1 stereo puts it at 4 + 32 = 36, MPEG-1 mono at 4 + 17 = 21.
  const std::size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  std::size_t p = 4 + sideInfo;
  const std::string id(f.begin() + static_cast<std::ptrdiff_t>(p), f.begin() + static_cast<std::ptrdiff_t>(p + 4));
  if (id != "Info" && id != "Xing") {
    error = mp3.string() + ": no info tag";
    return false;
  }
  const std::uint32_t flags = be32(&f[p + 4]);
  p += 8;
  // Each optional field takes up space only when its flag is set, so the extension's place has to
  // be summed; all four together move it by 112 bytes.
  if (flags & 1) p += 4;    // frame count
  if (flags & 2) p += 4;    // byte count
  if (flags & 4) p += 100;  // seek table
  if (flags & 8) p += 4;    // quality
  if (p + 36 > f.size() || std::string(f.begin() + static_cast<std::ptrdiff_t>(p),
                                       f.begin() + static_cast<std::ptrdiff_t>(p + 4)) != "LAME") {
    error = mp3.string() + ": no encoder extension in the info tag";
    return false;
  }
  const std::size_t crcAt = p + 34;
  if (crc16(f.data(), crcAt) != (f[crcAt] << 8 | f[crcAt + 1])) {
    error = mp3.string() + ": info tag checksum does not match; layout not understood";
    return false;
  }
  unsigned char* dp = &f[p + 21];
  // Two 12-bit values share three bytes: 24 05 00 in hex gives delay 0x240 = 576 and padding 0x500
  // = 1280.
  const int delay = dp[0] << 4 | dp[1] >> 4;
  const int padding = (dp[1] & 0x0F) << 8 | dp[2];
  const int newDelay = delay + extraDelay, newPadding = padding + extraPadding;
  // Tested before packing, because a padding above 0xFFF would spill into the delay's low bits in
  // the shared middle byte.
  if (newDelay < 0 || newDelay > 0xFFF || newPadding < 0 || newPadding > 0xFFF) {
    error = mp3.string() + ": trim does not fit the tag";
    return false;
  }
  dp[0] = static_cast<unsigned char>(newDelay >> 4);
  dp[1] = static_cast<unsigned char>((newDelay & 0x0F) << 4 | newPadding >> 8);
  dp[2] = static_cast<unsigned char>(newPadding & 0xFF);
  const std::uint16_t crc = crc16(f.data(), crcAt);
  f[crcAt] = static_cast<unsigned char>(crc >> 8);
  f[crcAt + 1] = static_cast<unsigned char>(crc & 0xFF);

  std::ofstream out(mp3, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
  if (!out) {
    error = "cannot write " + mp3.string();
    return false;
  }
  return true;
}

}  // namespace assetgen::audio
