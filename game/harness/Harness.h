#pragma once
// Runs the real app headless with the manual clock: touches on coordinates or on named objects, the
// display tree, stored state and screenshots. Tests and the scripted command line both use it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app.h"
#include "harness/Bot.h"

namespace harness {

struct HarnessOptions {
  std::uint64_t seed = 1;
  int width = 1024;
  int height = 768;
  std::string locale = "en";
  std::filesystem::path resources;  // empty: the build's resource directory
  std::filesystem::path documents;  // empty: a fresh temporary directory, removed afterwards
  startup::LaunchArgs launch;
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  engine::Engine& engine() { return app_->engine(); }
  const std::filesystem::path& documents() const { return documents_; }

  // Moves time, running every frame in between.
  void wait(double ms);
  void frame() { wait(1000.0 / engine::kFramesPerSecond); }

  // Touch 0 in content coordinates; each runs one frame so that the app sees it as a player would.
  void press(double x, double y);
  void move(double x, double y);
  void release(double x, double y);
  void tap(double x, double y);
  // Taps the centre of the topmost visible object of that name; false when there is none.
  bool tapName(const std::string& name);

  void type(const std::string& text);
  void key(const std::string& name);

  bool shot(const std::filesystem::path& png);
  nlohmann::json tree() const;
  // The topmost visible object of that name, or null.
  engine::DisplayObject* find(const std::string& name) const;
  // Every visible text on the stage, in draw order.
  std::vector<std::string> visibleTexts() const;
  // What the app keeps under a key of its local store, or nullopt.
  std::optional<nlohmann::json> stored(std::string_view key) const;

  // The player bot plays whatever run is on screen while on.
  void setBot(bool on);
  Bot* bot() { return bot_.get(); }
  // The current scene's path and, while a run scene exists, its level, score, kobans, hero and speed.
  nlohmann::json state();

 private:
  std::filesystem::path documents_;
  bool ownsDocuments_ = false;
  std::unique_ptr<game::App> app_;
  std::unique_ptr<Bot> bot_;
};

// A new, empty, private directory under the system's temporary directory.
std::filesystem::path makeTempDir();

// True when the object and all its ancestors are visible and not transparent.
bool effectivelyVisible(const engine::DisplayObject& obj);
// The topmost visible object of that name under root, or null.
engine::DisplayObject* findVisible(engine::DisplayObject& root, const std::string& name);

}  // namespace harness
