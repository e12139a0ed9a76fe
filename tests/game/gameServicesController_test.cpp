/*
 * Checks which calls the game services wrapper passes to the platform, using a scripted service
 * that records them. The wrapper consists of free functions that work on the current engine, so a
 * test sets the platform name, sign-in flag and settings there, calls the wrapper and reads the
 * record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/ScriptedGameServices.h"
#include "scripts/gameServicesController.h"
#include "support/TempDir.h"

namespace gsc = scripts::gameServicesController;

namespace {

class GameServicesController : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<engine::Engine>(qvtest::headlessOptions());
    auto services = std::make_unique<engine::ScriptedGameServices>();
    // The engine takes ownership on the next line, so the pointer for reading the record is kept
    // first and is valid as long as engine_.
    services_ = services.get();
    engine_->setGameServices(std::move(services));
  }
  // Copies the matching calls in the order they were made.
  std::vector<engine::ServiceCall> callsNamed(const std::string& name) const {
    std::vector<engine::ServiceCall> out;
    for (const auto& c : services_->calls) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::ScriptedGameServices* services_ = nullptr;
};

TEST_F(GameServicesController, ScoresGoToTheBoardOfLevelTwoOrThreeAndEveryOtherLevelToLevelOnes) {
  engine_->device().platformName = "Android";
  services_->signedIn = true;
  // Only level two's board comes from a setting here; the other ids are those used when no setting
  // is given.
  engine_->settings().set("leaderboardLevel2", "BoardTwoFromSetting");
  // The score carries the level, so level 5 posts 105 and level 0 posts 100. This shows which call
  // produced which entry, although both land on level one's board.
  for (int level : {1, 2, 3, 5, 0}) gsc::setHighScore(level, 100 + level);
  const std::vector<std::pair<std::string, std::int64_t>> expected = {{"QVL1LevelOneBoard0", 101},
                                                                      {"BoardTwoFromSetting", 102},
                                                                      {"QVL3LevelThreeBrd0", 103},
                                                                      {"QVL1LevelOneBoard0", 105},
                                                                      {"QVL1LevelOneBoard0", 100}};
  EXPECT_EQ(services_->scores, expected);
}

TEST_F(GameServicesController, NothingIsPostedOrUnlockedWhileNotConnected) {
  struct Case {
    const char* platform;
    bool signedIn;
  };
  // Off Android only a Game Center sign-in of this run connects; the platform's own flag does not.
  for (const Case& c : {Case{"Android", false}, Case{"Linux", false}, Case{"Linux", true}, Case{"iPhone OS", true}}) {
    // Platform and sign-in change on a running engine, so the wrapper has to look at them on each
    // call and not remember an earlier answer.
    engine_->device().platformName = c.platform;
    services_->signedIn = c.signedIn;
    // Clearing the record keeps a call from one case from failing the next.
    services_->calls.clear();
    gsc::setHighScore(1, 10);
    gsc::unlockAchievement("tIn38tH21qEOvC1apK");
    EXPECT_TRUE(services_->calls.empty()) << c.platform << " " << c.signedIn;
    EXPECT_FALSE(gsc::isConnected()) << c.platform;
  }
}

TEST_F(GameServicesController, AnAchievementUnlocksWithoutTheBannerOnAndroid) {
  engine_->device().platformName = "Android";
  services_->signedIn = true;
  gsc::unlockAchievement("b738DK3rh1618Zk3HL");
  const auto calls = callsNamed("unlockAchievement");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args.at("achievementId"), "b738DK3rh1618Zk3HL");
  // The banner flag must be passed explicitly as false; at() would throw if it were left out.
  EXPECT_EQ(calls[0].args.at("showsBanner"), false);
}

}  // namespace
