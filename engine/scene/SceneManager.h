#pragma once
// Scenes by path, the switch between them with its transition, and the one overlay above them.
//
// A go-to is carried out by the manager's frame listener, never inside the call: what runs before the first
// frame (the app's start-up) finishes before the first scene shows, and a go-to asked for while a switch
// runs waits for it. A switch: the overlay, if any, is removed at once; the old scene gets hide "will"; the
// target is created when it does not exist (so a scene removed in that hide "will" comes back freshly built
// with this go-to's params); the new scene gets show "will"; the transition runs with input blocked; the old
// scene gets hide "did" (its view turns invisible and stays in memory); the new one gets show "did".
//
// One overlay exists at a time, created anew at each showing and destroyed when hidden or replaced. A
// replaced overlay gets its hide and destroy handlers and nothing else: its fade stops and its timers die
// with it. An overlay being hidden receives no input.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/FrameListeners.h"
#include "engine/core/Owner.h"
#include "engine/core/Timers.h"
#include "engine/scene/Scene.h"

namespace engine {

class DisplayObject;
class Group;
class Rect;
class Transitions;

inline constexpr double kDefaultSceneTransitionMs = 500;

// How a scene or overlay comes and goes. A switch: fade goes out over half the time, then in; crossFade does
// both at once. An overlay fades in (either fade) or out over the whole time.
enum class SceneEffect { none, fade, crossFade };

struct GotoOptions {
  SceneEffect effect = SceneEffect::none;
  std::optional<double> timeMs{};  // default kDefaultSceneTransitionMs
  std::any params{};               // empty: the scene gets no params
};

struct OverlayOptions {
  SceneEffect effect = SceneEffect::none;
  std::optional<double> timeMs{};
  bool isModal = false;  // a blocker under the overlay takes every touch and tap
  std::any params{};
};

struct HideOverlayOptions {
  SceneEffect effect = SceneEffect::none;
  std::optional<double> timeMs{};
};

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;

  // sceneLayer holds the scene views; overlayLayer, above it, holds the overlay and its blockers. The
  // manager must be destroyed before the timers, frame listeners and transitions it was given.
  SceneManager(std::shared_ptr<Group> sceneLayer, std::shared_ptr<Group> overlayLayer, Timers& timers,
               FrameListeners& frames, Transitions& transitions, std::function<double()> frameTimeMs);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // A later registration of the same path replaces the factory; scenes already made are kept.
  void registerScene(std::string path, Factory factory);
  bool isRegistered(std::string_view path) const;
  // Whether the scene exists now (created, not yet destroyed); the overlay does not count.
  bool hasScene(std::string_view path) const;

  // False (and nothing happens) for a path that is neither registered nor existing. From the call on, the
  // target counts as the current scene. A go-to to the scene already on screen does nothing.
  bool gotoScene(std::string path, GotoOptions options = {});
  // Destroys every scene but the one on screen and those a running switch involves.
  void removeHidden();
  // False for an unknown path and for the scenes removeHidden spares.
  bool removeScene(std::string_view path);

  // "current": the target of the latest go-to (the scene on screen when none is pending); "previous": the
  // scene shown before the one on screen; "overlay": the overlay. Empty when there is none.
  std::string getSceneName(std::string_view which) const;
  const std::string& currentSceneName() const { return current_; }
  // The scene whose view is on screen (during a switch: the one being left).
  const std::string& shownSceneName() const { return shown_; }
  std::string overlayName() const;
  bool isSwitching() const { return switch_ != nullptr; }
  std::size_t pendingGotos() const { return pending_.size(); }
  // While true, a blocker above everything takes every new touch and tap.
  bool inputBlocked() const;

  // False for an unknown path. A shown overlay is removed first.
  bool showOverlay(std::string path, OverlayOptions options = {});
  // False when there is no overlay or it is already being hidden.
  bool hideOverlay(HideOverlayOptions options = {});
  bool hideOverlay(SceneEffect effect, double timeMs) { return hideOverlay({effect, timeMs}); }

  // The live scene by path (the overlay included), or null.
  Scene* find(std::string_view path) const;

  // One frame of every scene's own physics world (the engine calls it at its physics point): scenes in
  // path order, then the overlay. A world its scene drops meanwhile is not stepped.
  void stepPhysics(double deltaMs);

 private:
  using Effect = SceneEffect;
  struct Pending {
    std::string path;
    Effect effect;
    double ms;
    std::shared_ptr<const std::any> params;
    std::int64_t frame;  // the frame pass during which it was asked for
  };
  struct Switch;
  struct Overlay;

  static std::shared_ptr<const std::any> wrapParams(std::any params);

  void onFrame();
  void beginSwitch(Pending request);
  void fadeInNew(std::uint64_t serial);
  void finishSwitch(std::uint64_t serial);
  bool isSpared(std::string_view path) const;
  std::shared_ptr<Scene> makeScene(const std::string& path, Group& layer);
  void destroyScene(const std::string& path);
  void release(Scene& scene);
  void send(Scene& scene, void (Scene::*handler)(SceneEvent&), std::string_view phase,
            const std::shared_ptr<const std::any>& params);
  void removeOverlayNow();
  void finishOverlayHide(std::uint64_t serial);
  void retire(const std::shared_ptr<Overlay>& overlay);
  bool isOverlay(std::uint64_t serial) const;
  int fade(const std::shared_ptr<DisplayObject>& obj, double alpha, double ms, std::function<void()> done);
  void updateShield();

  std::shared_ptr<Group> sceneLayer_;
  std::shared_ptr<Group> overlayLayer_;
  Timers& timers_;
  FrameListeners& frames_;
  Transitions& transitions_;
  std::function<double()> now_;
  OwnerId owner_ = newOwnerId();
  FrameListenerId listener_ = 0;

  std::map<std::string, Factory, std::less<>> factories_;
  std::map<std::string, std::shared_ptr<Scene>, std::less<>> scenes_;
  std::string current_, shown_, previous_;
  std::deque<Pending> pending_;
  std::unique_ptr<Switch> switch_;
  std::shared_ptr<Overlay> overlay_;
  std::shared_ptr<Rect> shield_;
  std::int64_t framePass_ = 0;
  std::uint64_t nextSerial_ = 0;
};

}  // namespace engine
