/*
 * Makes the texts, backdrop and tap buttons of popups and plays audio by key. inkText goes through
 * newLabel, which builds and places a text and then hands it to fitText to be shrunk to its room.
 * The audio functions look the key up in the shared audio controller at each call and stay silent
 * when there is no controller; the sounds and the music are separate tables, so a key of one is
 * not found through the other.
 */
#include "UI/popupParts.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/DialogParts.h"
#include "UI/global.h"
#include "globals.h"
#include "scripts/audioController.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace UI {

std::shared_ptr<engine::DisplayObject> newBackdrop(engine::Group& view) {
  auto dim = engine::newRect(&view, 512, 384, 1024, 768);
  dim->name = "popupDim";
  dim->fill = {0, 0, 0, 0.7f};
  engine::swallowInput(*dim);
  return dim;
}

void fitText(engine::Text& text, const LabelOptions& o) {
  // A limit of 0 means no limit in that direction. The half unit of slack keeps a rounding
  // difference in the measured size from costing a font step.
  auto tooBig = [&] {
    if (o.maxWidth > 0 && text.width() > o.maxWidth + 0.5) return true;
    return o.maxHeight > 0 && text.height() > o.maxHeight + 0.5;
  };
  double size = text.fontSize();
  while (size > o.minSize && tooBig()) {
    // The last step is cut to land on minSize: from 14.5 with a minimum of 12 the sizes are 13.5,
    // 12.5 and 12. Each new size is measured again before the next step, and a text that starts at
    // or below the minimum is left alone.
    size = std::max(o.minSize, size - 1);
    text.setFontSize(size);
  }
}

std::shared_ptr<engine::Text> newLabel(engine::Group& into, const std::string& text, double x, double y,
                                       const LabelOptions& o, const char* name) {
  engine::TextOptions t = engine::centredText(text, o.font, o.size, o.color);
  t.width = o.wrap;
  t.align = o.align;
  auto label = engine::current().display().newText(&into, t);
  label->name = name;
  // The anchor moves to the aligned end, so that x names that end and not the middle of the text.
  if (o.align == engine::TextAlign::left) label->anchorX = 0;
  if (o.align == engine::TextAlign::right) label->anchorX = 1;
  label->x = x;
  label->y = y;
  // Fitting comes last because it measures the real text, with its font and wrap width already
  // applied.
  fitText(*label, o);
  return label;
}

std::shared_ptr<engine::DisplayObject> makeTapButton(const std::shared_ptr<engine::DisplayObject>& picture,
                                                     engine::Group& group, const char* name,
                                                     std::function<void()> onTap) {
  if (!picture) return nullptr;
  picture->name = name;
  picture->addTapListener([fn = std::move(onTap)](engine::TapEvent&) {
    fn();
    return true;
  });
  return G_makeButtonTouchable(picture, group);
}

std::shared_ptr<engine::Text> inkText(engine::Group& into, const std::string& text, double size, double x, double y,
                                      double wrap, const char* name) {
  return newLabel(into, text, x, y, {.font = G_font, .size = size, .color = kInk, .wrap = wrap}, name);
}

void playSound(std::string_view key, int channel) {
  auto* audio = shared().audioController.get();
  if (!audio) return;
  auto it = audio->sounds.find(key);
  if (it != audio->sounds.end()) audio->play(it->second, scripts::PlayOptions(channel));
}

void playBackgroundLoop(std::string_view key) {
  auto* audio = shared().audioController.get();
  if (!audio) return;
  auto it = audio->music.find(key);
  if (it != audio->music.end()) audio->BackgroundPlay(it->second);
}

void stopBackgroundLoop() {
  if (auto* audio = shared().audioController.get()) audio->BackgroundStop();
}

}  // namespace UI
