// Callbacks die with the scene that registered them: physics listeners and hooks on the engine's world
// under the scene's owner tag, and a world of the scene's own. Run under the sanitizer build, a callback that
// outlived its scene is a heap-use-after-free here.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "physics_rig.h"
#include "support/TempDir.h"

namespace {

using namespace qvtest;

enum class Where { engineWorld, ownWorld };
enum class What { worldListener, bodyListener, preCollisionHook };

struct Case {
  const char* name;
  Where where;
  What what;
};

// The run scene in small: a floor and a listener of the kind under test, which writes into the scene.
class Runner : public engine::Scene {
 public:
  Runner(Case c, int& calls) : case_(c), calls_(calls) {}

  void create(engine::SceneEvent&) override {
    ph::World& w = case_.where == Where::ownWorld ? physics() : engine::current().physics();
    w.setGravity(0, 50);
    floor_ = staticBox(w, 400, 700, 800, 20, "floor");
    auto onContact = [this](const ph::Collision&) { hit(); };
    switch (case_.what) {
      case What::worldListener:
        w.addCollisionListener(onContact, owner());
        break;
      case What::bodyListener:
        floor_->addCollisionListener(onContact, owner());
        break;
      case What::preCollisionHook:
        floor_->setPreCollision([this](ph::PreCollision&) { hit(); }, owner());
        break;
    }
    w.start();
  }

  std::shared_ptr<ph::Body> floor_;

