#pragma once
// How many of each item the player owns, in "localStorageSecure.db": the key-value table layout with both
// the item key and the count of every row enciphered under the setting `passPhrase`, so the file shows
// neither which items exist nor their counts. Each call runs one statement on the store's kept connection.
#include <array>
#include <string_view>

namespace scripts::localStorageSecure {

// The item keys; each field equals its key.
struct ItemKeyTable {
  std::string_view shuriken = "shuriken";
  std::string_view bombs = "bombs";
  std::string_view katana = "katana";
  std::string_view smokeBombs = "smokeBombs";
  std::string_view sikleChain = "sikleChain";
  std::string_view throwingKnife = "throwingKnife";
  std::string_view lightnessBeing = "lightnessBeing";
  std::string_view dragonSpirit = "dragonSpirit";
  std::string_view hannyaGaze = "hannyaGaze";
  std::string_view mitsutama = "mitsutama";
  std::string_view dragonWings = "dragonWings";
  std::string_view killerGoblin = "killerGoblin";
  std::string_view revivePower = "revivePower";
  std::string_view revivePower2 = "revivePower2";
  std::string_view revivePower3 = "revivePower3";
  std::string_view revivePower4 = "revivePower4";
  std::string_view revivePower5 = "revivePower5";
  std::string_view suitNormal = "suitNormal";
  std::string_view suitBrowneShadow = "suitBrowneShadow";
  std::string_view suitZaradGi = "suitZaradGi";
  std::string_view suitTreeSpirit = "suitTreeSpirit";

  // Every key above, in this order (what the sync pass sends).
  constexpr std::array<std::string_view, 21> all() const {
    return {shuriken,     bombs,        katana,       smokeBombs,   sikleChain,   throwingKnife, lightnessBeing,
            dragonSpirit, hannyaGaze,   mitsutama,    dragonWings,  killerGoblin, revivePower,   revivePower2,
            revivePower3, revivePower4, revivePower5, suitNormal,   suitBrowneShadow, suitZaradGi, suitTreeSpirit};
  }
};

inline constexpr ItemKeyTable Keys{};

// Derives the cipher's keys now (deliberately slow, tens of milliseconds) so that the first read during
// play costs no frame: for a loading screen. Reads and writes do it themselves when it was not done.
void prepare();
// Starts the derivation on a thread of its own and returns at once; the first read or write then waits
// only for what is left of it. The app calls it at launch, as soon as the settings are read.
void prepareInBackground();
// Waits for a derivation still running and keeps its keys: the app's end calls it, so that no thread of
// ours is still inside the crypto library while the process exits.
void finishBackground();

// The count owned: 0 for an empty key (no item), for an item never stored and for a row that does not
// decipher or decode; suitNormal, the default suit, is always 1.
int read(std::string_view itemKey);
// Stores the count; below 0 is stored as 0. Any key text is accepted, also one outside Keys.
void write(std::string_view itemKey, int count);

}  // namespace scripts::localStorageSecure
