/*
 * Draws the level map and answers its taps. The site table drives it: creation lays one invisible
 * tap square per site, refreshLevelLocks draws pictures and locks from the stored states, and
 * tapLevel reads the state afresh to choose the popup. Each showing starts a pass of
 * runPopupQueue, which tries its candidates in a fixed order and stops at the first that applies;
 * the game-over and notification popups call back to start another pass through queueAgain.
 * Callbacks given to popups hold alive_ weakly, so one that runs after the scene is gone does
 * nothing.
 */
#include "scenes/2_menu_main/scene.h"

#include <cstdio>
#include <string>

#include "UI/global.h"
#include "UI/popupParams.h"
#include "UI/screens.h"
#include "engine/core/Engine.h"
#include "scenes/registry.h"
#include "engine/display/Display.h"
#include "globals.h"
#include "scripts/achievements.h"
#include "scripts/audioController.h"
#include "scripts/localStorage.h"
#include "scripts/user.h"
#include "scripts/wholeNumber.h"
#include "shared.h"

namespace scenes::menu_main {

namespace {

namespace store = scripts::localStorage;

// A function-local static, so the hook is ready at its first use whatever the order of static
// initialisation, and it outlives any one map scene.
std::function<void()>& showAdHook() {
  static std::function<void()> hook;
  return hook;
}

std::shared_ptr<engine::Image> mainImage(engine::Group& into, const char* format, const char* frame, double w,
                                         double h, double x, double y) {
  return UI::sheetImage(into, "Main", format, frame, w, h, x, y);
}

// The site's state as the map counts it: true when open, false when locked, absent when neither.
std::optional<bool> siteOpen(int level) {
  const auto state = scripts::user::readLevelLock(level);
  if (!state) return std::nullopt;
  return scripts::user::isOpen(*state);
}

// A missing value or one of another type reads as false, so the type is tested before get<bool>.
bool storedTrue(std::string_view key) {
  const auto v = store::read(key);
  return v && v->is_boolean() && v->get<bool>();
}

}  // namespace

// Row 0 is level 1, so callers index with level - 1. The last two rows have no picture or lock
// position, which holds only while refreshLevelLocks stops at kLevelsWithContent: fill them in
// before raising that constant.
const std::array<Site, kLevels>& sites() {
  static const std::array<Site, kLevels> table = {{
      {244, 512, 160, 0, "qz_screen1_Map_Jungle_ON", 166, 170, 244, 522, 0, 0},
      {550, 570, 160, 50, "qz_screen1_Map_Ruins_ON", 167, 120, 554, 550, 554, 550},
      {780, 430, 160, 100, "qz_screen1_Map_Mountain_ON", 157, 163, 800, 429, 800, 429},
      {530, 380, 150, 200, "qz_screen1_Map_BambooForest_ON", 161, 149, 542, 377, 542, 377},
      {270, 330, 150, 400, "qz_screen1_Map_TheVillage_ON", 154, 129, 269, 342, 272, 340},
      {495, 225, 150, 6000, nullptr, 0, 0, 0, 0, 0, 0},
      {770, 220, 150, 9000, nullptr, 0, 0, 0, 0, 0, 0},
  }};
  return table;
}

void setShowAd(std::function<void()> showAd) { showAdHook() = std::move(showAd); }

void Scene::create(engine::SceneEvent& event) {
  auto& view = event.view;
  // The scene keeps its own copy, because the popup queue clears the dead flag in it.
  if (const auto* p = event.paramsAs<GameOverParams>()) params_ = *p;

  mainImage(view, "RGB888", "qz_screen1_Map", 1024, 768, 512, 384);
  // Only a screen close to 4:3 leaves room for the logo at the top right.
  if (G_displayTop < 20) mainImage(view, "RGBA8888", "tessmar_LOGO", 200, 61, 1024 - 110, G_displayTop + 40);

  // Pictures and locks get groups of their own, so that a later refresh adds to these and not to
  // the view itself, after the tap squares and the bar. The members are plain pointers and count
  // on the view to hold the groups.
  auto pictures = engine::newGroup(&view);
  pictures->name = "mapPictures";
  pictures_ = pictures.get();
  auto locks = engine::newGroup(&view);
  locks->name = "mapLocks";
  locks_ = locks.get();

  for (int level = 1; level <= kLevels; ++level) {
    const auto& s = sites()[static_cast<std::size_t>(level - 1)];
    auto spot = engine::newRect(&view, s.x, s.y, s.size, s.size);
    spot->name = "mapLevel" + std::to_string(level);
    // Alpha 0 hides the square while isHitTestable keeps it open to taps. Level 1's square, 160
    // wide around x 244, spans 164 to 324.
    spot->alpha = 0;
    spot->isHitTestable = true;
    spot->addTapListener([this, level](engine::TapEvent&) {
      tapLevel(level);
      return true;
    });
    G_makeButtonTouchable(spot, view);
  }
  refreshLevelLocks();
  buildTopBar(view);
}

void Scene::buildTopBar(engine::Group& view) {
  const double y = G_displayTop + 83;
  struct Item {
    const char* frame;
    double w, h, x;
    std::function<void()> tap;
  };
  const Item items[] = {
      {"qz_prop_VillageMarketButton", 113, 163, 210, [] { UI::goTo(scenes::kShop); }},
      {"qz_PopUp_GoToHighScoreChart_Icon", 83, 83, 330, [] { UI::openOverlay(scenes::kHighScorePopup, {}); }},
      {"qz_PopUp_GoToAchievements_Icon", 83, 83, 430,
       [this, alive = std::weak_ptr<bool>(alive_)] {
         engine::OverlayOptions o;
         o.params = UI::AchievementsPopupParams{.callback = [this, alive] {
           if (alive.lock()) refreshAchievementsBadge();
         }};
         UI::openOverlay(scenes::kAchievementsPopup, std::move(o));
       }},
      {"qz_prop_SettingsButton", 83, 83, 530, [] { UI::openOverlay(scenes::kSettingsPopup, {}); }},
  };
  for (const auto& item : items) {
    auto img = mainImage(view, "RGBA8888", item.frame, item.w, item.h, item.x, y);
    if (!img) continue;
    // The action is copied into the listener, since the items array ends with this call.
    img->addTapListener([tap = item.tap](engine::TapEvent&) {
      tap();
      return true;
    });
    G_makeButtonTouchable(img, view);
  }
  // Sits at the upper right of the achievements icon: 25 right of its centre at 430 and 25 above
  // the bar's line.
  badge_ = mainImage(view, "RGBA8888", "qz_PopUp_GoToAchievements_Badge_1", 32, 32, 455, G_displayTop + 58);
  refreshAchievementsBadge();
}

void Scene::refreshAchievementsBadge() {
  if (badge_) badge_->isVisible = scripts::achievements::anyUnclaimedAchievements();
}

void Scene::refreshLevelLocks() {
  if (!pictures_ || !locks_) return;
  for (int level = 1; level <= kLevelsWithContent; ++level) {
    const auto& s = sites()[static_cast<std::size_t>(level - 1)];
    const auto open = siteOpen(level);
    // Level 1's picture is always drawn; pictures of an earlier pass may stay beneath.
    if (level == 1 || (open && *open)) {
      mainImage(*pictures_, "RGBA8888", s.picture, s.pictureW, s.pictureH, s.pictureX, s.pictureY);
    }
    if (level == 1) continue;
    // Slots are indexed by the level itself, hence the extra element. The old lock goes first
    // whatever the state, so a site opened since loses it and a locked one never holds two. A site
    // without a stored state gets no lock.
    auto& slot = lockSlots_[static_cast<std::size_t>(level)];
    if (slot) slot->removeSelf();
    slot.reset();
    if (open && !*open) slot = mainImage(*locks_, "RGBA8888", "lock", 65, 70, s.lockX, s.lockY);
  }
}

void Scene::tapLevel(int level) {
  const auto& s = sites()[static_cast<std::size_t>(level - 1)];
  LevelPopupParams p;
  p.gameParameters.level = level;
  // The site texts start at index 2: level 3 takes texts[4].
  p.message = shared().texts[1 + level];
  p.cost = s.cost;
  const auto open = siteOpen(level);
  if (level > kLevelsWithContent) {
    // No run exists past level 5: whatever the backend reports, the site is announced, never played.
    UI::openModal(scenes::kLevelComingSoon, std::move(p));
    return;
  }
  // Only a state known to be locked leads to the unlock popup; a site with no stored state goes on
  // to the level popup like an open one.
  if (open && !*open) {
    // Level 1 needs no redraw: its picture is drawn in any state and it has no lock.
    if (level >= 2) {
      p.reloadLevels = [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) refreshLevelLocks();
      };
    }
    UI::openModal(scenes::kLevelUnlockPopup, std::move(p));
    return;
  }
  UI::openModal(scenes::kLevelPopup, std::move(p));
}

