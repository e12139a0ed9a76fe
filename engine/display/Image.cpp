/*
 * Sets up an image from a shared texture and a source rectangle, and dumps an empty texture name
 * when it has none.
 */
#include "engine/display/Image.h"

namespace engine {

Image::Image(std::shared_ptr<Texture> texture, FrameRect source, double w, double h, std::string frameName)
    : texture_(std::move(texture)), source_(source), w_(w), h_(h), frameName_(std::move(frameName)) {}

nlohmann::json Image::dump() const {
  auto j = dumpBase();
  j["frame"] = frameName_;
  j["texture"] = texture_ ? texture_->name() : std::string();
  return j;
}

}  // namespace engine
