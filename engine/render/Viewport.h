#pragma once
// zoomEven: the content (1024 x 768) scaled by one factor until it fills the window, centred, the overflow
// cropped.
#include "engine/display/Geometry.h"

namespace engine {

inline constexpr double kContentWidth = 1024;
inline constexpr double kContentHeight = 768;

class Viewport {
 public:
  Viewport() : Viewport(static_cast<int>(kContentWidth), static_cast<int>(kContentHeight)) {}
  Viewport(int windowWidth, int windowHeight, double contentWidth = kContentWidth,
           double contentHeight = kContentHeight);

  int windowWidth() const { return winW_; }
  int windowHeight() const { return winH_; }
  double contentWidth() const { return contentW_; }
  double contentHeight() const { return contentH_; }
  // Window pixels per content unit.
  double scale() const { return scale_; }
  // Where the content's origin lands in the window (negative on a cropped side).
  double offsetX() const { return offX_; }
  double offsetY() const { return offY_; }

  Point windowToContent(double wx, double wy) const;
  Point contentToWindow(double cx, double cy) const;
  // The part of the content that the window shows.
  Bounds visibleContent() const;

 private:
  int winW_, winH_;
  double contentW_, contentH_;
  double scale_, offX_, offY_;
};

// The visible content rows as the game computes them (384 -/+ 512 r, r = short side / long side), kept
// inside the content: a window squarer than 4:3 shows all 768 rows.
struct Band {
  double top = 0, bottom = kContentHeight;
};
Band visibleBand(int windowWidth, int windowHeight);

}  // namespace engine
