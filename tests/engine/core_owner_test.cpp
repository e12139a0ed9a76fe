// One owner tag for every registry that stores a callback: releasing it silences the tag everywhere, frees
// the callbacks' captures at once and leaves every other tag alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/services/Deliver.h"
#include "engine/services/Push.h"
#include "physics_rig.h"
#include "support/TempDir.h"

namespace {

using namespace qvtest;
using Heard = std::set<std::string>;

const Heard kRegistries = {"timer",        "frame",         "http",         "systemEvent",
                           "deliverLater", "worldListener", "bodyListener", "preCollision"};

// One callback of `owner` in every registry; each notes its registry in `heard` and holds `token`.
void registerEverywhere(engine::Engine& e, ph::Body& floor, engine::OwnerId owner, Heard& heard,
                        const std::shared_ptr<int>& token) {
  auto note = [&heard, token](const char* what) {
    return [&heard, token, what](auto&&...) { heard.insert(what); };
  };
  e.timers().performWithDelay(10, std::function<void()>(note("timer")), 1, owner);
  e.frames().add(note("frame"), owner);
  engine::net::HttpRequest r;
  r.method = "POST";
  r.url = "https://api.example/x";
  e.http().request(r, note("http"), owner);
  e.systemEvents().addListener(note("systemEvent"), owner);
  engine::deliverLater(owner, note("deliverLater"));
  e.physics().addCollisionListener(note("worldListener"), owner);
  floor.addCollisionListener(note("bodyListener"), owner);
  floor.setPreCollision(note("preCollision"), owner);  // one hook per body: one floor per owner
}

TEST(Owners, ReleasingATagSilencesItInEveryRegistryAndFreesWhatItHeld) {
  engine::Engine e(headlessOptions());
  auto scripted = std::make_unique<engine::net::ScriptedTransport>();
  scripted->reply("POST", "/x", {200, {}, "{}", false, ""});
  e.http().setTransport(std::move(scripted));
  auto& w = e.physics();
  w.setGravity(0, 50);
  auto floorGone = staticBox(w, 200, 700, 300, 20);
  auto floorKept = staticBox(w, 600, 700, 300, 20);

  auto gone = std::make_unique<engine::ScopedOwner>();
  engine::ScopedOwner kept;
  Heard heardGone, heardKept;
  auto tokenGone = std::make_shared<int>(0), tokenKept = std::make_shared<int>(0);
  const std::weak_ptr<int> watchGone = tokenGone, watchKept = tokenKept;
  registerEverywhere(e, *floorGone, *gone, heardGone, tokenGone);
  registerEverywhere(e, *floorKept, kept, heardKept, tokenKept);
  tokenGone.reset();
  tokenKept.reset();

  gone.reset();
  EXPECT_TRUE(watchGone.expired());  // every capture of the released tag is freed at once
  EXPECT_FALSE(watchKept.expired());

  dynamicBox(w, 200, 600, 40, 40);
  dynamicBox(w, 600, 600, 40, 40);
  w.start();
  e.advance(2000);
  e.systemEvents().dispatch("applicationResume");
  EXPECT_EQ(heardGone, Heard{});
  EXPECT_EQ(heardKept, kRegistries);
}

TEST(Owners, ReleaseReachesRegistriesMadeAnywhereAndSurvivesCapturesThatReleaseOthers) {
  // A bare world and bare timers (a test's, or a scene's own world) are reached as the engine's are.
  auto world = makeWorld(50);
  engine::Timers timers;
  int calls = 0;
  {
    engine::ScopedOwner owner;
    staticBox(*world, 400, 700, 800, 20);
    world->addCollisionListener([&calls](const ph::Collision&) { ++calls; }, owner);
    timers.performWithDelay(1, [&calls] { ++calls; }, 1, owner);

    // Callbacks whose capture owns another tag: freeing them releases that tag from inside the release.
    auto inner = std::make_shared<engine::ScopedOwner>();
    timers.performWithDelay(1, [&calls] { ++calls; }, 1, *inner);
    world->addCollisionListener([&calls](const ph::Collision&) { ++calls; }, *inner);
    timers.performWithDelay(1, [&calls, inner] { ++calls; }, 1, owner);
    world->addCollisionListener([&calls, inner](const ph::Collision&) { ++calls; }, owner);
    inner.reset();
    EXPECT_EQ(timers.pending(), 3u);
  }
  EXPECT_EQ(timers.pending(), 0u);
  dynamicBox(*world, 400, 600, 40, 40);
  steps(*world, 60);
  timers.service(engine::msToTicks(100));
  EXPECT_EQ(calls, 0);

  // A tag that outlives its registry releases nothing and harms nothing.
  auto late = std::make_unique<engine::ScopedOwner>();
  world->addCollisionListener([&calls](const ph::Collision&) { ++calls; }, *late);
  world.reset();
  late.reset();
  EXPECT_EQ(calls, 0);
}

// The desktop push provider answers a registration on a later frame; replaced before then (as tests and a
// restart of the services do), it is gone and its answer with it. The engine's own provider answers.
TEST(Owners, APushProviderReplacedBeforeItAnswersLeavesNothingBehind) {
  engine::Engine e(headlessOptions());
  std::vector<std::string> tokens;
  e.push().setListener([&](const engine::Notification& n) { tokens.push_back(n.token); });
  e.push().registerForNotifications({"alert"});
  e.advance(100);
  ASSERT_EQ(tokens.size(), 1u);

  e.push().registerForNotifications({"alert"});
  e.setPush(std::make_unique<engine::DesktopPush>([&](engine::OwnerId owner, double ms, std::function<void()> fn) {
    e.timers().performWithDelay(ms, std::move(fn), 1, owner);
  }));
  e.advance(100);
  EXPECT_EQ(tokens.size(), 1u);  // the old provider's answer died with it; the new one was never asked
}

}  // namespace
