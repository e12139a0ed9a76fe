#pragma once
// Points, boxes and 2D affine transforms in content units (y grows downwards).
#include <algorithm>
#include <limits>

namespace engine {

struct Point {
  double x = 0, y = 0;
};

// An axis-aligned box; empty() when nothing was added to it.
struct Bounds {
  double xMin = std::numeric_limits<double>::infinity();
  double yMin = std::numeric_limits<double>::infinity();
  double xMax = -std::numeric_limits<double>::infinity();
  double yMax = -std::numeric_limits<double>::infinity();

  bool empty() const { return xMin > xMax || yMin > yMax; }
  double width() const { return empty() ? 0 : xMax - xMin; }
  double height() const { return empty() ? 0 : yMax - yMin; }
  void add(Point p) {
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  void add(const Bounds& b) {
    if (b.empty()) return;
    add(Point{b.xMin, b.yMin});
    add(Point{b.xMax, b.yMax});
  }
  bool contains(Point p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
  bool intersects(const Bounds& o) const {
    return !empty() && !o.empty() && xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax;
  }
  // The overlap of both; empty when they do not meet.
  Bounds intersection(const Bounds& o) const {
    Bounds r;
    r.xMin = std::max(xMin, o.xMin);
    r.yMin = std::max(yMin, o.yMin);
    r.xMax = std::min(xMax, o.xMax);
    r.yMax = std::min(yMax, o.yMax);
    return r;
  }
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this ∘ o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  double determinant() const { return a * d - b * c; }
  // The inverse; a degenerate transform (zero scale) inverts to itself so callers can test invertible().
  Affine inverse() const {
    const double det = determinant();
    if (det == 0) return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  bool invertible() const { return determinant() != 0; }
  Bounds map(const Bounds& box) const {
    Bounds out;
    if (box.empty()) return out;
    out.add(apply({box.xMin, box.yMin}));
    out.add(apply({box.xMax, box.yMin}));
    out.add(apply({box.xMin, box.yMax}));
    out.add(apply({box.xMax, box.yMax}));
    return out;
  }
};

}  // namespace engine
