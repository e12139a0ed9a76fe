#pragma once
// The running game: the engine with the game's resources, fonts, scenes and start-up. main() makes one with
// the real clock and a window; the harness makes one headless with the manual clock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "startup.h"

namespace game {

struct AppOptions {
  bool headless = false;
  bool manualClock = false;
  int windowWidth = 1024;
  int windowHeight = 768;
  std::optional<std::uint64_t> seed;  // absent: a fresh one from the system
  std::filesystem::path resourceDirectory;   // empty: res/ beside the executable, or $QUORVEL_RES_DIR
  std::filesystem::path documentsDirectory;  // empty: the user's private data directory
  std::string locale;                        // empty: the system's
  startup::LaunchArgs launch;
};

// What the game cannot start without: a display, its resources, its fonts, a documents directory it can
// write. The text names what is missing; the caller prints it and exits with a failure.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class App {
 public:
  // Throws StartupError when a condition above is not met.
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  engine::Engine& engine() { return *engine_; }
  const AppOptions& options() const { return options_; }

  static std::filesystem::path defaultResourceDirectory();

 private:
  void registerFonts();
  void checkWindow() const;
  void checkResources() const;
  AppOptions options_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace game
