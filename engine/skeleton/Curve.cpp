#include "engine/skeleton/Curve.h"

#include <algorithm>

namespace engine::skeleton {
namespace {

// One coordinate of the Bezier at parameter s, with end points 0 and 1.
double bezier(double s, double p1, double p2) {
  const double u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

}  // namespace

double Curve::apply(double t) const {
  t = std::clamp(t, 0.0, 1.0);
  switch (kind) {
    case Kind::Linear:
      return t;
    case Kind::Stepped:
      return 0;
    case Kind::Bezier:
      break;
  }
  // x(s) grows with s, so bisection finds the parameter of this time; 40 halvings are well below a
  // microsecond of any clip's length.
  double lo = 0, hi = 1;
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    (bezier(mid, cx1, cx2) < t ? lo : hi) = mid;
  }
  return bezier((lo + hi) / 2, cy1, cy2);
}

}  // namespace engine::skeleton
