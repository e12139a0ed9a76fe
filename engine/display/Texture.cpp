/*
 * Loads pictures into textures that start as an SDL surface in memory and are uploaded to a
 * renderer when first drawn. TextureCache picks the file for the content scale, shares textures
 * still in use through weak references, and can decode ahead on worker threads; load() picks up
 * such a decode, finished or not. A texture with a file drops its pixels after the upload and can
 * read them again, while one without a file keeps them. ImageSheet converts frame rectangles from
 * sheet units to texture pixels.
 */
#include "engine/display/Texture.h"

#include <SDL_image.h>

#include <chrono>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {
// One pixel layout for every texture, so the opacity scan and uploads need no cases.
SDL_Surface* toArgb(SDL_Surface* surface) {
  // Takes over the surface: it comes back as it is or is freed after conversion, so the caller
  // must use the result alone. Null passes through, which lets a failed IMG_Load() go straight in.
  if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  return argb;
}
}  // namespace

// Takes ownership of the surface, and returns null when it is null or cannot be converted.
std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface, std::string name, double pixelsPerUnit,
                                              std::filesystem::path sourceFile) {
  SDL_Surface* argb = toArgb(surface);
  if (!argb) return nullptr;
  std::shared_ptr<Texture> t(new Texture());
  t->file_ = std::move(sourceFile);
  t->name_ = std::move(name);
  t->w_ = argb->w;
  t->h_ = argb->h;
  t->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
  bool opaque = true;
  if (SDL_LockSurface(argb) == 0) {
    for (int row = 0; row < argb->h && opaque; ++row) {
      // Rows are stepped by pitch, since SDL may pad them beyond the width; the top byte of an
      // ARGB8888 pixel is its alpha.
      const auto* px = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + row * argb->pitch);
      for (int col = 0; col < argb->w; ++col) {
        if ((px[col] >> 24) != 0xFF) {
          opaque = false;
          break;
        }
      }
    }
    SDL_UnlockSurface(argb);
  } else {
    // No pixel could be checked, so the texture does not claim to be opaque.
    opaque = false;
  }
  t->opaque_ = opaque;
  t->surface_ = argb;
  return t;
}

// Gives out a texture before its pixels exist; the name and scale are set now, the size and
// surface arrive with takeDecoded().
std::shared_ptr<Texture> Texture::whenDecoded(std::future<std::shared_ptr<Texture>> decoded, std::string name,
                                              double pixelsPerUnit) {
  std::shared_ptr<Texture> t(new Texture());
  t->name_ = std::move(name);
  t->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
  t->decoding_ = std::move(decoded);
  return t;
}

void Texture::takeDecoded() const {
  // Blocks until the worker has finished.
  const std::shared_ptr<Texture> decoded = decoding_.get();
  if (!decoded) {
    log::error("engine: cannot decode the picture %s", name_.c_str());
    return;
  }
  w_ = decoded->w_;
  h_ = decoded->h_;
  opaque_ = decoded->opaque_;
  file_ = decoded->file_;
  // The surface changes owner: left in the decoded texture, it would be freed by that one's
  // destructor and again by this one's.
  surface_ = std::exchange(decoded->surface_, nullptr);
}

Texture::~Texture() {
  // Destroying an SDL renderer frees its textures too, so sdl_ may be destroyed only while its
  // owner is still alive.
  if (sdl_ && !owner_.expired()) SDL_DestroyTexture(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

// Returns the upload for this renderer, making it on first use. Null means no renderer, no pixels
// to upload or a failed upload; a later call tries again.
SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer, const std::shared_ptr<void>& owner) {
  settle();
  if (sdl_) {
    if (owner_.lock() == owner) return sdl_;
    // Another owner is asking, so the old upload is given up and a new one is made below.
    if (!owner_.expired()) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
  }
  if (!renderer) return nullptr;
  if (!surface_ && !file_.empty()) {
    SDL_Surface* again = toArgb(IMG_Load(file_.string().c_str()));
    // Sizes already handed out rest on w_ and h_, so a file whose picture now has other dimensions
    // is not used.
    if (again && again->w == w_ && again->h == h_) {
      surface_ = again;
    } else if (again) {
      SDL_FreeSurface(again);
    }
  }
  if (!surface_) return nullptr;
  sdl_ = SDL_CreateTextureFromSurface(renderer, surface_);
  if (!sdl_) return nullptr;
  owner_ = owner;
  // A file's pixels now live with the renderer; they are reread should another renderer want them.
  if (!file_.empty()) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
  return sdl_;
}

TextureCache::TextureCache(std::filesystem::path resourceDir) : dir_(std::move(resourceDir)) {}

TextureCache::~TextureCache() = default;  // waits for the decodes still running

TextureCache::Choice TextureCache::choose(const std::string& relativePath, double contentScale) const {
  namespace fs = std::filesystem;
  const fs::path plain = dir_ / relativePath;
  if (contentScale >= 1.5) {
    fs::path big = plain;
    big.replace_filename(plain.stem().string() + "@4x" + plain.extension().string());
    std::error_code ec;
    if (fs::is_regular_file(big, ec)) return {big, 2};  // the "@4x" twin is twice the base size
  }
  return {plain, 1};
}

// The cache does not keep textures alive: once the last user lets go, this returns null and load()
// reads the picture again.
std::shared_ptr<Texture> TextureCache::alive(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second.lock();
}

std::shared_ptr<Texture> TextureCache::load(const std::string& relativePath, double contentScale) {
  if (relativePath.empty()) return nullptr;
  const Choice chosen = choose(relativePath, contentScale);
  // Keyed by the chosen file, so the plain picture and its twin are separate entries.
  const std::string key = chosen.file.string();
  if (auto tex = alive(key)) return tex;
  std::shared_ptr<Texture> tex;
  if (auto it = decoding_.find(key); it != decoding_.end()) {
    auto decoded = std::move(it->second);
    // Erased whatever the outcome, so after a failed decode the next load() goes to the disk
    // instead of finding a spent future.
    decoding_.erase(it);
    // Done: as a plain load (null for a file that did not decode). Not yet: its pixels are waited for
    // only when something first measures or draws it.
    if (decoded.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      tex = decoded.get();
    } else {
      tex = Texture::whenDecoded(std::move(decoded), relativePath, chosen.pixelsPerUnit);
    }
  } else {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(chosen.file, ec)) return nullptr;
    tex = Texture::fromSurface(IMG_Load(key.c_str()), relativePath, chosen.pixelsPerUnit, chosen.file);
  }
  // Null is not recorded, so a missing or unreadable file is tried again on the next call.
  if (tex) entries_[key] = tex;
  return tex;
}

