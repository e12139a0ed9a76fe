#pragma once
// Every screen and popup that opens on its own (`--open`), for the tests that look at all of them.
#include "scenes/registry.h"

namespace qvtest {

inline constexpr const char* kOpenableModules[] = {
    scenes::kCreateUser,         scenes::kMenuMain,           scenes::kGame,
    scenes::kShop,               scenes::kPopup,              scenes::kRetryPopup,
    scenes::kLevelPopup,         scenes::kLevelUnlockPopup,   scenes::kLevelComingSoon,
    scenes::kDeadPopup,          scenes::kHighScorePopup,     scenes::kAchievementsPopup,
    scenes::kSettingsPopup,      scenes::kWelcomePopup,       scenes::kRatePopup,
    scenes::kBankPopup,          scenes::kKobansPurchasedPopup, scenes::kPausePopup,
    scenes::kInstructions1Popup, scenes::kInstructions2Popup, scenes::kInstructions3Popup,
    scenes::kInstructions4Popup, scenes::kClothesPopup,       scenes::kBlacksmithPopup,
    scenes::kTemplePopup,
};

}  // namespace qvtest
