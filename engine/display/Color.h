#pragma once

namespace engine {

// Components in 0..1, as the game's scripts write them.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace engine
