/*
 * Makes display objects, positions them and inserts them into a parent when one is given. Display
 * supplies the shared state some of them need: textures loaded for the content scale of the
 * moment, one font registry, and a clock that sprites read through a shared pointer.
 */
#include "engine/display/Display.h"

namespace engine {

namespace {
template <class T>
std::shared_ptr<T> place(std::shared_ptr<T> obj, Group* parent, double x, double y) {
  obj->x = x;
  obj->y = y;
  if (parent) parent->insert(obj);
  return obj;
}
}  // namespace

std::shared_ptr<Group> newGroup(Group* parent) { return place(std::make_shared<Group>(), parent, 0, 0); }

std::shared_ptr<Rect> newRect(Group* parent, double x, double y, double w, double h) {
  return place(std::make_shared<Rect>(w, h), parent, x, y);
}

std::shared_ptr<Circle> newCircle(Group* parent, double x, double y, double r) {
  return place(std::make_shared<Circle>(r), parent, x, y);
}

std::shared_ptr<Image> newImageFromSheet(Group* parent, const ImageSheet& sheet, int frameIndex, double w,
                                         double h) {
  FrameRect src;
  std::shared_ptr<Texture> tex;
  // On failure tex stays null, while the image still gets the requested size.
  if (sheet.sourceRect(frameIndex, src)) tex = sheet.texture;
  std::string frameName;
  // Frame 1 is frameNames[0]. The lower bound keeps 0 from indexing before the start, and a frame
  // beyond the list just gets an empty name.
  if (frameIndex >= 1 && static_cast<std::size_t>(frameIndex) <= sheet.frameNames.size()) {
    frameName = sheet.frameNames[static_cast<std::size_t>(frameIndex - 1)];
  }
  return place(std::make_shared<Image>(std::move(tex), src, w, h, std::move(frameName)), parent, 0, 0);
}

Display::Display(std::filesystem::path resourceDir)
    : textures_(std::move(resourceDir)), fonts_(std::make_shared<FontRegistry>()) {}

void Display::setContentScale(double s) {
  // Zero, negative and NaN scales all fail the comparison and become 1.
  scale_ = s > 0 ? s : 1;
  fonts_->setRasterScale(scale_);
}

std::shared_ptr<Texture> Display::loadTexture(const std::string& path) { return textures_.load(path, scale_); }

std::shared_ptr<Image> Display::newImage(Group* parent, const std::string& path, std::optional<double> w,
                                         std::optional<double> h) {
  auto tex = loadTexture(path);
  FrameRect src;
  double bw = 0, bh = 0;
  if (tex) {
    src = {0, 0, static_cast<double>(tex->pixelWidth()), static_cast<double>(tex->pixelHeight())};
    // Pixels become content units: 400 pixels at 4 per unit are 100 units wide.
    bw = tex->pixelWidth() / tex->pixelsPerUnit();
    bh = tex->pixelHeight() / tex->pixelsPerUnit();
  }
  // Each missing dimension falls back on its own, so giving only a width does not keep the
  // proportions.
  auto img = std::make_shared<Image>(std::move(tex), src, w.value_or(bw), h.value_or(bh), path);
  return place(std::move(img), parent, 0, 0);
}

std::shared_ptr<Sprite> Display::newSprite(Group* parent, const ImageSheet& sheet,
                                          std::vector<SpriteSequence> sequences) {
  // The lambda holds the shared clock rather than this Display, so it stays valid if the sprite
  // outlives it. Until a clock is set the time reads 0.
  auto clock = clock_;
  auto s = std::make_shared<Sprite>(sheet, std::move(sequences), [clock] { return *clock ? (*clock)() : 0.0; });
  if (parent) parent->insert(s);
  return s;
}

std::shared_ptr<Text> Display::newText(Group* parent, const TextOptions& options) {
  auto t = std::make_shared<Text>(fonts_, options);
  // Inserted directly, since place would overwrite x and y.
  if (parent) parent->insert(t);
  return t;
}

}  // namespace engine
