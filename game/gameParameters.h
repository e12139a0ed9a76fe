#pragma once
// The records that carry a run between the screens: what the changing room hands the run, what the run
// hands back to the level map, and what the map hands its level popups and the game-over popup.
#include <functional>
#include <string>

// What starts a run. The opener sets `level`; the changing room fills the slots from the stored loadout.
struct gameParameters {
  int level = 1;             // 1 to 7
  std::string rangedWeapon{};  // the weapon slot's item key, "" when none is stored
  std::string yangWeapon{};    // the power slot's item key, "" when none is stored
  std::string suit{};          // the garb slot's item key, "" when none is stored
  std::string meleeWeapon{};   // no slot fills it
  std::string yingWeapon{};    // no slot fills it
};

// The three equipment slots and the local keys they are kept under.
struct Loadout {
  static constexpr const char* power = "lastUsedPowerYang";
  static constexpr const char* garb = "lastUsedSuit";
  static constexpr const char* weapon = "lastUsedWeaponRanged";
};

// What a finished (or left) run enters the level map with.
struct GameOverParams {
  bool dead = true;  // the map opens the game-over popup while this holds, then clears it
  long long score = 0;
  long long coins = 0;  // kobans picked up in the run, already in the balance
  int level = 1;
  std::string rangedWeapon{};
  std::string yangWeapon{};
  std::string suit{};
};

// What the level map hands the changing room, the unlock and the coming-soon popups.
struct LevelPopupParams {
  ::gameParameters gameParameters{};  // only `level` is set
  std::string message{};             // the level's description
  int cost = 0;                      // its unlock price in kobans
  std::function<void()> reloadLevels{};  // the map's lock refresh; set for a locked level 2 to 5
};

// What the level map hands the game-over popup.
struct DeadPopupParams {
  long long score = 0;
  long long coins = 0;
  int level = 1;
  std::function<void()> callback{};                  // the map runs its popup queue again a second later
  std::function<void()> callbackFromAchievements{};  // the map's achievements badge refresh
};

// What the village market is entered with.
struct ShopSceneParams {
  bool gotoBank = false;  // open the bank at once
};
