#pragma once
// Small parts the market's popups share: the dimmed backdrop, texts that shrink to fit the room they have
// in every language, and the sounds and loops of the audio controller by key.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/display/Color.h"
#include "UI/screens.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"

namespace UI {

// Dark brown, the ink of texts on the panels' parchment.
inline constexpr engine::Color kInk{0.33f, 0.16f, 0.08f, 1};

// Black at 70 % over the whole content area; it takes every touch and tap.
std::shared_ptr<engine::DisplayObject> newBackdrop(engine::Group& view);

struct LabelOptions {
  std::string font{};
  double size = 24;
  engine::Color color{1, 1, 1, 1};
  engine::TextAlign align = engine::TextAlign::center;
  // The room: a single line at most maxWidth wide; with wrap, lines of wrap width and at most maxHeight
  // high in all. The font shrinks (down to minSize) until the text fits.
  double maxWidth = 0;
  double wrap = 0;
  double maxHeight = 0;
  double minSize = 12;
};

// A text at x, y: centred, or with its left or right end there as align says. Named `name`.
std::shared_ptr<engine::Text> newLabel(engine::Group& into, const std::string& text, double x, double y,
                                       const LabelOptions& options, const char* name);
// A centred text in the popups' face and ink, wrapped at `wrap` when that is above 0.
std::shared_ptr<engine::Text> inkText(engine::Group& into, const std::string& text, double size, double x, double y,
                                      double wrap, const char* name);
// A picture made a button (a popup's close cross): named `name`, a tap on it runs `onTap`, with the touch
// area and click of G_makeButtonTouchable, which it returns. Nothing when there is no picture.
std::shared_ptr<engine::DisplayObject> makeTapButton(const std::shared_ptr<engine::DisplayObject>& picture,
                                                     engine::Group& group, const char* name,
                                                     std::function<void()> onTap);
// Shrinks a text's font until it fits its room (see LabelOptions).
void fitText(engine::Text& text, const LabelOptions& options);

// The sound of that key on a channel; the music of that key looping in the background slot (the one track
// the slot holds stops first). Nothing when the audio is not loaded.
void playSound(std::string_view key, int channel);
void playBackgroundLoop(std::string_view key);
void stopBackgroundLoop();

}  // namespace UI
