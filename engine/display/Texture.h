#pragma once
// Pictures shared by images. A Texture keeps its pixels in memory until a renderer first draws it, then
// lives on the GPU side; images hold it by shared_ptr, so an image outlives an unloaded sheet safely.
#include <SDL.h>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
 public:
  // Takes ownership of the surface; null surface gives null. `pixelsPerUnit` is how many texture pixels
  // make one content unit (2 for an "@4x" file, which is twice the base size; 1 otherwise). With a `sourceFile` the pixels are dropped
  // once uploaded and reread if another renderer needs them; without one they stay in memory.
  static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, std::string name, double pixelsPerUnit = 1,
                                              std::filesystem::path sourceFile = {});
  // A texture whose pixels another thread is still decoding: it takes them over when first measured or
  // drawn, waiting for what is left. Should the decode give nothing, it is an empty texture that draws
  // nothing (said on stderr).
  static std::shared_ptr<Texture> whenDecoded(std::future<std::shared_ptr<Texture>> decoded, std::string name,
                                              double pixelsPerUnit);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& name() const { return name_; }
  int pixelWidth() const {
    settle();
    return w_;
  }
  int pixelHeight() const {
    settle();
    return h_;
  }
  double pixelsPerUnit() const { return ppu_; }
  // Every pixel fully opaque: drawn with blending off when the image's alpha is 1.
  bool opaque() const {
    settle();
    return opaque_;
  }

  // The renderer's handle to the pixels, uploaded on first use. `owner` is the renderer's life token: the
  // texture is destroyed with SDL only while its renderer still exists. Null when upload failed.
  SDL_Texture* sdlTexture(SDL_Renderer* renderer, const std::shared_ptr<void>& owner);

 private:
  Texture() = default;
  void settle() const {
    if (decoding_.valid()) takeDecoded();
  }
  void takeDecoded() const;

  std::string name_;
  double ppu_ = 1;
  // Filled in by takeDecoded() for a texture made by whenDecoded().
  mutable std::future<std::shared_ptr<Texture>> decoding_;
  mutable int w_ = 0, h_ = 0;
  mutable bool opaque_ = false;
  mutable std::filesystem::path file_;
  mutable SDL_Surface* surface_ = nullptr;
  SDL_Texture* sdl_ = nullptr;
  std::weak_ptr<void> owner_;
};

// Loads pictures from the resource directory, sharing one Texture per file while anyone holds it.
class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path resourceDir);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Content scale >= 1.5 takes "name@4x.ext" when that file exists, else the plain file. A missing or
  // unreadable file gives null.
  std::shared_ptr<Texture> load(const std::string& relativePath, double contentScale);
  // Starts decoding the file that load() would pick on a worker thread, so that the load() to come takes
  // the pixels ready instead of decoding them on the frame thread. Only the decode runs there: the texture
  // joins the cache, as ever, in load(). Until then the decoded pixels are held here.
  void prefetch(const std::string& relativePath, double contentScale);
  // Forgets entries (and prefetches not yet loaded); textures still held by images stay alive with them.
  void purge(const std::string& relativePath);
  void clear();
  // Entries whose texture is still alive.
  std::size_t liveCount() const;
  const std::filesystem::path& resourceDir() const { return dir_; }

 private:
  struct Choice {
    std::filesystem::path file;
    double pixelsPerUnit = 1;
  };
  Choice choose(const std::string& relativePath, double contentScale) const;
  std::shared_ptr<Texture> alive(const std::string& key) const;

  std::filesystem::path dir_;
  std::map<std::string, std::weak_ptr<Texture>> entries_;  // by the file actually loaded
  std::map<std::string, std::future<std::shared_ptr<Texture>>> decoding_;  // prefetched, by the same key
};

// A frame of a sheet in base units.
struct FrameRect {
  double x = 0, y = 0, w = 0, h = 0;
};

// One picture cut into frames. Frames are in base units; the texture may be a larger ("@4x") file, mapped
// onto them by texture width / sheetContentWidth.
struct ImageSheet {
  std::shared_ptr<Texture> texture;
  std::vector<FrameRect> frames;
  std::vector<std::string> frameNames;  // optional, parallel to frames: shown in dumps
  double sheetContentWidth = 0, sheetContentHeight = 0;

  double pixelsPerUnitX() const;
  double pixelsPerUnitY() const;
  // The frame's rectangle in texture pixels; 1-based index.
  bool sourceRect(int frameIndex, FrameRect& out) const;
};

}  // namespace engine
