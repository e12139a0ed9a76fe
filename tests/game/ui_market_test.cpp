// The village market and its shops: arrival, the street's scroll and parallax, building taps, buying and
// equipping, and the cases where kobans fall short.
#include <gtest/gtest.h>

#include "UI/ShopItemCard.h"
#include "UI/kirvoVillageShop.h"
#include "scenes/4_shop/scene.h"
#include "scenes/registry.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/user.h"
#include "shared.h"
#include "ui_rig.h"

namespace {

namespace store = scripts::localStorage;


// Stands in for the bank, so that the market opening it can be seen without the bank's own backend check
// (which, with no backend here, replaces it by the retry popup at once).
class StubBank final : public engine::Scene {};

// Enters the market through the scene manager and reads its state back from the live scene, the
// stage and the current overlay. The lookups are made anew on each call, because scenes and
// overlays come and go during a test.
struct MarketRig : qvtest::UiRig {
  MarketRig() {
    // Registered in the constructor, before a test enters the market, so that an arrival which
    // opens the bank already gets the stub.
    scenes().registerScene(std::string(scenes::kBankPopup), [] { return std::make_unique<StubBank>(); });
  }
  scenes::shop::Scene* market() {
    return dynamic_cast<scenes::shop::Scene*>(scenes().find(std::string(scenes::kShop)));
  }
  // Without params the option stays empty, which is a different input from ShopSceneParams{false};
  // the arrival test covers both.
  void enter(std::optional<ShopSceneParams> params = std::nullopt) {
    engine::GotoOptions o;
    if (params) o.params = *params;
    scenes().gotoScene(std::string(scenes::kShop), std::move(o));
    // Long enough for the arrival glide to end, so that s() reads a settled position.
    h.wait(1000);
  }
  // The street's scroll offset: 0 at its start and negative further along. A street coordinate
  // plus s() gives the stage coordinate.
  double s() { return market()->street()->getContentPosition().x; }
  engine::DisplayObject* named(const char* name) { return eng().stage().findByName(name); }
  UI::ShopPopup* shop() { return dynamic_cast<UI::ShopPopup*>(scenes().find(overlay())); }
  // Needs an open shop, since shop() is not checked for null. The result is borrowed from the
  // shop's own list of cards, so don't use it once the shop has closed or been replaced.
  UI::ShopItemCard* card(const std::string& key) {
    for (auto& c : shop()->cards()) {
      if (c->itemKey() == key) return c.get();
    }
    return nullptr;
  }
  // A tap at the centre of a card's element, found by name inside that card.
  void tapIn(UI::ShopItemCard& c, const char* name) {
    // Searched inside the card's group because the cards share element names such as itemCardBuy;
    // a search of the whole stage could find another card's button.
    auto* o = c.group().findByName(name);
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's later
    // checks still run.
    ASSERT_NE(o, nullptr) << name;
    const auto b = o->contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    h.wait(50);
  }
};

// The tutorial comes before the params: on a first visit even ShopSceneParams{true} leads to it
// and not to the bank, and the street stays at 0. Only an arrival that opens no popup glides to
// kArrivalScroll.
TEST(Market, ArrivalOpensTheTutorialOnceThenTheBankOrTheGlideToTheBank) {
  struct Case {
    bool shownBefore;
    std::optional<ShopSceneParams> params;
    const char* overlay;
    double s;
  };
  const Case cases[] = {
      {false, ShopSceneParams{true}, "UI/kirvoInstructions2Popup", 0},
      {false, std::nullopt, "UI/kirvoInstructions2Popup", 0},
      {true, ShopSceneParams{true}, "UI/kirvoVillageBankPopup", 0},
      {true, ShopSceneParams{false}, "", scenes::shop::kArrivalScroll},
      {true, std::nullopt, "", scenes::shop::kArrivalScroll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.overlay) + (c.shownBefore ? " shown before" : " first visit"));
    MarketRig r;
    // Must be stored before entering, because the arrival decides by it.
    if (c.shownBefore) store::write(store::Keys.instructions2Shown, true);
    r.enter(c.params);
    EXPECT_EQ(r.overlay(), c.overlay);
    EXPECT_NEAR(r.s(), c.s, 0.01);
    // In the first-visit cases this proves that the arrival stored the flag itself; in the others
    // it is still the value written above.
    EXPECT_EQ(r.h.stored(store::Keys.instructions2Shown), nlohmann::json(true));
  }
}

