#pragma once

namespace engine {

enum class Easing {
  linear,
  inQuad, outQuad, inOutQuad,
  inCubic, outCubic, inOutCubic,
  inSine, outSine, inOutSine,
  inExpo, outExpo, inOutExpo,
  outBack,
};

// Maps t in [0, 1] to the eased fraction; 0 -> 0 and 1 -> 1 for every curve.
double ease(Easing e, double t);

}  // namespace engine
