#pragma once
// The high-score chart: a tab for each of levels 1 to 5, the level's top ten as the backend ranked them,
// and the player's own best of that level with its rank. Opening it starts a leaderboard download, whose
// rows show at the next tab tap or opening.
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "UI/popupParams.h"
#include "engine/scene/Scene.h"

namespace UI {


class KirvoHighScorePopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;
  void destroy(engine::SceneEvent& event) override;

  // Draws the selected level's chart afresh.
  void showLevelChart();
  int selectedLevel() const { return level_; }
  void selectLevel(int level);

 private:
  void close();
  HighScorePopupParams params_;
  int level_ = 1;
  std::vector<std::shared_ptr<engine::Image>> tabs_;
  std::shared_ptr<engine::Image> highlight_;
  std::shared_ptr<engine::Group> chart_;
  bool closing_ = false;
};

}  // namespace UI
