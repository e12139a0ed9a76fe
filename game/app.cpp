#include "app.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/crypto/SecureRandom.h"
#include "scenes/registry.h"
#include "shared.h"

namespace game {

std::filesystem::path App::defaultResourceDirectory() {
  if (const char* env = std::getenv("QUORVEL_RES_DIR"); env && *env) return env;
  return engine::executableDirectory() / "res";
}

App::App(AppOptions options) : options_(std::move(options)) {
  shared() = SharedObject{};
  // Nobody listens to a headless run: it must neither play aloud nor complain about a missing sound card.
  if (options_.headless) ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::EngineOptions eo;
  eo.headless = options_.headless;
  eo.manualClock = options_.manualClock;
  eo.windowWidth = options_.windowWidth;
  eo.windowHeight = options_.windowHeight;
  if (options_.seed) {
    eo.seed = *options_.seed;
  } else if (!engine::secure::randomBytes(&eo.seed, sizeof eo.seed)) {
    eo.seed = static_cast<std::uint64_t>(std::time(nullptr));
  }
  eo.device.resourceDirectory =
      options_.resourceDirectory.empty() ? defaultResourceDirectory() : options_.resourceDirectory;
  eo.device.documentsDirectory = options_.documentsDirectory.empty() ? engine::defaultDocumentsDirectory("quorvel")
                                                                     : options_.documentsDirectory;
  engine::ensurePrivateDirectory(eo.device.documentsDirectory);
  eo.device.localeLanguage =
      options_.locale.empty() ? engine::systemLocaleLanguage() : engine::normaliseLocale(options_.locale);
  eo.analyticsFile = eo.device.documentsDirectory / "analytics.jsonl";
  engine_ = std::make_unique<engine::Engine>(std::move(eo));
  engine_->settings().loadFile(engine_->device().resourceDirectory / "settings.json");

  registerFonts();
  scenes::registerAll(*engine_->scenes());
  startup::main_(options_.launch);
  // As on a phone, the application's start is reported once the entry module has run.
  engine_->timers().performWithDelay(0, [] { engine::current().systemEvents().dispatch("applicationStart"); });
}

App::~App() { shared() = SharedObject{}; }

void App::registerFonts() {
  auto& fonts = engine_->display().fonts();
  const auto& settings = engine_->settings();
  const std::filesystem::path dir = settings.text("fontDir", "/usr/share/fonts/opentype/noto");
  // One face covers Latin, Cyrillic and Chinese; the traditional face draws the traditional column.
  const long face = engine_->device().localeLanguage == "zh-hant" ? 3 : 2;
  const auto body = dir / settings.text("fontBody", "NotoSerifCJK-Regular.ttc");
  const auto display = dir / settings.text("fontDisplay", "NotoSerifCJK-Bold.ttc");
  fonts.add("DroidSerif", body, face);
  fonts.add("Droid Serif", body, face);
  fonts.add("Tessmar", display, face);
  fonts.setFallback("DroidSerif");
}

}  // namespace game
