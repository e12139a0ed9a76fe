#pragma once
// The level map, the game's main menu: seven level sites drawn open or locked from the stored lock states,
// a bar along the top (market, high scores, achievements with its badge, settings), and on every showing
// a popup queue that opens at most one of: the game-over popup after a run (with an advert every second
// run), the first-run welcome, a pending push message, the rating prompt.
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "engine/scene/Scene.h"
#include "gameParameters.h"

namespace engine {
class DisplayObject;
class Image;
}  // namespace engine

namespace scenes::menu_main {

inline constexpr int kLevels = 7;
// The levels that have content to run; a higher one is announced as coming soon whatever its state.
inline constexpr int kLevelsWithContent = 5;
inline constexpr double kQueueAgainMs = 1000;
inline constexpr int kAdEveryRuns = 2;
inline constexpr int kRunsBeforeRating = 20;

struct Site {
  double x, y, size;  // the hot spot's centre and side
  int cost;
  const char* picture;  // shown while open; null for none
  double pictureW, pictureH, pictureX, pictureY;
  double lockX, lockY;  // levels 2 to 5
};
const std::array<Site, kLevels>& sites();

// The interstitial advert the queue shows over the game-over popup every second run. The advert module
// installs it; without one the queue says on stderr that none could be shown.
void setShowAd(std::function<void()> showAd);

class Scene final : public engine::Scene {
 public:
  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;

  // Brings the site pictures and locks up to date.
  void refreshLevelLocks();
  // Shows the achievements badge exactly while a reward waits to be claimed.
  void refreshAchievementsBadge();
  void runPopupQueue();

 private:
  void tapLevel(int level);
  void buildTopBar(engine::Group& view);
  // The queue again a second later, while the map stays on screen with no popup over it.
  void queueAgain();

  std::optional<GameOverParams> params_;
  engine::Group* pictures_ = nullptr;
  engine::Group* locks_ = nullptr;
  std::array<std::shared_ptr<engine::DisplayObject>, kLevels + 1> lockSlots_{};
  std::shared_ptr<engine::Image> badge_;
  engine::TimerId again_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace scenes::menu_main