 private:
  void hit() {
    ++hits_;  // a member: reaching a freed scene is what the sanitizer reports
    ++calls_;
  }
  Case case_;
  int& calls_;
  int hits_ = 0;
};

class Scenes : public testing::TestWithParam<Case> {};

TEST_P(Scenes, ARemovedSceneHearsNoContactAndAShownOneDoes) {
  engine::Engine e(headlessOptions());
  auto& scenes = *e.scenes();
  int calls = 0;
  Runner* runner = nullptr;
  scenes.registerScene("run", [&] {
    auto s = std::make_unique<Runner>(GetParam(), calls);
    runner = s.get();
    return s;
  });
  scenes.registerScene("menu", [] { return std::make_unique<engine::Scene>(); });

  // The world the scene listens to; the engine's own world is stepped by the engine too.
  auto worldOf = [&]() -> ph::World& {
    return GetParam().where == Where::ownWorld ? runner->physics() : e.physics();
  };
  auto dropBox = [&](ph::World& w, double x) {
    auto box = dynamicBox(w, x, 600, 40, 40);
    e.advance(2000);
    return box;
  };

  // While the scene is on screen a landing reaches it: the check below can fail.
  scenes.gotoScene("run");
  e.advance(100);
  ASSERT_NE(runner, nullptr);
  auto shown = dropBox(worldOf(), 300);
  ASSERT_TRUE(shown->isOnGround());
  EXPECT_GT(calls, 0);

  ph::World* own = GetParam().where == Where::ownWorld ? &runner->physics() : nullptr;
  std::weak_ptr<ph::Body> floor = runner->floor_;
  scenes.gotoScene("menu");
  e.advance(100);
  scenes.removeHidden();
  ASSERT_FALSE(scenes.hasScene("run"));
  calls = 0;

  if (own) {
    // Its world went with it, bodies and all.
    EXPECT_FALSE(shown->isAlive());
    EXPECT_FALSE(floor.lock() && floor.lock()->isAlive());
  } else {
    // The engine's world lives on; the floor stays, and a new landing on it reaches nobody.
    auto later = dropBox(e.physics(), 500);
    EXPECT_TRUE(later->isOnGround());
  }
  e.advance(1000);
  EXPECT_EQ(calls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lifetime, Scenes,
    testing::Values(Case{"engine_world_listener", Where::engineWorld, What::worldListener},
                    Case{"engine_body_listener", Where::engineWorld, What::bodyListener},
                    Case{"engine_pre_collision_hook", Where::engineWorld, What::preCollisionHook},
                    Case{"own_world_listener", Where::ownWorld, What::worldListener},
                    Case{"own_body_listener", Where::ownWorld, What::bodyListener},
                    Case{"own_pre_collision_hook", Where::ownWorld, What::preCollisionHook}),
    ByName{});

// A plain scene "run" on screen.
engine::Scene* showPlainScene(engine::Engine& e) {
  engine::Scene* scene = nullptr;
  e.scenes()->registerScene("run", [&] {
    auto s = std::make_unique<engine::Scene>();
    scene = s.get();
    return s;
  });
  e.scenes()->gotoScene("run");
  e.advance(100);
  return scene;
}

// A scene's own world in the engine's frame: stepped once a frame after the timers, restarted clean.
TEST(SceneWorld, IsSteppedByTheEngineAndARestartStartsFromNothing) {
  engine::Engine e(headlessOptions());
  engine::Scene* scene = showPlainScene(e);
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(scene->hasPhysics());

  ph::World& w = scene->physics();
  EXPECT_EQ(&scene->physics(), &w);  // one world per scene until it asks for a new one
  w.setGravity(0, 50);
  auto rect = engine::newRect(&scene->view(), 0, 0, 20, 20);
  ph::BodyDef def;
  def.x = 100, def.display = rect;
  auto b = w.createBody(def, ph::FixtureDef{});
  e.advance(1000);
  EXPECT_EQ(w.stepCount(), 0);  // it starts paused, as every world does
  w.start();
  e.timers().performWithDelay(1, [&] { b->setPosition(200, 0); });  // before the step of its frame
  e.advance(1000);
  EXPECT_EQ(w.stepCount(), 30);
  EXPECT_EQ(e.physics().stepCount(), 0);  // the engine's world is another one
  EXPECT_EQ(b->x(), 200);
  EXPECT_GT(b->y(), 0);
  EXPECT_EQ(rect->y, b->y());

  int oldCalls = 0;
  staticBox(w, 200, 300, 400, 20);
  w.addCollisionListener([&](const ph::Collision&) { ++oldCalls; });

  ph::WorldDef restart;
  restart.gravity = {0, 10};
  ph::World& fresh = scene->makePhysics(restart);
  EXPECT_FALSE(b->isAlive());
  EXPECT_TRUE(fresh.bodies().empty());
  EXPECT_EQ(fresh.gravity().y, 10);
  EXPECT_FALSE(fresh.isRunning());
  fresh.start();
  auto box = dynamicBox(fresh, 200, 200, 20, 20);
  staticBox(fresh, 200, 300, 400, 20);
  e.advance(2000);
  EXPECT_TRUE(box->isOnGround());
  EXPECT_EQ(oldCalls, 0);
  EXPECT_EQ(fresh.stepCount(), 60);
}

// The run restarting from a contact: the world delivering the event is replaced inside its own listener.
// Its later listeners and the rest of its events are never delivered; the new world runs on.
TEST(SceneWorld, ARestartFromInsideAListenerEndsTheOldWorldCleanly) {
  engine::Engine e(headlessOptions());
  engine::Scene* scene = showPlainScene(e);

  std::vector<std::string> heard;
  auto fill = [&](ph::World& w) {
    w.setGravity(0, 50);
    staticBox(w, 400, 700, 800, 20);
    for (int i = 0; i < 3; ++i) dynamicBox(w, 200 + i * 100, 640, 40, 40);  // three landings in one frame
    w.start();
  };
  std::function<void(ph::World&, const std::string&, bool)> listen = [&](ph::World& w, const std::string& label,
                                                                         bool restart) {
    w.addCollisionListener([&, label, restart](const ph::Collision& c) {
      if (c.phase != ph::CollisionPhase::Began) return;
      heard.push_back(label);
      if (restart) {
        ph::World& next = scene->makePhysics({});
        fill(next);
        listen(next, "second", false);
      }
    }, scene->owner());
    w.addCollisionListener([&, label](const ph::Collision&) { heard.push_back(label + ", late"); });
  };
  fill(scene->physics());
  listen(scene->physics(), "first", true);
  e.advance(2000);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "second, late", "second", "second, late",
                                             "second", "second, late"}));
}

}  // namespace
