/*
 * Runs scene switches and the overlay as small state machines driven by the frame listener and by
 * fade completions. A go-to is queued, then taken up by onFrame, begun by beginSwitch and ended by
 * finishSwitch, at once or when the fade is over. Handlers may call back into the manager at any
 * point, so state is updated before they run and checked again afterwards. Serial numbers let a
 * late completion see that its switch or overlay is gone. The input shield is recomputed whenever
 * a switch or a hiding begins or ends.
 */
#include "engine/scene/SceneManager.h"

#include <vector>

#include "engine/anim/Transitions.h"
#include "engine/core/Log.h"
#include "engine/display/DialogParts.h"
#include "engine/display/Display.h"
#include "engine/physics/World.h"

namespace engine {
namespace {

// Far beyond the 1024 x 768 content, whatever the window's shape or the layer's offset.
constexpr double kBlockerSize = 100000;

// Invisible, yet hit-testable: takes every touch and tap that reaches it.
std::shared_ptr<Rect> newBlocker(Group& layer, const char* name) {
  auto r = newRect(&layer, 512, 384, kBlockerSize, kBlockerSize);
  r->name = name;
  r->isVisible = false;
  r->isHitTestable = true;
  swallowInput(*r);
  return r;
}

}  // namespace

// The running switch; it exists from beginSwitch to finishSwitch, and its mere existence blocks
// input. Fade callbacks carry the serial rather than a pointer, so one that arrives after this
// switch has ended does nothing.
struct SceneManager::Switch {
  std::uint64_t serial = 0;
  std::string from, to;
  Effect effect = Effect::none;
  double ms = 0;
  std::shared_ptr<const std::any> params;
  bool engaged = false;  // the target exists and is this switch's
  int outFade = 0, inFade = 0;
};

// One showing of an overlay. The two flags record which handlers have run, so that an overlay
// removed at any stage gets its hide calls once, and none if it never got show "will".
struct SceneManager::Overlay {
  enum class State { creating, showing, shown, hiding };
  std::uint64_t serial = 0;
  std::shared_ptr<Scene> scene;
  std::shared_ptr<Rect> blocker;  // modal only
  std::shared_ptr<const std::any> params;
  State state = State::creating;
  bool showWillSent = false;
  bool hideWillSent = false;
  int fadeId = 0;
};

SceneManager::SceneManager(std::shared_ptr<Group> sceneLayer, std::shared_ptr<Group> overlayLayer,
                           Timers& timers, FrameListeners& frames, Transitions& transitions,
                           std::function<double()> frameTimeMs)
    : sceneLayer_(std::move(sceneLayer)),
      overlayLayer_(std::move(overlayLayer)),
      timers_(timers),
      frames_(frames),
      transitions_(transitions),
      now_(std::move(frameTimeMs)) {
  shield_ = newBlocker(*overlayLayer_, "sceneInputShield");
  // The shield stays in the layer for the manager's whole life and is only switched on and off, by
  // updateShield.
  shield_->isHitTestable = false;
  listener_ = frames_.add([this](const FrameEvent&) { onFrame(); }, owner_);
}

SceneManager::~SceneManager() {
  // No handler runs at shut-down: the services they would call may already be gone.
  frames_.remove(listener_);
  // The fade completions capture this manager, so they are cancelled before it goes.
  if (switch_) {
    transitions_.cancel(switch_->outFade);
    transitions_.cancel(switch_->inFade);
  }
  if (overlay_) {
    transitions_.cancel(overlay_->fadeId);
    retire(overlay_);
  }
  for (auto& [path, scene] : scenes_) release(*scene);
  shield_->removeSelf();
}

void SceneManager::registerScene(std::string path, Factory factory) {
  factories_.insert_or_assign(std::move(path), std::move(factory));
}

bool SceneManager::isRegistered(std::string_view path) const { return factories_.contains(path); }

bool SceneManager::hasScene(std::string_view path) const { return scenes_.contains(path); }

// The same path can exist both as a scene and as the overlay; the scene is then the one returned.
Scene* SceneManager::find(std::string_view path) const {
  if (auto it = scenes_.find(path); it != scenes_.end()) return it->second.get();
  if (overlay_ && overlay_->scene->name() == path) return overlay_->scene.get();
  return nullptr;
}

// The record is shared and const, so the queue, the switch, the scene and a running handler can
// all hold it without copies. Empty params become null, which is what SceneEvent reports as
// nothing passed.
std::shared_ptr<const std::any> SceneManager::wrapParams(std::any params) {
  if (!params.has_value()) return nullptr;
  return std::make_shared<const std::any>(std::move(params));
}

// ---- scenes -------------------------------------------------------------------------------------------

bool SceneManager::gotoScene(std::string path, GotoOptions options) {
  if (!isRegistered(path) && !hasScene(path)) {
    log::print("scene: no scene \"%s\"", path.c_str());
    return false;
  }
  Effect effect = options.effect;
  const double ms = options.timeMs.value_or(kDefaultSceneTransitionMs);
  // A time of zero or less turns the effect off, so the target is shown at full alpha without a
  // fade.
  if (ms <= 0) effect = Effect::none;
  current_ = path;
  // The stamp is the current pass number. A go-to made during or after pass 5 carries 5 and is
  // taken up in pass 6 at the earliest, and one made at start-up carries 0 and is due in pass 1.
  pending_.push_back({std::move(path), effect, ms, wrapParams(std::move(options.params)), framePass_});
  return true;
}

void SceneManager::onFrame() {
  ++framePass_;
  // Only what was asked for before this pass: a go-to made by a handler of this pass waits for the next.
  while (!switch_ && !pending_.empty() && pending_.front().frame < framePass_) {
    // Taken off the queue before the switch begins, since its handlers may queue further go-tos. A
    // switch without an effect ends inside beginSwitch, so the loop can carry out several waiting
    // requests in one pass.
    Pending request = std::move(pending_.front());
    pending_.pop_front();
    beginSwitch(std::move(request));
  }
}

void SceneManager::beginSwitch(Pending request) {
  // Compared with the scene on screen when the request's turn comes, not when it was made.
  // Returning here also leaves the overlay in place.
  if (request.path == shown_) return;
  removeOverlayNow();

  switch_ = std::make_unique<Switch>();
  const std::uint64_t serial = switch_->serial = ++nextSerial_;
  switch_->from = shown_;
  switch_->to = request.path;
  switch_->effect = request.effect;
  switch_->ms = request.ms;
  switch_->params = request.params;
  updateShield();

  std::shared_ptr<Scene> old;
  if (auto it = scenes_.find(shown_); it != scenes_.end()) old = it->second;
  if (old) send(*old, &Scene::hide, "will", old->params_);

  // Looked up only now: the old scene's hide "will" may have removed the target to have it built afresh.
  std::shared_ptr<Scene> next;
  bool created = false;
  if (auto it = scenes_.find(request.path); it != scenes_.end()) {
    next = it->second;
  } else {
    next = makeScene(request.path, *sceneLayer_);
    if (!next) {
      log::print("scene: \"%s\" could not be made; staying", request.path.c_str());
      switch_.reset();
      updateShield();
      return;
    }
    // Entered in the map before create runs, so find() and hasScene() already see the scene from
    // inside its own handler.
    scenes_.emplace(request.path, next);
    created = true;
  }
  // From here on isSpared protects the target. Until now it could be removed, which is what lets
  // the old scene's hide "will" ask for a fresh one.
  switch_->engaged = true;
  next->params_ = request.params;
  if (created) send(*next, &Scene::create, "", request.params);

  next->view_->toFront();
  next->view_->isVisible = true;
  next->view_->alpha = request.effect == Effect::none ? 1 : 0;
  send(*next, &Scene::show, "will", request.params);

  switch (request.effect) {
    case Effect::none:
      finishSwitch(serial);
      break;
    case Effect::fade:
      if (old) {
        switch_->outFade = fade(old->view_, 0, request.ms / 2, [this, serial] { fadeInNew(serial); });
      } else {
        // With no old scene there is nothing to fade out. The new one starts at once but still
        // takes half the time, 250 ms of the default 500.
        fadeInNew(serial);
      }
      break;
    case Effect::crossFade:
      if (old) switch_->outFade = fade(old->view_, 0, request.ms, {});
      // Only the incoming fade ends the switch; the outgoing one has no completion and is
      // cancelled in finishSwitch if it is still running.
      switch_->inFade = fade(next->view_, 1, request.ms, [this, serial] { finishSwitch(serial); });
      break;
  }
}

void SceneManager::fadeInNew(std::uint64_t serial) {
  if (!switch_ || switch_->serial != serial) return;
  switch_->outFade = 0;
  auto it = scenes_.find(switch_->to);
  // With no target view to fade, the switch is ended here, or the shield would stay up.
  if (it == scenes_.end()) return finishSwitch(serial);
  switch_->inFade = fade(it->second->view_, 1, switch_->ms / 2, [this, serial] { finishSwitch(serial); });
}

void SceneManager::finishSwitch(std::uint64_t serial) {
  if (!switch_ || switch_->serial != serial) return;
  // Must come before the old view's alpha is reset, or a last step of a cross-fade could dim it
  // again.
  transitions_.cancel(switch_->outFade);

  std::shared_ptr<Scene> old, next;
  if (auto it = scenes_.find(switch_->from); it != scenes_.end()) old = it->second;
  if (auto it = scenes_.find(switch_->to); it != scenes_.end()) next = it->second;
  if (old) {
    old->view_->isVisible = false;
    old->view_->alpha = 1;  // ready for its next showing
    send(*old, &Scene::hide, "did", old->params_);
  }
  // Updated after the old scene's hide "did", so during that handler shownSceneName() still names
  // the old scene.
  previous_ = switch_->from;
  shown_ = switch_->to;
  // Kept in a local because the switch is destroyed before show "did" is sent. That handler
  // therefore runs with the switch over and the shield lowered, and may remove the old scene.
  auto params = switch_->params;
  switch_.reset();
  updateShield();
  if (next) {
    next->view_->alpha = 1;
    send(*next, &Scene::show, "did", params);
  }
}

// True for scenes that must not be destroyed now: the one on screen, and both ends of a running
// switch, the target only once it is engaged.
bool SceneManager::isSpared(std::string_view path) const {
  if (path == shown_) return true;
  return switch_ && (path == switch_->from || (switch_->engaged && path == switch_->to));
}

void SceneManager::removeHidden() {
  // The paths are copied first because destroyScene erases from the map, and a destroy handler may
  // remove further scenes. A path already gone by its turn is skipped there.
  std::vector<std::string> doomed;
  for (const auto& [path, scene] : scenes_) {
    if (!isSpared(path)) doomed.push_back(path);
  }
  for (const auto& path : doomed) destroyScene(path);
}

bool SceneManager::removeScene(std::string_view path) {
  if (!hasScene(path) || isSpared(path)) return false;
  destroyScene(std::string(path));
  return true;
}

// Returns null when there is no usable factory or the factory returns null. The services are
// attached only after the factory has returned, so timers and listeners asked for in a scene's
// constructor are not made.
std::shared_ptr<Scene> SceneManager::makeScene(const std::string& path, Group& layer) {
  auto factory = factories_.find(path);
  if (factory == factories_.end() || !factory->second) return nullptr;
  std::shared_ptr<Scene> scene = factory->second();
  if (!scene) return nullptr;
  scene->name_ = path;
  scene->view_ = newGroup(&layer);
  scene->view_->name = path;
  scene->view_->isVisible = false;  // shown by its show "will"
  scene->owner_ = newOwnerId();
  scene->manager_ = this;
  scene->timers_ = &timers_;
  scene->frames_ = &frames_;
  return scene;
}

void SceneManager::destroyScene(const std::string& path) {
  auto it = scenes_.find(path);
  if (it == scenes_.end()) return;
  std::shared_ptr<Scene> scene = std::move(it->second);
  scenes_.erase(it);  // gone for every nested call from here on
  send(*scene, &Scene::destroy, "", scene->params_);
  release(*scene);
}

// Runs after the destroy handler, which can therefore still use the view, the timers and the
// physics world.
void SceneManager::release(Scene& scene) {
  // Every callback carrying the scene's tag, in every registry (timers, frames, HTTP, physics, events...).
  releaseOwner(scene.owner_);
  scene.dropPhysics();
  if (scene.view_) scene.view_->removeSelf();  // its transitions end without their onComplete
  // A scene kept alive elsewhere can no longer start timers or listeners.
  scene.timers_ = nullptr;
  scene.frames_ = nullptr;
}

// The scene must have its view, since the event holds a reference to it; makeScene sees to that.
// Without a clock function the event's time is 0.
void SceneManager::send(Scene& scene, void (Scene::*handler)(SceneEvent&), std::string_view phase,
                        const std::shared_ptr<const std::any>& params) {
  auto keep = params;  // the handler may replace the record it came from
  SceneEvent event{scene, *scene.view_, phase, keep.get(), now_ ? now_() : 0};
  (scene.*handler)(event);
}

std::string SceneManager::getSceneName(std::string_view which) const {
  if (which == "current") return current_;
  if (which == "previous") return previous_;
  if (which == "overlay") return overlayName();
  return {};
}

// ---- overlay ------------------------------------------------------------------------------------------

std::string SceneManager::overlayName() const { return overlay_ ? overlay_->scene->name() : std::string(); }

bool SceneManager::isOverlay(std::uint64_t serial) const { return overlay_ && overlay_->serial == serial; }

bool SceneManager::showOverlay(std::string path, OverlayOptions options) {
  if (!isRegistered(path)) {
    log::print("scene: no overlay \"%s\"", path.c_str());
    return false;
  }
  removeOverlayNow();
  if (overlay_) removeOverlayNow();  // one shown by the handlers of the one just removed

  auto ov = std::make_shared<Overlay>();
  ov->serial = ++nextSerial_;
  ov->params = wrapParams(std::move(options.params));
  // Made before the scene, so that the overlay's view joins the layer after its blocker.
  if (options.isModal) ov->blocker = newBlocker(*overlayLayer_, "overlayModalBlocker");
  ov->scene = makeScene(path, *overlayLayer_);
  if (!ov->scene) {
    log::print("scene: overlay \"%s\" could not be made", path.c_str());
    if (ov->blocker) ov->blocker->removeSelf();
    return false;
  }
  ov->scene->params_ = ov->params;
  // Installed before create is sent, so the handlers can already find, hide or replace this
  // overlay.
  overlay_ = ov;
  updateShield();  // keeps a running switch's shield above the new overlay

  const std::uint64_t serial = ov->serial;
  // Asked after each handler, since it may have hidden or replaced this overlay. The showing then
  // stops there, yet the call still returns true because the overlay was made.
  auto stillShowing = [&] { return isOverlay(serial) && ov->state != Overlay::State::hiding; };

  send(*ov->scene, &Scene::create, "", ov->params);
  if (!stillShowing()) return true;

  Effect effect = options.effect;
  const double ms = options.timeMs.value_or(kDefaultSceneTransitionMs);
  if (ms <= 0) effect = Effect::none;
  auto& view = ov->scene->view_;
  view->isVisible = true;
  view->alpha = effect == Effect::none ? 1 : 0;
  ov->showWillSent = true;
  send(*ov->scene, &Scene::show, "will", ov->params);
  if (!stillShowing()) return true;

  // Shared by the immediate and the faded path. The check drops a completion that comes once the
  // overlay is being hidden or is no longer the current one.
  auto shown = [this, serial] {
    if (!isOverlay(serial) || overlay_->state == Overlay::State::hiding) return;
    auto o = overlay_;
    o->state = Overlay::State::shown;
    o->fadeId = 0;
    o->scene->view_->alpha = 1;
    send(*o->scene, &Scene::show, "did", o->params);
  };
  if (effect == Effect::none) {
    shown();
  } else {
    // Set before the fade starts, because fade() may run the completion at once, and a later
    // assignment would overwrite the shown state.
    ov->state = Overlay::State::showing;
    ov->fadeId = fade(view, 1, ms, shown);
  }
  return true;
}

bool SceneManager::hideOverlay(HideOverlayOptions options) {
  if (!overlay_ || overlay_->state == Overlay::State::hiding) return false;
  auto ov = overlay_;
  const std::uint64_t serial = ov->serial;
  transitions_.cancel(ov->fadeId);
  ov->fadeId = 0;
  ov->state = Overlay::State::hiding;
  updateShield();  // from now on nothing reaches it: a second release cannot close it twice
  // An overlay hidden from its own create handler never got show "will", so it goes straight to
  // destroy without hide calls.
  if (ov->showWillSent) {
    ov->hideWillSent = true;
    send(*ov->scene, &Scene::hide, "will", ov->params);
  }
  if (!isOverlay(serial)) return true;  // its hide "will" replaced or removed it

  Effect effect = options.effect;
  const double ms = options.timeMs.value_or(kDefaultSceneTransitionMs);
  if (effect == Effect::none || ms <= 0) {
    finishOverlayHide(serial);
  } else {
    ov->fadeId = fade(ov->scene->view_, 0, ms, [this, serial] { finishOverlayHide(serial); });
  }
  return true;
}

void SceneManager::finishOverlayHide(std::uint64_t serial) {
  if (!isOverlay(serial)) return;
  // Detached before the handlers run, so an overlay they open becomes the current one and this one
  // is not torn down twice.
  auto ov = std::move(overlay_);
  overlay_.reset();
  ov->fadeId = 0;
  updateShield();
  if (ov->showWillSent) send(*ov->scene, &Scene::hide, "did", ov->params);
  send(*ov->scene, &Scene::destroy, "", ov->params);
  retire(ov);
}

void SceneManager::removeOverlayNow() {
  if (!overlay_) return;
  auto ov = std::move(overlay_);
  overlay_.reset();
  transitions_.cancel(ov->fadeId);
  ov->fadeId = 0;
  updateShield();
  if (ov->showWillSent) {
    // When hide "will" itself opens another overlay, showOverlay comes here with the flag already
    // set: this overlay then gets hide "did" and destroy, but no second "will".
    if (!ov->hideWillSent) {
      ov->hideWillSent = true;
      send(*ov->scene, &Scene::hide, "will", ov->params);
    }
    send(*ov->scene, &Scene::hide, "did", ov->params);
  }
  send(*ov->scene, &Scene::destroy, "", ov->params);
  retire(ov);
}

void SceneManager::retire(const std::shared_ptr<Overlay>& overlay) {
  release(*overlay->scene);
  if (overlay->blocker) overlay->blocker->removeSelf();
}

// ---- physics ------------------------------------------------------------------------------------------

void SceneManager::stepPhysics(double deltaMs) {
  // The scenes are held to the end: a listener may destroy its own scene, or another.
  std::vector<std::pair<std::shared_ptr<Scene>, std::shared_ptr<physics::World>>> worlds;
  for (const auto& [path, scene] : scenes_) {
    if (scene->physics_) worlds.emplace_back(scene, scene->physics_);
  }
  if (overlay_ && overlay_->scene->physics_) worlds.emplace_back(overlay_->scene, overlay_->scene->physics_);
  for (const auto& [scene, world] : worlds) {
    // A listener in an earlier world may have dropped or replaced this one. After makePhysics the
    // pointers differ, so the old world is skipped and the new one is first stepped on the next
    // call.
    if (scene->physics_ == world) world->frame(deltaMs);
  }
}

// ---- helpers ------------------------------------------------------------------------------------------

int SceneManager::fade(const std::shared_ptr<DisplayObject>& obj, double alpha, double ms,
                       std::function<void()> done) {
  TransitionParams p;
  p.time = ms;
  p.alpha = alpha;
  // Copied rather than moved, because done is needed again below when to() returns 0.
  p.onComplete = done;
  const int id = transitions_.to(obj, std::move(p));
  // A removed object cannot be animated; without this the switch or the hiding would never end.
  if (id == 0 && done) done();
  return id;
}

bool SceneManager::inputBlocked() const {
  return switch_ != nullptr || (overlay_ && overlay_->state == Overlay::State::hiding);
}

// Has to be called after each change to the switch or to the overlay's hiding state. Raising the
// shield again matters because a new overlay's blocker and view join the same layer after it.
void SceneManager::updateShield() {
  const bool on = inputBlocked();
  shield_->isHitTestable = on;
  if (on) shield_->toFront();
}

}  // namespace engine
