#pragma once
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/display/Texture.h"

namespace engine {

// A rectangle of a texture (in texture pixels) drawn at a content size. Without a texture it draws nothing
// but keeps its size, so layout and hit-testing still work.
class Image : public DisplayObject {
 public:
  Image(std::shared_ptr<Texture> texture, FrameRect source, double w, double h, std::string frameName = {});

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // In texture pixels; sprites answer with their current frame.
  virtual FrameRect source() const { return source_; }
  // What it shows, for dumps: the frame's name or the file's.
  const std::string& frameName() const { return frameName_; }

  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override { w_ = w; }
  void setHeight(double h) override { h_ = h; }
  void setSize(double w, double h) { w_ = w, h_ = h; }

  // Drawn unturned, its edges fall on whole output pixels, so pictures laid edge to edge (a nine-slice's
  // cells) meet without a seam at any scale.
  bool snapToPixels = false;

  const char* typeName() const override { return "image"; }
  nlohmann::json dump() const override;

 protected:
  std::shared_ptr<Texture> texture_;
  FrameRect source_;

 private:
  double w_, h_;
  std::string frameName_;
};

}  // namespace engine
