#pragma once
// The player's account and the koban economy's write operations: account creation, level unlocks and item
// purchases (both local-first: applied on the device at once, uploaded afterwards), the backend's credit of
// a bought koban pack, the upload of pending level unlocks and the start-up migration of the lock states.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "scripts/parse.h"
#include "scripts/syncListener.h"

namespace scripts::user {

// What is stored under level1Locked ... level7Locked. The backend's view arrives as flags; the device's own
// steps are numbers. The two are told apart by their JSON type, never by value (true is not 1).
enum class LevelLockState {
  LockedByBackend,    // true
  UnlockedByBackend,  // false
  Locked,             // 0
  Pending,            // 1: bought here, the backend has not confirmed it yet
  Unlocked,           // 2: unlocked and known to the backend
};

nlohmann::json toJson(LevelLockState state);
// Absent for anything that is no lock state (another number, a text, null).
std::optional<LevelLockState> lockStateFromJson(const nlohmann::json& value);
// The stored state of a level (1 to 7); absent when none is stored or the value is no lock state.
std::optional<LevelLockState> readLevelLock(int level);
void writeLevelLock(int level, LevelLockState state);
// As the level map counts them: false, 1 and 2 are open; true and 0 locked.
bool isOpen(LevelLockState state);

// The stored koban balance; 0 when none is stored. It can be negative (see unlockLevel).
std::int64_t readGold();
void writeGold(std::int64_t gold);

// Stores the account of a sign-up or restore reply's `result`: session token, object id and name (all three
// or none), the given balance, level 1 open and levels 2 to 7 as its `Level<N>Unlocked` flags say (absent:
// locked); every later call carries the token. Nothing is stored when the token, id or name is missing.
enum class AccountStored { stored, incomplete, notSaved };
AccountStored storeAccount(const nlohmann::json& result, std::int64_t gold);
// What the player is told when the device could not keep the account.
std::string accountNotSavedText();

struct CreateParams {
  std::string username;  // 1 to 30 bytes
  std::string password;  // 16 random characters; sent once, never stored or logged
};
// The decoded reply; outcome NoReply when none came.
using CreateCallback = std::function<void(const parse::Reply&)>;
// Creates the account on the backend. On success the session token, object id and name are stored, with
// gold 0 and the levels as the reply gives them, and every later call carries the new token. Calls back once.
void create(const CreateParams& params, CreateCallback callback);

struct UnlockLevelParams {
  int level = 0;  // 2 to 5
  int cost = 0;   // kobans
};
struct UnlockLevelReply {
  std::int64_t gold = 0;  // the new balance
  int levelUnlocked = 0;
};
// Takes the cost from the balance and marks the level bought (pending upload), calls back at once, then
// uploads. It tests nothing: the caller checks the balance first. A level outside 1 to 7 changes nothing.
void unlockLevel(const UnlockLevelParams& params, std::function<void(const UnlockLevelReply&)> callback);

struct BuyItemReply {
  struct Result {
    std::string itemId;
    std::int64_t gold = 0;  // the new balance
  } result;
};
// Logs the purchase, adds the item's amount to its count and takes its price from the balance, calls back
// at once, then uploads the log. It tests nothing: the caller checks the balance. False (and no callback)
// for a key that is no catalogue item.
bool buyItem(std::string_view itemKey, std::function<void(const BuyItemReply&)> callback);

// Has the backend verify a bought koban pack. Only on success is the balance replaced by the backend's and
// the callback called, with the decoded reply.
struct KobanPurchase {
  std::string productIdentifier;
  std::string receipt;
  std::string signature;
  std::string identifier;  // the store's transaction id
  std::optional<std::int64_t> priceAmountMicros;
  std::optional<std::string> priceCurrencyCode;
};
// `failed` hears of a refusal or of no reply.
void buyGoldGoogle(const KobanPurchase& purchase, std::function<void(const parse::Reply&)> callback,
                   std::function<void(const parse::Reply&)> failed = {});

// True while any level is bought here and not yet confirmed (state Pending).
bool isAnyLevelNotUploaded();
// Sends every pending level; each confirmed one becomes Unlocked, then the listener (when given) is asked
// to check with the callback. Failures leave the level pending.
void uploadLevelPurchases(SyncListener listener, SyncCallback callback);
// The start-up migration from the backend's flags to the numeric states; a pending level is kept.
void upgradeLevelLockedVariables();

}  // namespace scripts::user
