/*
 * Keeps the account, the koban balance and the level locks in localStorage and exchanges them with
 * the backend through parse::callCloudCode. A level unlock or item purchase is written on the
 * device first, reported through noteLocalChange and the callback, and settled with the backend
 * afterwards, so play does not wait for the network. A bought level is stored as Pending, and the
 * reply handler in uploadLevelPurchases turns it into Unlocked; after a failure it stays Pending
 * and the next upload call sends it again. Account creation and koban packs work the other way
 * round: nothing is stored until the backend has answered with success.
 */
#include "scripts/user.h"

#include <utility>

#include "engine/core/Engine.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/products.h"
#include "scripts/wholeNumber.h"

namespace scripts::user {
namespace {

constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 7;
// The backend is always told this price for a level; what the player paid is not kept.
constexpr int kUploadedLevelCost = 1000;

// Guards readLevelLock and writeLevelLock, so that no storage key is asked for outside levels 1 to
// 7.
bool isLevel(int level) { return level >= kFirstLevel && level <= kLastLevel; }

// The text member of a reply's result, or absent.
std::optional<std::string> textMember(const nlohmann::json& result, std::string_view name) {
  if (!result.is_object()) return std::nullopt;
  auto it = result.find(name);
  // An empty text counts as present here, which is why storeAccount tests the token for emptiness
  // itself.
  if (it == result.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Only a JSON true unlocks; an absent or odd member leaves the level locked.
bool flagMember(const nlohmann::json& result, const std::string& name) {
  // storeAccount calls this after textMember has found its three members, so result is known to be
  // an object by now.
  auto it = result.find(name);
  return it != result.end() && it->is_boolean() && it->get<bool>();
}

void analyticsDesign(const std::string& id, double value) { engine::current().analytics().designEvent(id, value); }

}  // namespace

nlohmann::json toJson(LevelLockState state) {
  switch (state) {
    case LevelLockState::LockedByBackend: return true;
    case LevelLockState::UnlockedByBackend: return false;
    case LevelLockState::Locked: return 0;
    case LevelLockState::Pending: return 1;
    case LevelLockState::Unlocked: return 2;
  }
  // Reached only by a value outside the enumeration; lockStateFromJson reads the null back as
  // absent.
  return nullptr;
}

std::optional<LevelLockState> lockStateFromJson(const nlohmann::json& value) {
  // Flags are sorted out first because wholeNumber gives nothing for a boolean. So true is
  // LockedByBackend while 1, or 1.0, is Pending; 1.5 and 3 are absent.
  if (value.is_boolean()) return value.get<bool>() ? LevelLockState::LockedByBackend : LevelLockState::UnlockedByBackend;
  auto n = wholeNumber(value);
  if (!n) return std::nullopt;
  switch (*n) {
    case 0: return LevelLockState::Locked;
    case 1: return LevelLockState::Pending;
    case 2: return LevelLockState::Unlocked;
    default: return std::nullopt;
  }
}

std::optional<LevelLockState> readLevelLock(int level) {
  if (!isLevel(level)) return std::nullopt;
  auto stored = localStorage::read(localStorage::KeyTable::levelLocked(level));
  return stored ? lockStateFromJson(*stored) : std::nullopt;
}

void writeLevelLock(int level, LevelLockState state) {
  if (!isLevel(level)) return;
  localStorage::write(localStorage::KeyTable::levelLocked(level), toJson(state));
}

bool isOpen(LevelLockState state) {
  // Pending counts as open so that a level bought without a connection can be entered before the
  // backend confirms it.
  return state != LevelLockState::LockedByBackend && state != LevelLockState::Locked;
}

std::int64_t readGold() {
  return countOf(localStorage::read(localStorage::Keys.gold));
}

void writeGold(std::int64_t gold) { localStorage::write(localStorage::Keys.gold, gold); }

namespace {

// All three or none: a name without its token (or the reverse) would be a half account at the next start.
bool storeSession(const std::string& token, const std::string& objectId, const std::string& username) {
  if (localStorage::write(localStorage::Keys.token, token) && localStorage::write(localStorage::Keys.id, objectId) &&
      localStorage::write(localStorage::Keys.user, username)) {
    return true;
  }
  // Any of the three writes may be the one that failed, so all keys are cleared, including values
  // left there by an earlier session.
  for (auto key : {localStorage::Keys.token, localStorage::Keys.id, localStorage::Keys.user}) localStorage::delete_(key);
  return false;
}

}  // namespace

AccountStored storeAccount(const nlohmann::json& result, std::int64_t gold) {
  auto token = textMember(result, "sessionToken");
  auto objectId = textMember(result, "objectId");
  auto username = textMember(result, "username");
  // Tested before the first write, so an incomplete reply leaves whatever account is stored
  // untouched.
  if (!token || token->empty() || !objectId || !username) return AccountStored::incomplete;
  // On failure the balance, the locks and the token used by parse keep their former values.
  if (!storeSession(*token, *objectId, *username)) return AccountStored::notSaved;
  writeGold(gold);
  writeLevelLock(1, LevelLockState::UnlockedByBackend);
  for (int n = 2; n <= kLastLevel; ++n) {
    const bool unlocked = flagMember(result, "Level" + std::to_string(n) + "Unlocked");
    // Stored as JSON flags, which upgradeLevelLockedVariables later turns into numbers.
    writeLevelLock(n, unlocked ? LevelLockState::UnlockedByBackend : LevelLockState::LockedByBackend);
  }
  // Set only after the token is stored, so calls do not run under a session the device failed to
  // keep.
  parse::setSessionToken(*token);
  return AccountStored::stored;
}

std::string accountNotSavedText() {
  return "The account could not be saved on this device (" + engine::current().device().documentsDirectory.string() +
         "). ";
}

void create(const CreateParams& params, CreateCallback callback) {
  // The password goes out in this one request and is kept nowhere.
  const nlohmann::json request = {{"username", params.username}, {"password", params.password}};
  parse::callCloudCode("CreateUser2", request, [callback = std::move(callback)](const parse::NetworkEvent& event) {
    parse::Reply reply = parse::decode(event);
    if (reply.succeeded()) {
      // Storing comes before the callback, so a caller that hears of success finds the session,
      // balance and locks in place. A new account starts with 0 kobans.
      switch (storeAccount(reply.result, 0)) {
        case AccountStored::stored: break;
        case AccountStored::notSaved:
          // Said as a failure: a player told the account exists would find it gone at the next start.
          reply.outcome = parse::Outcome::Failed;
          reply.error = accountNotSavedText();
          break;
        case AccountStored::incomplete:
          // A success without an account in it would leave the player with no session: report a failure.
          reply.outcome = parse::Outcome::Failed;
          break;
      }
    }
    if (callback) callback(reply);
  });
}

void unlockLevel(const UnlockLevelParams& params, std::function<void(const UnlockLevelReply&)> callback) {
  UnlockLevelReply reply;
  reply.levelUnlocked = params.level;
  // Read before the level is tested, so a level out of range still reports the current balance.
  reply.gold = readGold();
  if (isLevel(params.level)) {
    // With 500 kobans and a cost of 300, 200 is stored and reported; with 100 it would be -200.
    reply.gold -= params.cost;
    writeGold(reply.gold);
    writeLevelLock(params.level, LevelLockState::Pending);
    noteLocalChange();
    // Sends all pending levels, so one whose earlier upload failed goes out again with this
    // purchase.
    uploadLevelPurchases({}, {});
  }
  if (callback) callback(reply);
  if (isLevel(params.level)) analyticsDesign("UnlockedLevel:" + std::to_string(params.level), 1);
}

bool buyItem(std::string_view itemKey, std::function<void(const BuyItemReply&)> callback) {
  const auto* record = products::item(itemKey);
  // Looked up before any write, so an unknown key leaves the log, the count and the balance alone.
  if (!record) return false;
  products::writeProductPurchase("", record->price, record->id);
  // The amount is added to the count already held: 2 in store and a record amount of 3 give 5.
  localStorageSecure::write(record->id, localStorageSecure::read(record->id) + record->amount);
  BuyItemReply reply;
  reply.result.itemId = record->id;
  reply.result.gold = readGold() - record->price;
  writeGold(reply.result.gold);
  // Comes before the callback and the upload, so a download already under way counts as stale by
  // the time either runs.
  noteLocalChange();
  if (callback) callback(reply);
  products::trySyncProductPurchases({}, {});
  analyticsDesign("BuyItem:" + record->id, record->amount);
  return true;
}

void buyGoldGoogle(const KobanPurchase& purchase, std::function<void(const parse::Reply&)> callback,
                   std::function<void(const parse::Reply&)> failed) {
  nlohmann::json request = {{"productIdentifier", purchase.productIdentifier},
                            {"receipt", purchase.receipt},
                            {"signature", purchase.signature},
                            {"identifier", purchase.identifier}};
  // A price that is not known is left out of the request instead of being sent as null.
  if (purchase.priceAmountMicros) request["priceAmountMicros"] = *purchase.priceAmountMicros;
  if (purchase.priceCurrencyCode) request["priceCurrencyCode"] = *purchase.priceCurrencyCode;
  parse::callCloudCode("buyGoldGoogle", request, [callback = std::move(callback), failed = std::move(failed),
                                                   productIdentifier = purchase.productIdentifier](
                                                      const parse::NetworkEvent& event) {
    const parse::Reply reply = parse::decode(event);
    if (!reply.succeeded()) {
      if (failed) failed(reply);
      return;
    }
    // Revenue counts only once the backend has verified the receipt: a refused or forged sale is no sale.
    engine::current().analytics().businessEvent("iapPurchase:" + productIdentifier, 1, "");
    if (reply.result.is_object()) {
      if (auto it = reply.result.find("gold"); it != reply.result.end()) {
        // The backend's figure replaces the local one and is not added to it: 200 here and 1200 in
        // the reply store 1200. Without a whole number the balance stays, and the callback still
        // runs.
        if (auto gold = wholeNumber(*it)) {
          writeGold(*gold);
          noteLocalChange();
        }
      }
    }
    if (callback) callback(reply);
  });
}

bool isAnyLevelNotUploaded() {
  for (int n = kFirstLevel; n <= kLastLevel; ++n) {
    // An absent state compares unequal to Pending, so a level with nothing readable stored does
    // not count.
    if (readLevelLock(n) == LevelLockState::Pending) return true;
  }
  return false;
}

void uploadLevelPurchases(SyncListener listener, SyncCallback callback) {
  for (int n = kFirstLevel; n <= kLastLevel; ++n) {
    if (readLevelLock(n) != LevelLockState::Pending) continue;
    const nlohmann::json request = {{"level", n}, {"cost", kUploadedLevelCost}};
    parse::callCloudCode("unlockLevel3", request, [n, listener, callback](const parse::NetworkEvent& event) {
      if (!parse::decode(event).succeeded()) return;
      // Written before the listener is called, so its check already sees this level as confirmed.
      // Each level has its own request, so two confirmed levels call the listener twice.
      writeLevelLock(n, LevelLockState::Unlocked);
      if (listener) listener(callback);
    });
  }
}

void upgradeLevelLockedVariables() {
  auto last = localStorage::read(localStorage::KeyTable::levelLocked(kLastLevel));
  // The type stored for level 7 stands for the whole set: a flag means the conversion is still to
  // be done. Afterwards it holds 0 or 2, so a second call ends here.
  if (!last || !last->is_boolean()) return;
  for (int n = kLastLevel; n >= kFirstLevel; --n) {
    const auto state = readLevelLock(n);
    // Overwriting Pending would take the level out of uploadLevelPurchases, and the backend would
    // not hear of the purchase.
    if (state == LevelLockState::Pending) continue;
    // A stored true becomes 0 and a stored false becomes 2.
    writeLevelLock(n, state == LevelLockState::LockedByBackend ? LevelLockState::Locked : LevelLockState::Unlocked);
  }
}

}  // namespace scripts::user
