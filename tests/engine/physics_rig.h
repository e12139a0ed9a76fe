#pragma once
// Small scenes for the physics tests: a world with the game's gravity and bodies made in one line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/World.h"

namespace qvtest {

namespace ph = engine::physics;

inline std::unique_ptr<ph::World> makeWorld(double gy = 50, double gx = 0) {
  ph::WorldDef def;
  def.gravity = {gx, gy};
  return std::make_unique<ph::World>(def);
}

// Static box with bounce 0 (the default bounce is 0.2).
inline std::shared_ptr<ph::Body> staticBox(ph::World& w, double x, double y, double width, double height,
                                           const std::string& tag = "ground", double rotation = 0) {
  ph::BodyDef def;
  def.type = ph::BodyType::Static;
  def.x = x, def.y = y, def.rotation = rotation;
  def.tag = tag;
  ph::FixtureDef f;
  f.shape = ph::BoxShape{width, height};
  f.bounce = 0;
  return w.createBody(def, f);
}

inline std::shared_ptr<ph::Body> dynamicBox(ph::World& w, double x, double y, double width, double height,
                                            const std::string& tag = "box", double bounce = 0) {
  ph::BodyDef def;
  def.x = x, def.y = y;
  def.tag = tag;
  ph::FixtureDef f;
  f.shape = ph::BoxShape{width, height};
  f.bounce = bounce;
  return w.createBody(def, f);
}

inline std::shared_ptr<ph::Body> dynamicCircle(ph::World& w, double x, double y, double r,
                                               const std::string& tag = "ball", double bounce = 0) {
  ph::BodyDef def;
  def.x = x, def.y = y;
  def.tag = tag;
  ph::FixtureDef f;
  f.shape = ph::CircleShape{r};
  f.bounce = bounce;
  return w.createBody(def, f);
}

// Names table cases by their `name` field.
struct ByName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& p) const {
    return p.param.name;
  }
};

inline void steps(ph::World& w, int n) {
  for (int i = 0; i < n; ++i) w.step();
}

}  // namespace qvtest
