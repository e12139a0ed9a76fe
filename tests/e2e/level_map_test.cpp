// The level map as a player meets it: sites drawn from the stored lock states, taps that lead to the right
// popup, the level gates, the popup queue with its advert rule, and the way back from a run.
#include <gtest/gtest.h>

#include "UI/popupParams.h"
#include "gameParameters.h"
#include "scenes/2_menu_main/scene.h"
#include "screens_rig.h"
#include "scripts/user.h"
#include "shared.h"

namespace {

using qvtest::ScreensRig;
namespace store = scripts::localStorage;
using scripts::user::LevelLockState;

// The children of a map layer, by name and position.
std::vector<std::pair<std::string, engine::Point>> layer(ScreensRig& r, const char* name) {
  // Holds copies of names and positions, so a list stays usable after the map is redrawn.
  std::vector<std::pair<std::string, engine::Point>> out;
  // The cast gives null both when no object has that name and when it is not a group; either way
  // the result is an empty list. The map scene itself must already exist, as its lookup is not
  // checked.
  auto* g = dynamic_cast<engine::Group*>(r.scenes().find(scenes::kMenuMain)->view().findByName(name));
  if (!g) return out;
  for (const auto& c : g->children()) out.push_back({c->name, {c->x, c->y}});
  return out;
}

// Level 2 is put through each form its lock can be stored in. Booleans come from the backend and
// numbers are set on the device, so true and 0 both mean locked, while false, 1 and 2 mean open.
TEST(LevelMap, SitesShowTheStoredLockStates) {
  struct Case {
    const char* what;
    std::optional<nlohmann::json> state;  // of level 2
    bool picture, lock;
  };
  const Case cases[] = {
      {"locked by the backend", nlohmann::json(true), false, true},
      {"locked here", nlohmann::json(0), false, true},
      {"open by the backend", nlohmann::json(false), true, false},
      {"bought here, pending", nlohmann::json(1), true, false},
      {"unlocked", nlohmann::json(2), true, false},
      {"absent", std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScreensRig r;
    if (c.state) {
      r.store(store::Keys.levelLocked(2), *c.state);
    } else {
      // Erased explicitly, so the case holds whatever the rig stored at its start. An absent state
      // draws neither picture nor lock.
      r.erase(store::Keys.levelLocked(2));
    }
    r.enterMap();
    const auto pictures = layer(r, "mapPictures"), locks = layer(r, "mapLocks");
    const bool ruins = std::any_of(pictures.begin(), pictures.end(),
                                   [](const auto& p) { return p.first == "qz_screen1_Map_Ruins_ON"; });
    EXPECT_EQ(ruins, c.picture);
    // Level 1's picture is always there.
    EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(),
                            [](const auto& p) { return p.first == "qz_screen1_Map_Jungle_ON"; }));
    // An assertion, because the position of the first lock is read next. The size also shows that
    // no other level draws a lock here.
    ASSERT_EQ(locks.size(), c.lock ? 1u : 0u);
    if (c.lock) {
      EXPECT_DOUBLE_EQ(locks[0].second.x, 554);
      EXPECT_DOUBLE_EQ(locks[0].second.y, 550);
    }
  }
}

// Which popup opens depends on both the level number and the stored state. Levels 6 and 7 are
// announced as coming soon, and the lower ones open the changing room or, when locked, the offer
// to unlock. An absent state counts as open for the tap, although the site draws no picture.
TEST(LevelMap, ATapLeadsToThePopupOfTheSitesState) {
  struct Case {
    int level;
    std::optional<nlohmann::json> state;
    const char* overlay;
  };
  const Case cases[] = {
      {1, nlohmann::json(false), scenes::kLevelPopup},
      {2, nlohmann::json(true), scenes::kLevelUnlockPopup},
      {2, nlohmann::json(1), scenes::kLevelPopup},
      {2, std::nullopt, scenes::kLevelPopup},
      {5, nlohmann::json(0), scenes::kLevelUnlockPopup},
      {6, nlohmann::json(true), scenes::kLevelComingSoon},
      {7, nlohmann::json(true), scenes::kLevelComingSoon},
      // No run exists past level 5: an open level 6 is still only announced.
      {6, nlohmann::json(false), scenes::kLevelComingSoon},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " " + (c.state ? c.state->dump() : "absent"));
    ScreensRig r;
    if (c.state) {
      r.store(store::Keys.levelLocked(c.level), *c.state);
    } else {
      r.erase(store::Keys.levelLocked(c.level));
    }
    r.enterMap();
    // The site table starts at 0, so level 2 is entry 1. Taking the position and the price from it
    // keeps the test in step with the map.
    const auto& site = scenes::menu_main::sites()[static_cast<std::size_t>(c.level - 1)];
    r.h.tap(site.x, site.y);
    r.h.wait(200);
    EXPECT_EQ(r.overlay(), c.overlay);
    // Both gate popups show the level's own message, at text index level + 1: level 2 reads text
    // 3, level 7 reads text 8.
    if (std::string(c.overlay) != scenes::kLevelPopup) {
      EXPECT_EQ(r.text("levelGateMessage"), shared().texts[1 + c.level]);
    }
    // Of the two gate popups, the unlock offer is the one checked for a price.
    if (std::string(c.overlay) == scenes::kLevelUnlockPopup) {
      EXPECT_EQ(r.text("levelGatePrice"), std::to_string(site.cost));
    }
  }
}

