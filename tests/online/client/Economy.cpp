/*
 * Plays a player's actions on the running app through the client's own scripts and books the same
 * changes in a Ledger. expectedHoldings turns that ledger into the holdings a device should show,
 * and readHoldings takes the actual ones from the app's storage, so a test can compare the two.
 * The actions take no installation: they work on whichever app is running, which must have started
 * first. runPass then starts the upload and download and pumps frames until they are through.
 */
#include "client/Economy.h"

#include <memory>
#include <optional>
#include <ostream>

#include "scripts/achievements.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/products.h"
#include "scripts/secureText.h"
#include "scripts/user.h"

namespace online {

namespace sec = scripts::localStorageSecure;

nlohmann::json toJson(const Ledger& ledger) {
  return {{"gold", ledger.gold},
          {"counts", ledger.counts},
          {"unlockedLevels", ledger.unlockedLevels},
          {"runs", ledger.runs},
          {"purchases", ledger.purchases}};
}

namespace {

// The member of that name when it has the type asked for, else an empty one of that type.
const nlohmann::json& member(const nlohmann::json& json, const char* name, nlohmann::json::value_t type) {
  // Static, because the function returns a reference that must outlive the call.
  static const nlohmann::json emptyObject = nlohmann::json::object(), emptyArray = nlohmann::json::array();
  const auto it = json.find(name);
  if (it != json.end() && it->type() == type) return *it;
  return type == nlohmann::json::value_t::object ? emptyObject : emptyArray;
}

std::map<std::string, int, std::less<>> countsFromJson(const nlohmann::json& json) {
  std::map<std::string, int, std::less<>> counts;
  for (const auto& [k, v] : member(json, "counts", nlohmann::json::value_t::object).items()) {
    // Entries that are not integers are skipped, so they count as absent rather than as 0.
    if (v.is_number_integer()) counts[k] = v.get<int>();
  }
  return counts;
}

}  // namespace

// Reads the keys toJson writes; a missing number becomes 0 and a missing or mistyped collection
// becomes empty.
Ledger ledgerFromJson(const nlohmann::json& json) {
  Ledger l;
  l.gold = json.value("gold", std::int64_t{0});
  l.counts = countsFromJson(json);
  for (const auto& n : member(json, "unlockedLevels", nlohmann::json::value_t::array)) {
    if (n.is_number_integer()) l.unlockedLevels.insert(n.get<int>());
  }
  l.runs = json.value("runs", 0);
  l.purchases = json.value("purchases", 0);
  return l;
}

nlohmann::json toJson(const Holdings& holdings) {
  return {{"gold", holdings.gold}, {"counts", holdings.counts}, {"open", holdings.open}};
}

Holdings holdingsFromJson(const nlohmann::json& json) {
  Holdings h;
  h.gold = json.value("gold", std::int64_t{0});
  h.counts = countsFromJson(json);
  const auto& open = member(json, "open", nlohmann::json::value_t::array);
  // A shorter array leaves the remaining levels closed, extra entries are ignored, and anything
  // but a boolean true counts as closed.
  for (std::size_t i = 0; i < h.open.size() && i < open.size(); ++i) h.open[i] = open[i].is_boolean() && open[i].get<bool>();
  return h;
}

void PrintTo(const Holdings& holdings, std::ostream* os) { *os << toJson(holdings).dump(); }

Holdings readHoldings() {
  Holdings h;
  h.gold = scripts::user::readGold();
  for (auto key : sec::Keys.all()) h.counts[std::string(key)] = sec::read(key);
  for (int level = 1; level <= 7; ++level) {
    const auto state = scripts::user::readLevelLock(level);
    // Level n sits at index n - 1; a level with no stored state counts as closed.
    h.open[level - 1] = state && scripts::user::isOpen(*state);
  }
  return h;
}

// Fills in every item key, also those with count 0, because readHoldings does so and the maps are
// compared whole. An empty ledger gives gold 0, one suitNormal and only level 1 open. Ledger
// levels index the array directly, so they must lie within 1 to 7.
Holdings expectedHoldings(const Ledger& ledger) {
  Holdings h;
  h.gold = ledger.gold;
  for (auto key : sec::Keys.all()) {
    const auto it = ledger.counts.find(key);
    // Everyone owns the default suit.
    h.counts[std::string(key)] = (key == sec::Keys.suitNormal ? 1 : 0) + (it == ledger.counts.end() ? 0 : it->second);
  }
  h.open[0] = true;
  for (int level : ledger.unlockedLevels) h.open[level - 1] = true;
  return h;
}

std::string randomPlayerName() { return "qv" + scripts::secureRandomText(14); }

// Returns empty text on success; a refusal, a missing reply and a callback that never came within
// the budget each give their own text.
std::string createAccount(Installation& installation, const std::string& name) {
  // Shared with the callback, which may still come after a budget ran out.
  auto reply = std::make_shared<std::optional<scripts::parse::Reply>>();
  scripts::user::create({name, scripts::secureRandomText(16)}, [reply](const scripts::parse::Reply& r) { *reply = r; });
  if (!installation.pumpUntil([&] { return reply->has_value(); })) return "no callback within the frame budget";
  // The first star follows the shared pointer, the second opens the optional, which the wait above
  // has proved filled.
  const auto& r = **reply;
  if (r.succeeded()) return "";
  return r.outcome == scripts::parse::Outcome::NoReply ? "no reply" : "failed: " + r.error;
}

void buy(std::string_view itemKey, Ledger& ledger) {
  const auto* item = scripts::products::item(itemKey);
  // The ledger changes only once the client has accepted the purchase, so an unknown item or a
  // refused purchase leaves it as it was.
  if (!item || !scripts::user::buyItem(itemKey, {})) return;
  ledger.gold -= item->price;
  ledger.counts[item->id] += item->amount;
  ++ledger.purchases;
}

int levelPrice(int level) {
  switch (level) {
    case 2: return 50;
    case 3: return 100;
    case 4: return 200;
    case 5: return 400;
    default: return 0;
  }
}

// The ledger is charged without looking at a result, so call this once per level: a repeat would
// subtract the price again while the set still holds one entry.
void unlock(int level, Ledger& ledger) {
  scripts::user::unlockLevel({level, levelPrice(level)}, {});
  ledger.gold -= levelPrice(level);
  ledger.unlockedLevels.insert(level);
}

// Level 3 with 12 coins, weapon "shuriken" and delta -3 scores 200 + 50 * 12 = 800, adds 12 gold
// and takes 3 from the shuriken count, on the device and in the ledger alike.
void finishRun(int level, int coins, Ledger& ledger, std::string_view weapon, int weaponDelta) {
  namespace ls = scripts::localStorage;
  scripts::highScoresStorage::OwnRun run;
  // The run carries the account stored on the device, so the account has to exist before the run
  // is finished.
  run.userId = ls::read(ls::Keys.id).value_or("").get<std::string>();
  run.username = ls::read(ls::Keys.user).value_or("").get<std::string>();
  // A run scores one point per step alive and 50 per koban.
  run.score = 200 + 50 * coins;
  run.level = level;
  run.gold = coins;
  run.armourType = std::string(sec::Keys.suitNormal);
  if (!weapon.empty()) {
    run.rangedType = std::string(weapon);
    run.rangedDelta = weaponDelta;
    // The run only records the change of the weapon's count; the device's own count is changed
    // here.
    sec::write(weapon, sec::read(weapon) + weaponDelta);
    ledger.counts[std::string(weapon)] += weaponDelta;
  }
  scripts::user::writeGold(scripts::user::readGold() + coins);
  scripts::highScoresStorage::writeHighScore(run);
  scripts::achievements::checkAfterLevelComplete(level, run.score, coins, 0);
  ledger.gold += coins;
  ++ledger.runs;
}

bool claim(const std::string& identifier, Ledger& ledger) {
  namespace ach = scripts::achievements;
  // In any other state nothing is claimed and the ledger stays unchanged.
  if (ach::state(identifier) != ach::AchievementState::Unlocked) return false;
  for (const auto& a : ach::getAchievements()) {
    // The reward comes from the client's own achievement list, so the ledger follows that table.
    if (a.id == identifier) ledger.gold += a.reward;
  }
  ach::claimAchievement(identifier, {});
  return true;
}

// Unlocked levels and claimed rewards are not counted: four runs, three purchases, a level and a
// claim give 7.
int pendingRecords() {
  return static_cast<int>(scripts::highScoresStorage::readHighScoresForUpload().size() +
                          scripts::products::readProductPurchasesForUpload().size());
}

bool runPass(Installation& installation, int frames) {
  // Shared with the callback, which may come after this function has returned.
  auto downloaded = std::make_shared<bool>(false);
  scripts::highScoresStorage::trySyncScores([downloaded] { *downloaded = true; });
  const bool came = installation.pumpUntil([&] { return *downloaded; }, frames);
  // Runs even when the download did not come, with a budget of its own: a pass given 300 frames
  // may take up to 600. The result tells only of the download, not of whether the requests
  // settled.
  installation.settle(frames);
  return came;
}

}  // namespace online
