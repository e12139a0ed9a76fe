#include "engine/display/Fonts.h"

namespace engine {

FontRegistry::FontRegistry() { ttfReady_ = TTF_Init() == 0; }

FontRegistry::~FontRegistry() {
  for (auto& [key, open] : open_) TTF_CloseFont(open.font);
  if (ttfReady_) TTF_Quit();
}

void FontRegistry::add(const std::string& name, std::filesystem::path file, long faceIndex) {
  faces_[name] = Face{std::move(file), faceIndex};
  // A face no name uses any more is closed: a re-registered name never draws from its old file.
  for (auto it = open_.begin(); it != open_.end();) {
    bool used = false;
    for (const auto& [n, f] : faces_) used = used || (f.file == it->first.first && f.index == it->first.second);
    if (used) {
      ++it;
    } else {
      TTF_CloseFont(it->second.font);
      it = open_.erase(it);
    }
  }
  ++generation_;
}

bool FontRegistry::has(const std::string& name) const { return faces_.count(name) != 0; }

const FontRegistry::Face* FontRegistry::find(const std::string& name) const {
  if (auto it = faces_.find(name); it != faces_.end()) return &it->second;
  if (auto it = faces_.find(fallback_); it != faces_.end()) return &it->second;
  return nullptr;
}

TTF_Font* FontRegistry::open(const std::string& name, int pixelSize) {
  if (!ttfReady_ || pixelSize <= 0) return nullptr;
  const Face* face = find(name);
  if (!face) return nullptr;
  // One open face per file, resized for each use: opening a large collection again for every size costs
  // milliseconds and megabytes each time.
  auto it = open_.find({face->file, face->index});
  if (it == open_.end()) {
    // A failed open is remembered too, so a bad file is not reread for every text.
    TTF_Font* font = TTF_OpenFontIndex(face->file.string().c_str(), pixelSize, face->index);
    it = open_.emplace(std::pair{face->file, face->index}, OpenFace{font, pixelSize}).first;
  }
  OpenFace& open = it->second;
  if (!open.font) return nullptr;
  if (open.pixelSize != pixelSize) {
    if (TTF_SetFontSize(open.font, pixelSize) != 0) return nullptr;
    open.pixelSize = pixelSize;
  }
  return open.font;
}

SDL_Surface* FontRegistry::renderWhite(const std::string& name, int pixelSize, const std::string& text,
                                       int wrapPx, TextAlign align) {
  if (text.empty()) return nullptr;
  TTF_Font* font = open(name, pixelSize);
  if (!font) return nullptr;
  const int a = align == TextAlign::center ? TTF_WRAPPED_ALIGN_CENTER
                : align == TextAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_LEFT;
  TTF_SetFontWrappedAlign(font, a);
  const SDL_Color white{255, 255, 255, 255};
  return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapPx > 0 ? wrapPx : 0));
}

namespace {

// The code point at s[i], advancing i; U+FFFD for a malformed or cut sequence (one byte is skipped).
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) > s.size()) return 0xFFFD;
  char32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra);
  return c;
}

}  // namespace

std::u32string FontRegistry::missingGlyphs(const std::string& name, std::string_view text) {
  TTF_Font* font = open(name, 16);
  std::u32string missing;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = nextCodePoint(text, i);
    if (c == '\n' || c == '\r' || c == '\t') continue;
    if ((!font || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) && missing.find(c) == std::u32string::npos) {
      missing.push_back(c);
    }
  }
  return missing;
}

}  // namespace engine