// Level 2 costs 50 kobans. With 50 the sale goes through and leaves 0; with 49 the balance, the
// lock and the popup all stay as they were.
TEST(LevelGate, UnlocksAtTheExactPriceAndNotOneKobanShort) {
  for (int gold : {50, 49}) {
    SCOPED_TRACE(gold);
    ScreensRig r;
    r.store(store::Keys.gold, gold);
    r.store(store::Keys.levelLocked(2), true);
    // A second locked level, to show that buying level 2 does not open its neighbour.
    r.store(store::Keys.levelLocked(3), true);
    r.enterMap();
    r.h.tap(550, 570);
    r.h.wait(200);
    ASSERT_EQ(r.overlay(), scenes::kLevelUnlockPopup);
    EXPECT_EQ(r.text("kobanBalance"), std::to_string(gold));
    const bool enough = gold >= 50;
    EXPECT_EQ(r.visible("levelGateUnlock"), enough);
    EXPECT_EQ(r.visible("levelGateNotEnough"), !enough);
    // Where the button stands (or would stand).
    r.h.tap(640, 520);
    r.h.wait(300);
    if (enough) {
      EXPECT_EQ(r.overlay(), "");
      EXPECT_EQ(scripts::user::readGold(), 0);
      // A purchase made here is pending, the stored state 1, and not yet the full unlock.
      EXPECT_EQ(scripts::user::readLevelLock(2), LevelLockState::Pending);
      // The map redrew: level 2's lock is gone and its picture shows; level 3 stays locked.
      const auto locks = layer(r, "mapLocks");
      // Two locks were stored, so one must be left, and x = 800 identifies it as level 3's.
      ASSERT_EQ(locks.size(), 1u);
      EXPECT_DOUBLE_EQ(locks[0].second.x, 800);
      const auto pictures = layer(r, "mapPictures");
      EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(),
                              [](const auto& p) { return p.first == "qz_screen1_Map_Ruins_ON"; }));
    } else {
      EXPECT_EQ(r.overlay(), scenes::kLevelUnlockPopup);
      EXPECT_EQ(scripts::user::readGold(), 49);
      // The stored true was not touched, so it still reads as the backend's lock and not as the
      // local one.
      EXPECT_EQ(scripts::user::readLevelLock(2), LevelLockState::LockedByBackend);
    }
  }
}

// The balance is far above any price used here, so the missing unlock button is due to the level
// and not to the money.
TEST(LevelGate, ComingSoonSellsNothingAndWaitsForTheBalance) {
  ScreensRig r;
  r.store(store::Keys.gold, 99999);
  r.store(store::Keys.levelLocked(7), true);
  r.enterMap();
  r.h.tap(770, 220);
  r.h.wait(200);
  ASSERT_EQ(r.overlay(), scenes::kLevelComingSoon);
  EXPECT_EQ(r.text("levelGateMessage"), shared().texts[8]);
  EXPECT_EQ(r.text("levelGateComingSoon"), shared().texts[65]);
  // The synchronisation cannot reach the backend here, so the balance never arrives.
  EXPECT_EQ(r.text("kobanBalance"), "-----");
  EXPECT_FALSE(r.visible("levelGateUnlock"));
  EXPECT_FALSE(r.visible("levelGatePrice"));
  r.h.tapName("qz_PopUp_BackArrow_Button");
  r.h.wait(200);
  EXPECT_EQ(r.overlay(), "");
}

