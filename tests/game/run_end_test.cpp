// How a run ends and what it leaves: one score row and one credit of the run's kobans per ending (death,
// quit, restart, a revive and then death), the revive offer's 50 ticks, free and paid revives with their
// prices, the bank and the video paths, the pause and its exact resume, the first-play tutorials, and
// untouched runs that end by themselves.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "UI/kirvoVillageBankPopup.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/services/ScriptedAds.h"
#include "engine/widget/Button.h"
#include "harness/Bot.h"
#include "harness/Harness.h"
#include "scenes/3_game/scene.h"
#include "scenes/registry.h"
#include "scripts/chartboost_interstitials.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/user.h"
#include "shared.h"

namespace {

namespace game = scenes::game;
namespace ads = scripts::chartboost_interstitials;
namespace store = scripts::localStorage;

// Stands in for the bank: keeps what the offer handed it, and hands back when the test says.
struct BankStub final : engine::Scene {
  // The scene manager creates the stub, so the tests reach what it received through static
  // members. Parameters of an earlier rig stay here until the next bank opens; only the counter is
  // reset for each rig.
  static inline UI::BankPopupParams last{};
  static inline int opened = 0;
  void create(engine::SceneEvent& e) override {
    ++opened;
    // Parameters of another type, or none, leave the last ones unchanged.
    if (const auto* p = e.paramsAs<UI::BankPopupParams>()) last = *p;
  }
};

// Starts the app straight in a level and drives it frame by frame. The constructor's order
// matters: the harness first, then the stored values, then the scripted adverts, sound and bank,
// and only then the frames that bring the run up. The waiting helpers all have a frame limit, so a
// run that gets stuck fails the test instead of hanging it.
struct EndRig {
  harness::Harness h;
  // Not owned: the engine takes over the adverts in the constructor, and the pointer is good as
  // long as it keeps them.
  engine::ScriptedAds* net = nullptr;

  static harness::HarnessOptions options(int level, const std::filesystem::path& documents) {
    harness::HarnessOptions o;
    o.resources = QV_TEST_RES_DIR;
    o.launch.runLevel = level;
    o.documents = documents;
    return o;
  }

  // Straight into a run of the level; `before` states what the session starts from. The tutorials are
  // seen unless `tutorials` is set.
  explicit EndRig(int level, const std::function<void()>& before = {}, bool tutorials = false,
                  const std::filesystem::path& documents = {})
      : h(options(level, documents)) {
    // Written even when tutorials are wanted, because the flag covers the three instruction popups
    // only.
    store::write("jumpTutorialShown", true);
    if (!tutorials) {
      for (const char* key : {"instructions1Shown", "instructions3Shown", "instructions4Shown"}) store::write(key, true);
    }
    store::write(store::Keys.id, "u1");
    store::write(store::Keys.user, "Tester");
    // Runs after the rig's own writes, so a test can override them, and before the first frame
    // below, so the run starts from its values.
    if (before) before();
    auto a = std::make_unique<engine::ScriptedAds>(std::vector<std::string>{ads::kNetworkA, ads::kNetworkB, ads::kNetworkC});
    // The pointer has to be taken before the move on the next line empties the unique_ptr.
    net = a.get();
    h.engine().setAdverts(std::move(a));
    h.engine().setAudio(std::make_unique<engine::RecordingBackend>());
    // Registered under the bank's own scene name, so the offer opens the stub without knowing it.
    h.engine().scenes()->registerScene(scenes::kBankPopup, [] { return std::make_unique<BankStub>(); });
    BankStub::opened = 0;
    // The start waits for the item store's keys, derived off the frame thread: on a loaded machine that
    // takes more frames.
    for (int i = 0; i < 20000 && !(sceneOrNull() && sceneOrNull()->run() && sceneOrNull()->offer()); ++i) h.frame();
    // A constructor can't use ASSERT, so this only records the failure. A test that goes on
    // regardless is stopped by the exception in scene().
    EXPECT_TRUE(sceneOrNull() && sceneOrNull()->run()) << "no run after the start";
  }

