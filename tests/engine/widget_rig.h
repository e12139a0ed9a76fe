#pragma once
// A headless engine for the widget tests, with a resource folder of generated pictures, touch helpers that
// run a frame after each touch, and pixel reads of the rendered stage.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "display_test_util.h"
#include "engine/core/Engine.h"
#include "support/TempDir.h"

namespace qvtest {

inline constexpr const char* kWidgetFace = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";

struct WidgetRig {
  TempDir dir{"widget"};
  std::unique_ptr<engine::Engine> eng;
  double frameMs = 100.0 / 3;

  explicit WidgetRig(int windowWidth = 1024, int windowHeight = 768) {
    auto o = headlessOptions();
    o.windowWidth = windowWidth;
    o.windowHeight = windowHeight;
    o.device.resourceDirectory = dir.path();
    eng = std::make_unique<engine::Engine>(o);
    if (std::filesystem::exists(kWidgetFace)) {
      eng->display().fonts().add("Serif", kWidgetFace, 2);
      eng->display().fonts().setFallback("Serif");
    }
    eng->advance(frameMs);  // the first frames, so touches below get times after them
  }
  ~WidgetRig() { eng.reset(); }

  engine::Group& view() { return eng->sceneLayer(); }
  bool hasFont() const { return std::filesystem::exists(kWidgetFace); }

  // Queues a touch at the current time and runs the frame that delivers it.
  void touch(engine::TouchEvent::Phase phase, double x, double y, int id = 0) {
    eng->input().inject(id, phase, x, y, eng->frameTimeMs());
    eng->advance(frameMs);
  }
  void down(double x, double y, int id = 0) { touch(engine::TouchEvent::began, x, y, id); }
  void move(double x, double y, int id = 0) { touch(engine::TouchEvent::moved, x, y, id); }
  void up(double x, double y, int id = 0) { touch(engine::TouchEvent::ended, x, y, id); }
  void tap(double x, double y) {
    down(x, y);
    up(x, y);
  }

  std::vector<std::uint8_t> render() {
    eng->renderer()->render(eng->stage());
    return eng->renderer()->readPixels();
  }
  Rgba pixel(const std::vector<std::uint8_t>& px, int x, int y) const {
    return pixelAt(px, eng->renderer()->outputWidth(), x, y);
  }
};

inline bool sameRgb(Rgba a, Rgba b, int tol = 2) {
  auto d = [](int p, int q) { return p > q ? p - q : q - p; };
  return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol;
}

inline std::string rgb(Rgba p) {
  return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

}  // namespace qvtest
