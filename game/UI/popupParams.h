#pragma once
// What an opener hands the message and retry popups; they answer only through the callbacks.
#include <functional>
#include <optional>
#include <string>

namespace UI {

struct PopupParams {
  std::string title{};
  std::string message{};
  // The message popup's one button; absent: no button, and the popup closes itself after a while.
  std::optional<std::string> buttonText{};
  // Called once the message popup has asked to be hidden (by its button or by its timer).
  std::function<void()> callback{};
  // Retry popup: when set, the close button calls it and nothing else.
  std::function<void()> callbackClose{};
  // Retry popup: the retry button's action.
  std::function<void()> callbackRetry{};
};

// The high-score popup's: the level whose chart it opens on (1 when absent) and what runs when it closes.
struct HighScorePopupParams {
  int level = 1;
  std::function<void()> onSubmitCallback{};
  std::function<void()> callback{};
};

// The achievements popup's: what runs when it closes.
struct AchievementsPopupParams {
  std::function<void()> callback{};
};

}  // namespace UI
