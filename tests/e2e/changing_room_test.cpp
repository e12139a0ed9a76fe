// The changing room: what its three slots show and store, what Play hands the run, buying in its item
// window at the exact price, and the way to the bank when kobans are short.
#include <gtest/gtest.h>

#include "gameParameters.h"
#include "screens_rig.h"
#include "scripts/localStorageSecure.h"
#include "scripts/user.h"
#include "shared.h"

namespace {

using qvtest::ScreensRig;
namespace store = scripts::localStorage;

// Midpoint of an object's content bounds, used as the point to tap: bounds of 100 to 140 across
// and 20 to 40 down give (120, 30).
engine::Point centre(const engine::DisplayObject& o) {
  const auto b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Brings the rig from its start to the open changing room. The lock state is stored before
// enterMap because the map draws and answers taps from what is stored. level must be 1 to 5, since
// it indexes five-element tables without a check. A failed ASSERT_EQ ends this helper but not the
// test that called it.
void openRoom(ScreensRig& r, int level = 1) {
  r.store(store::Keys.levelLocked(level), false);
  r.enterMap();
  // Map positions of the sites, indexed by level - 1: level 2 is tapped at (550, 570).
  const double xs[] = {244, 550, 780, 530, 270};
  const double ys[] = {512, 570, 430, 380, 330};
  r.h.tap(xs[level - 1], ys[level - 1]);
  r.h.wait(200);
  ASSERT_EQ(r.overlay(), scenes::kLevelPopup);
}

TEST(ChangingRoom, SlotsFollowTheStoredLoadoutAndPlayHandsItOn) {
  struct Case {
    const char* what;
    // Without a value the key is not written at all, so the room has to supply its own default.
    std::optional<std::string> power, weapon, suit;
    int powerCount, weaponCount;
    bool powerEmpty, weaponEmpty;
    std::optional<std::string> weaponCountText;  // absent: no count line
    // Fields a case does not name keep the defaults of gameParameters, and those are compared too.
    gameParameters expected;
  };
  const Case cases[] = {
      {"a new account", std::nullopt, std::nullopt, std::nullopt, 0, 0, true, true, std::nullopt,
       {.level = 1, .suit = "suitNormal"}},
      // A stored power whose count fell to 0 shows empty, stays stored and goes to the run.
      {"a used-up power", "mitsutama", std::nullopt, "suitZaradGi", 0, 0, true, true, std::nullopt,
       {.level = 1, .yangWeapon = "mitsutama", .suit = "suitZaradGi"}},
      {"the katana has no count", std::nullopt, "katana", std::nullopt, 0, 1, true, false, std::nullopt,
       {.level = 1, .rangedWeapon = "katana", .suit = "suitNormal"}},
      {"shurikens show theirs", "mitsutama", "shuriken", std::nullopt, 3, 17, false, false, "x 17",
       {.level = 1, .rangedWeapon = "shuriken", .yangWeapon = "mitsutama", .suit = "suitNormal"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScreensRig r;
    if (c.power) r.store(Loadout::power, *c.power);
    if (c.weapon) r.store(Loadout::weapon, *c.weapon);
    if (c.suit) r.store(Loadout::garb, *c.suit);
    // The power count is written in each case, even as 0, and under a fixed name because mitsutama
    // is the one power the cases use.
    scripts::localStorageSecure::write("mitsutama", c.powerCount);
    // The count is kept under the weapon's own name, apart from the loadout key that says which
    // weapon is chosen.
    if (c.weapon) scripts::localStorageSecure::write(*c.weapon, c.weaponCount);
    openRoom(r);
    EXPECT_EQ(r.visible("qz_screen8_KirvoChangingRoom_ItemSelectionBase_POWERS_Empty"), c.powerEmpty);
    EXPECT_EQ(r.visible("qz_screen8_KirvoChangingRoom_ItemSelectionBase_WEAPONS_Empty"), c.weaponEmpty);
    // With no suit stored by the case, the key must still read suitNormal once the room is open.
    EXPECT_EQ(r.stored(Loadout::garb), nlohmann::json(c.suit.value_or("suitNormal")));
    EXPECT_TRUE(r.visible("changingRoomItem_" + c.suit.value_or("suitNormal")));
    if (c.weapon && !c.weaponEmpty) {
      EXPECT_TRUE(r.visible("changingRoomItem_" + *c.weapon));
    }
    // Only the weapon slot holds something with a count in these cases, besides a stocked power.
    std::vector<std::string> counts;
    // Count lines are recognised by their "x " prefix, whichever slot they belong to. The shuriken
    // case also stocks 3 of the power, so the check below looks for "x 17" among the lines found
    // instead of demanding a single one.
    for (const auto& t : r.h.visibleTexts()) {
      if (t.starts_with("x ")) counts.push_back(t);
    }
    if (c.weaponCountText) {
      EXPECT_NE(std::find(counts.begin(), counts.end(), *c.weaponCountText), counts.end());
    }
    // Applies to the first three cases: no counted weapon and an empty power slot must leave no
    // count line, not even "x 0".
    if (!c.weaponCountText && c.powerEmpty) {
      EXPECT_TRUE(counts.empty());
    }

    ASSERT_TRUE(r.h.tapName("changingRoomPlay"));
    r.h.wait(800);
    EXPECT_EQ(r.shown(), scenes::kGame);
    const auto* p = r.params<gameParameters>(scenes::kGame);
    // Stops the test here, as the lines below read through the pointer.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->level, c.expected.level);
    EXPECT_EQ(p->rangedWeapon, c.expected.rangedWeapon);
    EXPECT_EQ(p->yangWeapon, c.expected.yangWeapon);
    EXPECT_EQ(p->suit, c.expected.suit);
    // The room has no slot for these two, so they reach the run empty whatever was chosen.
    EXPECT_EQ(p->meleeWeapon, "");
    EXPECT_EQ(p->yingWeapon, "");
  }
}

TEST(ChangingRoom, TheSlotsTurnTogetherAndStopWhenLeaving) {
  ScreensRig r;
  openRoom(r);
  auto& view = r.scenes().find(scenes::kLevelPopup)->view();
  auto* weapon = view.findByName("qz_screen8_KirvoChangingRoom_ItemSelectionBase_WEAPONS");
  auto* garb = view.findByName("qz_screen8_KirvoChangingRoom_ItemSelectionBase_GARB");
  auto* power = view.findByName("qz_screen8_KirvoChangingRoom_ItemSelectionBase_POWERS");
  ASSERT_TRUE(weapon && garb && power);
  r.h.wait(1000);
  EXPECT_GT(weapon->rotation, 0);
  EXPECT_NEAR(garb->rotation, weapon->rotation + 0.22, 1e-9);
  EXPECT_NEAR(power->rotation, weapon->rotation + 0.18, 1e-9);
  // Whole steps of 0.2 degrees, at most one per 50 ms.
  const double steps = weapon->rotation / 0.2;
  // Dividing by 0.2 does not give an exact integer in floating point, hence the tolerance.
  EXPECT_NEAR(steps, std::round(steps), 1e-9);
  // The 1200 ms are the 200 waited in openRoom plus the 1000 above, so at most 24 steps, or 4.8
  // degrees. Changing either wait changes this limit.
  EXPECT_LE(steps, 1200.0 / 50);
}

// The shuriken pack costs 1000 kobans. A balance of 1000 buys it and ends at 0, while 999 buys
// nothing and leads to the shop with its bank requested.
TEST(ChangingRoom, BuysAtTheExactPriceAndSendsTheShortToTheBank) {
  for (int gold : {1000, 999}) {
    SCOPED_TRACE(gold);
    ScreensRig r;
    r.store(store::Keys.gold, gold);
    openRoom(r);
    r.h.tap(792, 420);  // the weapon slot
    r.h.wait(100);
    ASSERT_TRUE(r.visible("changingRoomStrip"));
    auto* card = r.h.find("itemCard_shuriken");
    ASSERT_NE(card, nullptr);
    auto* buy = static_cast<engine::Group*>(card)->findByName("itemCardBuy");
    ASSERT_NE(buy, nullptr);
    const auto at = centre(*buy);
    r.h.tap(at.x, at.y);
    // Long enough for the scene change to the shop, which the short balance causes.
    r.h.wait(800);
    if (gold == 1000) {
      EXPECT_EQ(scripts::user::readGold(), 0);
      // One purchase leaves 20 shurikens, not one.
      EXPECT_EQ(scripts::localStorageSecure::read("shuriken"), 20);
      EXPECT_EQ(r.text("kobanBalance"), "0");
      // The card now offers equipping; the slot is unchanged until then.
      EXPECT_EQ(static_cast<engine::Group*>(r.h.find("itemCard_shuriken"))->findByName("itemCardBuy"), nullptr);
      EXPECT_FALSE(r.stored(Loadout::weapon).has_value());
      // The card is looked up by name again instead of through the earlier pointer, because buying
      // has changed what it offers.
      auto* equip = static_cast<engine::Group*>(r.h.find("itemCard_shuriken"))->findByName("itemCardEquip");
      ASSERT_NE(equip, nullptr);
      const auto e = centre(*equip);
      r.h.tap(e.x, e.y);
      r.h.wait(100);
      // Equipping does three things at once: it stores the weapon, closes the item strip and fills
      // the slot.
      EXPECT_EQ(r.stored(Loadout::weapon), nlohmann::json("shuriken"));
      EXPECT_FALSE(r.visible("changingRoomStrip"));
      EXPECT_TRUE(r.visible("changingRoomItem_shuriken"));
    } else {
      EXPECT_EQ(r.shown(), scenes::kShop);
      const auto* p = r.params<ShopSceneParams>(scenes::kShop);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->gotoBank);
      // The refused purchase must not have taken part of the balance.
      EXPECT_EQ(scripts::user::readGold(), 999);
    }
  }
}

// Going back from the room must uncover the same map without counting as an entry, because an
// entry would run the popup queue. The rating counter is set after openRoom, or the prompt would
// already come up on the way in.
TEST(ChangingRoom, ItsMapIconGoesBackWithoutTheQueue) {
  ScreensRig r;
  openRoom(r);
  r.store(store::Keys.gamesSinceRated, 30);  // due, but only a new entry into the map would show it
  ASSERT_TRUE(r.h.tapName("qz_PopUp_GoToMap_Icon"));
  // Well past the one second after which the game-over popup's map button reruns the queue, so a
  // wrongly started rerun would show here.
  r.h.wait(2000);
  EXPECT_EQ(r.overlay(), "");
  EXPECT_EQ(r.shown(), scenes::kMenuMain);
}

}  // namespace
