#pragma once
// The shape of the segment between two keys: linear, held (stepped) or a cubic Bezier from (0, 0) to
// (1, 1) through two control points.
namespace engine::skeleton {

struct Curve {
  enum class Kind { Linear, Stepped, Bezier };
  Kind kind = Kind::Linear;
  // Control points of a Bezier; cx1 and cx2 lie in [0, 1], so the curve's x only grows.
  double cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

  // Maps how far time has gone through the segment (0..1) to how far the value has gone.
  double apply(double t) const;
};

}  // namespace engine::skeleton
