#include "engine/input/Touch.h"

#include <algorithm>
#include <cmath>

#include "engine/display/Group.h"
#include "engine/render/Viewport.h"

namespace engine {

namespace {

// Collects, topmost first, everything under the content point p; `m` maps obj's parent to content.
bool collect(DisplayObject& obj, const Affine& parentToContent, Point p, std::vector<DisplayObject*>& out) {
  if (!obj.acceptsHits()) return false;
  const Affine m = parentToContent * obj.localTransform();
  if (auto* g = dynamic_cast<Group*>(&obj)) {
    // Children cut away by the group's clip cannot be touched either.
    if (g->clip && (!m.invertible() || !g->clip->contains(m.inverse().apply(p)))) return false;
    bool any = false;
    const auto& kids = g->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) any = collect(**it, m, p, out) || any;
    if (any) out.push_back(g);
    return any;
  }
  if (!m.invertible()) return false;
  if (!obj.containsLocal(m.inverse().apply(p))) return false;
  out.push_back(&obj);
  return true;
}

// Whether hit-testing could still reach the object: it and every group above it take hits.
bool reachable(const DisplayObject& obj) {
  for (const DisplayObject* o = &obj; o; o = o->parent()) {
    if (!o->acceptsHits()) return false;
  }
  return true;
}

// Holds the objects alive while listeners run: a listener may remove any of them.
std::vector<std::shared_ptr<DisplayObject>> pin(const std::vector<DisplayObject*>& hits) {
  std::vector<std::shared_ptr<DisplayObject>> out;
  out.reserve(hits.size());
  for (auto* h : hits) {
    if (auto s = h->weak_from_this().lock()) out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

InputDispatcher::InputDispatcher(std::shared_ptr<Group> root) : root_(std::move(root)) {}

void InputDispatcher::setRoot(std::shared_ptr<Group> root) { root_ = std::move(root); }

void InputDispatcher::inject(int id, TouchEvent::Phase phase, double x, double y, double timeMs) {
  queue_.push_back({id, phase, x, y, timeMs});
}

void InputDispatcher::dispatchQueued() {
  // Only what was queued before this phase began; listeners that inject wait for the next frame.
  auto batch = std::move(queue_);
  queue_.clear();
  for (const auto& p : batch) deliver(p);
}

void InputDispatcher::setFocus(DisplayObject* obj, int touchId) {
  if (!obj) {
    focus_.erase(touchId);
    return;
  }
  focus_[touchId] = obj->weak_from_this();
}

DisplayObject* InputDispatcher::focus(int touchId) const {
  auto it = focus_.find(touchId);
  if (it == focus_.end()) return nullptr;
  auto obj = it->second.lock();
  return obj && !obj->isRemoved() ? obj.get() : nullptr;
}

std::vector<DisplayObject*> InputDispatcher::hitTest(double x, double y) const {
  std::vector<DisplayObject*> out;
  if (root_) collect(*root_, Affine{}, {x, y}, out);
  return out;
}

void InputDispatcher::deliver(const Pending& p) {
  if (p.phase == TouchEvent::began) {
    active_[p.id] = Active{p.x, p.y, p.timeMs};
    focus_.erase(p.id);
  }
  auto act = active_.find(p.id);
  // A touch we never saw begin (its began went to a window that had not opened yet) starts here.
  if (act == active_.end()) act = active_.emplace(p.id, Active{p.x, p.y, p.timeMs}).first;
  const Active start = act->second;

  TouchEvent ev;
  ev.id = p.id;
  ev.phase = p.phase;
  ev.x = p.x;
  ev.y = p.y;
  ev.xStart = start.xStart;
  ev.yStart = start.yStart;
  ev.timeMs = p.timeMs;

  std::shared_ptr<DisplayObject> focused, taker;
  if (auto f = focus_.find(p.id); f != focus_.end()) {
    focused = f->second.lock();
    if (!focused || focused->isRemoved()) {
      focused.reset();
      focus_.erase(f);
    }
  }
  if (focused) {
    focused->dispatchTouch(ev);
    taker = focused;
  } else {
    for (auto& obj : pin(hitTest(p.x, p.y))) {
      if (obj->isRemoved()) continue;
      if (obj->dispatchTouch(ev)) {
        taker = obj;
        break;
      }
    }
  }

  if (p.phase == TouchEvent::ended || p.phase == TouchEvent::cancelled) {
    active_.erase(p.id);
    focus_.erase(p.id);
    if (p.phase == TouchEvent::ended) {
      const double d = std::hypot(p.x - start.xStart, p.y - start.yStart);
      // What took the release and then went away (a popup closing at once, a button hiding itself) takes
      // the tap with it: otherwise the tap would fall through to whatever it uncovered.
      const bool takerGone = taker && !reachable(*taker);
      if (!takerGone && d <= tapMaxDistance && p.timeMs - start.startMs <= tapMaxDurationMs) {
        deliverTap(p.x, p.y, p.timeMs);
      }
    }
  }
}

void InputDispatcher::deliverTap(double x, double y, double timeMs) {
  const bool again = timeMs - lastTapMs_ <= multiTapIntervalMs && std::hypot(x - lastTapX_, y - lastTapY_) <= tapMaxDistance;
  lastTapCount_ = again ? lastTapCount_ + 1 : 1;
  lastTapX_ = x;
  lastTapY_ = y;
  lastTapMs_ = timeMs;

  TapEvent ev;
  ev.x = x;
  ev.y = y;
  ev.numTaps = lastTapCount_;
  ev.timeMs = timeMs;
  for (auto& obj : pin(hitTest(x, y))) {
    if (obj->isRemoved()) continue;
    if (obj->dispatchTap(ev)) break;
  }
}

bool InputDispatcher::handleSdlEvent(const SDL_Event& e, const Viewport& vp, double nowMs) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Mouse events SDL makes up from fingers would count every touch twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      const Point c = vp.windowToContent(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        mouseDown_ = true;
        inject(0, TouchEvent::began, c.x, c.y, nowMs);
      } else if (mouseDown_) {
        mouseDown_ = false;
        inject(0, TouchEvent::ended, c.x, c.y, nowMs);
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
      const Point c = vp.windowToContent(e.motion.x, e.motion.y);
      inject(0, TouchEvent::moved, c.x, c.y, nowMs);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      const Point c = vp.windowToContent(e.tfinger.x * vp.windowWidth(), e.tfinger.y * vp.windowHeight());
      if (e.type == SDL_FINGERDOWN) {
        // The smallest id no finger holds, so ids stay small and the mouse keeps 0.
        int id = 1;
        while (std::any_of(fingerIds_.begin(), fingerIds_.end(), [id](const auto& f) { return f.second == id; })) ++id;
        fingerIds_[e.tfinger.fingerId] = id;
        inject(id, TouchEvent::began, c.x, c.y, nowMs);
        return true;
      }
      auto it = fingerIds_.find(e.tfinger.fingerId);
      if (it == fingerIds_.end()) return true;
      if (e.type == SDL_FINGERMOTION) {
        inject(it->second, TouchEvent::moved, c.x, c.y, nowMs);
      } else {
        inject(it->second, TouchEvent::ended, c.x, c.y, nowMs);
        fingerIds_.erase(it);
      }
      return true;
    }
    case SDL_WINDOWEVENT:
      // A window that loses focus mid-press would otherwise leave the press held forever.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (mouseDown_) {
          mouseDown_ = false;
          auto act = active_.find(0);
          const double x = act != active_.end() ? act->second.xStart : 0;
          const double y = act != active_.end() ? act->second.yStart : 0;
          inject(0, TouchEvent::cancelled, x, y, nowMs);
        }
      }
      return false;
    default:
      return false;
  }
}

}  // namespace engine