// One entry into the map opens at most one popup, the first whose condition holds.
TEST(PopupQueue, OpensTheFirstDuePopupInOrder) {
  // The cases peel the queue from the front. The first has all four popups due, and the following
  // ones remove the winner before them, so each shows which popup comes next.
  struct Case {
    const char* what;
    bool dead, welcomeSeen, push;
    int sinceRated;
    bool rated;
    const char* overlay;  // "" none
  };
  // The rating prompt needs more than 20 runs since the last one: 21 opens it, 20 does not, and an
  // app already rated is not asked about again.
  const Case cases[] = {
      {"game over first", true, false, true, 21, false, scenes::kDeadPopup},
      {"then the welcome", false, false, true, 21, false, scenes::kWelcomePopup},
      {"then a push message", false, true, true, 21, false, scenes::kPopup},
      {"then the rating prompt", false, true, false, 21, false, scenes::kRatePopup},
      {"20 runs are not enough", false, true, false, 20, false, ""},
      {"never once rated", false, true, false, 21, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScreensRig r;
    r.store(store::Keys.welcomeshown, c.welcomeSeen);
    if (c.push) r.store(store::Keys.pendingNotification, {{"title", "Sensei"}, {"message", "Come back"}});
    r.store(store::Keys.gamesSinceRated, c.sinceRated);
    if (c.rated) r.store(store::Keys.appRated, true);
    // Left empty for a plain entry into the map; GameOverParams with dead set makes it an entry
    // after a lost run.
    std::any params;
    if (c.dead) params = GameOverParams{.dead = true, .score = 120, .coins = 7, .level = 2};
    r.enterMap(params);
    EXPECT_EQ(r.overlay(), c.overlay);
    const std::string o = c.overlay;
    if (o == scenes::kDeadPopup) {
      EXPECT_EQ(r.text("deadScore"), "120");
      EXPECT_EQ(r.text("deadCoins"), "7");
    }
    if (o == scenes::kWelcomePopup) {
      const auto* p = r.params<UI::PopupParams>(scenes::kWelcomePopup);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->title, shared().texts[134]);
      EXPECT_EQ(p->message, shared().texts[133]);
      // Showing the welcome marks it as seen, which keeps it from coming up at the next entry.
      EXPECT_EQ(r.stored(store::Keys.welcomeshown), nlohmann::json(true));
    }
    if (o == scenes::kPopup) {
      EXPECT_EQ(r.text("popupTitle"), "Sensei");
      // The message is used up by being shown.
      EXPECT_FALSE(r.stored(store::Keys.pendingNotification).has_value());
    }
    // What is behind the popup shown waits: the push message stays until it is its turn.
    if (o == scenes::kDeadPopup || o == scenes::kWelcomePopup) {
      EXPECT_TRUE(r.stored(store::Keys.pendingNotification).has_value());
    }
    if (o == scenes::kRatePopup) {
      // Opening the prompt restarts the count, so it takes another 21 runs until it is due again.
      EXPECT_EQ(r.stored(store::Keys.gamesSinceRated), nlohmann::json(0));
    }
  }
}

// This message has a title but no text. It must open nothing and still be removed, or it would be
// found again at each later entry.
TEST(PopupQueue, APushMessageWithoutItsTextsIsDroppedUnseen) {
  ScreensRig r;
  r.store(store::Keys.pendingNotification, {{"title", "Sensei"}});
  r.enterMap();
  EXPECT_EQ(r.overlay(), "");
  EXPECT_FALSE(r.stored(store::Keys.pendingNotification).has_value());
}

// With one game since the last advert only the game-over popup opens; with two the advert is
// requested as well, and the popup is there all the same.
TEST(PopupQueue, TheAdvertComesOverEverySecondGameOver) {
  for (int since : {1, 2}) {
    SCOPED_TRACE(since);
    ScreensRig r;
    int adverts = 0;
    // The callback takes the place of a real advert and counts the requests. It refers to the
    // local counter, so it has to be cleared before the counter goes out of scope.
    scenes::menu_main::setShowAd([&] { ++adverts; });
    r.store(store::Keys.gamesSinceAd, since);
    r.enterMap(GameOverParams{.dead = true, .score = 5, .coins = 0, .level = 1});
    EXPECT_EQ(r.overlay(), scenes::kDeadPopup);
    EXPECT_EQ(adverts, since >= 2 ? 1 : 0);
    // Showing the advert sets the count back to 0. Otherwise it stays at 1, as entering the map
    // does not raise it.
    EXPECT_EQ(r.stored(store::Keys.gamesSinceAd), nlohmann::json(since >= 2 ? 0 : since));
    scenes::menu_main::setShowAd({});
  }
}

