/*
 * Moves properties of display objects from one value to another as frame time passes. to() and
 * from() both queue a tween through add(), begin() fixes its start and end values, and update()
 * turns the frame time into a fraction that apply() writes to the object. Objects are held weakly,
 * so a tween does not keep its object alive. Cancelling just marks a tween dead; the next update()
 * removes it from the list.
 */
#include "engine/anim/Transitions.h"

#include <algorithm>

#include "engine/display/DisplayObject.h"

namespace engine {

namespace {
enum PropId { kAlpha, kXScale, kYScale, kX, kY, kRotation, kWidth, kHeight, kCount };

double get(const DisplayObject& o, int which) {
  switch (which) {
    case kAlpha: return o.alpha;
    case kXScale: return o.xScale;
    case kYScale: return o.yScale;
    case kX: return o.x;
    case kY: return o.y;
    case kRotation: return o.rotation;
    case kWidth: return o.width();
    case kHeight: return o.height();
  }
  return 0;
}

void set(DisplayObject& o, int which, double v) {
  switch (which) {
    // Alpha alone is held to a range; an overshooting curve such as outBack would otherwise push
    // it past 1.
    case kAlpha: o.alpha = std::clamp(v, 0.0, 1.0); break;
    case kXScale: o.xScale = v; break;
    case kYScale: o.yScale = v; break;
    case kX: o.x = v; break;
    case kY: o.y = v; break;
    case kRotation: o.rotation = v; break;
    case kWidth: o.setWidth(v); break;
    case kHeight: o.setHeight(v); break;
  }
}

const std::optional<double>& wanted(const TransitionParams& p, int which) {
  switch (which) {
    case kAlpha: return p.alpha;
    case kXScale: return p.xScale;
    case kYScale: return p.yScale;
    case kX: return p.x;
    case kY: return p.y;
    case kRotation: return p.rotation;
    case kWidth: return p.width;
    default: return p.height;
  }
}
}  // namespace

Transitions::Transitions(std::function<double()> now) : clock_(std::move(now)) {}

double Transitions::now() const { return clock_ ? clock_() : lastNow_; }

int Transitions::to(const std::shared_ptr<DisplayObject>& obj, TransitionParams params) {
  return add(obj, std::move(params), false);
}

int Transitions::from(const std::shared_ptr<DisplayObject>& obj, TransitionParams params) {
  return add(obj, std::move(params), true);
}

int Transitions::add(const std::shared_ptr<DisplayObject>& obj, TransitionParams params, bool reverse) {
  if (!obj || obj->isRemoved()) return 0;
  Tween t;
  // Ids start at 1, so the 0 returned above for a missing or removed object does not name a tween.
  t.id = nextId_++;
  t.obj = obj;
  t.params = std::move(params);
  t.reverse = reverse;
  t.startMs = now();
  // A from() shows its starting values at once, even during its delay.
  if (reverse) begin(t, *obj);
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

void Transitions::begin(Tween& t, DisplayObject& obj) {
  t.started = true;
  t.props.clear();
  // With alpha at 1 now and 0.2 given, to() stores 1 to 0.2 and from() stores 0.2 to 1.
  for (int w = 0; w < kCount; ++w) {
    const auto& v = wanted(t.params, w);
    if (!v) continue;
    const double cur = get(obj, w);
    t.props.push_back(t.reverse ? Prop{w, *v, cur} : Prop{w, cur, *v});
  }
  apply(t, obj, 0);
}

void Transitions::apply(const Tween& t, DisplayObject& obj, double fraction) {
  // At the end the target itself is written, since from + (to - from) can differ from it by
  // rounding.
  for (const auto& p : t.props) set(obj, p.which, fraction >= 1 ? p.to : p.from + (p.to - p.from) * fraction);
}

bool Transitions::cancel(int id) {
  for (auto& t : tweens_) {
    if (t.id == id && !t.dead) {
      t.dead = true;
      return true;
    }
  }
  return false;
}

int Transitions::cancelAll(const DisplayObject* obj) {
  int n = 0;
  for (auto& t : tweens_) {
    if (t.dead) continue;
    auto o = t.obj.lock();
    if (o.get() == obj) {
      t.dead = true;
      ++n;
    }
  }
  return n;
}

void Transitions::cancelAll() {
  for (auto& t : tweens_) t.dead = true;
}

void Transitions::update(double nowMs) {
  lastNow_ = nowMs;
  std::vector<std::function<void()>> finished;
  for (auto& t : tweens_) {
    if (t.dead) continue;
    auto obj = t.obj.lock();
    if (!obj || obj->isRemoved()) {
      t.dead = true;
      continue;
    }
    // Frame times are thirds of a millisecond: without the slack a fade due exactly on a frame would end on
    // the next one.
    constexpr double kSlackMs = 1e-6;
    const double elapsed = nowMs - t.startMs - t.params.delay;
    if (elapsed < -kSlackMs) continue;
    if (!t.started) begin(t, *obj);
    // With time 500 and elapsed 125 the fraction is 0.25; a time of 0 or less ends the tween on
    // its first step.
    const double linear =
        t.params.time > 0 && elapsed < t.params.time - kSlackMs ? std::max(0.0, elapsed / t.params.time) : 1.0;
    apply(t, *obj, linear >= 1 ? 1.0 : ease(t.params.easing, linear));
    if (linear >= 1) {
      t.dead = true;
      if (t.params.onComplete) finished.push_back(std::move(t.params.onComplete));
    }
  }
  // Dead tweens are removed and the walk is over before a callback runs: a callback may add a
  // tween, which can reallocate the vector. Callbacks already collected still run if an earlier
  // one cancels everything.
  std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
  for (auto& fn : finished) fn();
}

std::size_t Transitions::count() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead; }));
}

}  // namespace engine
