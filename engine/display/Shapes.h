/*
 * Plain shapes that keep their own size and leave the rest to DisplayObject: the rectangle stores
 * width and height, the circle one radius from which both are derived.
 */
#pragma once
#include "engine/display/Color.h"
#include "engine/display/DisplayObject.h"

namespace engine {

// A filled rectangle with an optional stroke centred on its edge.
class Rect : public DisplayObject {
 public:
  Rect(double w, double h) : w_(w), h_(h) {}

  Color fill{1, 1, 1, 1};
  Color stroke{0, 0, 0, 0};
  double strokeWidth = 0;

  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override { w_ = w; }
  void setHeight(double h) override { h_ = h; }
  void setSize(double w, double h) { w_ = w, h_ = h; }

  const char* typeName() const override { return "rect"; }
  nlohmann::json dump() const override;

 private:
  double w_, h_;
};

class Circle : public DisplayObject {
 public:
  explicit Circle(double r) : r_(r) {}

  Color fill{1, 1, 1, 1};
  Color stroke{0, 0, 0, 0};
  double strokeWidth = 0;

  double radius() const { return r_; }
  void setRadius(double r) { r_ = r; }
  double width() const override { return 2 * r_; }
  double height() const override { return 2 * r_; }
  // Width and height share the radius, so the last setter wins: setWidth(10) then setHeight(20)
  // leaves radius 10 and width 20.
  void setWidth(double w) override { r_ = w / 2; }
  void setHeight(double h) override { r_ = h / 2; }

  // Tests the disc, so the corners of the box do not count as inside.
  bool containsLocal(Point p) const override;
  const char* typeName() const override { return "circle"; }
  nlohmann::json dump() const override;

 private:
  double r_;
};

}  // namespace engine
