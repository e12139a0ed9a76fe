#pragma once
// A headless engine with a documents directory, and taps on named objects of the stage.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "support/TempDir.h"

namespace qvtest {

inline engine::EngineOptions servicesOptions(const std::filesystem::path& docs) {
  auto o = headlessOptions();
  o.device.documentsDirectory = docs;
  return o;
}

struct ServicesRig {
  explicit ServicesRig(const std::filesystem::path& docs) : engine(servicesOptions(docs)) { frame(); }

  engine::Engine engine;

  void frame(int n = 1) { engine.advance(n * 1000.0 / engine::kFramesPerSecond); }
  void seconds(double s) { engine.advance(s * 1000.0); }
  double nowMs() { return engine::ticksToMs(engine.clock().now()); }

  // A press and release at one point, then the frame that delivers them.
  void tapAt(double x, double y) {
    engine.input().inject(1, engine::TouchEvent::began, x, y, nowMs());
    engine.input().inject(1, engine::TouchEvent::ended, x, y, nowMs());
    frame();
  }
  engine::DisplayObject* find(const std::string& name) { return engine.stage().findByName(name); }
  // Taps the middle of a named object (for a button: its box). False when there is no such object.
  bool tap(const std::string& name) {
    auto* obj = find(name + "Box");
    if (!obj) obj = find(name);
    if (!obj) return false;
    const auto b = obj->contentBounds();
    tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    return true;
  }
  // What a test puts beneath the native layer: a scene-layer rect over everything, counting what reaches it.
  struct Floor {
    int touches = 0, taps = 0;
  };
  std::shared_ptr<Floor> floor() {
    auto f = std::make_shared<Floor>();
    auto r = engine::newRect(&engine.sceneLayer(), 512, 384, 1024, 768);
    r->name = "floor";
    r->addTouchListener([f](engine::TouchEvent&) {
      ++f->touches;
      return true;
    });
    r->addTapListener([f](engine::TapEvent&) {
      ++f->taps;
      return true;
    });
    return f;
  }
};

}  // namespace qvtest
