#pragma once
#include <memory>
#include <string>

#include "engine/display/Color.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Fonts.h"
#include "engine/display/Texture.h"

namespace engine {

struct TextOptions {
  std::string text{};
  double x = 0, y = 0;
  double width = 0;  // wrap width in content units; 0: lines break only at "\n"
  std::string font{};
  double fontSize = 14;
  TextAlign align = TextAlign::left;
  Color color{1, 1, 1, 1};
};

// UTF-8 text rasterised at fontSize x content scale and drawn at content size. The raster is kept until
// the text, font, size, wrap width, alignment or scale changes; colour is applied when drawing.
class Text : public DisplayObject {
 public:
  Text(std::shared_ptr<FontRegistry> fonts, const TextOptions& options);

  Color color{1, 1, 1, 1};

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  const std::string& font() const { return font_; }
  void setFont(std::string f) { font_ = std::move(f); }
  double fontSize() const { return size_; }
  void setFontSize(double s) { size_ = s; }
  double wrapWidth() const { return wrap_; }
  void setWrapWidth(double w) { wrap_ = w; }
  TextAlign align() const { return align_; }
  void setAlign(TextAlign a) { align_ = a; }

  // The rendered text's size; with a wrap width the box is that wide.
  double width() const override;
  double height() const override;

  // The white raster (null when nothing renders) and where it sits in the box, in content units.
  const std::shared_ptr<Texture>& raster() const;
  double rasterOffsetX() const;
  double rasterWidth() const;
  double rasterHeight() const;

  const char* typeName() const override { return "text"; }
  nlohmann::json dump() const override;

 private:
  void refresh() const;

  std::shared_ptr<FontRegistry> fonts_;
  std::string text_, font_;
  double size_, wrap_;
  TextAlign align_;

  struct Key {
    std::string text, font;
    int pixelSize = -1, wrapPx = -1;
    TextAlign align = TextAlign::left;
    unsigned fonts = ~0u;  // the registry's generation
    bool operator==(const Key&) const = default;
  };
  mutable Key key_;
  mutable std::shared_ptr<Texture> raster_;
  mutable double scale_ = 1;
};

}  // namespace engine
