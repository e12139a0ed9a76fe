#pragma once
// The level gates of the map. The unlock popup sells a locked level 1 to 5 for its price in kobans; the
// coming-soon popup announces the levels beyond; both show the level's description and the balance with
// its way to the bank. Opened with LevelPopupParams.
#include <memory>
#include <optional>

#include "UI/kobanBalanceLabel.h"
#include "engine/scene/Scene.h"
#include "engine/widget/Button.h"
#include "gameParameters.h"

namespace UI {

// The frame both gates share: dim layer, panel, back arrow, balance, the picture (levels 1 to 3) and the
// description. Returns the balance label.
std::unique_ptr<KobanBalanceLabel> buildLevelGate(engine::Scene& popup, const LevelPopupParams& params,
                                                  bool withPicture);

// Where the gate's bottom-right element (unlock button, its stand-in text, the coming-soon label) sits.
inline constexpr double kGateActionX = 640;
inline constexpr double kGateActionY = 520;

class KirvoLevelUnlockPopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;

  // Unlocks when not busy and the stored balance covers the price.
  void unlock();

 private:
  // The button shows exactly while the balance covers the price; the stand-in text, once gone, stays gone.
  void applyEnableRule();
  LevelPopupParams params_;
  std::unique_ptr<KobanBalanceLabel> balance_;
  std::shared_ptr<engine::widget::Button> button_;
  std::shared_ptr<engine::Text> notEnough_;
  bool busy_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class KirvoLevelComingSoon final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;

 private:
  std::unique_ptr<KobanBalanceLabel> balance_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace UI
