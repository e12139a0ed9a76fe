/*
 * Draws bodies as display objects that persist between updates instead of being redrawn from
 * scratch. update() keeps one group per body, builds its shapes once through outline() and edge(),
 * and afterwards only moves, turns and recolours it. Each body holds a weak handle to its group
 * and the shape version it was built from, which decide when to rebuild. The names given to the
 * shapes tell paint() which colours to use.
 */
#include "engine/physics/DebugDraw.h"

#include <cmath>
#include <numbers>

#include "engine/display/Display.h"
#include "engine/physics/Body.h"
#include "engine/physics/ShapeBuild.h"

namespace engine::physics {
namespace {

constexpr double kLine = 1.5;  // content units

Color colourOf(const Body& b) {
  // Tested before the type, so an inactive static body shows olive, not green.
  if (!b.isActive()) return {0.5f, 0.5f, 0.3f, 1};
  switch (b.type()) {
    case BodyType::Static: return {0.5f, 0.9f, 0.5f, 1};
    case BodyType::Kinematic: return {0.5f, 0.5f, 0.9f, 1};
    case BodyType::Dynamic: break;
  }
  return b.isAwake() ? Color{0.9f, 0.7f, 0.7f, 1} : Color{0.6f, 0.6f, 0.6f, 1};
}

// A filled line from a to b.
void edge(Group& g, Vec2 a, Vec2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // The rect is placed by its centre: from (0, 0) to (30, 40) it is 50 long, centred on (15, 20)
  // and turned about 53 degrees.
  auto r = newRect(&g, (a.x + b.x) / 2, (a.y + b.y) / 2, std::hypot(dx, dy), kLine);
  r->rotation = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  r->name = "edge";
}

void outline(Group& g, const Fixture& f) {
  const std::string name = f.isSensor() ? "sensor" : "shape";
  if (const auto* box = std::get_if<BoxShape>(&f.shape())) {
    auto r = newRect(&g, box->x, box->y, box->width, box->height);
    r->rotation = box->rotation;
    r->strokeWidth = kLine;
    r->name = name;
  } else if (const auto* c = std::get_if<CircleShape>(&f.shape())) {
    auto circle = newCircle(&g, c->x, c->y, c->radius);
    circle->strokeWidth = kLine;
    circle->name = name;
    edge(g, {c->x, c->y}, {c->x + c->radius, c->y});  // shows the rotation
  } else if (const auto* p = std::get_if<PolygonShape>(&f.shape())) {
    const auto pts = outlineOf(*p);
    // The modulo closes the ring: with 4 corners the last edge runs from corner 3 back to corner
    // 0.
    for (std::size_t i = 0; i < pts.size(); ++i) edge(g, pts[i], pts[(i + 1) % pts.size()]);
  }
}

void paint(Group& g, Color c) {
  for (const auto& child : g.children()) {
    const bool faint = child->name == "sensor";
    const Color fill{c.r, c.g, c.b, faint ? 0.1f : 0.3f};
    const Color line{c.r, c.g, c.b, faint ? 0.5f : 1.0f};
    if (auto* r = dynamic_cast<Rect*>(child.get())) {
      // edge() sets no stroke width, so the fill has to carry the stronger line colour.
      if (child->name == "edge") {
        r->fill = line;
      } else {
        r->fill = fill;
        r->stroke = line;
      }
    } else if (auto* circle = dynamic_cast<Circle*>(child.get())) {
      circle->fill = fill;
      circle->stroke = line;
    }
  }
}

}  // namespace

DebugDraw::DebugDraw(Group& parent) {
  auto layer = newGroup(&parent);
  layer->name = "physicsDebug";
  layer_ = layer;
}

DebugDraw::~DebugDraw() {
  if (auto layer = layer_.lock()) layer->removeSelf();
}

Group* DebugDraw::layer() const {
  auto layer = layer_.lock();
  return layer && !layer->isRemoved() ? layer.get() : nullptr;
}

void DebugDraw::update(const std::vector<std::shared_ptr<Body>>& bodies) {
  auto layer = layer_.lock();
  if (!layer || layer->isRemoved()) return;
  for (const auto& b : bodies) {
    auto g = b->outline_.lock();
    // A group is reused only while it sits in this layer and matches the current shapes; otherwise
    // it is discarded and rebuilt below.
    if (g && (g->isRemoved() || g->parent() != layer.get() || b->outlineVersion_ != b->shapeVersion_)) {
      g->removeSelf();
      g.reset();
    }
    if (!g) {
      g = newGroup(layer.get());
      g->name = b->tag.empty() ? "body" : b->tag;
      for (const Fixture* f : b->fixtures()) outline(*g, *f);
      b->outline_ = g;
      b->outlineVersion_ = b->shapeVersion_;
    }
    const Vec2 p = b->position();
    g->x = p.x, g->y = p.y, g->rotation = b->rotation();
    paint(*g, colourOf(*b));
  }
  layer->toFront();  // over whatever the frame's logic stacked above it
}

}  // namespace engine::physics
