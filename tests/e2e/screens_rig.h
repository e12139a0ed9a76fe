#pragma once
// The real app, headless, for the screens around the runs: a stored profile is written, then the level
// map is entered afresh. Screens that are not built yet stand in as scenes that keep the params they were
// opened with, so a test sees where a tap leads and with what.
#include <any>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/RecordingBackend.h"
#include "engine/display/Text.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/scene/SceneManager.h"
#include "harness/Harness.h"
#include "scenes/registry.h"
#include "scripts/localStorage.h"

namespace qvtest {

// Keeps the params of its latest showing; as a full screen it discards the hidden scenes like the real ones.
class StandIn final : public engine::Scene {
 public:
  explicit StandIn(std::map<std::string, std::any>& seen) : seen_(seen) {}
  void create(engine::SceneEvent& e) override { seen_[name()] = e.params ? *e.params : std::any(); }
  void show(engine::SceneEvent& e) override {
    if (e.did() && name().starts_with("scenes/")) manager().removeHidden();
  }

 private:
  std::map<std::string, std::any>& seen_;
};

struct ScreensRig {
  harness::Harness h{options()};
  engine::RecordingBackend* audio = nullptr;
  engine::net::ScriptedTransport* net = nullptr;
  std::map<std::string, std::any> seen;  // stand-in path -> params

  static harness::HarnessOptions options() {
    harness::HarnessOptions o;
    o.resources = QV_TEST_RES_DIR;
    return o;
  }

  ScreensRig() {
    auto rec = std::make_unique<engine::RecordingBackend>();
    audio = rec.get();
    h.engine().setAudio(std::move(rec));
    auto t = std::make_unique<engine::net::ScriptedTransport>();
    net = t.get();
    h.engine().http().setTransport(std::move(t));
    for (const char* path : {scenes::kGame, scenes::kShop, scenes::kWelcomePopup, scenes::kRatePopup,
                             scenes::kHighScorePopup, scenes::kAchievementsPopup, scenes::kSettingsPopup}) {
      scenes().registerScene(path, [this] { return std::make_unique<StandIn>(seen); });
    }
    h.wait(800);  // the splash, then account creation
    store(scripts::localStorage::Keys.user, "Hanzo");
    store(scripts::localStorage::Keys.welcomeshown, true);
  }

  engine::SceneManager& scenes() { return *h.engine().scenes(); }
  std::string overlay() { return scenes().overlayName(); }
  std::string shown() { return scenes().shownSceneName(); }
  void store(std::string_view key, const nlohmann::json& v) { scripts::localStorage::write(key, v); }
  void erase(std::string_view key) { scripts::localStorage::delete_(key); }
  std::optional<nlohmann::json> stored(std::string_view key) { return h.stored(key); }

  // Enters the map freshly built, through a full-screen stand-in that discards the old one.
  void enterMap(std::any params = {}) {
    if (scenes().hasScene(scenes::kMenuMain)) {
      scenes().gotoScene(scenes::kShop);
      h.wait(700);
    }
    engine::GotoOptions o;
    o.params = std::move(params);
    scenes().gotoScene(scenes::kMenuMain, std::move(o));
    h.wait(700);
  }
  // The visible text of that name, "" when there is none.
  std::string text(const std::string& name) {
    auto* t = dynamic_cast<engine::Text*>(h.find(name));
    return t ? t->text() : "";
  }
  bool visible(const std::string& name) { return h.find(name) != nullptr; }
  template <class T>
  const T* params(const std::string& path) {
    auto it = seen.find(path);
    return it == seen.end() ? nullptr : std::any_cast<T>(&it->second);
  }
};

}  // namespace qvtest
