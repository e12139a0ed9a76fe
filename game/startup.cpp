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
#include "scenes/3_game/params.h"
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

namespace {
// The run straight from the command line: what the splash would have loaded, then the run scene.
void enterRun(int level) {
  auto& audio = *shared().audioController;
  audio.loadAllAudio([](double) {});
  audio.updateVolume();
  // On the first frame, so the loadout is read as the store holds it then.
  engine::current().timers().performWithDelay(0, [level] {
    engine::GotoOptions go;
    go.params = scenes::game::storedLoadout(level);
    engine::current().scenes()->gotoScene(scenes::kGame, std::move(go));
  });
}
}  // namespace

void main_(const LaunchArgs& args) {
  auto& engine = engine::current();
  // The push controller first: a message that arrives while the rest starts up must find its listener.
  scripts::pushController::load();
  // The backend client, before the splash: on a device with an account every call carries its token.
  scripts::parse::load();
  engine.multitouch = true;
  // Configured before anything it could report on happens.
  engine.analytics().configure(analyticsSettings());
  // The state, the audio and the "Main" atlas, which stays loaded for the life of the app: every screen,
  // the splash included, draws from it.
  shared().state = State{};
  shared().audioController = std::make_unique<scripts::AudioController>();
  shared().spriteSheetController = std::make_unique<scripts::SpriteSheetController>(engine.display());
  shared().spriteSheetController->loadBothSpriteSheets("Main");
  // A copy: the caller's arguments need not outlive the start-up.
  const LaunchArgs launch = args;
  // No debug mode is built: the diagnostic log is off for the player (fatal conditions still print).
  G_isDebug = 0;
  engine::log::setEnabled(false);
  const std::string& model = engine.device().model;
  G_font = model.rfind("iP", 0) == 0 ? "Droid Serif" : "DroidSerif";
  G_fontKirvo = "Tessmar";
  shared().texts = scripts::LoadTexts("data/texts.csv");
  // The catalogue takes its names from these texts, so it is built only now (and afresh for each app).
  scripts::products::load();
  // The band of the content that every screen lays its top and bottom rows in.
  const engine::Band band = engine::visibleBand(engine.device().screenPixelWidth, engine.device().screenPixelHeight);
  G_displayTop = band.top;
  G_displayBottom = band.bottom;
  engine.statusBarHidden = true;
  // Everything the splash reads is ready; it shows on the next frame (or the run, asked for by the command line).
  if (args.runLevel) {
    enterRun(*args.runLevel);
  } else {
    beginapp();
  }
  // Every platform but Android uses the iOS pair of analytics keys.
  const bool android = engine.device().platformName == "Android";
  const auto& settings = engine.settings();
  engine.analytics().start(settings.text(android ? "analyticsGameKeyAndroid" : "analyticsGameKeyIos", ""),
                           settings.text(android ? "analyticsSecretKeyAndroid" : "analyticsSecretKeyIos", ""),
                           "1.9.1");
  // The message that opened the app is handled after the splash was asked for: it is stored for the map
  // rather than shown over a scene that is not there yet.
  if (launch.notification) scripts::pushController::notificationListener(*launch.notification);
  // Last: its first event (the application start) comes after every step above.
  scripts::gameServicesController::addListener();
}

}  // namespace startup