TEST(Market, PropsFollowAtHalfSpeedUntilADragReachesAnEndAndAgainFromTheNextTouch) {
  MarketRig r;
  store::write(store::Keys.instructions2Shown, true);
  r.enter();
  auto* a = r.named("qz_prop_Market_fg_StoneAndPlant");
  auto* b = r.named("qz_prop_Market_fg_Bamboos");
  ASSERT_TRUE(a && b);
  // Each prop has its own base x plus half the scroll: at s = -400 this one would stand at 1650 -
  // 200 = 1450.
  EXPECT_NEAR(a->x, 1650 + r.s() / 2, 0.01);
  EXPECT_NEAR(b->x, 200 + r.s() / 2, 0.01);
  EXPECT_TRUE(r.market()->following());

  // A long drag to the left runs into the far end.
  r.h.press(900, 400);
  // The finger travels 2300 units in steps of 40, and the street has to stop with its right edge
  // at the stage's right edge, x 1024.
  for (double x = 880; x >= -1400; x -= 40) r.h.move(x, 400);
  EXPECT_NEAR(r.s(), 1024 - scenes::shop::kStreetWidth, 0.01);
  EXPECT_FALSE(r.market()->following());
  r.h.release(-1400, 400);
  const double frozenA = a->x;
  // Moves the street without a touch. If the prop still followed, it would now stand at 1650 - 350
  // = 1300.
  r.market()->street()->scrollToPosition({.x = -700, .time = 0});
  r.h.frame();
  EXPECT_EQ(a->x, frozenA);
  // The next touch on the street starts the following again.
  r.h.press(500, 400);
  // Gives the prop a frame to catch up before its position is read.
  r.h.frame();
  EXPECT_TRUE(r.market()->following());
  EXPECT_NEAR(a->x, 1650 + r.s() / 2, 0.01);
  r.h.release(500, 400);
}

TEST(Market, CloudsDriftAFifthOfAUnitAFrameAndWrapAtTheirOwnWidth) {
  // The second argument is half the cloud's width, as x is its centre. A step takes off 0.2, and
  // once the centre is below -512 the cloud restarts at 1024 + 512 = 1536, just off the right
  // side; with 438 it restarts at 1462.
  EXPECT_DOUBLE_EQ(scenes::shop::cloudStep(512, 512), 511.8);
  EXPECT_NEAR(scenes::shop::cloudStep(-511.8, 512), -512.0, 1e-9);  // its right edge just at the stage's edge
  EXPECT_DOUBLE_EQ(scenes::shop::cloudStep(-512.2, 512), 1536);
  EXPECT_NEAR(scenes::shop::cloudStep(-437.8, 438), -438.0, 1e-9);
  EXPECT_DOUBLE_EQ(scenes::shop::cloudStep(-438.2, 438), 1462);

  MarketRig r;
  store::write(store::Keys.instructions2Shown, true);
  r.enter();
  auto* cloud = r.named("qz_prop_MarketClouds_1");
  ASSERT_NE(cloud, nullptr);
  // Set just past the limit, so that the next frame has to wrap the cloud in the running scene as
  // well as in cloudStep alone.
  cloud->x = -512.2;
  r.h.frame();
  EXPECT_DOUBLE_EQ(cloud->x, 1536);
  const double before = cloud->x;
  r.h.wait(1000);  // 30 frames
  // 30 frames of 0.2 make 6; the tolerance takes up the rounding of the repeated subtraction.
  EXPECT_NEAR(cloud->x, before - 6, 1e-6);
}