// Starts a decode and returns without waiting for it; a picture that is alive, already decoding or
// not on disk is skipped.
void TextureCache::prefetch(const std::string& relativePath, double contentScale) {
  if (relativePath.empty()) return;
  Choice chosen = choose(relativePath, contentScale);
  std::string key = chosen.file.string();
  std::error_code ec;
  if (alive(key) || decoding_.count(key) || !std::filesystem::is_regular_file(chosen.file, ec)) return;
  // The decoders are set up here, on the event thread, so the workers only read what they share.
  static const int decoders = IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
  (void)decoders;
  // launch::async forces a real thread; a deferred task would never report ready to the wait_for()
  // in load(). The lambda holds its own copies because it outlives this call.
  decoding_.emplace(std::move(key), std::async(std::launch::async, [chosen = std::move(chosen), relativePath] {
                      auto tex = Texture::fromSurface(IMG_Load(chosen.file.c_str()), relativePath,
                                                      chosen.pixelsPerUnit, chosen.file);
                      // SDL keeps its error text per thread and frees it only for threads of its own making.
                      SDL_TLSCleanup();
                      return tex;
                    }));
}

// Forgets both variants, since either may have been loaded. Textures still held elsewhere stay
// usable, but the next load() reads the file again.
void TextureCache::purge(const std::string& relativePath) {
  namespace fs = std::filesystem;
  const fs::path plain = dir_ / relativePath;
  fs::path big = plain;
  big.replace_filename(plain.stem().string() + "@4x" + plain.extension().string());
  entries_.erase(plain.string());
  entries_.erase(big.string());
  // Dropping the future of a running std::async task waits for that task, so this can block;
  // clear() can too.
  decoding_.erase(plain.string());
  decoding_.erase(big.string());
}

void TextureCache::clear() {
  entries_.clear();
  decoding_.clear();
}

std::size_t TextureCache::liveCount() const {
  std::size_t n = 0;
  // Expired entries stay in the map until replaced, purged or cleared, so its size would count too
  // many.
  for (const auto& [k, w] : entries_) n += w.expired() ? 0 : 1;
  return n;
}

// Frames are measured in the sheet's content size: a texture 2048 pixels wide for a content width
// of 1024 gives 2. Without a content size the texture's own scale is used.
double ImageSheet::pixelsPerUnitX() const {
  if (!texture || sheetContentWidth <= 0) return texture ? texture->pixelsPerUnit() : 1;
  return texture->pixelWidth() / sheetContentWidth;
}

double ImageSheet::pixelsPerUnitY() const {
  if (!texture || sheetContentHeight <= 0) return texture ? texture->pixelsPerUnit() : 1;
  return texture->pixelHeight() / sheetContentHeight;
}

// Frames count from 1, and out is left untouched when the index is out of range. At 2 pixels per
// unit a frame at x 100, 50 wide, becomes x 200, 100 wide.
bool ImageSheet::sourceRect(int frameIndex, FrameRect& out) const {
  if (frameIndex < 1 || static_cast<std::size_t>(frameIndex) > frames.size()) return false;
  const FrameRect& f = frames[static_cast<std::size_t>(frameIndex - 1)];
  const double sx = pixelsPerUnitX(), sy = pixelsPerUnitY();
  out = {f.x * sx, f.y * sy, f.w * sx, f.h * sy};
  return true;
}

}  // namespace engine
