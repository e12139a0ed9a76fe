/*
 * Builds the facilities, drives them one frame at a time and takes them down in a deliberate
 * order. Under the real clock, run() handles SDL events until a frame is due; under the manual
 * clock, advance() steps time from frame to frame. Both end in runFrame(), which fixes the frame
 * time once so that timers, listeners and transitions agree on it. A global pointer to the live
 * engine backs current() from the start of construction to the end of the destructor's body.
 */
#include "engine/core/Engine.h"

#include <SDL.h>

#include <cassert>

#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"
#include "engine/services/DesktopAds.h"
#include "engine/services/DesktopGameServices.h"
#include "engine/services/DesktopStore.h"

namespace engine {
namespace {
Engine* g_current = nullptr;

std::shared_ptr<Group> layer(Group& parent, const char* name) {
  auto g = newGroup(&parent);
  g->name = name;
  return g;
}
}  // namespace

// options_ is declared before random_, so it is already filled when the seed is read from it.
Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
  assert(g_current == nullptr && "one engine at a time");
  g_current = this;
  // Comes before SDL starts, so that messages from its initialisation reach the log too.
  log::captureSdlLog();
  if (options_.manualClock) {
    auto m = std::make_unique<ManualClock>();
    // A borrowed pointer, taken before ownership moves to clock_. It stays null with the real
    // clock, which is what advance() and run() check.
    manual_ = m.get();
    clock_ = std::move(m);
  } else {
    clock_ = std::make_unique<RealClock>();
  }

  if (options_.headless) {
    renderer_ = Renderer::createOffscreen(options_.windowWidth, options_.windowHeight);
    if (renderer_) renderer_->setDrawsEveryFrame(false);  // draw only when a screenshot is asked
  } else {
    sdlVideo_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (sdlVideo_) renderer_ = Renderer::createWindow(options_.title, options_.windowWidth, options_.windowHeight);
    if (!renderer_) log::print("engine: no window (%s)", SDL_GetError());
  }
  if (renderer_) {
    // The size obtained can differ from the one asked for, so the device reports the renderer's
    // own figures.
    options_.device.screenPixelWidth = renderer_->outputWidth();
    options_.device.screenPixelHeight = renderer_->outputHeight();
  } else {
    options_.device.screenPixelWidth = options_.windowWidth;
    options_.device.screenPixelHeight = options_.windowHeight;
  }

  display_ = std::make_unique<Display>(options_.device.resourceDirectory);
  display_->setContentScale(renderer_ ? renderer_->contentScale() : 1.0);
  // Gives the frame's time, not the clock's, so it stands still while a frame runs.
  display_->setClock([this] { return frameTimeMs(); });
  stage_ = newGroup();
  stage_->name = "stage";
  sceneLayer_ = layer(*stage_, "scenes");
  overlayLayer_ = layer(*stage_, "overlay");
  topLayer_ = layer(*stage_, "top");
  nativeLayer_ = layer(*stage_, "native");
  input_ = std::make_unique<InputDispatcher>(stage_);
  transitions_ = std::make_unique<Transitions>([this] { return frameTimeMs(); });
  scenes_ = std::make_unique<SceneManager>(sceneLayer_, overlayLayer_, timers_, frames_, *transitions_,
                                           [this] { return frameTimeMs(); });

  if (options_.analyticsFile.empty()) {
    analytics_ = std::make_unique<RecordingAnalytics>();
  } else {
    analytics_ = std::make_unique<FileAnalytics>(options_.analyticsFile);
  }
  // Without a documents directory the path stays empty; appending "notifications" to nothing would
  // point into the working directory.
  push_ = std::make_unique<DesktopPush>(
      [this](OwnerId owner, double ms, std::function<void()> fn) {
        timers_.performWithDelay(ms, std::move(fn), 1, owner);
      },
      options_.device.documentsDirectory.empty() ? std::filesystem::path{}
                                                 : options_.device.documentsDirectory / "notifications");
  gameServices_ = std::make_unique<DesktopGameServices>();
  store_ = std::make_unique<DesktopStore>("{}");
  adverts_ = std::make_unique<DesktopAds>(std::vector<std::string>{});
  urlOpener_ = UrlOpener(!options_.headless);
  // The directory is read at each call, so a later change through device() applies to the loads
  // that follow.
  audio_ = std::make_unique<SdlMixerBackend>([this] { return options_.device.resourceDirectory; });
  physics_ = std::make_unique<physics::World>();
  physicsStep_ = [this](double deltaMs) {
    physics_->frame(deltaMs);
    if (scenes_) scenes_->stepPhysics(deltaMs);
  };
}

