#include "scenes/0_splash/scene.h"

#include "UI/global.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/DialogParts.h"
#include "engine/display/Display.h"
#include "globals.h"
#include "scenes/registry.h"
#include "scripts/achievements.h"
#include "scripts/audioController.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"
#include "scripts/readcsv.h"
#include "scripts/spriteSheetController.h"
#include "scripts/user.h"
#include "shared.h"
#include "textRows.h"

namespace scenes::splash {

namespace {

namespace store = scripts::localStorage;

void insertFrame(engine::Group& view, const char* format, const char* frame, double w, double h, double y) {
  auto img = shared().spriteSheetController->getImageFromSpriteSheet("Splash", format, frame, w, h);
  if (!img) return;
  img->name = frame;
  img->x = 512;
  img->y = y;
  view.insert(img);
}

}  // namespace

Scene::Scene() {
  // The hero's shared position starts at the origin once the splash is first loaded.
  static const bool once = [] {
    G_RunX = 0;
    G_RunY = 0;
    return true;
  }();
  (void)once;
}

void Scene::create(engine::SceneEvent& event) {
  auto& view = event.view;
  shared().spriteSheetController->loadBothSpriteSheets("Splash");
  const double band = G_displayBottom - G_displayTop;
  insertFrame(view, "RGB888", "SplashKirvo", 1024, 768, G_displayTop + 384);
  insertFrame(view, "RGBA8888", "tessmar_LOGO", 626, 200, G_displayTop + band * 0.2);

  engine::TextOptions t =
      engine::centredText(shared().texts[textRows::kLoading] + "...", G_font, 28, {0.96f, 0.9f, 0.74f, 1});
  t.x = 512;
  t.y = G_displayBottom - 48;
  auto label = engine::current().display().newText(&view, t);
  label->name = "loadingText";
  // Without a session the splash goes on to the account screen: its pictures decode on workers meanwhile.
  if (!store::read(store::Keys.token)) {
    scripts::SpriteSheetController::prefetchBothSpriteSheets(engine::current().display(), "NameScreen");
  }
}

void Scene::show(engine::SceneEvent& event) {
  if (!event.did()) return;
  auto& audio = *shared().audioController;
  audio.loadAllAudio([](double progress) { engine::log::print("splash: audio %.0f%%", progress * 100); });
  audio.updateVolume();
  scripts::user::upgradeLevelLockedVariables();
  scripts::highScoresStorage::load();
  if (!store::read(store::Keys.installID)) store::write(store::Keys.installID, generateRandomPassword());

  auto* scenes = engine::current().scenes();
  if (!store::read(store::Keys.token)) {
    scenes->gotoScene(kCreateUser, {.effect = engine::SceneEffect::fade});
    return;
  }
  // Started, not awaited: the map opens at once and failures stay silent.
  scripts::highScoresStorage::trySyncScores();
  scripts::highScoresStorage::downloadHighScores();
  scripts::achievements::downloadAchievements();
  // Players who have seen the first tutorial are spared the jump tutorial.
  if (store::read(store::Keys.instructions1Shown)) store::write(store::Keys.jumpTutorialShown, true);
  scenes->gotoScene(kMenuMain, {.effect = engine::SceneEffect::fade});
}

void Scene::destroy(engine::SceneEvent&) {
  if (auto* sheets = shared().spriteSheetController.get()) sheets->unloadBothSpriteSheets("Splash");
}

}  // namespace scenes::splash
