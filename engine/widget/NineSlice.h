#pragma once
// A panel of any size from nine cells of a sheet: the corners keep their size, the edges stretch along
// their length and the middle both ways. Centred on its position, like a button.
#include <array>
#include <memory>
#include <string>

#include "engine/display/Display.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Texture.h"

namespace engine::widget {

class Button;

// Cells in reading order.
enum NineCell { topLeft, top, topRight, left, middle, right, bottomLeft, bottom, bottomRight };

class NineSlice : public Group {
 public:
  // `frames`: the nine 1-based frame indexes, row by row from the top-left.
  NineSlice(const ImageSheet& sheet, const std::array<int, 9>& frames, double width, double height);

  // Lays the cells out again. When the size is smaller than two corners the corners shrink to fit, each
  // side in proportion, and the edges between them vanish.
  void setSize(double width, double height);
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override { setSize(w, h_); }
  void setHeight(double h) override { setSize(w_, h); }

  Image& cell(NineCell c) const { return *cells_[c]; }
  const char* typeName() const override { return "nineSlice"; }

 private:
  std::array<std::shared_ptr<Image>, 9> cells_;
  std::array<FrameRect, 9> natural_{};  // each frame's size in base units
  double w_ = 0, h_ = 0;
};

// A sheet of columns x rows equal cells cut from one texture, row by row; frame k is 1-based. The sheet's
// content size is the texture's size in base units (so "@4x" textures map onto the same cells). A null
// texture gives a sheet of the same frames that draws nothing.
ImageSheet gridSheet(std::shared_ptr<Texture> texture, int columns, int rows, double cellWidth, double cellHeight);

// The 3 x 3 cells of a loose picture.
ImageSheet nineSliceSheet(Display& display, const std::string& file, double cellWidth, double cellHeight);

std::shared_ptr<NineSlice> newNineSlice(Group* parent, const ImageSheet& sheet, double width, double height,
                                        const std::array<int, 9>& frames = {1, 2, 3, 4, 5, 6, 7, 8, 9});

// A panel for popups: a nine-slice button of one picture's 3 x 3 cells at the given size, pressed with
// the same cells (so pressing shows nothing), with no label; it swallows every tap so none reaches what
// lies beneath. Centred at 0, 0 of the parent until moved. Uses the current engine.
std::shared_ptr<Button> newPanel(Group* parent, const std::string& file, double cellWidth, double cellHeight,
                                 double width, double height);

}  // namespace engine::widget
