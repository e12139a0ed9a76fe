// A player who buys, unlocks, plays and claims an achievement without a connection, then reaches the backend: the pass uploads
// every record once and the backend's download gives back exactly what the device showed.
#include <gtest/gtest.h>

#include "LiveBackend.h"
#include "engine/net_test_server.h"
#include "scripts/achievements.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/user.h"

namespace online {
namespace {

using OfflineSync = LiveBackend;

TEST_F(OfflineSync, WhatWasDoneOfflineUploadsOnceAndTheDownloadRestoresTheSameHoldings) {
  auto device = start();
  ASSERT_EQ(createAccount(*device, randomPlayerName()), "");
  // A fresh account: nothing pending, so the first pass downloads the backend's view of it.
  ASSERT_TRUE(runPass(*device));
  Ledger ledger;
  EXPECT_EQ(readHoldings(), expectedHoldings(ledger));

  nettest::RefusingPort closed;
  device->useBackend(closed.url("/"));
  finishRun(1, 40, ledger);
  ASSERT_TRUE(claim(scripts::achievements::Keys().FirstSteps, ledger));
  buy("shuriken", ledger);
  buy("mitsutama", ledger);
  unlock(3, ledger);
  finishRun(3, 12, ledger, "shuriken", -3);
  finishRun(2, 7, ledger, "shuriken", 1);
  ASSERT_TRUE(device->settle());
  const Holdings shown = readHoldings();
  ASSERT_EQ(shown, expectedHoldings(ledger)) << "the device applies every change at once";
  EXPECT_EQ(pendingRecords(), 5);
  EXPECT_TRUE(scripts::user::isAnyLevelNotUploaded());
  EXPECT_TRUE(scripts::achievements::anyUnUploadedAchievements());

  // Offline a pass confirms nothing and downloads nothing.
  EXPECT_FALSE(runPass(*device, 300));
  EXPECT_EQ(pendingRecords(), 5);
  EXPECT_EQ(readHoldings(), shown);

  device->useBackend(url_);
  ASSERT_TRUE(runPass(*device)) << "every upload confirmed, then the download";
  EXPECT_EQ(pendingRecords(), 0);
  EXPECT_FALSE(scripts::user::isAnyLevelNotUploaded());
  EXPECT_FALSE(scripts::achievements::anyUnUploadedAchievements());
  EXPECT_EQ(readHoldings(), shown);

  // With nothing pending the backend's values win over the device's, so they must be its own.
  scripts::user::writeGold(123456);
  scripts::localStorageSecure::write("shuriken", 0);
  scripts::user::writeLevelLock(3, scripts::user::LevelLockState::Locked);
  ASSERT_TRUE(runPass(*device));
  EXPECT_EQ(readHoldings(), shown);

  // Passes that find nothing to upload add nothing.
  ASSERT_TRUE(runPass(*device));
  EXPECT_EQ(readHoldings(), shown);
}

TEST_F(OfflineSync, TheSameLocalIdsFromAnotherAccountAreNoRepeats) {
  struct Player {
    int level, coins;
    const char* item;
  };
  const Player players[] = {{1, 30, "shuriken"}, {2, 9, "mitsutama"}};
  namespace ls = scripts::localStorage;
  std::optional<nlohmann::json> installId;
  for (int n = 0; n < 2; ++n) {
    auto device = start(n);
    // One installation id and local ids 1 and 1 for both: only the account tells their records apart.
    if (installId) {
      ls::write(ls::Keys.installID, *installId);
    } else {
      installId = ls::read(ls::Keys.installID);
    }
    ASSERT_EQ(createAccount(*device, randomPlayerName()), "");
    Ledger ledger;
    finishRun(players[n].level, players[n].coins, ledger);
    buy(players[n].item, ledger);
    ASSERT_TRUE(runPass(*device));
    EXPECT_EQ(readHoldings(), expectedHoldings(ledger)) << "player " << n;
  }
}

}  // namespace
}  // namespace online
