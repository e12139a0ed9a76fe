#pragma once
// Font names mapped to files (and a face within a collection), opened per pixel size on demand.
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

enum class TextAlign { left, center, right };

class FontRegistry {
 public:
  FontRegistry();
  ~FontRegistry();
  FontRegistry(const FontRegistry&) = delete;
  FontRegistry& operator=(const FontRegistry&) = delete;

  // `faceIndex` picks a face inside a collection (.ttc).
  void add(const std::string& name, std::filesystem::path file, long faceIndex = 0);
  bool has(const std::string& name) const;
  // The face used for names never added; none by default (such texts draw nothing).
  void setFallback(const std::string& name) {
    fallback_ = name;
    ++generation_;
  }
  // Changes whenever a face is added or the fallback changes, so texts know to rasterise again.
  unsigned generation() const { return generation_; }

  // Content scale at which texts rasterise (window pixels per content unit).
  double rasterScale() const { return scale_; }
  void setRasterScale(double s) { scale_ = s > 0 ? s : 1; }

  // Null when the name is unknown (and no fallback) or the file does not open. The font is shared by every
  // size of its face and set to this one: use it before the next open().
  TTF_Font* open(const std::string& name, int pixelSize);
  // White text, lines broken at "\n" and, when wrapPx > 0, wrapped to that width; lines aligned. Caller owns
  // the surface; null for empty text or no font.
  SDL_Surface* renderWhite(const std::string& name, int pixelSize, const std::string& text, int wrapPx,
                           TextAlign align);
  // text with a line break wherever a line of wrapPx is full, as renderWhite breaks text that holds Chinese:
  // between any two Chinese characters or at a space, never before closing punctuation (。，！」...) or
  // after opening punctuation, and never between a straight quote and its neighbour. A piece wider than
  // the line stays whole.
  std::string breakChineseLines(const std::string& name, int pixelSize, const std::string& text, int wrapPx);
  // The characters of UTF-8 text that the face of name cannot draw (it would draw a box or nothing),
  // each once, in order of appearance; every character when the face does not open. Line breaks and
  // tabs need no glyph; a malformed byte counts as U+FFFD.
  std::u32string missingGlyphs(const std::string& name, std::string_view text);

 private:
  struct Face {
    std::filesystem::path file;
    long index = 0;
  };
  struct OpenFace {
    TTF_Font* font = nullptr;
    int pixelSize = 0;  // the size it is set to now
  };
  const Face* find(const std::string& name) const;

  std::map<std::string, Face> faces_;
  std::map<std::pair<std::filesystem::path, long>, OpenFace> open_;  // by file and face index
  std::string fallback_;
  double scale_ = 1;
  unsigned generation_ = 0;
  bool ttfReady_ = false;
};

}  // namespace engine
