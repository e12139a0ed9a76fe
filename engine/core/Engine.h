#pragma once
// The engine object: owns every facility and runs the frame. One exists at a time (the app's, or a test's);
// game code reaches it through engine::current().
//
// A frame, 30 times a second, in this order: input, network replies, timers, per-frame listeners, transitions,
// physics, draw.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Transitions.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Device.h"
#include "engine/core/FrameListeners.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/SystemEvents.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/display/Display.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Touch.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/World.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/GameServices.h"
#include "engine/services/Push.h"
#include "engine/services/Store.h"
#include "engine/services/UrlOpener.h"

namespace engine {

struct EngineOptions {
  bool headless = false;
  bool manualClock = false;  // tests and scripted runs move time themselves
  int windowWidth = 1024;    // the window, or the offscreen target when headless
  int windowHeight = 768;
  std::uint64_t seed = 0;
  std::string title = "Quorvel";
  DeviceInfo device;
  // Where the desktop analytics provider writes; empty keeps the records in memory only.
  std::filesystem::path analyticsFile;
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineOptions& options() const { return options_; }
  Clock& clock() { return *clock_; }
  ManualClock* manualClock() { return manual_; }  // null with the real clock
  Timers& timers() { return timers_; }
  FrameListeners& frames() { return frames_; }
  Random& random() { return random_; }
  Settings& settings() { return settings_; }
  DeviceInfo& device() { return options_.device; }
  SystemEvents& systemEvents() { return systemEvents_; }

  Display& display() { return *display_; }
  // The stage, from the bottom: scene views, the overlay, the top layer (above every scene), native
  // controls (above every display object).
  Group& stage() { return *stage_; }
  Group& sceneLayer() { return *sceneLayer_; }
  Group& overlayLayer() { return *overlayLayer_; }
  Group& topLayer() { return *topLayer_; }
  Group& nativeLayer() { return *nativeLayer_; }
  InputDispatcher& input() { return *input_; }
  Keyboard& keyboard() { return keyboard_; }
  Transitions& transitions() { return *transitions_; }
  Renderer* renderer() { return renderer_.get(); }  // null only when SDL could give no renderer
  SceneManager* scenes() { return scenes_.get(); }

  Analytics& analytics() { return *analytics_; }
  Push& push() { return *push_; }
  GameServices& gameServices() { return *gameServices_; }
  // The app store; null on a platform without one (the desktop store starts with no products and no key).
  Store* store() { return store_.get(); }
  // The advert networks (the desktop provider starts with none).
  Adverts& adverts() { return *adverts_; }
  // Tests replace the providers with scripted ones; the app gives the desktop ones their settings.
  // The desktop's browser (only recording when headless).
  UrlOpener& urlOpener() { return urlOpener_; }
  // Tests replace the providers with scripted ones.
  void setAnalytics(std::unique_ptr<Analytics> a) { analytics_ = std::move(a); }
  void setPush(std::unique_ptr<Push> p) { push_ = std::move(p); }
  void setGameServices(std::unique_ptr<GameServices> g) { gameServices_ = std::move(g); }
  void setStore(std::unique_ptr<Store> s) { store_ = std::move(s); }
  void setAdverts(std::unique_ptr<Adverts> a) {
    if (a) adverts_ = std::move(a);
  }
  // Sound channels on the mixer, opened on first use; tests install a RecordingBackend (null is ignored).
  AudioBackend& audio() { return *audio_; }
  void setAudio(std::unique_ptr<AudioBackend> a) {
    if (a) audio_ = std::move(a);
  }
  // Asynchronous HTTP; replies reach their listeners right after each frame's input.
  net::HttpClient& http() { return http_; }

  // The engine's physics world, stepped at the physics point of each frame; it starts paused. A scene
  // that runs physics owns a world instead (Scene::physics()), stepped right after this one.
  physics::World& physics() { return *physics_; }
  // Work run at the physics point of each frame (by default this world's frame, then every scene's).
  void setPhysicsStep(std::function<void(double deltaMs)> step) { physicsStep_ = std::move(step); }
  // Runs at the start of each frame, before input (the scene manager's deferred changes).
  void setFrameStart(std::function<void()> fn) { frameStart_ = std::move(fn); }

  bool statusBarHidden = false;
  bool multitouch = false;

  // One frame at the clock's current time.
  void runFrame();
  // Manual clock only: moves time by ms, running every frame whose time falls in that span.
  void advance(double ms);
  // Real clock: runs frames until quit() or the window closes. Returns when done.
  void run();
  void quit() { quit_ = true; }
  bool quitting() const { return quit_; }

  double frameTimeMs() const { return ticksToMs(frameTime_); }
  std::int64_t frameCount() const { return frameCount_; }

  // Renders the stage now and saves it as PNG; false on failure.
  bool screenshot(const std::string& path);
  // The whole stage as JSON (type, name, geometry, children...).
  nlohmann::json dumpTree() const;

 private:
  void handleSdlEvents(Ticks waitUntil);

  EngineOptions options_;
  std::unique_ptr<Clock> clock_;
  ManualClock* manual_ = nullptr;
  Timers timers_;
  FrameListeners frames_;
  Random random_;
  Settings settings_;
  SystemEvents systemEvents_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Renderer> renderer_;
  std::shared_ptr<Group> stage_, sceneLayer_, overlayLayer_, topLayer_, nativeLayer_;
  std::unique_ptr<InputDispatcher> input_;
  Keyboard keyboard_;
  std::unique_ptr<Transitions> transitions_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<Push> push_;
  std::unique_ptr<GameServices> gameServices_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Adverts> adverts_;
  UrlOpener urlOpener_{false};
  std::unique_ptr<AudioBackend> audio_;
  net::HttpClient http_;
  std::unique_ptr<engine::physics::World> physics_;
  std::function<void(double)> physicsStep_;
  std::function<void()> frameStart_;
  Ticks frameTime_ = 0;
  Ticks lastFrameTime_ = 0;
  Ticks nextFrame_ = 0;
  std::int64_t frameCount_ = 0;
  bool quit_ = false;
  bool sdlVideo_ = false;
};

// The current engine; only valid while one exists.
Engine& current();
bool hasCurrent();

}  // namespace engine
