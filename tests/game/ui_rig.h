#pragma once
// The real app, headless, over a plain test screen that counts what reaches it: the generic popups, the
// button helpers and the widgets are put on top of it. Audio calls are recorded and the network answers
// nothing unless a test says otherwise.
#include <memory>
#include <string>

#include "engine/audio/RecordingBackend.h"
#include "engine/display/Display.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/scene/SceneManager.h"
#include "harness/Harness.h"

namespace qvtest {

// Full-content, under everything a test adds; counts the touches and taps that reach it.
class BeneathScene final : public engine::Scene {
 public:
  void create(engine::SceneEvent& e) override {
    floor = engine::newRect(&e.view, 512, 384, 1024, 768);
    floor->name = "beneath";
    floor->fill = {0.1f, 0.3f, 0.2f, 1};
    floor->addTouchListener([this](engine::TouchEvent&) { return ++touches, true; });
    floor->addTapListener([this](engine::TapEvent&) { return ++taps, true; });
  }
  std::shared_ptr<engine::Rect> floor;
  int touches = 0, taps = 0;
};

inline constexpr const char* kBeneath = "test/beneath";

struct UiRig {
  harness::Harness h{options()};
  engine::RecordingBackend* audio = nullptr;
  engine::net::ScriptedTransport* net = nullptr;

  static harness::HarnessOptions options() {
    harness::HarnessOptions o;
    o.resources = QV_TEST_RES_DIR;
    return o;
  }

  UiRig() {
    auto rec = std::make_unique<engine::RecordingBackend>();
    audio = rec.get();
    eng().setAudio(std::move(rec));
    auto t = std::make_unique<engine::net::ScriptedTransport>();
    net = t.get();
    eng().http().setTransport(std::move(t));
    scenes().registerScene(kBeneath, [] { return std::make_unique<BeneathScene>(); });
    // The splash runs first (it loads the audio), then the test screen replaces whatever it routed to.
    h.wait(700);
    scenes().gotoScene(kBeneath);
    h.wait(100);
  }

  engine::Engine& eng() { return h.engine(); }
  engine::SceneManager& scenes() { return *eng().scenes(); }
  BeneathScene& beneath() { return *static_cast<BeneathScene*>(scenes().find(kBeneath)); }
  engine::Group& view() { return scenes().find(kBeneath)->view(); }
  double now() { return eng().frameTimeMs(); }
  void frame() { h.frame(); }
  // The overlay's path, "" when none is shown.
  std::string overlay() { return scenes().overlayName(); }
};

}  // namespace qvtest
