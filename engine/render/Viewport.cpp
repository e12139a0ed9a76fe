/*
 * Maps between window pixels and content units with one scale and one centring offset, both fixed
 * in the constructor. The band function works out the visible rows from the window's shape alone.
 */
#include "engine/render/Viewport.h"

#include <algorithm>

namespace engine {

Viewport::Viewport(int windowWidth, int windowHeight, double contentWidth, double contentHeight)
    : winW_(windowWidth), winH_(windowHeight), contentW_(contentWidth), contentH_(contentHeight) {
  if (winW_ <= 0 || winH_ <= 0 || contentW_ <= 0 || contentH_ <= 0) {
    // Any scale but zero keeps the division in windowToContent defined for an empty window or
    // content.
    scale_ = 1;
  } else {
    // The larger ratio fills both sides: 1920 x 1080 gives max(1.875, 1.406) = 1.875, so the
    // content is 1440 high and offY_ is -180.
    scale_ = std::max(winW_ / contentW_, winH_ / contentH_);
  }
  offX_ = (winW_ - contentW_ * scale_) / 2;
  offY_ = (winH_ - contentH_ * scale_) / 2;
}

Point Viewport::windowToContent(double wx, double wy) const { return {(wx - offX_) / scale_, (wy - offY_) / scale_}; }

Point Viewport::contentToWindow(double cx, double cy) const { return {cx * scale_ + offX_, cy * scale_ + offY_}; }

Bounds Viewport::visibleContent() const {
  const Point a = windowToContent(0, 0), b = windowToContent(winW_, winH_);
  Bounds out;
  out.add(Point{std::clamp(a.x, 0.0, contentW_), std::clamp(a.y, 0.0, contentH_)});
  out.add(Point{std::clamp(b.x, 0.0, contentW_), std::clamp(b.y, 0.0, contentH_)});
  return out;
}

Band visibleBand(int windowWidth, int windowHeight) {
  const double lo = std::min(windowWidth, windowHeight), hi = std::max(windowWidth, windowHeight);
  if (lo <= 0) return {};
  const double r = lo / hi;
  const double half = kContentWidth / 2 * r, mid = kContentHeight / 2;
  return {std::max(0.0, mid - half), std::min(kContentHeight, mid + half)};
}

}  // namespace engine
