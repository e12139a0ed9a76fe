#pragma once
// A scene manager on a manual clock, with a frame driver that runs the phases in the engine's order, and
// probe scenes that log every handler call.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Transitions.h"
#include "engine/core/FrameListeners.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/display/Display.h"
#include "engine/input/Touch.h"
#include "engine/scene/SceneManager.h"

namespace scenetest {

using Log = std::vector<std::string>;

// The kind of record popups take: text and callbacks.
struct PopupParams {
  std::string title;
  std::optional<std::string> buttonText{};
  std::function<void()> callback{};
};

struct Hooks {
  std::function<void(engine::Scene&, engine::SceneEvent&)> create{}, show{}, hide{}, destroy{};
};

// Logs "<path>:<handler>[ <phase>][ [<title>]]"; the title only on create, from PopupParams.
class Probe : public engine::Scene {
 public:
  Probe(std::vector<std::string>& log, Hooks hooks) : log_(log), hooks_(std::move(hooks)) {}

  void create(engine::SceneEvent& e) override { call("create", e, hooks_.create); }
  void show(engine::SceneEvent& e) override { call("show", e, hooks_.show); }
  void hide(engine::SceneEvent& e) override { call("hide", e, hooks_.hide); }
  void destroy(engine::SceneEvent& e) override { call("destroy", e, hooks_.destroy); }

 private:
  void call(const char* what, engine::SceneEvent& e,
            const std::function<void(engine::Scene&, engine::SceneEvent&)>& hook) {
    std::string line = name() + ":" + what;
    if (!e.phase.empty()) line += " " + std::string(e.phase);
    if (std::string_view(what) == "create") {
      if (const auto* p = e.paramsAs<PopupParams>()) line += " [" + p->title + "]";
    }
    log_.push_back(line);
    if (hook) hook(*this, e);
  }
  std::vector<std::string>& log_;
  Hooks hooks_;
};

struct Hits {
  int touches = 0;  // "began" phases
  int taps = 0;
};

class Rig {
 public:
  Rig()
      : root(engine::newGroup()),
        sceneLayer(engine::newGroup(root.get())),
        overlayLayer(engine::newGroup(root.get())),
        input(root),
        scenes(sceneLayer, overlayLayer, timers, frames, transitions, [this] { return nowMs(); }) {}

  engine::Ticks now = 0;
  std::int64_t frameNo = 0;
  engine::Timers timers;
  engine::FrameListeners frames;
  engine::Transitions transitions{[this] { return nowMs(); }};
  std::shared_ptr<engine::Group> root, sceneLayer, overlayLayer;
  engine::InputDispatcher input;
  engine::SceneManager scenes;
  std::vector<std::string> log;
  std::map<std::string, Hooks> hooks;  // read when a probe is made, so tests may set them late
  std::map<std::string, Hits> hits;    // by button name; map nodes stay put, so buttons keep references

  double nowMs() const { return engine::ticksToMs(now); }

  void add(const std::string& path, Hooks h = {}) {
    hooks[path] = std::move(h);
    scenes.registerScene(path, [this, path] { return std::make_unique<Probe>(log, hooks[path]); });
  }

  // One frame in the engine's order: input, timers, frame listeners, transitions.
  void frame() {
    now += engine::kTicksPerFrame;
    input.dispatchQueued();
    timers.service(now);
    frames.dispatch({nowMs(), engine::ticksToMs(engine::kTicksPerFrame), ++frameNo});
    transitions.update(nowMs());
  }
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void runUntilMs(double ms) {
    while (nowMs() < ms - 1e-9) frame();
  }

  // A press and release at one point, delivered in the next frame.
  void tap(double x, double y) {
    input.inject(0, engine::TouchEvent::began, x, y, nowMs());
    input.inject(0, engine::TouchEvent::ended, x, y, nowMs());
    frame();
  }

  std::vector<std::string> takeLog() { return std::exchange(log, {}); }

  // Shows `path` with no effect and clears the log.
  void enter(const std::string& path, std::any params = {}) {
    scenes.gotoScene(path, {engine::SceneEffect::none, {}, std::move(params)});
    frame();
    log.clear();
  }
};

// A rectangle in `view` that counts what reaches it and consumes it; onTap runs on each tap.
inline std::shared_ptr<engine::Rect> addButton(engine::Group& view, double x, double y, double w, double h,
                                               Hits& hits, std::function<void()> onTap = {}) {
  auto r = engine::newRect(&view, x, y, w, h);
  r->addTouchListener([&hits](engine::TouchEvent& e) {
    if (e.phase == engine::TouchEvent::began) ++hits.touches;
    return true;
  });
  r->addTapListener([&hits, onTap](engine::TapEvent&) {
    ++hits.taps;
    if (onTap) onTap();
    return true;
  });
  return r;
}

}  // namespace scenetest
