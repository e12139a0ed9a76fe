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

// Registers a factory for each path above that has a screen.
void registerAll(engine::SceneManager& manager);

}  // namespace scenes