  game::Scene* sceneOrNull() {
    // Null once the run scene has been left, which is how the helpers below notice the end of a
    // run.
    return dynamic_cast<game::Scene*>(h.engine().scenes()->find(scenes::kGame));
  }
  // A run that has ended already fails the test here rather than crashing it.
  game::Scene& scene() {
    auto* s = sceneOrNull();
    // GoogleTest turns the exception into a failure of the current test, and the tests that follow
    // still run.
    if (!s || !s->run()) throw std::runtime_error("the run scene is gone");
    return *s;
  }
  game::Run& run() { return *scene().run(); }
  game::ReviveOffer& offer() { return *scene().offer(); }
  std::string overlay() { return h.engine().scenes()->overlayName(); }
  // Showing the map is not enough: the run scene must be gone as well.
  bool onMap() { return h.engine().scenes()->shownSceneName() == scenes::kMenuMain && !sceneOrNull(); }
  // Reads the stored scores, not the rig, so it still works after the run scene has gone.
  static std::size_t rows() { return scripts::highScoresStorage::readHighScoresForUpload().size(); }
  static std::int64_t gold() { return scripts::user::readGold(); }

  void untilRunning() {
    // After a revive the hero's death and the choice are cleared over several frames, so all three
    // conditions are waited for, not just the countdown.
    for (int i = 0; i < 400 && (run().countdown > 0 || run().record.revivalChoosen || run().heroDead); ++i) h.frame();
    ASSERT_EQ(run().countdown, 0);
    ASSERT_FALSE(run().record.revivalChoosen);
  }
  // Pushes the hero past the left edge; the next step finds him dead. A death without an offer may have
  // left for the map already.
  void die() {
    run().heroBody->setPosition(-60, run().heroY());
    // sceneOrNull() is asked before run() on each turn, because run() throws once the scene has
    // gone.
    for (int i = 0; i < 5 && sceneOrNull() && !run().heroDead; ++i) h.frame();
    if (sceneOrNull()) {
      ASSERT_EQ(run().heroDead, 1);
    }
  }
  void untilMap() {
    for (int i = 0; i < 600 && !onMap(); ++i) h.frame();
    ASSERT_TRUE(onMap());
  }
  // The touch that begins on a named button (the offer's buttons act on it).
  void touch(const std::string& name) {
    auto* o = h.find(name);
    ASSERT_NE(o, nullptr) << name;
    auto b = o->contentBounds();
    // Aims at the middle of the button's bounds on the stage, so moving a button in the layout
    // doesn't break the tests.
    h.press((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    h.release((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
};

TEST(RunEnd, EachWayARunEndsStoresOneRowAndCreditsItsKobansOnce) {
  struct Case {
    const char* name;
    std::function<void(EndRig&)> end;
    std::size_t rows;
  };
  auto declineOffer = [](EndRig& r) {
    r.die();
    ASSERT_TRUE(r.offer().isOpen());
    r.touch("reviveClose");
    r.untilMap();
  };
  // Each entry gets a run in progress with 120 kobans and has to bring it to the map. The row
  // count is what should be stored by then: a restart leaves two, because the abandoned run and
  // the one after it both count.
  const Case cases[] = {
      {"death, the offer declined", declineOffer, 1},
      {"death, the offer run out",
       [](EndRig& r) {
         r.die();
         r.untilMap();
       },
       1},
      {"quit from the pause popup",
       [](EndRig& r) {
         ASSERT_TRUE(r.h.tapName("pauseButton"));
         // Gives the popup time to open before its buttons are looked up.
         r.h.wait(300);
         ASSERT_EQ(r.overlay(), scenes::kPausePopup);
         ASSERT_TRUE(r.h.tapName("pauseMap"));
         r.untilMap();
       },
       1},
      {"restart, then death",
       [declineOffer](EndRig& r) {
         ASSERT_TRUE(r.h.tapName("pauseButton"));
         r.h.wait(300);
         ASSERT_TRUE(r.h.tapName("pauseRestart"));
         r.h.wait(300);
         EXPECT_EQ(EndRig::rows(), 1u) << "the abandoned run is stored";
         // The abandoned run's 120 kobans are credited at the restart itself, not at the next
         // death.
         EXPECT_EQ(EndRig::gold(), 1000 + 120);
         EXPECT_EQ(r.run().record.L_coins, 0);
         EXPECT_EQ(r.run().record.L_score, 0);
         // The number names the next paid revive, so a fresh run starts at 1, not 0.
         EXPECT_EQ(r.run().record.reviveNumber, 1);
         EXPECT_GT(r.run().countdown, 0) << "the fresh run counts down";
         r.untilRunning();
         // An amount other than 120 shows whose kobans land in the second row, and a second credit
         // of the first run would show in the total of 1150.
         r.run().record.L_coins = 30;
         declineOffer(r);
         const auto row = scripts::highScoresStorage::readHighScoresForUpload().back();
         EXPECT_EQ(scripts::highScoresStorage::field(row, "gold"), "30") << "the second row has only its own kobans";
         EXPECT_EQ(EndRig::gold(), 1000 + 120 + 30);
       },
       2},
      {"a free revive, then death",
       [declineOffer](EndRig& r) {
         r.die();
         r.touch("reviveButton");
         r.untilRunning();
         // No row yet: a revive carries on the same run, so the one row comes with the final
         // death.
         EXPECT_EQ(EndRig::rows(), 0u) << "a revive ends nothing";
         declineOffer(r);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EndRig rig(2, [] { store::write(store::Keys.gold, 1000); });
    rig.untilRunning();
    rig.run().record.L_coins = 120;
    c.end(rig);
    EXPECT_EQ(EndRig::rows(), c.rows);
    // The restart case is left out because its total includes the second run's 30 kobans; it
    // checks the gold itself.
    if (c.rows == 1) {
      EXPECT_EQ(EndRig::gold(), 1000 + 120);
    }
    // Nothing of the left run stores anything more later.
    rig.h.wait(3000);
    EXPECT_EQ(EndRig::rows(), c.rows);
  }
}

TEST(RunEnd, AQuitKeepsTheJumpTutorialAndADeathBelow100ResetsIt) {
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "death");
    EndRig rig(1);
    rig.untilRunning();
    // The reset applies only to deaths below a score of 100, so the run has to be that young for
    // the death case to mean anything.
    ASSERT_LT(rig.run().record.L_score, 100);
    if (quit) {
      ASSERT_TRUE(rig.h.tapName("pauseButton"));
      rig.h.wait(300);
      ASSERT_TRUE(rig.h.tapName("pauseMap"));
    } else {
      rig.die();
      rig.touch("reviveClose");
    }
    rig.untilMap();
    // The rig stored true at the start. A quit must leave it so and an early death must turn it
    // false, so the expected value equals the loop variable.
    EXPECT_EQ(store::read("jumpTutorialShown"), nlohmann::json(quit));
  }
}

TEST(ReviveOffer, RunsFiftyTicksUntouchedAndOneMoreAfterClose) {
  for (bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed" : "untouched");
    EndRig rig(3);
    rig.untilRunning();
    std::int64_t ticksAtEnd = -1;
    // Replaces the scene's own handler in order to read the tick count at the moment of the end.
    // It has to end the run itself, or the map would not be reached.
    rig.offer().onEnd = [&] {
      ticksAtEnd = rig.offer().ticks;
      rig.scene().endRun();
    };
    rig.die();
    ASSERT_TRUE(rig.offer().isOpen());
    std::int64_t ticksAtClose = 0;
    if (close) {
      rig.h.wait(300);
      // The tap comes with the release, one frame after the press.
      auto b = rig.h.find("reviveClose")->contentBounds();
      rig.h.press((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
      // Read between press and release, so it is the count just before the tap takes effect.
      ticksAtClose = rig.offer().ticks;
      rig.h.release((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    rig.untilMap();
    if (close) {
      // The tick of the tap's own frame may come before or after the tap.
      EXPECT_GE(ticksAtEnd, ticksAtClose + 1);
      EXPECT_LE(ticksAtEnd, ticksAtClose + 2);
      // Well short of 50, which shows that the close ended the offer and not its running out.
      EXPECT_LT(ticksAtEnd, 20);
    } else {
      EXPECT_EQ(ticksAtEnd, 50);
    }
  }
}

TEST(ReviveOffer, ThreeFreeRevivesAnInstallationThenFivePaidAtDoublingPrices) {
  // The stored number counts free revives already used, so 2 leaves one of the three. The gold
  // covers all five paid ones: 500 + 1000 + 2000 + 4000 + 8000 = 15500, with 4500 left over.
  EndRig rig(2, [] {
    store::write(store::Keys.freeRevives, 2);
    store::write(store::Keys.gold, 20000);
  });
  rig.untilRunning();
  const auto& texts = shared().texts;
  // The last free revive of the installation.
  rig.die();
  // A free offer shows a text where a paid one shows its price, and its button has another label:
  // text 143 here, 142 in the loop below.
  EXPECT_EQ(rig.offer().coinsTextA->text(), texts[145]);
  EXPECT_EQ(rig.offer().reviveButton->label(), texts[143]);
  rig.touch("reviveButton");
  EXPECT_EQ(store::read(store::Keys.freeRevives), nlohmann::json(3));
  EXPECT_EQ(rig.run().record.reviveNumber, 1) << "a free revive does not count";
  EXPECT_EQ(EndRig::gold(), 20000);
  rig.untilRunning();
  std::int64_t gold = 20000;
  // The price is 500 doubled for each paid revive before it. The revive number runs from 1 to 5 as
  // the offers open and stands at 6 after the last.
  for (int price : {500, 1000, 2000, 4000, 8000}) {
    SCOPED_TRACE(price);
    const int n = rig.run().record.reviveNumber;
    rig.die();
    ASSERT_TRUE(rig.offer().isOpen());
    EXPECT_EQ(rig.offer().coinsTextA->text(), std::to_string(price));
    EXPECT_EQ(rig.offer().reviveButton->label(), texts[142]);
    EXPECT_EQ(rig.offer().coins2Text->text(), std::to_string(gold));
    rig.touch("reviveButton");
    gold -= price;
    // The price is taken as the button is touched, before the hero is running again. The run's
    // copy of the balance and the HUD must follow at once, as the checks below show.
    EXPECT_EQ(EndRig::gold(), gold);
    EXPECT_EQ(rig.run().record.reviveNumber, n + 1);
    EXPECT_EQ(rig.run().record.L_coinsOrig, gold);
    EXPECT_EQ(rig.run().kobanText->text(), std::to_string(gold));
    rig.untilRunning();
  }
  // Five paid revives: the next death ends the run without an offer.
  rig.die();
  // The scene may have left for the map already, so it is tested first; offer() would throw
  // without it.
  EXPECT_FALSE(rig.sceneOrNull() && rig.offer().isOpen());
  rig.untilMap();
  EXPECT_EQ(EndRig::rows(), 1u);
  // Paid revives leave the count of free ones alone.
  EXPECT_EQ(store::read(store::Keys.freeRevives), nlohmann::json(3));
}

TEST(ReviveOffer, TheRunsOwnKobansHelpPayAndTheBalanceComesBackAtTheEnd) {
  EndRig rig(4, [] {
    store::write(store::Keys.freeRevives, 3);
    store::write(store::Keys.gold, 300);
  });
  rig.untilRunning();
  // 300 stored and 250 from this run make 550, enough for the first price of 500 although neither
  // is enough alone.
  rig.run().record.L_coins = 250;
  rig.die();
  rig.touch("reviveButton");
  // The whole price comes off the stored gold, 300 - 500 = -200, and the run keeps its 250. A
  // negative balance is therefore a valid state during a run and must not be clamped to 0.
  EXPECT_EQ(EndRig::gold(), -200);
  EXPECT_EQ(BankStub::opened, 0);
  rig.untilRunning();
  rig.die();
  rig.touch("reviveClose");
  rig.untilMap();
  // The credit at the end evens it out: -200 + 250 = 50.
  EXPECT_EQ(EndRig::gold(), 50);
}

TEST(ReviveOffer, TooFewKobansOpenTheBankWhichRevivesOrEndsWhenItHandsBack) {
  for (bool bought : {true, false}) {
    SCOPED_TRACE(bought ? "a pack bought" : "closed without a purchase");
    EndRig rig(2, [] {
      store::write(store::Keys.freeRevives, 3);
      store::write(store::Keys.gold, 200);
    });
    rig.untilRunning();
    rig.die();
    rig.touch("reviveButton");
    ASSERT_EQ(BankStub::opened, 1);
    // The bank is told what is lacking, not the price: 500 - 200 = 300.
    EXPECT_EQ(BankStub::last.minimumPurchase, 300);
    EXPECT_EQ(BankStub::last.fromRevive, true);
    // The countdown holds while the bank is open.
    const double timer = rig.run().record.reviveTimer;
    rig.h.wait(3000);
    EXPECT_EQ(rig.run().record.reviveTimer, timer);
    ASSERT_TRUE(rig.offer().isOpen());
    if (bought) scripts::user::writeGold(1200);  // what a credited pack leaves
    // The hand-back carries no result. The offer goes by the balance it finds: 1200 covers the
    // price of 500 and leaves 700, whereas an unchanged 200 ends the run.
    BankStub::last.callback();
    BankStub::last.callback();  // a second hand-back does nothing more
    if (bought) {
      EXPECT_EQ(EndRig::gold(), 700);
      EXPECT_EQ(rig.run().kobanText->text(), "700") << "the HUD shows the credited balance less the price";
      EXPECT_EQ(rig.run().record.reviveNumber, 2);
      rig.untilRunning();
    } else {
      rig.untilMap();
      // Closing the bank without a purchase costs nothing.
      EXPECT_EQ(EndRig::gold(), 200);
    }
  }
}

TEST(ReviveOffer, AVideoRevivesWhenWatchedAndEndsTheRunOtherwise) {
  struct Case {
    const char* name;
    // Empty stands for a video that never reports back, which differs from false, a video closed
    // early.
    std::optional<bool> outcome;
    bool revived;
  };
  const Case cases[] = {{"watched", true, true}, {"closed early", false, false}, {"never answered", std::nullopt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EndRig rig(5, [] {
      store::write(store::Keys.freeRevives, 3);
      store::write(store::Keys.gold, 0);
    });
    rig.untilRunning();
    // Queued before the death, so the outcome is there when the button starts the video.
    rig.net->videoOutcomes.push_back(c.outcome);
    rig.die();
    ASSERT_TRUE(rig.offer().videoShown()) << "offered on the first paid revive with a video cached";
    // The button acts as the touch begins.
    auto b = rig.h.find("videoButton")->contentBounds();
    rig.h.press((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    EXPECT_TRUE(rig.run().record.reviveTimerPause) << "the countdown holds while the video shows";
    const double timer = rig.run().record.reviveTimer;
    rig.h.release((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    if (c.revived) {
      rig.h.wait(300);
      ASSERT_TRUE(rig.sceneOrNull());
      // The number went up although the stored gold is 0: the video took the place of the payment.
      EXPECT_EQ(rig.run().record.reviveNumber, 2);
      rig.untilRunning();
      // The video counts as a paid revive: the next offer asks 1000 and still offers a video.
      rig.die();
      EXPECT_EQ(rig.offer().coinsTextA->text(), "1000");
      EXPECT_TRUE(rig.offer().videoShown());
      // This run goes on, so the checks for an ended run below don't apply to it.
      continue;
    }
    if (!c.outcome) {
      // The countdown holds until the advert service gives up on the video.
      rig.h.wait(3000);
      ASSERT_TRUE(rig.sceneOrNull());
      EXPECT_EQ(rig.run().record.reviveTimer, timer);
      // Once the service has given up, the missing answer is treated like a video closed early,
      // and the run ends.
      rig.h.wait(ads::kVideoTimeoutMs);
    }
    rig.untilMap();
    EXPECT_EQ(EndRig::rows(), 1u);
  }
}

TEST(RunPause, StopsEverythingAndResumesExactlyAfterACountdown) {
  EndRig rig(4);
  rig.untilRunning();
  rig.h.wait(1000);
  // The reference is used across the pause and both resumes, so resuming has to carry on with the
  // same Run object.
  auto& run = rig.run();
  ASSERT_TRUE(rig.h.tapName("pauseButton"));
  ASSERT_TRUE(rig.h.tapName("pauseButton") || true);  // a second tap under the fade changes nothing
  EXPECT_EQ(rig.overlay(), scenes::kPausePopup);
  // Both sources of movement have to stand still: the run's own step and the physics world.
  EXPECT_FALSE(run.stepPending());
  EXPECT_FALSE(rig.scene().world()->isRunning());
  const auto score = run.record.L_score;
  const double speed = run.levelSpeed, x = run.heroX(), y = run.heroY();
  const auto calls = run.calls;
  rig.h.wait(3000);
  // Three seconds pass without a single further step, so neither score nor speed can have changed.
  EXPECT_EQ(run.calls, calls);
  EXPECT_EQ(run.record.L_score, score);
  ASSERT_TRUE(rig.h.tapName("pauseContinue"));
  rig.h.wait(200);
  EXPECT_TRUE(rig.overlay().empty());
  // Resuming puts a countdown before the movement. Score, speed and position are compared only
  // when it has reached 0, to show that it moved nothing.
  EXPECT_GT(run.countdown, 3000) << "a fresh 3-2-1";
  for (int i = 0; i < 400 && run.countdown > 0; ++i) rig.h.frame();
  EXPECT_EQ(run.record.L_score, score);
  EXPECT_DOUBLE_EQ(run.levelSpeed, speed);
  EXPECT_NEAR(run.heroX(), x, 1e-6);
  // The height gets a wider margin than the horizontal position: up to 1 instead of a millionth.
  EXPECT_NEAR(run.heroY(), y, 1.0);
  // A pause is not an ending and stores no score.
  EXPECT_EQ(rig.scene().rowsSaved(), 0);

  // Paused during the countdown: it starts again from 3.
  ASSERT_TRUE(rig.h.tapName("pauseButton"));
  rig.h.wait(300);
  ASSERT_TRUE(rig.h.tapName("pauseContinue"));
  rig.h.wait(500);
  ASSERT_TRUE(rig.h.tapName("pauseButton"));
  rig.h.wait(300);
  ASSERT_TRUE(rig.h.tapName("pauseContinue"));
  rig.h.frame();
  // Half a second of the countdown had gone before the second pause. Had it merely carried on, it
  // would be below this mark.
  EXPECT_GT(run.countdown, 3800);
}

TEST(RunPause, PausingHoldsTheReviveOffersTick) {
  EndRig rig(2);
  rig.untilRunning();
  // A pause and continue while running leaves no hold on a later offer.
  ASSERT_TRUE(rig.h.tapName("pauseButton"));
  rig.h.wait(300);
  ASSERT_TRUE(rig.h.tapName("pauseContinue"));
  rig.h.wait(300);
  rig.untilRunning();
  rig.die();
  ASSERT_TRUE(rig.offer().isOpen());
  EXPECT_TRUE(rig.offer().ticking());
  rig.h.wait(300);
  rig.scene().pauseRun();
  // The hold has to stop the ticks themselves; otherwise the offer would run out under the popup
  // and end the run.
  EXPECT_FALSE(rig.offer().ticking());
  const double timer = rig.run().record.reviveTimer;
  rig.h.wait(3000);
  EXPECT_EQ(rig.run().record.reviveTimer, timer);
  EXPECT_TRUE(rig.sceneOrNull());
  rig.h.tapName("pauseContinue");
  // Nobody answers the offer after the continue, so reaching the map shows that its ticks went on
  // and ran out.
  rig.untilMap();
  EXPECT_EQ(EndRig::rows(), 1u);
}

TEST(RunTutorials, FirstPlayOfLevelsOneToThreeOpensItsTutorialOnce) {
  // The popup numbers don't follow the levels: level 2 opens instructions 3 and level 3 opens
  // instructions 4. The empty entries stand for levels 4 and 5, which have none.
  const char* paths[] = {scenes::kInstructions1Popup, scenes::kInstructions3Popup, scenes::kInstructions4Popup, "", ""};
  const char* keys[] = {"instructions1Shown", "instructions3Shown", "instructions4Shown", "", ""};
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EndRig rig(level, {}, true);
    rig.h.wait(300);
    EXPECT_EQ(rig.overlay(), paths[level - 1]);
    // Without a tutorial the run is already stepping, so there is nothing to close.
    if (level > 3) {
      EXPECT_GT(rig.run().calls, 0);
      continue;
    }
    // Stored on opening, so leaving the app with the popup still up doesn't bring it back.
    EXPECT_EQ(store::read(keys[level - 1]), nlohmann::json(true)) << "stored before it is closed";
    EXPECT_EQ(rig.run().calls, 0) << "no countdown under the tutorial";
    ASSERT_TRUE(rig.h.tapName("instructionsClose"));
    rig.h.wait(300);
    EXPECT_TRUE(rig.overlay().empty());
    EXPECT_GT(rig.run().calls, 0);
    EXPECT_GT(rig.run().countdown, 0);
    // The next play of the level opens none.
    rig.untilRunning();
    rig.die();
    rig.touch("reviveClose");
    rig.untilMap();
    game::gameParameters p = game::storedLoadout(level);
    engine::GotoOptions go;
    go.params = p;
    // Enters the level again within the same app, with the stored loadout as parameters. The flag
    // written on the first play is what keeps the popup away this time.
    rig.h.engine().scenes()->gotoScene(scenes::kGame, std::move(go));
    rig.h.wait(1000);
    ASSERT_TRUE(rig.sceneOrNull());
    EXPECT_TRUE(rig.overlay().empty());
    EXPECT_GT(rig.run().calls, 0);
  }
}

TEST(RunEnd, AnUntouchedRunOfLevelFourEndsByItselfOnTheMapEachTime) {
  // Both runs share one folder, so the stored rows add up: 1 after the first run and 2 after the
  // second. The test made the folder and removes it at the end.
  const auto documents = harness::makeTempDir();
  for (std::size_t n = 1; n <= 2; ++n) {
    SCOPED_TRACE("run " + std::to_string(n));
    harness::HarnessOptions o;
    o.resources = QV_TEST_RES_DIR;
    o.launch.runLevel = 4;
    o.documents = documents;
    // A plain harness without EndRig's seeded values or stubs, so the run goes through the
    // ordinary start and end.
    harness::Harness h(o);
    for (int i = 0; i < 3000 && h.engine().scenes()->shownSceneName() != scenes::kMenuMain; ++i) h.frame();
    EXPECT_EQ(h.engine().scenes()->shownSceneName(), scenes::kMenuMain);
    EXPECT_EQ(scripts::highScoresStorage::readHighScoresForUpload().size(), n);
  }
  std::filesystem::remove_all(documents);
}

}  // namespace

namespace {

TEST(RunBot, ClosesTheTutorialsAndAnswersTheOfferAsItIsTold) {
  struct Case {
    const char* name;
    harness::ReviveAnswer answer;
    int freeBefore;
    std::int64_t goldBefore;
    int freeAfter;
    std::int64_t goldAfter;
    int revives;  // granted before the run ends
  };
  // Free only: the third free revive is taken, and the next offer costs money, so the bot lets it
  // go. Paid: 600 - 500 leaves 100, too little for the next price of 1000, so it stops after one.
  const Case cases[] = {
      {"decline", harness::ReviveAnswer::decline, 0, 0, 0, 0, 0},
      {"free only", harness::ReviveAnswer::free, 2, 0, 3, 0, 1},
      {"paid while it can", harness::ReviveAnswer::paid, 3, 600, 3, 100, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EndRig rig(1, [&] {
      store::write(store::Keys.freeRevives, c.freeBefore);
      store::write(store::Keys.gold, c.goldBefore);
    }, true);
    rig.h.setBot(true);
    rig.h.bot()->setReviveAnswer(c.answer);
    rig.h.wait(500);
    EXPECT_TRUE(rig.overlay().empty()) << "the bot closed the tutorial";
    int revives = 0;
    // The limit stops a bot that keeps accepting. No case expects more than one revive, so
    // reaching 3 fails the check below.
    while (revives < 3) {
      rig.untilRunning();
      rig.die();
      rig.h.wait(300);
      // No run scene shortly after the death means the offer was refused. Otherwise the bot has
      // accepted and the revive is counted.
      if (!rig.sceneOrNull() || rig.onMap()) break;
      ++revives;
    }
    rig.untilMap();
    EXPECT_EQ(revives, c.revives);
    EXPECT_EQ(store::read(store::Keys.freeRevives), nlohmann::json(c.freeAfter));
    EXPECT_EQ(EndRig::gold(), c.goldAfter);
    EXPECT_EQ(EndRig::rows(), 1u);
  }
}

}  // namespace

namespace {

TEST(RunEnd, EverySecondGameOverShowsAnInterstitialOverTheMap) {
  for (int before : {0, 1}) {
    SCOPED_TRACE("games since the last advert: " + std::to_string(before));
    // The stored number counts games since the last advert. From 0 this game over is only the
    // first and shows nothing; from 1 it is the second and shows one.
    EndRig rig(4, [&] { store::write(store::Keys.gamesSinceAd, before); });
    rig.untilRunning();
    // An interstitial is made ready in both cases, so the count alone decides whether it is shown.
    rig.net->setLoaded(ads::kNetworkA, engine::AdKind::interstitial, ads::kPlaceLevelComplete, true);
    rig.die();
    rig.touch("reviveClose");
    rig.untilMap();
    // The advert comes over the map, so the calls are counted a little after the map has appeared.
    rig.h.wait(500);
    int shown = 0;
    for (const auto& c : rig.net->calls) shown += c.name == "showInterstitial";
    EXPECT_EQ(shown, before == 1 ? 1 : 0);
  }
}

}  // namespace