TEST(Market, ABuildingTapGlidesToItAndOpensItsPopupAtOnce) {
  for (const auto& b : scenes::shop::kBuildings) {
    SCOPED_TRACE(b.name);
    MarketRig r;
    store::write(store::Keys.instructions2Shown, true);
    r.enter();
    // Bring the building into view, then tap its middle.
    r.market()->street()->scrollToPosition({.x = b.scrollTo, .time = 0});
    r.h.frame();
    // Shifts the street 100 units off the target so that there is a glide to see. A target of 0 is
    // the start of the street, so there the shift goes to -100 instead.
    r.market()->street()->scrollToPosition({.x = b.scrollTo == 0 ? -100 : b.scrollTo + 100, .time = 0});
    r.h.frame();
    const double s0 = r.s();
    // The building's box is in street coordinates: a centre at 900 with s0 = -400 is tapped at
    // stage x 500.
    r.h.tap(b.left + b.width / 2 + s0, b.top + b.height / 2);
    // Checked before any wait, since the popup must not hold back until the glide is over.
    EXPECT_EQ(r.overlay(), b.popup);
    r.h.wait(1000);
    EXPECT_NEAR(r.s(), b.scrollTo, 0.01);
  }
}

// Opens one shop directly over the market. The tutorial flag and the gold are written first, so
// that no tutorial gets in the way and the shop starts with this balance.
struct ShopRig : MarketRig {
  ShopRig(const char* popup, std::int64_t gold) {
    store::write(store::Keys.instructions2Shown, true);
    scripts::user::writeGold(gold);
    enter();
    scenes().showOverlay(popup, {});
    h.wait(200);
  }
};

// The balance is 0 throughout, so a buy button depends on the item and not on what the player can
// afford. Where buy and equip are both true, the buy button lies over the equip button until the
// purchase; a banner excludes both.
TEST(Shops, CardsShowBuyEquipOrComingSoonAsTheCatalogueAndCountsSay) {
  struct Case {
    const char* shop;
    const char* item;
    bool buy, equip, banner;
    const char* count;
  };
  const Case cases[] = {
      {"UI/kirvoVillageClothesPopup", "suitNormal", false, true, false, ""},
      {"UI/kirvoVillageClothesPopup", "suitBrowneShadow", true, true, false, ""},
      {"UI/kirvoVillageClothesPopup", "suitZaradGi", true, true, false, ""},
      {"UI/kirvoVillageClothesPopup", "suitTreeSpirit", false, false, true, ""},
      {"UI/kirvoVillageBlacksmithPopup", "katana", true, true, false, ""},
      {"UI/kirvoVillageBlacksmithPopup", "shuriken", true, true, false, "x 20"},
      {"UI/kirvoVillageBlacksmithPopup", "bombs", false, false, true, "x 8"},
      {"UI/kirvoVillageBlacksmithPopup", "sikleChain", false, false, true, ""},
      {"UI/kirvoVillageTemplePopup", "mitsutama", true, true, false, "x 5"},
      {"UI/kirvoVillageTemplePopup", "hannyaGaze", false, false, true, "x 3"},
      {"UI/kirvoVillageTemplePopup", "dragonSpirit", false, false, true, ""},
      {"UI/kirvoVillageTemplePopup", "lightnessBeing", false, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ShopRig r(c.shop, 0);
    auto* card = r.card(c.item);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->showsBuyButton(), c.buy);
    EXPECT_EQ(card->showsPrice(), c.buy);
    EXPECT_EQ(card->showsEquipButton(), c.equip);
    EXPECT_EQ(card->showsBanner(), c.banner);
    EXPECT_EQ(card->countText(), c.count);
    EXPECT_EQ(card->flips(), std::string(c.shop) == "UI/kirvoVillageClothesPopup");
  }
}

