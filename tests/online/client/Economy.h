#pragma once
// Scripted economic actions of a player, done through the client's own operations, with a ledger of what
// they must add up to on the backend; and the holdings a device shows (balance, counts, open levels).
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "client/Installation.h"

namespace online {

// What the player did, counted from a fresh account: the backend must end up with exactly this.
struct Ledger {
  std::int64_t gold = 0;
  std::map<std::string, int, std::less<>> counts;  // change of each item's count
  std::set<int> unlockedLevels;
  int runs = 0;
  int purchases = 0;
};
nlohmann::json toJson(const Ledger& ledger);
Ledger ledgerFromJson(const nlohmann::json& json);

// What a device shows: the balance, the count of each of the 21 items and which of the levels 1 to 7 are
// open (as the level map counts them).
struct Holdings {
  std::int64_t gold = 0;
  std::map<std::string, int, std::less<>> counts;
  std::array<bool, 7> open{};
  bool operator==(const Holdings&) const = default;
};
nlohmann::json toJson(const Holdings& holdings);
Holdings holdingsFromJson(const nlohmann::json& json);
// gtest prints holdings that differ through this.
void PrintTo(const Holdings& holdings, std::ostream* os);

// The holdings of the installation whose app is running now.
Holdings readHoldings();
// The holdings of a fresh account after everything in the ledger: what the backend must give back.
Holdings expectedHoldings(const Ledger& ledger);

// A player name nobody else uses, so that tests sharing one backend never meet.
std::string randomPlayerName();

// Creates the account on the backend; the reply's error text (or "no reply") when it failed.
std::string createAccount(Installation& installation, const std::string& name);

// Each is applied on the device at once, as the game's screens do, and recorded in the ledger. Any upload
// it starts goes to whatever backend address the installation has now.
void buy(std::string_view itemKey, Ledger& ledger);
// Levels 2 to 5, at the level map's prices.
void unlock(int level, Ledger& ledger);
int levelPrice(int level);
// A finished run: its kobans join the balance, the run is stored for upload and the achievement rules are
// tested, as the end of a run does. It scores 200 + 50 per koban, so 17 kobans earn the first achievement.
// `weapon`, when given, is the equipped weapon whose count changed by `weaponDelta` during the run.
void finishRun(int level, int coins, Ledger& ledger, std::string_view weapon = {}, int weaponDelta = 0);

// Claims the reward of an achievement a run unlocked, as the achievements popup does; false when it was
// not waiting to be claimed.
bool claim(const std::string& identifier, Ledger& ledger);

// Records waiting for their upload: score rows and purchase rows.
int pendingRecords();

// One synchronisation pass; true when its download came (the pass's callback), which happens only once
// every upload was confirmed. Waits for the replies still in flight afterwards.
bool runPass(Installation& installation, int frames = kFrameBudget);

}  // namespace online
