#include "startup.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "globals.h"
#include "scenes/registry.h"
#include "scripts/audioController.h"
#include "scripts/gameServicesController.h"
#include "scripts/parse.h"
#include "scripts/products.h"
#include "scripts/pushController.h"
#include "scripts/readcsv.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace {

engine::AnalyticsSettings analyticsSettings() {
  engine::AnalyticsSettings s;
  s.systemInfo = true;
  s.errors = true;
  s.memoryWarnings = true;
  s.averageFpsEverySeconds = 30;
  s.criticalFpsBelow = 20;
  s.sceneEvents = true;
  s.useIdentifierForVendor = true;
  s.batchEverySeconds = 60;
  s.inSimulator = true;
  return s;
}

}  // namespace

void beginapp() { engine::current().scenes()->gotoScene(scenes::kSplash, {}); }

namespace startup {

void main_(const LaunchArgs& args) {
  auto& engine = engine::current();
  // 1-2. The global helpers, the scene manager and the services come with the program; the push controller
  // registers for messages and the game-services controller is ready.
  scripts::pushController::load();
  // The backend client, before the splash: on a device with an account every call carries its token.
  scripts::parse::load();
  // 3.
  engine.multitouch = true;
  // 4.
  engine.analytics().configure(analyticsSettings());
  // 5. "Main" stays loaded for the life of the app.
  shared().state = State{};
  shared().audioController = std::make_unique<scripts::AudioController>();
  shared().spriteSheetController = std::make_unique<scripts::SpriteSheetController>(engine.display());
  shared().spriteSheetController->loadBothSpriteSheets("Main");
  // 6.
  const LaunchArgs launch = args;
  // 7.
  G_isDebug = 0;
  const std::string& model = engine.device().model;
  G_font = model.rfind("iP", 0) == 0 ? "Droid Serif" : "DroidSerif";
  G_fontKirvo = "Tessmar";
  // 8.
  if (G_isDebug == 0) {
    engine::log::setEnabled(false);
  } else {
    engine.analytics().setDebug(true);
  }
  // 9.
  shared().texts = scripts::LoadTexts("data/texts.csv");
  // The catalogue takes its names from these texts, so it is built only now (and afresh for each app).
  scripts::products::load();
  // 10.
  const engine::Band band = engine::visibleBand(engine.device().screenPixelWidth, engine.device().screenPixelHeight);
  G_displayTop = band.top;
  G_displayBottom = band.bottom;
  // 11.
  engine.statusBarHidden = true;
  // 12.
  beginapp();
  // 13. Every platform but Android uses the iOS pair.
  const bool android = engine.device().platformName == "Android";
  const auto& settings = engine.settings();
  engine.analytics().start(settings.text(android ? "analyticsGameKeyAndroid" : "analyticsGameKeyIos", ""),
                           settings.text(android ? "analyticsSecretKeyAndroid" : "analyticsSecretKeyIos", ""),
                           "1.9.1");
  // 14.
  if (launch.notification) scripts::pushController::notificationListener(*launch.notification);
  // 15.
  scripts::gameServicesController::addListener();
}

}  // namespace startup
