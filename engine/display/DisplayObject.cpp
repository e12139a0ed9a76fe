/*
 * Gives display objects their geometry, listeners and removal. Each object has a local matrix, and
 * multiplying these up the parent chain yields the content coordinates that point conversion and
 * bounds use. Touch and tap events run through one shared loop that tolerates listeners changing
 * the lists or removing the object. Once removed_ is set, dispatch and hit acceptance both answer
 * false.
 */
#include "engine/display/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "engine/display/Group.h"

namespace engine {

DisplayObject::~DisplayObject() = default;

void DisplayObject::removeSelf() {
  if (removed_) return;
  // Keep ourselves alive while detaching: the parent may hold the last reference.
  std::shared_ptr<DisplayObject> keep;
  // An object without a parent skips the detaching but is still marked removed.
  if (parent_) keep = parent_->detach(this);
  markRemoved();
}

void DisplayObject::markRemoved() {
  // Set before the hook runs, so a removeSelf called from within onRemoved returns at once.
  removed_ = true;
  clearListeners();
  onRemoved();
}

void DisplayObject::onRemoved() {}

void DisplayObject::toFront() {
  if (parent_) parent_->moveToEnd(this, true);
}

void DisplayObject::toBack() {
  if (parent_) parent_->moveToEnd(this, false);
}

Affine DisplayObject::localTransform() const {
  // At 90 degrees and scale 1 the local point (1, 0) lands at (x, y + 1), below the origin on the
  // y-down stage.
  const double rad = rotation * std::numbers::pi / 180.0;
  const double cs = std::cos(rad), sn = std::sin(rad);
  // translate * rotate * scale
  return {cs * xScale, sn * xScale, -sn * yScale, cs * yScale, x, y};
}

Affine DisplayObject::contentTransform() const {
  Affine m = localTransform();
  // The parent's matrix goes on the left, so a point passes through the nearest group first and
  // the outermost last.
  for (const Group* p = parent_; p; p = p->parent()) m = p->localTransform() * m;
  return m;
}

Point DisplayObject::localToContent(double lx, double ly) const { return contentTransform().apply({lx, ly}); }

Point DisplayObject::contentToLocal(double cx, double cy) const {
  return contentTransform().inverse().apply({cx, cy});
}

Bounds DisplayObject::localBox() const {
  const double w = width(), h = height();
  Bounds b;
  // A 100 by 40 object with anchor 0.5, 0.5 spans (-50, -20) to (50, 20); with anchor 0, 0 it
  // spans (0, 0) to (100, 40).
  b.add(Point{-anchorX * w, -anchorY * h});
  b.add(Point{(1 - anchorX) * w, (1 - anchorY) * h});
  return b;
}

Bounds DisplayObject::contentBounds() const {
  const Affine m = contentTransform();
  // A group has no box of its own, so its bounds are the union of its children's, hidden ones
  // included. With nothing to add it yields its origin as a single point.
  if (auto g = dynamic_cast<const Group*>(this)) {
    Bounds out;
    for (const auto& c : g->children()) {
      if (!c->isRemoved()) out.add(c->contentBounds());
    }
    if (out.empty()) out.add(m.apply({0, 0}));
    return out;
  }
  return m.map(localBox());
}

bool DisplayObject::containsLocal(Point p) const { return localBox().contains(p); }

// Judges this object alone; a hidden or transparent ancestor is not considered here.
bool DisplayObject::acceptsHits() const {
  if (removed_) return false;
  return isHitTestable || (isVisible && alpha > 0);
}

int DisplayObject::addTouchListener(TouchListener fn) {
  // Both listener kinds draw from one counter, so an id names one listener and removeListener can
  // search both lists.
  const int id = nextListenerId_++;
  // Shared ownership lets a listener remove itself while running: the dispatch snapshot still
  // holds the function.
  touch_.push_back({id, std::make_shared<TouchListener>(std::move(fn))});
  return id;
}

int DisplayObject::addTapListener(TapListener fn) {
  const int id = nextListenerId_++;
  tap_.push_back({id, std::make_shared<TapListener>(std::move(fn))});
  return id;
}

bool DisplayObject::removeListener(int id) {
  for (auto it = touch_.begin(); it != touch_.end(); ++it) {
    if (it->id == id) {
      touch_.erase(it);
      return true;
    }
  }
  for (auto it = tap_.begin(); it != tap_.end(); ++it) {
    if (it->id == id) {
      tap_.erase(it);
      return true;
    }
  }
  return false;
}

void DisplayObject::clearListeners() {
  touch_.clear();
  tap_.clear();
}

namespace {
// Listeners may add or remove listeners, or remove the object, while being called: iterate over a copy and
// skip those removed meanwhile.
template <class L, class E>
bool callAll(DisplayObject& self, const std::vector<L>& live, E& event) {
  const auto snapshot = live;
  for (const auto& l : snapshot) {
    bool stillThere = false;
    // Checks the current list by id before each call. A listener added during the dispatch is not
    // in the snapshot and waits for the next event.
    for (const auto& cur : live) stillThere = stillThere || cur.id == l.id;
    if (!stillThere) continue;
    event.target = &self;
    if ((*l.fn)(event)) return true;
    // The remaining listeners are skipped, and the event counts as not consumed.
    if (self.isRemoved()) return false;
  }
  return false;
}
}  // namespace

bool DisplayObject::dispatchTouch(TouchEvent& event) {
  if (removed_ || touch_.empty()) return false;
  // A listener may drop the last reference to this object, whose list callAll is still reading.
  // Locking the weak pointer gives null, where shared_from_this would throw, if no shared_ptr owns
  // the object.
  auto keep = weak_from_this().lock();
  return callAll(*this, touch_, event);
}

bool DisplayObject::dispatchTap(TapEvent& event) {
  if (removed_ || tap_.empty()) return false;
  auto keep = weak_from_this().lock();
  return callAll(*this, tap_, event);
}

// Kept apart from the virtual dump so that overrides can start from these fields; typeName, width
// and height still resolve to the derived kind.
nlohmann::json DisplayObject::dumpBase() const {
  return {{"type", typeName()},   {"name", name},     {"x", x},
          {"y", y},               {"width", width()}, {"height", height()},
          {"xScale", xScale},     {"yScale", yScale}, {"rotation", rotation},
          {"alpha", alpha},       {"isVisible", isVisible},
          {"isHitTestable", isHitTestable}};
}

nlohmann::json DisplayObject::dump() const { return dumpBase(); }

}  // namespace engine
