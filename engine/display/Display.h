#pragma once
// Factories of display objects. Those that need files or fonts live on Display, which the Engine owns with
// the texture cache and the font registry; the rest are free functions. A null parent leaves the new
// object unparented, for the caller to insert.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/Color.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Fonts.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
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

  // A loose picture at w x h (default: its size in base units). A missing file gives an image that draws
  // nothing.
  std::shared_ptr<Image> newImage(Group* parent, const std::string& path, std::optional<double> w = {},
                                  std::optional<double> h = {});
  std::shared_ptr<Text> newText(Group* parent, const TextOptions& options);

 private:
  TextureCache textures_;
  std::shared_ptr<FontRegistry> fonts_;
  double scale_ = 1;
};

}  // namespace engine