Engine::~Engine() {
  // Scenes and objects go before the renderer and the display that own their textures and fonts.
  scenes_.reset();
  // Their dialogs and timers go while the stage and the timers still exist.
  store_.reset();
  adverts_.reset();
  http_.cancelAll();  // listeners may hold display objects
  // After the scenes (their destroy may still use it), before the display its listeners may hold.
  physicsStep_ = nullptr;
  physics_.reset();
  transitions_->cancelAll();
  {
    // Moved out first: the callbacks' captures may reach back into the registries as they die.
    auto oldFrames = std::move(frames_);
    auto oldTimers = std::move(timers_);
  }
  stage_.reset();
  sceneLayer_.reset();
  overlayLayer_.reset();
  topLayer_.reset();
  nativeLayer_.reset();
  input_.reset();
  renderer_.reset();
  display_.reset();
  // Comes after the renderer is gone, and only balances an initialisation that succeeded.
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // Cleared after the resets above, so callbacks they set off can still use current().
  if (g_current == this) g_current = nullptr;
}

void Engine::runFrame() {
  // The first frame has no predecessor, so the current time stands in: its delta is 0 with the
  // manual clock and close to 0 with the real one.
  lastFrameTime_ = frameCount_ == 0 ? clock_->now() : frameTime_;
  frameTime_ = clock_->now();
  ++frameCount_;
  if (renderer_) {
    const double s = renderer_->contentScale();
    if (s != display_->contentScale()) display_->setContentScale(s);
  }
  if (frameStart_) frameStart_();
  input_->dispatchQueued();
  http_.poll();
  timers_.service(frameTime_);
  frames_.dispatch({frameTimeMs(), ticksToMs(frameTime_ - lastFrameTime_), frameCount_});
  transitions_->update(frameTimeMs());
  if (physicsStep_) physicsStep_(ticksToMs(frameTime_ - lastFrameTime_));
  if (renderer_ && renderer_->drawsEveryFrame()) renderer_->draw(*stage_);
}

// Runs each due frame at its exact time, then leaves the clock at the target. With frames about
// 33.3 ms apart and one just run at 0, advance(50) runs a frame at 33.3 and stops at 50;
// advance(20) then runs the one at 66.7 and stops at 70.
void Engine::advance(double ms) {
  assert(manual_ && "advance() needs the manual clock");
  const Ticks target = manual_->now() + msToTicks(ms);
  // A direct runFrame() may have passed the planned time. Planning again from that frame keeps the
  // loop from moving the clock backwards.
  if (nextFrame_ <= frameTime_ && frameCount_ > 0) nextFrame_ = frameTime_ + kTicksPerFrame;
  while (nextFrame_ <= target) {
    manual_->advanceTicks(nextFrame_ - manual_->now());
    runFrame();
    nextFrame_ = frameTime_ + kTicksPerFrame;
  }
  manual_->advanceTicks(target - manual_->now());
}

void Engine::handleSdlEvents(Ticks waitUntil) {
  SDL_Event e;
  for (;;) {
    Ticks now = clock_->now();
    // Rounds down so as not to oversleep: with 0.7 ms left the wait is 0 and the loop polls until
    // the time comes. Once the time has passed, a wait of 0 still drains the queued events before
    // returning.
    int waitMs = now >= waitUntil ? 0 : static_cast<int>((waitUntil - now) / kTicksPerMs);
    if (!SDL_WaitEventTimeout(&e, waitMs)) {
      if (clock_->now() >= waitUntil) return;
      continue;
    }
    if (e.type == SDL_QUIT) {
      // Listeners hear of the exit before the loop ends, and events still queued behind it are
      // left unhandled.
      systemEvents_.dispatch("applicationExit");
      quit_ = true;
      return;
    }
    if (e.type == SDL_WINDOWEVENT && renderer_) {
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) systemEvents_.dispatch("applicationSuspend");
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) systemEvents_.dispatch("applicationResume");
    }
    // Touch input gets the first look; the keyboard sees only events it did not take, or all of
    // them when there is no renderer.
    if (renderer_ && input_->handleSdlEvent(e, renderer_->windowViewport(), ticksToMs(clock_->now()))) continue;
    keyboard_.handleSdlEvent(e);
  }
}

void Engine::run() {
  assert(!manual_ && "run() needs the real clock");
  nextFrame_ = clock_->now();
  while (!quit_) {
    handleSdlEvents(nextFrame_);
    if (quit_) break;
    runFrame();
    // Adding to the plan, not to the current time, keeps one late frame from delaying the rest. A
    // lag of 100 ms is made up by frames run without waiting, while one above five frames, about
    // 167 ms, resets the plan.
    nextFrame_ += kTicksPerFrame;
    // After a stall (a debugger, a slow load) start afresh instead of racing to catch up.
    if (clock_->now() - nextFrame_ > 5 * kTicksPerFrame) nextFrame_ = clock_->now();
  }
}

bool Engine::screenshot(const std::string& path) {
  if (!renderer_) return false;
  // Draws explicitly because a headless renderer skips drawing in runFrame(). No time passes, so
  // timers and transitions stay where they were.
  renderer_->render(*stage_);
  return renderer_->screenshot(path);
}

nlohmann::json Engine::dumpTree() const { return stage_->dump(); }

Engine& current() {
  assert(g_current);
  return *g_current;
}

bool hasCurrent() { return g_current != nullptr; }

}  // namespace engine