void Scene::runPopupQueue() {
  const auto& texts = shared().texts;
  if (params_ && params_->dead) {
    DeadPopupParams d;
    d.score = params_->score;
    d.coins = params_->coins;
    d.level = params_->level;
    std::weak_ptr<bool> alive = alive_;
    d.callback = [this, alive] {
      if (alive.lock()) queueAgain();
    };
    d.callbackFromAchievements = [this, alive] {
      if (alive.lock()) refreshAchievementsBadge();
    };
    UI::openModal(scenes::kDeadPopup, std::move(d));
    // Cleared so that the pass started by this popup's callback moves on to the later candidates
    // instead of opening it again.
    params_->dead = false;
      if (scripts::countOf(store::read(store::Keys.gamesSinceAd)) >= kAdEveryRuns) {
      if (auto& ad = showAdHook()) {
        ad();
      } else {
        std::fprintf(stderr, "quorvel: no advert module is built in; the advert after this run is skipped\n");
      }
      // Reset even when no advert could be shown, so the next try waits until the count reaches
      // kAdEveryRuns again.
      store::write(store::Keys.gamesSinceAd, 0);
    }
    return;
  }
  if (!storedTrue(store::Keys.welcomeshown)) {
    UI::openModal(scenes::kWelcomePopup, UI::PopupParams{.title = texts[134], .message = texts[133]});
    store::write(store::Keys.welcomeshown, true);
    return;
  }
  if (const auto note = store::read(store::Keys.pendingNotification)) {
    // Deleted before it is checked, so a note lacking a title or message is dropped, not met again
    // on the next pass. Such a pass ends without a popup.
    store::delete_(store::Keys.pendingNotification);
    if (note->is_object() && note->contains("title") && note->contains("message")) {
      // A value that is not a string is shown as its JSON text: the number 5 becomes "5".
      auto text = [&](const char* k) {
        const auto& v = (*note)[k];
        return v.is_string() ? v.get<std::string>() : v.dump();
      };
      std::weak_ptr<bool> alive = alive_;
      UI::openModal(scenes::kPopup, UI::PopupParams{.title = text("title"),
                                                     .message = text("message"),
                                                     .buttonText = "done",
                                                     .callback = [this, alive] {
                                                       if (alive.lock()) queueAgain();
                                                     }});
    }
    return;
  }
  // The comparison is strict, so the prompt first comes at a count of 21. The reset makes an
  // unrated game wait that long again; any stored appRated value ends the prompts.
  if (!store::read(store::Keys.appRated) &&
      scripts::countOf(store::read(store::Keys.gamesSinceRated)) > kRunsBeforeRating) {
    UI::openModal(scenes::kRatePopup, UI::PopupParams{.title = texts[97], .message = texts[98]});
    store::write(store::Keys.gamesSinceRated, 0);
  }
}

void Scene::queueAgain() {
  // At most one pass is pending: a new request replaces the earlier one and restarts the delay.
  // again_ is 0 while none waits.
  cancelTimer(again_);
  again_ = performWithDelay(kQueueAgainMs, [this] {
    again_ = 0;
    // The player may have opened a popup meanwhile: what is queued then waits for the next showing.
    if (!attached() || manager().currentSceneName() != name() || !manager().overlayName().empty()) return;
    runPopupQueue();
  });
}

void Scene::show(engine::SceneEvent& event) {
  if (!event.did()) return;
  manager().removeHidden();  // the scene before is not shown again
  runPopupQueue();
  if (auto* audio = shared().audioController.get()) audio->Background2Play();
}

void Scene::hide(engine::SceneEvent& event) {
  if (!event.will()) return;
  // A pass still waiting must not fire once the map is leaving the screen.
  cancelTimer(again_);
  again_ = 0;
  if (auto* audio = shared().audioController.get()) audio->Background2Stop();
}

}  // namespace scenes::menu_main
