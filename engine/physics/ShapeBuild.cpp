#include "engine/physics/ShapeBuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <box2d/b2_common.h>

namespace engine::physics {

static_assert(b2_polygonRadius > 0.99f * kSkinMetres && b2_polygonRadius < 1.01f * kSkinMetres,
              "Units.h must state Box2D's skin");
static_assert(b2_linearSlop > 0.99f * kSlopMetres && b2_linearSlop < 1.01f * kSlopMetres,
              "Units.h must state Box2D's slop");
static_assert(b2_maxTranslation > 0.99f * kMaxTravelMetres && b2_maxTranslation < 1.01f * kMaxTravelMetres,
              "Units.h must state Box2D's largest travel in a step");

namespace {

constexpr float kSkinM = b2_polygonRadius;
// The thinnest core we give a box, half-size in metres: as thick as the slop.
constexpr float kMinHalfCore = 0.5f * b2_linearSlop;
// Box2D merges corners closer than half the slop; we refuse anything closer than the slop, so that
// Box2D's own hull never finds fewer corners than ours.
constexpr float kMinCornerGap = b2_linearSlop;

bool finite(double v) { return std::isfinite(v); }

template <class P>
auto cross(P o, P a, P b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Twice the signed area; positive when counter-clockwise in Box2D's sense.
float area2(const std::vector<b2Vec2>& p) {
  float s = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const b2Vec2 a = p[i], b = p[(i + 1) % p.size()];
    s += a.x * b.y - a.y * b.x;
  }
  return s;
}

// Strictly convex, counter-clockwise, corners apart: what b2PolygonShape::Set takes without complaint.
bool acceptable(const std::vector<b2Vec2>& p) {
  const std::size_t n = p.size();
  if (n < 3 || n > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) <= 0) return false;
    for (std::size_t j = i + 1; j < n; ++j) {
      if (b2DistanceSquared(p[i], p[j]) < kMinCornerGap * kMinCornerGap) return false;
    }
  }
  return area2(p) > 2 * b2_linearSlop * b2_linearSlop;
}

// Monotone chain; collinear points dropped.
template <class P>
std::vector<P> convexHull(std::vector<P> p) {
  if (p.size() < 3) return p;
  std::sort(p.begin(), p.end(), [](P a, P b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<P> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// Every edge moved inwards by the skin; empty when the polygon is too thin for that.
std::vector<b2Vec2> inset(const std::vector<b2Vec2>& p) {
  const std::size_t n = p.size();
  std::vector<b2Vec2> out(n);
  auto normal = [&](std::size_t i) {
    b2Vec2 e = p[(i + 1) % n] - p[i];
    e.Normalize();
    return b2Vec2(e.y, -e.x);  // outward for counter-clockwise corners
  };
  for (std::size_t i = 0; i < n; ++i) {
    const b2Vec2 n0 = normal((i + n - 1) % n), n1 = normal(i);
    const float c0 = b2Dot(n0, p[i]) - kSkinM, c1 = b2Dot(n1, p[i]) - kSkinM;
    const float det = n0.x * n1.y - n0.y * n1.x;
    if (std::fabs(det) < 1e-6f) return {};
    out[i] = b2Vec2((c0 * n1.y - c1 * n0.y) / det, (n0.x * c1 - n1.x * c0) / det);
  }
  if (!acceptable(out) || area2(out) >= area2(p)) return {};
  return out;
}

bool box(const BoxShape& b, NativeShape& out) {
  if (!finite(b.width) || !finite(b.height) || !finite(b.x) || !finite(b.y) || !finite(b.rotation)) return false;
  if (b.width <= 0 || b.height <= 0) return false;
  const float hx = std::max(toMetres(b.width / 2) - kSkinM, kMinHalfCore);
  const float hy = std::max(toMetres(b.height / 2) - kSkinM, kMinHalfCore);
  out.polygon.SetAsBox(hx, hy, b2Vec2(toMetres(b.x), toMetres(b.y)), toRadians(b.rotation));
  const double nominal = (b.width / kPixelsPerMetre) * (b.height / kPixelsPerMetre);
  out.densityScale = static_cast<float>(nominal / (4.0 * hx * hy));
  return true;
}

bool circle(const CircleShape& c, NativeShape& out) {
  if (!finite(c.radius) || !finite(c.x) || !finite(c.y) || c.radius <= 0) return false;
  out.circle.m_radius = toMetres(c.radius);
  out.circle.m_p.Set(toMetres(c.x), toMetres(c.y));
  out.isCircle = true;
  return true;
}

bool polygon(const PolygonShape& poly, NativeShape& out) {
  std::vector<b2Vec2> pts;
  for (const Vec2& v : poly.points) {
    if (!finite(v.x) || !finite(v.y)) return false;
    const b2Vec2 m(toMetres(v.x), toMetres(v.y));
    // Corners closer than the slop are one corner.
    const bool dup = std::any_of(pts.begin(), pts.end(), [&](b2Vec2 q) {
      return b2DistanceSquared(m, q) < kMinCornerGap * kMinCornerGap;
    });
    if (!dup) pts.push_back(m);
  }
  if (pts.size() < 3) return false;
  std::vector<b2Vec2> hull = convexHull(pts);
  if (!acceptable(hull)) return false;
  // A sliver too thin to inset keeps its full size: its surface then stands a skin proud of the outline.
  std::vector<b2Vec2> core = inset(hull);
  const std::vector<b2Vec2>& use = core.empty() ? hull : core;
  out.polygon.Set(use.data(), static_cast<int32>(use.size()));
  out.densityScale = area2(hull) / area2(use);
  return true;
}

}  // namespace

std::vector<Vec2> outlineOf(const PolygonShape& polygon) { return convexHull(polygon.points); }

bool buildShape(const Shape& shape, NativeShape& out) {
  return std::visit(
      [&](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, BoxShape>) return box(s, out);
        else if constexpr (std::is_same_v<T, CircleShape>) return circle(s, out);
        else return polygon(s, out);
      },
      shape);
}

}  // namespace engine::physics
