#include "engine/widget/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine::widget {

namespace {
constexpr double kSampleWindowMs = 100;  // a release glides at the speed of its last 100 ms
constexpr double kMinGlideSpeed = 0.05;  // units per ms below which a release just stops
constexpr double kGlideDecayPerMs = 0.996;  // the glide loses about 11 % of its speed per frame
constexpr double kStretch = 0.5;         // past an end the content follows the finger at half speed
constexpr double kSpringMs = 200;
}  // namespace

ScrollView::ScrollView(Engine& engine, const ScrollViewOptions& o)
    : engine_(&engine),
      w_(std::max(0.0, o.width)),
      h_(std::max(0.0, o.height)),
      scrollW_(std::max(w_, o.scrollWidth)),
      scrollH_(std::max(h_, o.scrollHeight)),
      noX_(o.horizontalScrollDisabled),
      noY_(o.verticalScrollDisabled),
      locked_(o.isLocked),
      bounce_(o.isBounceEnabled),
      momentum_(o.momentum),
      scrollTime_(o.scrollTime),
      listener_(o.listener) {
  x = o.x ? *o.x - w_ / 2 : o.left;
  y = o.y ? *o.y - h_ / 2 : o.top;
  clip = Bounds{};
  clip->add(Point{0, 0});
  clip->add(Point{w_, h_});

  background_ = newRect(nullptr, w_ / 2, h_ / 2, w_, h_);
  background_->name = "background";
  if (o.backgroundColor) {
    background_->fill = *o.backgroundColor;
  } else {
    background_->isVisible = false;
    background_->isHitTestable = true;  // touches between the content's pieces still scroll
  }
  Group::insert(background_);
  content_ = newGroup();
  content_->name = "content";
  Group::insert(content_);
  // The listener is the view's own and goes with it, so `this` cannot dangle.
  addTouchListener([this](TouchEvent& e) { return onTouch(e); });
}

ScrollView::~ScrollView() {
  if (glide_ && hasCurrent() && &current() == engine_) engine_->frames().remove(glide_);
}

double ScrollView::minX() const { return std::min(0.0, w_ - scrollW_); }
double ScrollView::minY() const { return std::min(0.0, h_ - scrollH_); }

void ScrollView::setScrollWidth(double w) {
  scrollW_ = std::max(w_, w);
  const Point p = clamp(getContentPosition());
  content_->x = p.x;
}

void ScrollView::setScrollHeight(double h) {
  scrollH_ = std::max(h_, h);
  const Point p = clamp(getContentPosition());
  content_->y = p.y;
}

Point ScrollView::clamp(Point p) const { return {std::clamp(p.x, minX(), 0.0), std::clamp(p.y, minY(), 0.0)}; }

void ScrollView::stopMotion() {
  if (tween_) engine_->transitions().cancel(tween_);
  tween_ = 0;
  if (glide_) engine_->frames().remove(glide_);
  glide_ = 0;
}

void ScrollView::scrollToPosition(const ScrollToOptions& o) {
  if (isRemoved()) return;
  stopMotion();
  const Point cur = getContentPosition();
  const Point to = clamp({o.x.value_or(cur.x), o.y.value_or(cur.y)});
  const double time = o.time.value_or(scrollTime_);
  if (time <= 0) {
    content_->x = to.x;
    content_->y = to.y;
    if (o.onComplete) o.onComplete();
    return;
  }
  TransitionParams t;
  t.time = time;
  t.x = to.x;
  t.y = to.y;
  t.easing = Easing::outQuad;
  auto self = std::weak_ptr<ScrollView>(std::static_pointer_cast<ScrollView>(shared_from_this()));
  t.onComplete = [self, done = o.onComplete] {
    if (auto v = self.lock()) v->tween_ = 0;
    if (done) done();
  };
  tween_ = engine_->transitions().to(content_, std::move(t));
}

void ScrollView::takeFocus(const TouchEvent& e) {
  if (isRemoved()) return;
  TouchEvent start = e;
  start.x = e.xStart;
  start.y = e.yStart;
  beginDrag(start);
  ScrollDirection dir = ScrollDirection::none;
  const bool limit = follow(e, dir);
  emit(ScrollEvent::moved, &e, limit, dir);
}

void ScrollView::beginDrag(const TouchEvent& e) {
  stopMotion();
  touch_ = e.id;
  touchStart_ = {e.x, e.y};
  lastTouch_ = touchStart_;
  contentStart_ = getContentPosition();
  samples_.clear();
  samples_.push_back({e.timeMs, contentStart_});
  engine_->input().setFocus(this, e.id);
  emit(ScrollEvent::began, &e, false, ScrollDirection::none);
}

bool ScrollView::onTouch(TouchEvent& e) {
  if (e.phase == TouchEvent::began) {
    if (!touch_) beginDrag(e);
    return true;
  }
  if (!touch_ || *touch_ != e.id) return true;
  ScrollDirection dir = ScrollDirection::none;
  const bool limit = follow(e, dir);
  if (e.phase == TouchEvent::moved) {
    emit(ScrollEvent::moved, &e, limit, dir);
  } else {
    release(e);
  }
  return true;
}

