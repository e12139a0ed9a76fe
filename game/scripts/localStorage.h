#pragma once
// The player's settings, progress flags, counters and account identity on the device: one JSON value per
// named key in "localStorage.db" in the documents directory. Every call is synchronous and holds no lock
// once it returns. A failed write leaves the old value and returns false; a failed read is absent.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace scripts::localStorage {

// The key texts. Each field equals its key, except id, user and token.
struct KeyTable {
  std::string_view id = "objectId";
  std::string_view user = "username";
  std::string_view token = "sessionToken";
  std::string_view gold = "gold";
  std::string_view level1Locked = "level1Locked";
  std::string_view level2Locked = "level2Locked";
  std::string_view level3Locked = "level3Locked";
  std::string_view level4Locked = "level4Locked";
  std::string_view level5Locked = "level5Locked";
  std::string_view level6Locked = "level6Locked";
  std::string_view level7Locked = "level7Locked";
  std::string_view volumeMusic = "volumeMusic";
  std::string_view volumeSounds = "volumeSounds";
  std::string_view instructions1Shown = "instructions1Shown";
  std::string_view instructions2Shown = "instructions2Shown";
  std::string_view instructions3Shown = "instructions3Shown";
  std::string_view instructions4Shown = "instructions4Shown";
  std::string_view jumpTutorialShown = "jumpTutorialShown";
  std::string_view freeRevives = "freeRevives";
  std::string_view uploadedLocalID = "uploadedLocalID";
  std::string_view uploadedProductsLocalID = "uploadedProductsLocalID";
  std::string_view gamesSinceRated = "gamesSinceRated";
  std::string_view appRated = "appRated";
  std::string_view gamesSinceAd = "gamesSinceAd";
  std::string_view welcomeshown = "welcomeshown";
  std::string_view pendingNotification = "pendingNotification";
  std::string_view gpgsAutoConnect = "gpgsAutoConnect";
  std::string_view installID = "installID";
  std::string_view lastUsedWeaponRanged = "lastUsedWeaponRanged";
  std::string_view lastUsedPowerYang = "lastUsedPowerYang";
  std::string_view lastUsedSuit = "lastUsedSuit";

  // The lock key of a level composed from its number: "level" + n + "Locked".
  static std::string levelLocked(int level) { return "level" + std::to_string(level) + "Locked"; }
};

inline constexpr KeyTable Keys{};

// The value stored under the key, or nullopt when there is none or it decodes to nothing.
std::optional<nlohmann::json> read(std::string_view key);
// Stores the value's JSON text under the key, replacing any earlier value. False when it could not be
// stored (the old value then stays).
bool write(std::string_view key, const nlohmann::json& value);
// Removes the key; a missing key is fine.
void delete_(std::string_view key);

// The decoding step of read: the value of a stored JSON text, or nullopt (with a diagnostic naming the key)
// when the text is null or not JSON.
std::optional<nlohmann::json> decode(std::string_view key, std::string_view data);

}  // namespace scripts::localStorage
