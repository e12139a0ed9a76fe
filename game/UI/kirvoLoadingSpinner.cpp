#include "UI/kirvoLoadingSpinner.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "engine/widget/NineSlice.h"

namespace UI::kirvoLoadingSpinner {

namespace {

constexpr int kFrames = 12;
constexpr double kFrameSize = 64;
constexpr double kTurnMs = 800;

struct Parts {
  std::weak_ptr<engine::Group> group;
  std::weak_ptr<engine::Rect> layer;
  std::weak_ptr<engine::Sprite> wheel;
  int fade = 0;
};

// Weak: the parts belong to the engine's stage and go with it; a later engine builds its own.
Parts& parts() {
  static Parts p;
  if (!p.group.expired() && engine::hasCurrent() && p.group.lock()->parent() == &engine::current().topLayer()) {
    return p;
  }
  auto& e = engine::current();
  auto g = engine::newGroup(&e.topLayer());
  g->name = "loadingSpinner";
  auto layer = engine::newRect(g.get(), 512, 384, 1024, 768);
  layer->name = "spinnerLayer";
  layer->fill = {0.6f, 0.6f, 0.6f, 1};
  layer->alpha = 0;
  // It blocks only while it is being shown: at alpha 0 and not hit-testable, touches pass it.
  engine::swallowInput(*layer);
  const engine::ImageSheet sheet =
      engine::widget::gridSheet(e.display().loadTexture("spinner_64.png"), kFrames, 1, kFrameSize, kFrameSize);
  auto wheel = e.display().newSprite(g.get(), sheet, {{.name = "normalRun", .start = 1, .count = kFrames, .time = kTurnMs, .loopCount = 0}});
  wheel->name = "spinner";
  wheel->x = 512;
  wheel->y = 384;
  wheel->isVisible = false;
  p = Parts{g, layer, wheel, 0};
  return p;
}

void fadeLayer(Parts& p, double alpha, double ms, std::function<void()> done) {
  auto& transitions = engine::current().transitions();
  transitions.cancel(p.fade);
  p.fade = transitions.to(p.layer.lock(), {.time = ms, .alpha = alpha, .onComplete = std::move(done)});
}

}  // namespace

engine::Group& group() { return *parts().group.lock(); }

void show() {
  Parts& p = parts();
  auto layer = p.layer.lock();
  auto wheel = p.wheel.lock();
  // From now on: the first frame of the fade starts at alpha 0, which alone would let touches through.
  layer->isHitTestable = true;
  group().toFront();
  fadeLayer(p, kShownAlpha, kFadeInMs, {});
  wheel->isVisible = true;
  wheel->play();
}

void hide() {
  Parts& p = parts();
  auto wheel = p.wheel.lock();
  wheel->pause();
  wheel->isVisible = false;
  std::weak_ptr<engine::Rect> layer = p.layer;
  fadeLayer(p, 0, kFadeOutMs, [layer] {
    if (auto l = layer.lock()) l->isHitTestable = false;
  });
}

}  // namespace UI::kirvoLoadingSpinner
