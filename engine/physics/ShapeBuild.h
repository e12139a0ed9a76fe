#pragma once
// Our shapes in content units to Box2D shapes in metres. Polygons are inset by the skin so that the
// collision surface lies on the given outline (Units.h).
#include <vector>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/Defs.h"

namespace engine::physics {

// Filled in place: Box2D's shapes are large and some compilers lose track of them when copied.
struct NativeShape {
  b2PolygonShape polygon;
  b2CircleShape circle;
  bool isCircle = false;
  // Nominal area over the area Box2D weighs (the inset core): densities are scaled by it so that a mass
  // is the density times the area of the outline given.
  float densityScale = 1;

  const b2Shape* get() const { return isCircle ? static_cast<const b2Shape*>(&circle) : &polygon; }
};

// False for a shape Box2D cannot hold.
bool buildShape(const Shape& shape, NativeShape& out);

// The corners of a polygon as drawn: the convex hull of its points, content units.
std::vector<Vec2> outlineOf(const PolygonShape& polygon);

}  // namespace engine::physics
