/*
 * Turns a clamped time fraction into the eased fraction of the chosen curve; it holds no state, so
 * the result depends on nothing but the two arguments.
 */
#include "engine/anim/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

double ease(Easing e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  constexpr double pi = std::numbers::pi;
  switch (e) {
    case Easing::linear: return t;
    case Easing::inQuad: return t * t;
    case Easing::outQuad: return t * (2 - t);
    case Easing::inOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Easing::inCubic: return t * t * t;
    case Easing::outCubic: {
      const double u = t - 1;
      return u * u * u + 1;
    }
    case Easing::inOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Easing::inSine: return 1 - std::cos(t * pi / 2);
    case Easing::outSine: return std::sin(t * pi / 2);
    case Easing::inOutSine: return -(std::cos(pi * t) - 1) / 2;
    // 2 to the power -10 is about 0.001, so the start needs its own case to give exactly 0.
    case Easing::inExpo: return t == 0 ? 0 : std::pow(2, 10 * t - 10);
    case Easing::outExpo: return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Easing::inOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Easing::outBack: {
      // Overshoots before it settles: at t = 0.5, u is -0.5 and the result is about 1.088; at t =
      // 0 it is 1 - c3 + c1 = 0.
      constexpr double c1 = 1.70158, c3 = c1 + 1;
      const double u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

}  // namespace engine
