/*
 * Builds popup pieces straight into the caller's view, back to front: the dimming layer, then the
 * panel, the title and the message, so the later ones lie over the earlier. buildPopupFrame
 * returns them in a PopupFrame together with the panel height, which buttonY needs afterwards to
 * place the buttons. Text buttons are made separately: buttonLabel gives the style, and
 * setButtonLabel fits the text to the picture.
 */
#include "UI/popupFrame.h"
#include "UI/popupParts.h"

#include "UI/global.h"
#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "engine/widget/Button.h"
#include "globals.h"

namespace UI {

namespace {
constexpr double kButtonLabelSize = 26;
constexpr double kButtonLabelMargin = 14;  // clear of the picture's rounded ends
}  // namespace

std::shared_ptr<engine::Rect> newDimLayer(engine::Group& view, const char* name) {
  auto dim = engine::newRect(&view, 512, 384, 1024, 768);
  dim->name = name;
  dim->fill = {0, 0, 0, 0.7f};
  engine::swallowInput(*dim);
  return dim;
}

PopupFrame buildPopupFrame(engine::Group& view, const std::string& title, const std::string& message,
                           double panelHeight) {
  PopupFrame f;
  f.panelHeight = panelHeight;
  f.dim = newDimLayer(view, "popupDim");

  f.panel = getButtonBackground(kPanelWidth, panelHeight);
  f.panel->x = 512;
  // The y is the panel's centre, so half the height is added to the fixed top edge: at 362 high it
  // is 203 + 181 = 384, the middle of the 768 high stage.
  f.panel->y = kPanelTop + panelHeight / 2;
  f.panel->name = "popupPanel";
  view.insert(f.panel);

  auto& display = engine::current().display();
  engine::TextOptions t = engine::centredText(title, G_font, 36, kInk);
  t.x = 512;
  t.y = kPanelTop + 62;
  t.width = kMessageWrap;
  f.title = display.newText(&view, t);
  f.title->name = "popupTitle";

  engine::TextOptions m = engine::centredText(message, G_font, 24, kInk);
  m.x = 512;
  m.width = kMessageWrap;
  f.message = display.newText(&view, m);
  f.message->name = "popupMessage";
  // Under the title, its first line at the same place however many lines it wraps to.
  f.message->anchorY = 0;
  f.message->y = kPanelTop + 110;
  return f;
}

engine::widget::ButtonLabel buttonLabel(const std::string& text, engine::Color color) {
  engine::Color over = color;
  // Only the alpha drops while pressed, so the hue stays: opaque white goes to 0.6.
  over.a *= 0.6f;
  return {.text = text, .font = G_font, .fontSize = kButtonLabelSize, .color = color, .overColor = over, .xOffset = 0, .yOffset = 0};
}

void setButtonLabel(engine::widget::Button& button, const std::string& text) {
  button.setLabel(text);
  auto* label = button.labelText();
  if (!label) return;
  // Back to full size first, because fitText only shrinks: a short text set after a long one would
  // otherwise keep the small size.
  label->setFontSize(kButtonLabelSize);
  // A button 225 wide leaves 225 - 28 = 197 for the text. At size 12 the shrinking stops, even if
  // the text is still wider.
  fitText(*label, {.maxWidth = button.box().width() - 2 * kButtonLabelMargin, .minSize = 12});
}

std::shared_ptr<engine::widget::Button> newTextButton(engine::Group& view, double x, double y,
                                                      const std::string& label, const std::string& id,
                                                      std::function<void()> onRelease) {
  engine::widget::ButtonOptions o;
  o.x = x;
  o.y = y;
  o.width = kTextButtonWidth;
  o.height = kTextButtonHeight;
  o.look = engine::widget::FileLook{"submit_button.png", ""};
  o.label = buttonLabel(label, {1, 1, 1, 1});
  o.id = id;
  o.onRelease = [fn = std::move(onRelease)](const engine::widget::ButtonEvent&) {
    if (fn) fn();
  };
  auto button = engine::widget::newButton(&view, o);
  // The options already carry this text; it is set again to run the fitting, which needs the
  // finished button's box.
  setButtonLabel(*button, label);
  return button;
}

}  // namespace UI
