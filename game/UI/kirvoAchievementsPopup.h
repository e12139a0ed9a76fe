#pragma once
// The five achievements with their icon, title, how-to text and reward: locked ones in brown, unlocked ones
// with a claim button, claimed ones with a tick. Claiming credits the reward at once; the balance shows it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UI/kobanBalanceLabel.h"
#include "engine/display/Image.h"
#include "UI/popupParams.h"
#include "engine/scene/Scene.h"
#include "engine/widget/ScrollView.h"

namespace UI {


class KirvoAchievementsPopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  void claim(const std::string& id);

 private:
  struct Row {
    std::string id{};
    bool claimable = false;
    std::shared_ptr<engine::DisplayObject> button{}, buttonLabel{}, tick{};
  };
  void close();
  AchievementsPopupParams params_;
  std::unique_ptr<KobanBalanceLabel> balance_;
  std::shared_ptr<engine::widget::ScrollView> list_;
  std::vector<Row> rows_;
  bool closing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace UI
