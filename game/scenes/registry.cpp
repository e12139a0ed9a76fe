/*
 * Fills the scene manager with a factory for each screen and popup, keyed by path. Most go through
 * the add template; those whose constructor needs an argument, the numbered instructions and the
 * three shops, register a lambda of their own. Nothing is built here: an object is made when the
 * manager calls its factory.
 */
#include "scenes/registry.h"

#include "UI/kirvoDeadPopup.h"
#include "UI/kirvoLevelPopup.h"
#include "UI/kirvoLevelUnlockPopup.h"
#include "UI/kirvoInstructionsPopup.h"
#include "UI/kirvoPausePopup.h"
#include "UI/kirvoAchievementsPopup.h"
#include "UI/kirvoHighScorePopup.h"
#include "UI/kirvoInstructions2Popup.h"
#include "UI/kirvoPopup.h"
#include "UI/kirvoRatePopup.h"
#include "UI/kirvoRetryPopup.h"
#include "UI/kirvoVillageBankPopup.h"
#include "UI/kirvoSettingsPopup.h"
#include "UI/kirvoVillageShop.h"
#include "engine/scene/SceneManager.h"
#include "scenes/0_splash/scene.h"
#include "scenes/1_create_user/scene.h"
#include "scenes/2_menu_main/scene.h"
#include "scenes/3_game/scene.h"
#include "scenes/4_shop/scene.h"

namespace scenes {

namespace {
// For classes with a default constructor. The factory captures nothing, so each call yields a new,
// independent object owned by the caller.
template <class S>
void add(engine::SceneManager& manager, const char* path) {
  manager.registerScene(path, [] { return std::make_unique<S>(); });
}
}  // namespace

void registerAll(engine::SceneManager& manager) {
  add<splash::Scene>(manager, kSplash);
  add<create_user::Scene>(manager, kCreateUser);
  add<menu_main::Scene>(manager, kMenuMain);
  add<game::Scene>(manager, kGame);
  add<UI::KirvoPopup>(manager, kPopup);
  add<UI::KirvoRetryPopup>(manager, kRetryPopup);
  add<UI::KirvoLevelPopup>(manager, kLevelPopup);
  add<UI::KirvoLevelUnlockPopup>(manager, kLevelUnlockPopup);
  add<UI::KirvoLevelComingSoon>(manager, kLevelComingSoon);
  add<UI::KirvoDeadPopup>(manager, kDeadPopup);
  // One class serves these three paths, told apart by its number; the second instructions popup
  // has a class of its own below.
  manager.registerScene(kInstructions1Popup, [] { return std::make_unique<UI::KirvoInstructionsPopup>(1); });
  manager.registerScene(kInstructions3Popup, [] { return std::make_unique<UI::KirvoInstructionsPopup>(3); });
  manager.registerScene(kInstructions4Popup, [] { return std::make_unique<UI::KirvoInstructionsPopup>(4); });
  add<UI::KirvoPausePopup>(manager, kPausePopup);
  add<UI::KirvoVillageBankPopup>(manager, kBankPopup);
  add<UI::KirvoKobansPurchasedPopup>(manager, kKobansPurchasedPopup);
  add<shop::Scene>(manager, kShop);
  add<UI::KirvoInstructions2Popup>(manager, kInstructions2Popup);
  // The shops' paths come from their definitions, so each module must equal the constant the
  // market opens it by, such as kClothesPopup for the tailor. def is captured by value because the
  // loop variable is gone when the factory runs; the definition it points to has to stay alive as
  // long as the factory.
  for (const UI::ShopDefinition* def : {&UI::kTailor, &UI::kBlacksmith, &UI::kTemple}) {
    manager.registerScene(def->module, [def] { return std::make_unique<UI::ShopPopup>(*def); });
  }
  add<UI::KirvoHighScorePopup>(manager, kHighScorePopup);
  add<UI::KirvoAchievementsPopup>(manager, kAchievementsPopup);
  add<UI::KirvoSettingsPopup>(manager, kSettingsPopup);
  add<UI::KirvoRatePopup>(manager, kRatePopup);
  add<UI::KirvoWelcomePopup>(manager, kWelcomePopup);
}

}  // namespace scenes
