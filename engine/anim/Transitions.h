#pragma once
// Tweens of display-object properties over time, advanced once per frame by update(now).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/Easing.h"

namespace engine {

class DisplayObject;

struct TransitionParams {
  double time = 500;   // ms
  double delay = 0;    // ms before it starts; starting values are read when it starts
  // Default initialisers let callers use designated initialisers under -Wextra.
  std::optional<double> alpha{}, xScale{}, yScale{}, x{}, y{}, rotation{}, width{}, height{};
  Easing easing = Easing::linear;
  std::function<void()> onComplete{};  // once, at the end; never for a cancelled or removed object
};

class Transitions {
 public:
  // `now` gives the current frame time in ms (the Engine's clock); without one, the time of the last
  // update() is used as the start of new transitions.
  explicit Transitions(std::function<double()> now = {});

  // Animates from the current values to those given.
  int to(const std::shared_ptr<DisplayObject>& obj, TransitionParams params);
  // Animates from the values given to the current ones.
  int from(const std::shared_ptr<DisplayObject>& obj, TransitionParams params);
  bool cancel(int id);
  // Every transition of that object; how many there were.
  int cancelAll(const DisplayObject* obj);
  void cancelAll();

  // Advances every transition to nowMs; finished ones take their exact end values, then their onComplete
  // runs (after all were advanced, so it may start or cancel transitions).
  void update(double nowMs);
  // Transitions not yet finished or cancelled.
  std::size_t count() const;

 private:
  struct Prop {
    int which;
    double from, to;
  };
  struct Tween {
    int id = 0;
    std::weak_ptr<DisplayObject> obj;
    TransitionParams params;
    bool reverse = false;  // from(): the given values are the start
    double startMs = 0;
    bool started = false;
    bool dead = false;
    std::vector<Prop> props;
  };
  int add(const std::shared_ptr<DisplayObject>& obj, TransitionParams params, bool reverse);
  static void begin(Tween& t, DisplayObject& obj);
  static void apply(const Tween& t, DisplayObject& obj, double fraction);
  double now() const;

  std::function<double()> clock_;
  double lastNow_ = 0;
  int nextId_ = 1;
  std::vector<Tween> tweens_;
};

}  // namespace engine
