#pragma once
// One shape of a body with its material. Owned by its body; the pointer stays valid as long as any
// handle to the body lives, and a fixture of a removed body keeps answering with its last values.
#include <cstdint>
#include <string>

#include "engine/physics/Defs.h"

class b2Fixture;

namespace engine::physics {

class Body;

class Fixture {
 public:
  Fixture(Body& body, const FixtureDef& def) : body_(&body), def_(def) {}
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  Body& body() const { return *body_; }
  // The shape as given (content units), not the inset one Box2D holds.
  const Shape& shape() const { return def_.shape; }
  const std::string& tag() const { return def_.tag; }

  double density() const { return def_.density; }
  // Recomputes the body's mass (overriding Body::setMass).
  void setDensity(double kgPerSquareMetre);
  double friction() const { return def_.friction; }
  void setFriction(double friction);  // existing contacts too
  double bounce() const { return def_.bounce; }
  void setBounce(double bounce);      // existing contacts too
  bool isSensor() const { return def_.isSensor; }
  void setSensor(bool sensor);
  std::uint16_t categoryBits() const { return def_.categoryBits; }
  std::uint16_t maskBits() const { return def_.maskBits; }
  std::int16_t groupIndex() const { return def_.groupIndex; }
  void setFilter(std::uint16_t categoryBits, std::uint16_t maskBits, std::int16_t groupIndex = 0);

 private:
  friend class Body;
  Body* body_;
  b2Fixture* fixture_ = nullptr;
  FixtureDef def_;
  float densityScale_ = 1;  // see NativeShape
};

}  // namespace engine::physics
