/*
 * Turns a string into a white raster on demand and answers sizes in content units. The setters
 * just store values; raster(), rasterWidth() and rasterHeight() call refresh(), which compares a
 * key of the inputs and renders again when it differs. The cached state is mutable so that const
 * queries can do this.
 */
#include "engine/display/Text.h"

#include <cmath>

namespace engine {

Text::Text(std::shared_ptr<FontRegistry> fonts, const TextOptions& o)
    : color(o.color),
      fonts_(std::move(fonts)),
      text_(o.text),
      font_(o.font),
      size_(o.fontSize),
      wrap_(o.width),
      align_(o.align) {
  x = o.x;
  y = o.y;
}

void Text::refresh() const {
  const double scale = fonts_ ? fonts_->rasterScale() : 1;
  // A size of 14 at scale 1.5 asks for a 21 pixel font, and a raster 30 pixels high then measures
  // 20 units.
  Key k{text_, font_, static_cast<int>(std::lround(size_ * scale)),
        wrap_ > 0 ? static_cast<int>(std::lround(wrap_ * scale)) : 0, align_, fonts_ ? fonts_->generation() : 0u};
  // The scale is compared as well because two scales can round to the same pixel sizes yet divide
  // the raster differently.
  if (k == key_ && scale == scale_) return;
  // Stored before rendering, so a text that yields nothing is not tried again until an input
  // changes.
  key_ = k;
  scale_ = scale;
  raster_.reset();
  if (!fonts_) return;
  SDL_Surface* s = fonts_->renderWhite(k.font, k.pixelSize, k.text, k.wrapPx, k.align);
  raster_ = Texture::fromSurface(s, "text:" + k.text, scale);
}

const std::shared_ptr<Texture>& Text::raster() const {
  refresh();
  return raster_;
}

double Text::rasterWidth() const {
  refresh();
  return raster_ ? raster_->pixelWidth() / scale_ : 0;
}

double Text::rasterHeight() const {
  refresh();
  if (raster_) return raster_->pixelHeight() / scale_;
  // An empty text still has a line's height, so layouts do not collapse.
  TTF_Font* f = fonts_ ? fonts_->open(font_, key_.pixelSize) : nullptr;
  return f ? TTF_FontLineSkip(f) / scale_ : 0;
}

double Text::width() const { return wrap_ > 0 ? wrap_ : rasterWidth(); }

double Text::height() const { return rasterHeight(); }

double Text::rasterOffsetX() const {
  if (wrap_ <= 0) return 0;
  // With a wrap width of 100 and a raster 60 wide, centred text starts at 20 and right-aligned
  // text at 40.
  const double spare = wrap_ - rasterWidth();
  if (spare <= 0) return 0;
  switch (align_) {
    case TextAlign::left: return 0;
    case TextAlign::center: return spare / 2;
    case TextAlign::right: return spare;
  }
  return 0;
}

nlohmann::json Text::dump() const {
  auto j = dumpBase();
  j["text"] = text_;
  j["font"] = font_;
  j["fontSize"] = size_;
  j["color"] = nlohmann::json::array({color.r, color.g, color.b, color.a});
  return j;
}

}  // namespace engine
