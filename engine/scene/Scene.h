#pragma once
// A screen or a popup: a view (a group the manager owns) and up to four handlers. When the scene is destroyed
// the manager releases its owner tag (engine/core/Owner.h): timers and frame listeners made through the
// helpers carry it, and so must every other callback that captures the scene (HTTP replies, physics
// listeners, system events...). None of them ever reaches a scene that was destroyed.
//
// A scene may own a physics world (physics()): stepped by the engine every frame, dropped with the scene.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FrameListeners.h"
#include "engine/core/Owner.h"
#include "engine/core/Timers.h"

namespace engine {
namespace physics {
class World;
struct WorldDef;
}  // namespace physics

class Group;
class Scene;
class SceneManager;

struct SceneEvent {
  Scene& scene;
  Group& view;
  std::string_view phase;  // "will" or "did" for show and hide; empty for create and destroy
  // What the opener passed for this showing; null when nothing was passed. Valid during the handler only.
  const std::any* params = nullptr;
  double timeMs = 0;  // the frame time

  bool will() const { return phase == "will"; }
  bool did() const { return phase == "did"; }
  // The params as the record type T, or null when absent or of another type.
  template <class T>
  const T* paramsAs() const {
    return params ? std::any_cast<T>(params) : nullptr;
  }
};

class Scene {
 public:
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  virtual ~Scene();

  virtual void create(SceneEvent&) {}
  virtual void show(SceneEvent&) {}
  virtual void hide(SceneEvent&) {}
  virtual void destroy(SceneEvent&) {}

  // Set by the manager before create; empty (and the view null) while the scene is being constructed.
  const std::string& name() const { return name_; }
  Group& view() const { return *view_; }
  const std::shared_ptr<Group>& viewPtr() const { return view_; }
  OwnerId owner() const { return owner_; }
  SceneManager& manager() const { return *manager_; }
  bool attached() const { return manager_ != nullptr; }

  // Owned by this scene: cancelled when it is destroyed. Return 0 when the scene is not attached.
  TimerId performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1);
  TimerId performWithDelay(double delayMs, Timers::Callback fn, int iterations = 1);
  bool cancelTimer(TimerId id);
  FrameListenerId addFrameListener(FrameListeners::Callback fn);
  bool removeFrameListener(FrameListenerId id);

  // The scene's own physics world, made on first use (paused, as every world starts). The engine steps it
  // at its physics point each frame, after the engine's own world; it is closed and dropped when the scene
  // is destroyed, with its bodies, listeners and hooks.
  physics::World& physics();
  // Closes the world the scene had, if any, and makes a new one: a restart from nothing.
  physics::World& makePhysics(const physics::WorldDef& def);
  bool hasPhysics() const { return physics_ != nullptr; }

 private:
  friend class SceneManager;
  std::string name_;
  std::shared_ptr<Group> view_;
  OwnerId owner_ = kNoOwner;
  SceneManager* manager_ = nullptr;
  Timers* timers_ = nullptr;
  FrameListeners* frames_ = nullptr;
  std::shared_ptr<const std::any> params_;  // of the latest showing
  // Shared: the world being stepped stays alive to the end of its frame when the scene drops it.
  std::shared_ptr<physics::World> physics_;
  void dropPhysics();
};

}  // namespace engine
