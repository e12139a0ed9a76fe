#include "engine/display/Shapes.h"

namespace engine {

namespace {
nlohmann::json colorJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
}  // namespace

nlohmann::json Rect::dump() const {
  auto j = dumpBase();
  j["fill"] = colorJson(fill);
  if (strokeWidth > 0) {
    j["stroke"] = colorJson(stroke);
    j["strokeWidth"] = strokeWidth;
  }
  return j;
}

bool Circle::containsLocal(Point p) const {
  // The disc is centred on the box's centre, which the anchor may move away from the origin.
  const double cx = (0.5 - anchorX) * 2 * r_, cy = (0.5 - anchorY) * 2 * r_;
  const double dx = p.x - cx, dy = p.y - cy;
  return dx * dx + dy * dy <= r_ * r_;
}

nlohmann::json Circle::dump() const {
  auto j = dumpBase();
  j["radius"] = r_;
  j["fill"] = colorJson(fill);
  return j;
}

}  // namespace engine
