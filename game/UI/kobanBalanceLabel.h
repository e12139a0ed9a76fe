#pragma once
// The player's koban balance. Full form (changing room, level unlock and coming-soon popups): the number
// anchored at its right end, the koban icon 30 units left of it and a "+" 30 units right of it that leads
// to the bank in the market. Shop form (the shops): the bare number, right-aligned.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Color.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"

namespace UI {

class KobanBalanceLabel {
 public:
  enum class Form { full, shop };
  struct Options {
    Form form = Form::full;
    double x = 0, y = 0;  // the number's right end and its middle height
    double fontSize = 30;
    engine::Color color{1, 0.9f, 0.45f, 1};
    // Full form: run before the "+" leaves for the market (the owner marks itself as leaving).
    std::function<void()> beforeBank{};
  };

  // Builds into `into`; the number reads "-----" until set.
  KobanBalanceLabel(engine::Group& into, Options options);

  // Sets the number to the stored balance. Does nothing once the label's pictures are gone.
  void refresh();
  void setText(const std::string& text);
  const std::shared_ptr<engine::Text>& text() const { return text_; }

 private:
  void place();
  Options options_;
  std::shared_ptr<engine::Text> text_;
  std::shared_ptr<engine::Image> koban_, plus_;
};

}  // namespace UI
