#include "engine/display/Fonts.h"

#include <string_view>
#include <vector>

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


bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool hasCjk(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (isCjk(nextCodePoint(s, i))) return true;
  }
  return false;
}

// Punctuation that never starts a line, and that never ends one.
bool closes(char32_t c) {
  return std::u32string_view(U"\u3002\uFF0C\u3001\uFF0E\uFF01\uFF1F\uFF1A\uFF1B\uFF09\u300D\u300F\u3011\u3009\u300B"
                             U"\u201D\u2019\u2026\u00B7\u30FC\uFF5E\u3015!?,.:;)]}%")
             .find(c) != std::u32string_view::npos;
}
bool opens(char32_t c) {
  return std::u32string_view(U"\uFF08\u300C\u300E\u3010\u3008\u300A\u201C\u2018\u3014([{").find(c) !=
         std::u32string_view::npos;
}

}  // namespace

std::string FontRegistry::breakChineseLines(const std::string& name, int pixelSize, const std::string& text,
                                            int wrapPx) {
  TTF_Font* font = open(name, pixelSize);
  if (!font || wrapPx <= 0) return text;
  auto fits = [&](std::string_view line) {
    int w = 0, h = 0;
    const std::string s(line);
    return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 && w <= wrapPx;
  };
  auto trimEnd = [](std::string_view v) {
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return v;
  };
  std::string out;
  std::size_t paragraph = 0;
  while (paragraph <= text.size()) {
    std::size_t end = text.find('\n', paragraph);
    if (end == std::string::npos) end = text.size();
    const std::string_view p(text.data() + paragraph, end - paragraph);
    // Offsets in p where a line may end.
    std::vector<std::size_t> breaks;
    char32_t prev = 0;
    for (std::size_t i = 0; i < p.size();) {
      const std::size_t at = i;
      const char32_t c = nextCodePoint(p, i);
      const bool afterSpace = prev == ' ' && c != ' ';
      // A straight quote beside Chinese text stays with its neighbour, whichever side it closes.
      const bool quote = c == '"' || prev == '"' || c == '\'' || prev == '\'';
      const bool cjk =
          (isCjk(prev) || isCjk(c)) && prev != 0 && c != ' ' && !closes(c) && !opens(prev) && !quote;
      if (afterSpace || cjk) breaks.push_back(at);
      prev = c;
    }
    breaks.push_back(p.size());
    std::vector<std::string_view> lines;
    std::size_t start = 0, last = 0;  // last: the furthest break whose line still fits
    for (std::size_t k = 0; k < breaks.size();) {
      const std::size_t b = breaks[k];
      if (b <= start) {
        ++k;
      } else if (fits(trimEnd(p.substr(start, b - start)))) {
        last = b;
        ++k;
      } else {
        // The line ends at the last break that fitted, or after a piece too long for any line.
        const std::size_t cut = last > start ? last : b;
        lines.push_back(trimEnd(p.substr(start, cut - start)));
        if (cut == b) ++k;
        start = cut;
        while (start < p.size() && p[start] == ' ') ++start;
        last = start;
      }
    }
    if (start < p.size() || lines.empty()) lines.push_back(p.substr(start));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) out += '\n';
      out += lines[i];
    }
    if (end == text.size()) break;
    out += '\n';
    paragraph = end + 1;
  }
  return out;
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
  // Chinese lines are broken here, by its own rules; the font's wrapping then only follows the breaks.
  if (wrapPx > 0 && hasCjk(text)) {
    return TTF_RenderUTF8_Blended_Wrapped(font, breakChineseLines(name, pixelSize, text, wrapPx).c_str(), white, 0);
  }
  return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapPx > 0 ? wrapPx : 0));
}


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
