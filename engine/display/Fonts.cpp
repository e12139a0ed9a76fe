#include "engine/display/Fonts.h"

namespace engine {

FontRegistry::FontRegistry() { ttfReady_ = TTF_Init() == 0; }

FontRegistry::~FontRegistry() {
  for (auto& [key, font] : open_) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

void FontRegistry::add(const std::string& name, std::filesystem::path file, long faceIndex) {
  // A face re-registered under the same name must not keep fonts opened from the old file.
  for (auto it = open_.begin(); it != open_.end();) {
    if (it->first.first == name) {
      TTF_CloseFont(it->second);
      it = open_.erase(it);
    } else {
      ++it;
    }
  }
  faces_[name] = Face{std::move(file), faceIndex};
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
  const std::string& key = faces_.count(name) ? name : fallback_;
  const Face* face = find(name);
  if (!face) return nullptr;
  if (auto it = open_.find({key, pixelSize}); it != open_.end()) return it->second;
  TTF_Font* font = TTF_OpenFontIndex(face->file.string().c_str(), pixelSize, face->index);
  // A failed open is remembered too, so a bad file is not reread for every text.
  open_[{key, pixelSize}] = font;
  return font;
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

}  // namespace engine
