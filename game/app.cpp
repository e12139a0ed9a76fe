#include "app.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "desktopServices.h"
#include "scenes/2_menu_main/scene.h"
#include "scripts/chartboost_interstitials.h"
#include "engine/core/Log.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/services/DesktopGameServices.h"
#include "scenes/registry.h"
#include "scripts/localStorageSecure.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace game {
namespace {

// The player's data goes there: a directory that cannot be made or written would lose a new account at the
// next start without a word, so the game does not start on one.
void checkDocumentsDirectory(const std::filesystem::path& dir) {
  if (!engine::ensurePrivateDirectory(dir)) {
    const int error = ::mkdir(dir.c_str(), 0700) == 0 ? 0 : errno;  // the reason of the last step that failed
    throw StartupError("cannot create the documents directory " + dir.string() + ": " +
                       std::strerror(error ? error : EIO));
  }
  const std::filesystem::path probe = dir / ".write-test";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool written = fd >= 0 && ::write(fd, "ok", 2) == 2;
  const int error = errno;
  if (fd >= 0) written = ::close(fd) == 0 && written;
  ::unlink(probe.c_str());
  if (!written) {
    throw StartupError("cannot write in the documents directory " + dir.string() + ": " +
                       std::strerror(error ? error : EIO));
  }
}

}  // namespace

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
  checkDocumentsDirectory(eo.device.documentsDirectory);
  eo.device.localeLanguage =
      options_.locale.empty() ? engine::systemLocaleLanguage() : engine::normaliseLocale(options_.locale);
  eo.analyticsFile = eo.device.documentsDirectory / "analytics.jsonl";
  engine_ = std::make_unique<engine::Engine>(std::move(eo));
  checkWindow();
  checkResources();
  engine_->settings().loadFile(engine_->device().resourceDirectory / "settings.json");
  // The item store's keys take tens of milliseconds to derive: off the frame thread, from the start.
  scripts::localStorageSecure::prepareInBackground();
  // The pictures of the first frames decode on workers while the rest starts up: "Main" stays loaded for
  // the life of the app, and the splash draws from its own sheet.
  scripts::SpriteSheetController::prefetchBothSpriteSheets(engine_->display(), "Main");
  if (!options_.launch.runLevel) scripts::SpriteSheetController::prefetchBothSpriteSheets(engine_->display(), "Splash");
  installDesktopServices(*engine_);
  // The desktop's game services vouch for their player with the key a real service would hold.
  engine_->setGameServices(std::make_unique<engine::DesktopGameServices>(
      engine::DesktopGameServicesOptions{.signingKey = engine_->settings().text("gameServicesSigningKey", "")}));

  try {
    registerFonts();
  } catch (...) {
    // A start that stops here must not leave the key derivation running into the exit.
    scripts::localStorageSecure::finishBackground();
    throw;
  }
  scenes::registerAll(*engine_->scenes());
  // The level map's advert after every second run comes from the advert module.
  scenes::menu_main::setShowAd([] { scripts::chartboost_interstitials::showAd(); });
  startup::main_(options_.launch);
  // As on a phone, the application's start is reported once the entry module has run.
  engine_->timers().performWithDelay(0, [] { engine::current().systemEvents().dispatch("applicationStart"); });
}

App::~App() {
  scripts::localStorageSecure::finishBackground();
  shared() = SharedObject{};
}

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
  // Without them every text of every screen is blank.
  for (const auto& [name, file] : {std::pair{"DroidSerif", body}, std::pair{"Tessmar", display}}) {
    if (!fonts.open(name, 16)) throw StartupError("cannot open the font " + file.string() + ": " + TTF_GetError());
  }
}

// Without a display SDL falls back to its invisible drivers, and the game would run unseen for ever.
void App::checkWindow() const {
  if (options_.headless) {
    if (!engine_->renderer()) throw StartupError("cannot make an offscreen renderer: " + std::string(SDL_GetError()));
    return;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (engine_->renderer() && !(invisible && !(asked && *asked))) return;
  const char* display = std::getenv("DISPLAY");
  std::string why = "cannot open a window (is there a display? DISPLAY is ";
  why += display && *display ? display : "unset";
  why += ")";
  if (!engine_->renderer()) why += std::string(": ") + SDL_GetError();
  throw StartupError(why);
}

// A build or an install without its generated resources draws a black screen: say so instead.
void App::checkResources() const {
  const auto& dir = engine_->device().resourceDirectory;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    throw StartupError("the resource directory " + dir.string() + " is missing (set QUORVEL_RES_DIR)");
  }
  for (const char* file : {"settings.json", "data/texts.csv"}) {
    if (!std::filesystem::is_regular_file(dir / file, ec)) {
      throw StartupError("the resource directory " + dir.string() + " has no " + file);
    }
  }
}

}  // namespace game
