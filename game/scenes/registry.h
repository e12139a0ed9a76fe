#pragma once
// Every screen and popup of the game, by path. Code names a scene by these constants, never by a literal,
// so that a renamed or added screen changes here and in registerAll only.
namespace engine {
class SceneManager;
}

namespace scenes {

inline constexpr const char* kSplash = "scenes/0_splash/scene";
inline constexpr const char* kCreateUser = "scenes/1_create_user/scene";
inline constexpr const char* kMenuMain = "scenes/2_menu_main/scene";
// Screens still to come: named here already because the finished ones lead to them.
inline constexpr const char* kGame = "scenes/3_game/scene";
inline constexpr const char* kShop = "scenes/4_shop/scene";

inline constexpr const char* kPopup = "UI/kirvoPopup";
inline constexpr const char* kRetryPopup = "UI/kirvoRetryPopup";
inline constexpr const char* kLevelPopup = "UI/kirvoLevelPopup";
inline constexpr const char* kLevelUnlockPopup = "UI/kirvoLevelUnlockPopup";
inline constexpr const char* kLevelComingSoon = "UI/kirvoLevelComingSoon";
inline constexpr const char* kDeadPopup = "UI/kirvoDeadPopup";
inline constexpr const char* kHighScorePopup = "UI/kirvoHighScorePopup";
inline constexpr const char* kAchievementsPopup = "UI/kirvoAchievementsPopup";
inline constexpr const char* kSettingsPopup = "UI/kirvoSettingsPopup";
inline constexpr const char* kWelcomePopup = "UI/kirvoWelcomePopup";
inline constexpr const char* kRatePopup = "UI/kirvoRatePopup";
inline constexpr const char* kBankPopup = "UI/kirvoVillageBankPopup";
inline constexpr const char* kKobansPurchasedPopup = "UI/kirvoKobansPurchasedPopup";
inline constexpr const char* kPausePopup = "UI/kirvoPausePopup";
inline constexpr const char* kInstructions1Popup = "UI/kirvoInstructions1Popup";
inline constexpr const char* kInstructions3Popup = "UI/kirvoInstructions3Popup";
inline constexpr const char* kInstructions4Popup = "UI/kirvoInstructions4Popup";
inline constexpr const char* kInstructions2Popup = "UI/kirvoInstructions2Popup";
inline constexpr const char* kClothesPopup = "UI/kirvoVillageClothesPopup";
inline constexpr const char* kBlacksmithPopup = "UI/kirvoVillageBlacksmithPopup";
inline constexpr const char* kTemplePopup = "UI/kirvoVillageTemplePopup";

// Registers a factory for each path above that has a screen.
void registerAll(engine::SceneManager& manager);

}  // namespace scenes
