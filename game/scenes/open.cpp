/*
 * Opens a screen or popup by path without the player's taps. A table maps paths to functions that
 * make the params on demand, from the texts, the stored loadout and the level locks. openModule
 * checks the path, then leaves a frame listener that waits for the splash to finish, enters the
 * target scene and, for a popup, shows it as an overlay there. The listener acts only while no
 * scene change is running or queued, and removes itself when it is done or cannot enter the scene.
 */
#include "scenes/open.h"

#include <cstdio>
#include <map>
#include <memory>

#include "UI/popupParams.h"
#include "engine/core/Engine.h"
#include "scenes/registry.h"
#include "gameParameters.h"
#include "scenes/2_menu_main/scene.h"
#include "scripts/localStorage.h"
#include "scripts/user.h"
#include "shared.h"

namespace scenes {

namespace {

namespace store = scripts::localStorage;

// The scene that overlays are shown over; the callbacks below also refresh it.
constexpr const char* kMap = kMenuMain;

// Levels count from 1 while sites() counts from 0: level 1 takes texts[2] and sites()[0], level 6
// takes texts[7] and sites()[5].
LevelPopupParams levelParams(int level) {
  LevelPopupParams p;
  p.gameParameters.level = level;
  p.message = shared().texts[1 + level];
  p.cost = menu_main::sites()[static_cast<std::size_t>(level - 1)].cost;
  return p;
}

// A missing key and a value that is not a string both give an empty string.
std::string stored(std::string_view key) {
  const auto v = store::read(key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Null when the map is not there or the scene found has another type. The callbacks look it up
// when they run, since a pointer kept from the time the params were made might outlive the scene.
menu_main::Scene* map() {
  return dynamic_cast<menu_main::Scene*>(engine::current().scenes()->find(kMap));
}

// Built on first use and kept for the program's life, so setOpenParams can add to it at any time.
// It holds functions, not finished params, so texts and profile are read when the module opens.
std::map<std::string, std::function<std::any()>>& table() {
  static std::map<std::string, std::function<std::any()>> t = {
      {scenes::kLevelPopup, [] { return std::any(levelParams(1)); }},
      // The first level the profile still has to buy, or level 2.
      {scenes::kLevelUnlockPopup,
       [] {
         int level = 2;
         // A level without a lock record is passed over. With level 2 open and level 3 locked the
         // popup offers 3; with nothing locked it stays at 2.
         for (int n = 2; n <= menu_main::kLevelsWithContent; ++n) {
           const auto s = scripts::user::readLevelLock(n);
           if (s && !scripts::user::isOpen(*s)) {
             level = n;
             break;
           }
         }
         auto p = levelParams(level);
         p.reloadLevels = [] {
           if (auto* m = map()) m->refreshLevelLocks();
         };
         return std::any(p);
       }},
      {scenes::kLevelComingSoon, [] { return std::any(levelParams(6)); }},
      {scenes::kDeadPopup,
       [] {
         DeadPopupParams d;
         d.level = 1;
         d.callback = [] {
           if (auto* m = map()) m->runPopupQueue();
         };
         d.callbackFromAchievements = [] {
           if (auto* m = map()) m->refreshAchievementsBadge();
         };
         return std::any(d);
       }},
      {scenes::kPopup,
       [] {
         const auto& tx = shared().texts;
         return std::any(UI::PopupParams{.title = tx[111], .message = tx[112], .buttonText = tx[113]});
       }},
      // As the bank opens it after a purchase; without a button it would close itself at once.
      {scenes::kKobansPurchasedPopup,
       [] {
         const auto& tx = shared().texts;
         return std::any(UI::PopupParams{.title = tx[82], .message = tx[83], .buttonText = tx[84]});
       }},
      {scenes::kWelcomePopup,
       [] { return std::any(UI::PopupParams{.title = shared().texts[134], .message = shared().texts[133]}); }},
      {scenes::kRatePopup,
       [] { return std::any(UI::PopupParams{.title = shared().texts[97], .message = shared().texts[98]}); }},
      {scenes::kHighScorePopup, [] { return std::any(UI::HighScorePopupParams{.level = 1}); }},
      {scenes::kAchievementsPopup,
       [] {
         return std::any(UI::AchievementsPopupParams{.callback = [] {
           if (auto* m = map()) m->refreshAchievementsBadge();
         }});
       }},
      {scenes::kGame,
       [] {
         gameParameters g;
         g.level = 1;
         g.rangedWeapon = stored(Loadout::weapon);
         g.yangWeapon = stored(Loadout::power);
         g.suit = stored(Loadout::garb);
         return std::any(g);
       }},
  };
  return t;
}

// A goto still waiting counts as unsettled too; acting on the scene shown now would collide with
// it.
bool settled(engine::SceneManager& m) { return !m.isSwitching() && m.pendingGotos() == 0; }

}  // namespace

// An entry already present for the path is replaced.
void setOpenParams(const std::string& path, std::function<std::any()> make) { table()[path] = std::move(make); }

std::any openParams(const std::string& path) {
  // find, because operator[] would insert an empty function for an unknown path, and calling that
  // throws.
  const auto it = table().find(path);
  return it == table().end() ? std::any() : it->second();
}

// True means only that the path is registered and the listener is waiting. Later failures appear
// on stderr alone.
bool openModule(const std::string& path) {
  auto& e = engine::current();
  auto* m = e.scenes();
  if (!m || !m->isRegistered(path)) {
    std::fprintf(stderr, "quorvel: --open %s: no such screen in this build\n", path.c_str());
    return false;
  }
  // The prefix alone tells a scene from an overlay, so a new scene's path has to begin with it.
  const bool isScene = path.starts_with("scenes/");
  const std::string target = isScene ? path : kMap;
  // 0: wait for the splash to route; 1: wait for the target scene; then open the overlay and stop.
  auto stage = std::make_shared<int>(0);
  // The listener needs its own id to remove itself, but add returns that id only after the lambda
  // is made; the shared value is filled in afterwards.
  auto id = std::make_shared<engine::FrameListenerId>(0);
  *id = e.frames().add([path, target, isScene, stage, id](const engine::FrameEvent&) {
    auto& eng = engine::current();
    auto& mgr = *eng.scenes();
    if (!settled(mgr)) return;
    if (*stage == 0) {
      if (mgr.shownSceneName().empty() || mgr.shownSceneName() == kSplash) return;
      *stage = 1;
      engine::GotoOptions o;
      if (isScene) o.params = openParams(path);
      // If the start-up has already led to the target, no goto is made and the next settled frame
      // goes on from there; params made for a scene are then not used.
      if (mgr.shownSceneName() != target && !mgr.gotoScene(target, std::move(o))) {
        std::fprintf(stderr, "quorvel: --open %s: cannot enter %s\n", path.c_str(), target.c_str());
        eng.frames().remove(*id);
      }
      return;
    }
    // Keeps waiting, frame after frame, until the target is the scene shown.
    if (mgr.shownSceneName() != target) return;
    eng.frames().remove(*id);
    if (isScene) return;
    engine::OverlayOptions o;
    o.isModal = true;
    o.params = openParams(path);
    if (!mgr.showOverlay(path, std::move(o))) std::fprintf(stderr, "quorvel: --open %s: cannot open it\n", path.c_str());
  });
  return true;
}

}  // namespace scenes
