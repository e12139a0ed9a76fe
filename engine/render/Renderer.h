#pragma once
// Draws a display tree through one SDL_Renderer: a resizable window with an accelerated renderer when the
// machine has one, or an offscreen surface with SDL's software renderer (headless, any video driver).
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Color.h"
#include "engine/display/DisplayObject.h"
#include "engine/render/Viewport.h"

namespace engine {

class Circle;
class Group;
class Texture;
struct FrameRect;
class Image;
class Rect;
class Text;

struct DrawStats {
  int drawn = 0;   // objects that produced geometry
  int culled = 0;  // skipped: off-screen, transparent or without texture
  int opaque = 0;  // drawn with blending off
};

class Renderer {
 public:
  // Null (with an SDL error logged) when SDL cannot give a window.
  static std::unique_ptr<Renderer> createWindow(const std::string& title, int width, int height);
  static std::unique_ptr<Renderer> createOffscreen(int width, int height);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool headless() const { return window_ == nullptr; }
  // Windows draw every frame; headless runs only when a screenshot is wanted. The Engine reads this.
  bool drawsEveryFrame() const { return drawEveryFrame_; }
  void setDrawsEveryFrame(bool on) { drawEveryFrame_ = on; }

  // In output pixels; follows window resizes (checked at each render).
  const Viewport& viewport() const { return viewport_; }
  // In window coordinates (those of SDL's mouse and finger events), for InputDispatcher::handleSdlEvent.
  Viewport windowViewport() const;
  double contentScale() const { return viewport_.scale(); }

  void setClearColor(Color c) { clear_ = c; }

  // Clears and draws the tree into the target (does not present).
  void render(const DisplayObject& root);
  // Shows the frame in the window; nothing headless.
  void present();
  // render + present.
  void draw(const DisplayObject& root) {
    render(root);
    present();
  }
  const DrawStats& lastStats() const { return stats_; }

  // A PNG of the target as last rendered (call before present() in a window). False on failure.
  bool screenshot(const std::string& path) const;
  // The target's pixels as RGBA8888-ordered bytes (r, g, b, a per pixel), row by row.
  std::vector<std::uint8_t> readPixels() const;
  int outputWidth() const;
  int outputHeight() const;

  SDL_Renderer* sdl() const { return renderer_; }
  SDL_Window* window() const { return window_; }

 private:
  Renderer() = default;
  struct Frame;
  void updateViewport();
  void drawNode(const DisplayObject& obj, const Affine& parent, double parentAlpha, Frame& frame);
  void drawClipped(const Group& g, const Affine& m, double alpha, Frame& frame);
  void drawImage(const Image& img, const Affine& m, double alpha, Frame& frame);
  void drawRect(const Rect& r, const Affine& m, double alpha, Frame& frame);
  void drawCircle(const Circle& c, const Affine& m, double alpha, Frame& frame);
  void drawText(const Text& t, const Affine& m, double alpha, Frame& frame);
  bool drawTextured(Texture& tex, const FrameRect& src, const Bounds& box, const Affine& m, SDL_Color c,
                    bool snap = false);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the offscreen target
  std::shared_ptr<void> life_;      // textures destroy themselves with SDL only while this lives
  Viewport viewport_;
  Color clear_{0, 0, 0, 1};
  bool drawEveryFrame_ = true;
  bool ownsVideo_ = false;
  bool software_ = false;  // SDL's software rasteriser: turned quads take another path
  DrawStats stats_;
};

}  // namespace engine
