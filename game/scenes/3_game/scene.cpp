#include "scenes/3_game/scene.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "globals.h"
#include "scenes/registry.h"
#include "scripts/audioController.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/spriteSheetController.h"
#include "scripts/user.h"
#include "shared.h"

namespace scenes::game {

namespace {
std::string storedText(std::string_view key) {
  auto v = scripts::localStorage::read(key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}
}  // namespace

gameParameters storedLoadout(int level) {
  namespace store = scripts::localStorage;
  gameParameters p;
  p.level = level;
  p.rangedWeapon = storedText(store::Keys.lastUsedWeaponRanged);
  p.yangWeapon = storedText(store::Keys.lastUsedPowerYang);
  p.suit = storedText(store::Keys.lastUsedSuit);
  return p;
}

// The engine's seeded generator: the hornets and assassins draw from it too, so one stream serves the run.
class Scene::Random final : public RunRandom {
 public:
  explicit Random(engine::Random& r) : r_(r) {}
  int between(int lo, int hi) override { return r_.random(lo, hi); }

 private:
  engine::Random& r_;
};

Scene::Scene() = default;
Scene::~Scene() { run_.reset(); }

void Scene::create(engine::SceneEvent& event) {
  auto& engine = engine::current();
  if (const auto* p = event.paramsAs<gameParameters>()) params_ = *p;
  if (params_.level < 1 || params_.level > kLevels) {
    // Levels 6 and 7 may be open on the backend, but the run has no content for them.
    std::fprintf(stderr, "quorvel: the run has no level %d; back to the map\n", params_.level);
    refused_ = true;
    return;
  }
  auto& sheets = *shared().spriteSheetController;
  for (auto sheet : LevelArt::sheets(params_.level)) sheets.loadBothSpriteSheets(sheet);

  engine::physics::WorldDef wd;
  wd.gravity = {0, kGravity};
  world_ = &makePhysics(wd);
  random_ = std::make_unique<Random>(engine.random());

  RunServices s;
  s.view = &event.view;
  s.world = world_;
  s.timers = &engine.timers();
  s.owner = owner();
  s.random = random_.get();
  s.image = [](std::string_view sheet, std::string_view format, std::string_view frame, double w, double h) {
    return shared().spriteSheetController->getImageFromSpriteSheet(sheet, format, frame, w, h);
  };
  s.newText = [](const engine::TextOptions& o) { return engine::current().display().newText(nullptr, o); };
  s.sound = [](std::string_view key, int channel) {
    auto& audio = *shared().audioController;
    if (auto it = audio.sounds.find(key); it != audio.sounds.end()) audio.play(it->second, {channel});
  };
  s.audio = [](std::string_view what) {
    auto& audio = *shared().audioController;
    if (what == "Background1Play") audio.Background1Play();
    if (what == "Background1Stop") audio.Background1Stop();
    if (what == "pause") audio.pause();
    if (what == "resume") audio.resume();
  };
  s.itemCount = [](std::string_view item) { return scripts::localStorageSecure::read(item); };
  s.writeItem = [](std::string_view item, int count) { scripts::localStorageSecure::write(item, count); };
  s.readNumber = [](std::string_view key) {
    return key == "gold" ? static_cast<int>(scripts::user::readGold()) : 0;
  };
  s.readFlag = [](std::string_view key) -> std::optional<bool> {
    auto v = scripts::localStorage::read(key);
    if (v && v->is_boolean()) return v->get<bool>();
    return std::nullopt;
  };
  s.writeFlag = [](std::string_view key, bool value) { scripts::localStorage::write(key, value); };
  s.text = [](int row) { return shared().texts[row]; };
  s.font = G_font;
  s.displayTop = G_displayTop;
  s.displayBottom = G_displayBottom;
  s.debugDraw = G_isDebug == 1;
  run_ = std::make_unique<Run>(std::move(s), params_);
  run_->onHeroDead = [this] { heroDied(); };
}

void Scene::show(engine::SceneEvent& event) {
  if (!event.did()) return;
  if (refused_) {
    manager().gotoScene(kMenuMain);
    return;
  }
  // The first-play tutorials open here before the first countdown; until then the run starts at once.
  if (run_ && !run_->stepPending() && run_->steps == 0 && run_->calls == 0) run_->start();
}

void Scene::hide(engine::SceneEvent& event) {
  if (!event.did() || !run_) return;
  run_->cancelStep();
  world_->pause();
}

void Scene::destroy(engine::SceneEvent&) { run_.reset(); }

// For as long as an untouched revive offer would last, the fallen hero stays on the screen.
void Scene::heroDied() { performWithDelay(1500, [this] { endRun(); }); }

void Scene::endRun() {
  if (ended_ || !run_) return;
  ended_ = true;
  run_->persistItemCounts();
  G_RunX = G_RunY = 2500;
  GameOverParams over;
  over.dead = true;
  over.score = run_->record.L_score;
  over.coins = run_->record.L_coins;
  over.level = params_.level;
  over.rangedWeapon = params_.rangedWeapon;
  over.yangWeapon = params_.yangWeapon;
  over.suit = params_.suit;
  engine::GotoOptions go;
  go.params = over;
  manager().gotoScene(kMenuMain, std::move(go));
}

}  // namespace scenes::game
