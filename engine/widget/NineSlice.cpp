#include "engine/widget/NineSlice.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/widget/Button.h"

namespace engine::widget {

namespace {
constexpr const char* kCellNames[9] = {"topLeft", "top",        "topRight", "left",       "middle",
                                       "right",   "bottomLeft", "bottom",   "bottomRight"};

// Splits `size` into the two fixed ends and the stretched middle.
std::array<double, 3> spans(double first, double last, double size) {
  size = std::max(0.0, size);
  const double ends = first + last;
  if (ends > size && ends > 0) {
    const double k = size / ends;
    return {first * k, 0, last * k};
  }
  return {first, size - ends, last};
}
}  // namespace

NineSlice::NineSlice(const ImageSheet& sheet, const std::array<int, 9>& frames, double width, double height) {
  for (int i = 0; i < 9; ++i) {
    const int f = frames[static_cast<std::size_t>(i)];
    if (f >= 1 && static_cast<std::size_t>(f) <= sheet.frames.size()) {
      natural_[static_cast<std::size_t>(i)] = sheet.frames[static_cast<std::size_t>(f - 1)];
    }
    auto img = newImageFromSheet(this, sheet, f, 0, 0);
    img->anchorX = img->anchorY = 0;
    img->snapToPixels = true;
    img->name = kCellNames[i];
    cells_[static_cast<std::size_t>(i)] = std::move(img);
  }
  setSize(width, height);
}

void NineSlice::setSize(double width, double height) {
  w_ = std::max(0.0, width);
  h_ = std::max(0.0, height);
  // Column widths from the left column's corners, row heights from the top row's corners.
  const auto cols = spans(natural_[topLeft].w, natural_[topRight].w, w_);
  const auto rows = spans(natural_[topLeft].h, natural_[bottomLeft].h, h_);
  double y = -h_ / 2;
  for (int r = 0; r < 3; ++r) {
    double x = -w_ / 2;
    for (int c = 0; c < 3; ++c) {
      auto& img = *cells_[static_cast<std::size_t>(r * 3 + c)];
      img.x = x;
      img.y = y;
      img.setSize(cols[static_cast<std::size_t>(c)], rows[static_cast<std::size_t>(r)]);
      x += cols[static_cast<std::size_t>(c)];
    }
    y += rows[static_cast<std::size_t>(r)];
  }
}

ImageSheet gridSheet(std::shared_ptr<Texture> texture, int columns, int rows, double cellWidth, double cellHeight) {
  ImageSheet sheet;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) sheet.frames.push_back({c * cellWidth, r * cellHeight, cellWidth, cellHeight});
  }
  if (texture) {
    sheet.sheetContentWidth = texture->pixelWidth() / texture->pixelsPerUnit();
    sheet.sheetContentHeight = texture->pixelHeight() / texture->pixelsPerUnit();
  } else {
    sheet.sheetContentWidth = columns * cellWidth;
    sheet.sheetContentHeight = rows * cellHeight;
  }
  sheet.texture = std::move(texture);
  return sheet;
}

ImageSheet nineSliceSheet(Display& display, const std::string& file, double cellWidth, double cellHeight) {
  return gridSheet(display.loadTexture(file), 3, 3, cellWidth, cellHeight);
}

std::shared_ptr<NineSlice> newNineSlice(Group* parent, const ImageSheet& sheet, double width, double height,
                                        const std::array<int, 9>& frames) {
  auto n = std::make_shared<NineSlice>(sheet, frames, width, height);
  if (parent) parent->insert(n);
  return n;
}

std::shared_ptr<Button> newPanel(Group* parent, const std::string& file, double cellWidth, double cellHeight,
                                 double width, double height) {
  ButtonOptions o;
  o.width = width;
  o.height = height;
  o.look = NineSliceLook{nineSliceSheet(current().display(), file, cellWidth, cellHeight), {1, 2, 3, 4, 5, 6, 7, 8, 9},
                         {1, 2, 3, 4, 5, 6, 7, 8, 9}};
  o.consumeTaps = true;
  return newButton(parent, o);
}

}  // namespace engine::widget