bool ScrollView::follow(const TouchEvent& e, ScrollDirection& dir) {
  const Point before = getContentPosition();
  bool limit = false;
  auto axis = [&](bool can, double start, double delta, double lo, double& out) {
    if (!can) return;
    double p = start + delta;
    if (p > 0 || p < lo) {
      limit = true;
      const double edge = p > 0 ? 0 : lo;
      p = bounce_ ? edge + (p - edge) * kStretch : edge;
    }
    out = p;
  };
  Point to = before;
  axis(canX(), contentStart_.x, e.x - touchStart_.x, minX(), to.x);
  axis(canY(), contentStart_.y, e.y - touchStart_.y, minY(), to.y);
  content_->x = to.x;
  content_->y = to.y;

  // The way the finger went since the last step, along the axis it went further on.
  const double dx = noX_ ? 0 : e.x - lastTouch_.x, dy = noY_ ? 0 : e.y - lastTouch_.y;
  if (std::abs(dx) >= std::abs(dy) && dx != 0) {
    dir = dx < 0 ? ScrollDirection::left : ScrollDirection::right;
  } else if (dy != 0) {
    dir = dy < 0 ? ScrollDirection::up : ScrollDirection::down;
  }
  lastTouch_ = {e.x, e.y};
  samples_.push_back({e.timeMs, to});
  while (samples_.size() > 2 && samples_.front().timeMs < e.timeMs - kSampleWindowMs) samples_.pop_front();
  return limit;
}

void ScrollView::release(const TouchEvent& e) {
  touch_.reset();
  engine_->input().setFocus(nullptr, e.id);
  emit(e.phase == TouchEvent::ended ? ScrollEvent::ended : ScrollEvent::cancelled, &e, false, ScrollDirection::none);
  if (isRemoved() || touch_) return;  // the listener removed the view or a new drag began
  const Point p = getContentPosition();
  if (clamp(p).x != p.x || clamp(p).y != p.y) {
    springBack();
    return;
  }
  if (!momentum_ || e.phase != TouchEvent::ended || samples_.size() < 2) return;
  // The oldest sample still inside the window gives the speed; a finger held still gives none.
  const Sample* from = &samples_.front();
  for (const auto& s : samples_) {
    if (s.timeMs >= e.timeMs - kSampleWindowMs) {
      from = &s;
      break;
    }
  }
  const Sample& to = samples_.back();
  const double dt = to.timeMs - from->timeMs;
  if (dt <= 0) return;
  const Point v{(to.pos.x - from->pos.x) / dt, (to.pos.y - from->pos.y) / dt};
  if (std::hypot(v.x, v.y) >= kMinGlideSpeed) startGlide(v);
}

void ScrollView::springBack() {
  const Point to = clamp(getContentPosition());
  TransitionParams t;
  t.time = kSpringMs;
  t.x = to.x;
  t.y = to.y;
  t.easing = Easing::outQuad;
  tween_ = engine_->transitions().to(content_, std::move(t));
}

void ScrollView::startGlide(Point velocity) {
  velocity_ = velocity;
  auto self = std::weak_ptr<ScrollView>(std::static_pointer_cast<ScrollView>(shared_from_this()));
  glide_ = engine_->frames().add([self](const FrameEvent& f) {
    if (auto v = self.lock()) v->glideStep(f.deltaMs);
  });
}

void ScrollView::glideStep(double deltaMs) {
  if (!glide_ || deltaMs <= 0) return;
  const Point cur = getContentPosition();
  const Point want{cur.x + velocity_.x * deltaMs, cur.y + velocity_.y * deltaMs};
  const Point held = clamp(want);
  content_->x = held.x;
  content_->y = held.y;
  const double decay = std::pow(kGlideDecayPerMs, deltaMs);
  velocity_ = {velocity_.x * decay, velocity_.y * decay};
  const bool hitEnd = held.x != want.x || held.y != want.y;
  if (hitEnd || std::hypot(velocity_.x, velocity_.y) < kMinGlideSpeed / 4) {
    engine_->frames().remove(glide_);
    glide_ = 0;
  }
  if (hitEnd) {
    ScrollDirection dir;
    if (held.x != want.x) {
      dir = want.x < held.x ? ScrollDirection::left : ScrollDirection::right;
    } else {
      dir = want.y < held.y ? ScrollDirection::up : ScrollDirection::down;
    }
    emit(ScrollEvent::glide, nullptr, true, dir);
  }
}

void ScrollView::emit(ScrollEvent::Phase phase, const TouchEvent* e, bool limit, ScrollDirection dir) {
  ScrollEvent ev;
  ev.phase = phase;
  ev.limitReached = limit;
  ev.direction = dir;
  if (e) {
    ev.x = e->x;
    ev.y = e->y;
    ev.xStart = e->xStart;
    ev.yStart = e->yStart;
  }
  ev.target = this;
  auto fn = listener_;  // the listener may remove the view, which drops it
  if (fn && !isRemoved()) fn(ev);
}

void ScrollView::onRemoved() {
  stopMotion();
  listener_ = nullptr;
  touch_.reset();
  Group::onRemoved();
}

std::shared_ptr<ScrollView> newScrollView(Group* parent, const ScrollViewOptions& options) {
  auto v = std::make_shared<ScrollView>(current(), options);
  if (parent) parent->insert(v);
  return v;
}

}  // namespace engine::widget
