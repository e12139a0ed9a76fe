#pragma once
// A modal message box with a title, a message and one or more buttons, standing in for a platform's native
// alert: drawn with our own display objects in the engine's native layer, over a dimmed stage that takes
// every touch and tap until a button is chosen. A chosen button closes the alert within the frame of its
// release (after that release's tap, which the alert still swallows); then the listener hears of it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.h"

namespace engine::widget {

class Button;

struct AlertEvent {
  enum Action { clicked, cancelled };
  Action action = clicked;
  int index = 0;  // the chosen button, counted from 1 in the order given; 0 when cancelled
};

struct AlertOptions {
  std::string title{};
  std::string message{};
  std::vector<std::string> buttons{};  // none: a single "OK"
  std::function<void(const AlertEvent&)> listener{};
  std::string font{};
  double titleSize = 26, messageSize = 20, buttonSize = 20;
};

class Alert : public Group {
 public:
  // Use showAlert: it builds the box in the current engine's native layer.
  explicit Alert(const AlertOptions& options);

  // Closes the alert as if dismissed from outside: the listener hears "cancelled". Nothing once closed.
  void cancel();
  bool isShowing() const { return !isRemoved(); }
  // The buttons in the order given (for layout checks and tests).
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

  const char* typeName() const override { return "alert"; }

 protected:
  void onRemoved() override;

 private:
  void choose(int index);
  void close(AlertEvent ev);

  std::function<void(const AlertEvent&)> listener_;
  std::vector<std::shared_ptr<Button>> buttons_;
  bool chosen_ = false;
};

std::shared_ptr<Alert> showAlert(const AlertOptions& options);

}  // namespace engine::widget