// The map button on the game-over popup closes it and runs the queue once more a second later. The
// unseen welcome is the popup waiting to be found, so its appearance proves the rerun. Leaving
// through restart and the changing room must not start one.
TEST(PopupQueue, RunsAgainASecondAfterTheGameOverMapButtonOnly) {
  struct Case {
    const char* what;
    const char* button;
    bool interrupt;  // the player opens the changing room before the second is up
    const char* after;
  };
  const Case cases[] = {
      {"map button", "qz_PopUp_GoToMap_Icon", false, scenes::kWelcomePopup},
      {"map button, then a site", "qz_PopUp_GoToMap_Icon", true, scenes::kLevelPopup},
      {"restart, then the changing room's map icon", "qz_PopUp_RestartGame_Icon", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScreensRig r;
    // Due from the start, but held back at entry because the game-over popup comes first.
    r.store(store::Keys.welcomeshown, false);
    r.enterMap(GameOverParams{.dead = true, .score = 5, .coins = 0, .level = 1});
    ASSERT_EQ(r.overlay(), scenes::kDeadPopup);
    ASSERT_TRUE(r.h.tapName(c.button));
    r.h.wait(200);
    // Restart leads to the changing room, whose map icon has the same name as the button in the
    // other cases. What differs is the popup it sits on.
    if (std::string(c.button) == "qz_PopUp_RestartGame_Icon") {
      ASSERT_EQ(r.overlay(), scenes::kLevelPopup);
      ASSERT_TRUE(r.h.tapName("qz_PopUp_GoToMap_Icon"));
      r.h.wait(200);
    }
    EXPECT_EQ(r.overlay(), "");
    if (c.interrupt) {
      // The site of level 1, which opens the changing room.
      r.h.tap(244, 512);
      r.h.wait(100);
    }
    // Up to here 200 + 600 = 800 ms have passed since the map button, or 900 ms in the interrupted
    // case, so the rerun must not have happened.
    r.h.wait(600);  // under a second since the map button
    EXPECT_EQ(r.overlay(), c.interrupt ? scenes::kLevelPopup : "");
    // Brings the total to 1200 or 1300 ms, past the second.
    r.h.wait(400);
    // In the interrupted case the rerun finds the changing room open and must not put the welcome
    // over it.
    EXPECT_EQ(r.overlay(), c.after);
  }
}

// The map is left 150 ms after its button, while the rerun is still pending. The wait then goes
// well past the second, and no popup may appear over the shop.
TEST(PopupQueue, TheRerunDiesWithTheMapWhenItIsLeft) {
  ScreensRig r;
  r.store(store::Keys.welcomeshown, false);
  r.enterMap(GameOverParams{.dead = true, .score = 5, .coins = 0, .level = 1});
  ASSERT_TRUE(r.h.tapName("qz_PopUp_GoToMap_Icon"));
  r.h.wait(150);
  r.scenes().gotoScene(scenes::kShop);
  r.h.wait(2000);
  EXPECT_EQ(r.shown(), scenes::kShop);
  EXPECT_EQ(r.overlay(), "");
  // Still false, so the welcome was not used up unseen and stays due.
  EXPECT_EQ(r.stored(store::Keys.welcomeshown), nlohmann::json(false));
}

// Three of the buttons replace the game-over popup with another one over the map, and the market
// button leaves the map for the shop with no popup open.
TEST(GameOverPopup, EachWayOnOpensWhereItShould) {
  struct Case {
    const char* button;
    const char* overlay;
    const char* scene;
  };
  const Case cases[] = {
      {"qz_PopUp_RestartGame_Icon", scenes::kLevelPopup, scenes::kMenuMain},
      {"qz_PopUp_GoToHighScoreChart_Icon", scenes::kHighScorePopup, scenes::kMenuMain},
      {"qz_PopUp_GoToAchievements_Icon", scenes::kAchievementsPopup, scenes::kMenuMain},
      {"qz_PopUp_VillageMarketButton2", "", scenes::kShop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ScreensRig r;
    r.enterMap(GameOverParams{.dead = true, .score = 0, .coins = 0, .level = 3});
    ASSERT_EQ(r.overlay(), scenes::kDeadPopup);
    // A score or coin count of zero is written as "0" and not left blank.
    EXPECT_EQ(r.text("deadScore"), "0");
    EXPECT_EQ(r.text("deadCoins"), "0");
    // The soundtrack, not the map's music, plays while the popup is up.
    EXPECT_NE(r.audio->playing(1).find("GameOver_SoundTrack"), std::string::npos);
    // The topmost object of that name is the popup's, above the map's top bar.
    ASSERT_TRUE(r.h.tapName(c.button));
    // Covers the slowest case, the change of scene to the shop.
    r.h.wait(800);
    EXPECT_EQ(r.overlay(), c.overlay);
    EXPECT_EQ(r.shown(), c.scene);
    if (std::string(c.overlay) == scenes::kHighScorePopup) {
      const auto* p = r.params<UI::HighScorePopupParams>(scenes::kHighScorePopup);
      ASSERT_NE(p, nullptr);
      // The high-score popup gets the level of the run just lost, passed on from GameOverParams,
      // and not a default.
      EXPECT_EQ(p->level, 3);
    }
  }
}

}  // namespace