// One purchase stores the whole pack: the balance goes from 1000 to 0 and the count from none to
// 20, matching the card's "x 20". Buying leaves this shop open, while equipping closes it.
TEST(Shops, BuyingAtExactlyThePriceTakesTheKobansAndUncoversEquipWhichStoresAndCloses) {
  ShopRig r("UI/kirvoVillageBlacksmithPopup", 1000);
  auto* card = r.card("shuriken");
  ASSERT_NE(card, nullptr);
  r.tapIn(*card, "itemCardBuy");
  EXPECT_EQ(scripts::user::readGold(), 0);
  EXPECT_EQ(scripts::localStorageSecure::read("shuriken"), 20);
  EXPECT_FALSE(card->showsBuyButton());
  EXPECT_EQ(r.overlay(), "UI/kirvoVillageBlacksmithPopup");
  // Looked up in the shop's own view, so that the text checked is the one this popup shows.
  const auto* balance = dynamic_cast<engine::Text*>(r.shop()->view().findByName("kobanBalance"));
  ASSERT_NE(balance, nullptr);
  EXPECT_EQ(balance->text(), "0");
  // The shop's selection sound, and the shop's loop on the music channel.
  EXPECT_NE(r.audio->playing(4).find("Blacksmith_ItemSelected"), std::string::npos);
  EXPECT_NE(r.audio->playing(1).find("Blacksmith_BackLoop"), std::string::npos);

  r.tapIn(*card, "itemCardEquip");
  EXPECT_EQ(r.h.stored(store::Keys.lastUsedWeaponRanged), nlohmann::json("shuriken"));
  r.h.wait(300);
  EXPECT_EQ(r.overlay(), "");
  EXPECT_NE(r.audio->playing(1).find("Market_BackLoop"), std::string::npos);
}

TEST(Shops, OneKobanShortOpensTheMessageInTheShopsPlaceAndStoresNothing) {
  ShopRig r("UI/kirvoVillageTemplePopup", 999);
  auto* card = r.card("mitsutama");
  ASSERT_NE(card, nullptr);
  // The message replaces the shop, and the card goes with it, so the checks below read only the
  // overlay and the storage.
  r.tapIn(*card, "itemCardBuy");
  EXPECT_EQ(r.overlay(), "UI/kirvoPopup");
  EXPECT_EQ(scripts::user::readGold(), 999);
  EXPECT_EQ(scripts::localStorageSecure::read("mitsutama"), 0);
  EXPECT_FALSE(r.h.stored(store::Keys.lastUsedPowerYang).has_value());
}

TEST(Shops, ANewGarbIsAnnouncedInTheTailorsPlace) {
  ShopRig r("UI/kirvoVillageClothesPopup", 2500);
  auto* card = r.card("suitBrowneShadow");
  ASSERT_NE(card, nullptr);
  r.tapIn(*card, "itemCardBuy");
  // 2500 - 2000 = 500. A garb is stored as a single 1, not as a pack.
  EXPECT_EQ(scripts::user::readGold(), 500);
  EXPECT_EQ(scripts::localStorageSecure::read("suitBrowneShadow"), 1);
  EXPECT_EQ(r.overlay(), "UI/kirvoPopup");
}

TEST(Shops, AGarbFlipsInTwoHalvesOfTwoHundredMilliseconds) {
  ShopRig r("UI/kirvoVillageClothesPopup", 0);
  auto* card = r.card("suitZaradGi");
  ASSERT_NE(card, nullptr);
  auto* front = card->group().findByName("itemCardFront");
  auto* back = card->group().findByName("itemCardBack");
  ASSERT_TRUE(front && back);
  r.tapIn(*card, "itemCardFlip");
  // tapIn has already waited 50 ms, so this is about 150 ms into the first 200 ms half: the front
  // is partly narrowed and the back not yet shown. The 350 ms below bring it to about 500 ms, past
  // both halves.
  r.h.wait(100);
  EXPECT_GT(front->xScale, 0);
  EXPECT_LT(front->xScale, 1);
  EXPECT_FALSE(back->isVisible);
  r.h.wait(350);
  EXPECT_FALSE(front->isVisible);
  EXPECT_TRUE(back->isVisible);
  EXPECT_DOUBLE_EQ(back->xScale, 1);
  EXPECT_DOUBLE_EQ(back->yScale, 1);
}

TEST(Shops, TheItemListScrollsPastTheFourthCard) {
  ShopRig r("UI/kirvoVillageBlacksmithPopup", 0);
  auto* list = r.shop()->list();
  ASSERT_NE(list, nullptr);
  // 1300 units of content in a view 817 wide leave -483 as the furthest scroll. The last card's
  // centre at 956.5 lies outside the view at first and comes to 473.5 when fully scrolled.
  EXPECT_DOUBLE_EQ(list->minX(), 817 - 1300);
  const auto* last = r.card("sikleChain");
  EXPECT_DOUBLE_EQ(last->group().x + UI::kShopItemCardWidth / 2, 956.5);
}

}  // namespace
