/*
 * Turns float samples into 16-bit ones and writes them behind a 44-byte header. The whole file is
 * built in memory by the small put functions, low byte first as the format asks, and goes out in a
 * single write.
 */
#include "tools/assetgen/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace assetgen::audio {
namespace {

void put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v & 0xff));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
void putTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

std::int16_t to16(float s) {
  // Clamped after rounding, since a plain cast would wrap: 1.0 gives 32767, while 1.5 gives 49151
  // and is held at 32767.
  const long v = std::lround(static_cast<double>(s) * 32767.0);
  return static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L));
}

}  // namespace

std::vector<std::int16_t> toPcm16(const Audio& a) {
  std::vector<std::int16_t> out;
  out.reserve(a.frames() * static_cast<std::size_t>(a.channels));
  for (std::size_t i = 0; i < a.frames(); ++i) {
    out.push_back(to16(a.l[i]));
    if (a.channels == 2) out.push_back(to16(a.r[i]));
  }
  return out;
}

bool writeWav(const std::filesystem::path& file, const Audio& a) {
  const auto pcm = toPcm16(a);
  const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  const auto ch = static_cast<unsigned>(a.channels);
  std::vector<unsigned char> b;
  b.reserve(44 + dataBytes);
  putTag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 bytes of header plus the
  // data.
  put32(b, 36 + dataBytes);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, ch);
  put32(b, kRate);
  put32(b, kRate * ch * 2);
  put16(b, ch * 2);
  put16(b, 16);
  putTag(b, "data");
  put32(b, dataBytes);
  // The cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
  for (std::int16_t s : pcm) put16(b, static_cast<std::uint16_t>(s));

  // The pointer closes the file on either return below.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  return std::fwrite(b.data(), 1, b.size(), f.get()) == b.size();
}

}  // namespace assetgen::audio
