#pragma once
// A window onto content larger than itself, scrolled by dragging: horizontally, vertically or both,
// clipped to the window, with an optional glide after a quick release and an optional stretch past the
// ends. It reports the phases of the touches on it and when a scroll runs into an end.
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/FrameListeners.h"
#include "engine/display/Color.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/input/Touch.h"

namespace engine {
class Engine;
}

namespace engine::widget {

class ScrollView;

// The way the content moves: `left` shows more of its right side, and a limit reached while moving left
// is the right end.
enum class ScrollDirection { none, left, right, up, down };

struct ScrollEvent {
  // began, moved, ended, cancelled: a touch on the view. glide: the glide after a release ran into an end
  // (limitReached is then true).
  enum Phase { began, moved, ended, cancelled, glide };
  Phase phase = began;
  bool limitReached = false;  // this step pushed the content against (or past) an end
  ScrollDirection direction = ScrollDirection::none;
  double x = 0, y = 0, xStart = 0, yStart = 0;  // the touch, in content coordinates of the stage
  ScrollView* target = nullptr;
};

struct ScrollViewOptions {
  double left = 0, top = 0;                // the window's top-left corner in the parent
  std::optional<double> x{}, y{};          // or its centre, which wins when given
  double width = 320, height = 480;        // the window
  double scrollWidth = 0, scrollHeight = 0;  // the content; 0 (or less than the window): the window's
  bool horizontalScrollDisabled = false;
  bool verticalScrollDisabled = false;
  bool isLocked = false;         // no scrolling by touch at all; touches are still reported
  bool isBounceEnabled = true;   // a drag may stretch past an end, and springs back when released
  bool momentum = true;          // a quick release glides on, slowing down
  double scrollTime = 400;       // ms of an animated scroll that names no time
  std::optional<Color> backgroundColor{};  // none: nothing drawn behind the content
  std::function<void(const ScrollEvent&)> listener{};
};

struct ScrollToOptions {
  std::optional<double> x{}, y{};  // content offsets as getContentPosition gives them; absent: unchanged
  std::optional<double> time{};    // ms; absent: the view's scrollTime; 0: at once
  std::function<void()> onComplete{};  // when the content arrives; never when the scroll is interrupted
};

class ScrollView : public Group {
 public:
  // Use newScrollView (it needs the current engine for focus, frames and transitions).
  ScrollView(Engine& engine, const ScrollViewOptions& options);
  ~ScrollView() override;

  // What scrolls: children go here, in content coordinates (0, 0 is the content's top-left).
  Group& content() const { return *content_; }
  // Into the content, as a scroll view's children belong there.
  bool insert(std::shared_ptr<DisplayObject> child) { return content_->insert(std::move(child)); }
  bool insert(std::size_t index, std::shared_ptr<DisplayObject> child) {
    return content_->insert(index, std::move(child));
  }

  // The content's offset from the window's top-left: 0, 0 at the start, negative further on.
  Point getContentPosition() const { return {content_->x, content_->y}; }
  // Animated (or immediate) scroll to an offset, held inside the ends. A touch on the view interrupts it.
  void scrollToPosition(const ScrollToOptions& options);
  // The most negative offsets: the far ends.
  double minX() const;
  double minY() const;

  double scrollWidth() const { return scrollW_; }
  double scrollHeight() const { return scrollH_; }
  void setScrollWidth(double w);
  void setScrollHeight(double h);
  void setIsLocked(bool locked) { locked_ = locked; }
  void setHorizontalScrollDisabled(bool off) { noX_ = off; }
  void setVerticalScrollDisabled(bool off) { noY_ = off; }
  void setListener(std::function<void(const ScrollEvent&)> fn) { listener_ = std::move(fn); }

  // A child that took a touch hands it over, so the view drags from where that touch began.
  void takeFocus(const TouchEvent& event);
  bool isDragging() const { return touch_.has_value(); }
  bool isGliding() const { return glide_ != 0; }

  double width() const override { return w_; }
  double height() const override { return h_; }
  const char* typeName() const override { return "scrollView"; }

 protected:
  void onRemoved() override;

 private:
  struct Sample {
    double timeMs;
    Point pos;
  };
  bool onTouch(TouchEvent& e);
  void beginDrag(const TouchEvent& e);
  // Moves the content to where the touch says; true when that ran into an end.
  bool follow(const TouchEvent& e, ScrollDirection& dir);
  void release(const TouchEvent& e);
  void stopMotion();
  void startGlide(Point velocity);
  void glideStep(double deltaMs);
  void springBack();
  void emit(ScrollEvent::Phase phase, const TouchEvent* e, bool limit, ScrollDirection dir);
  Point clamp(Point p) const;
  bool canX() const { return !locked_ && !noX_ && minX() < 0; }
  bool canY() const { return !locked_ && !noY_ && minY() < 0; }

  Engine* engine_;
  double w_, h_, scrollW_, scrollH_;
  bool noX_, noY_, locked_, bounce_, momentum_;
  double scrollTime_;
  std::function<void(const ScrollEvent&)> listener_;
  std::shared_ptr<Rect> background_;
  std::shared_ptr<Group> content_;

  std::optional<int> touch_;  // the touch dragging the view
  Point touchStart_{}, contentStart_{}, lastTouch_{};
  std::deque<Sample> samples_;
  int tween_ = 0;             // the running animated scroll
  FrameListenerId glide_ = 0;
  Point velocity_{};          // units per ms while gliding
};

std::shared_ptr<ScrollView> newScrollView(Group* parent, const ScrollViewOptions& options);

}  // namespace engine::widget
