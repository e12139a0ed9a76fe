#pragma once
// Factories of display objects. Those that need files or fonts live on Display, which the Engine owns with
// the texture cache and the font registry; the rest are free functions. A null parent leaves the new
// object unparented, for the caller to insert.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Color.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Fonts.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Text.h"
#include "engine/display/Texture.h"

namespace engine {

std::shared_ptr<Group> newGroup(Group* parent = nullptr);
// x, y is the centre (the default anchor).
std::shared_ptr<Rect> newRect(Group* parent, double x, double y, double w, double h);
std::shared_ptr<Circle> newCircle(Group* parent, double x, double y, double r);
// A frame (1-based) of a sheet at a content size; a bad index or a sheet without texture draws nothing.
std::shared_ptr<Image> newImageFromSheet(Group* parent, const ImageSheet& sheet, int frameIndex, double w,
                                         double h);

class Display {
 public:
  explicit Display(std::filesystem::path resourceDir);

  const std::filesystem::path& resourceDir() const { return textures_.resourceDir(); }
  // Window pixels per content unit: picks "@4x" files and the text raster size.
  double contentScale() const { return scale_; }
  void setContentScale(double s);

  TextureCache& textures() { return textures_; }
  FontRegistry& fonts() { return *fonts_; }
  const std::shared_ptr<FontRegistry>& sharedFonts() const { return fonts_; }

  // Relative to the resource directory; null when missing or unreadable.
  std::shared_ptr<Texture> loadTexture(const std::string& path);
  // Decodes it on a worker meanwhile, for a loadTexture(path) to come at the current content scale.
  void prefetchTexture(const std::string& path) { textures_.prefetch(path, scale_); }

  // A loose picture at w x h (default: its size in base units). A missing file gives an image that draws
  // nothing.
  std::shared_ptr<Image> newImage(Group* parent, const std::string& path, std::optional<double> w = {},
                                  std::optional<double> h = {});
  std::shared_ptr<Text> newText(Group* parent, const TextOptions& options);
  // Frame sequences of a sheet, timed by the display's clock.
  std::shared_ptr<Sprite> newSprite(Group* parent, const ImageSheet& sheet, std::vector<SpriteSequence> sequences);

  // The frame time in ms that sprites follow; the Engine sets it.
  void setClock(std::function<double()> clock) { *clock_ = std::move(clock); }

 private:
  TextureCache textures_;
  std::shared_ptr<FontRegistry> fonts_;
  double scale_ = 1;
  // Shared with the sprites, so a clock set later still reaches those made before.
  std::shared_ptr<std::function<double()>> clock_ = std::make_shared<std::function<double()>>();
};

}  // namespace engine
