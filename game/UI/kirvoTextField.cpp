/*
 * Assembles a text field from a background, an input and a clear button, and returns the group and
 * the input. Two listeners work together through one shared ClearState: the input's listener sets
 * it from the text, and the button's listener obeys it and empties the input.
 */
#include "UI/kirvoTextField.h"

#include "engine/core/Engine.h"
#include "engine/widget/Utf8.h"
#include "globals.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace UI {

namespace {

constexpr float kIdleAlpha = 0.2f;
constexpr float kReadyAlpha = 0.5f;

// The clear button's state: how it shows and whether touches do anything.
struct ClearState {
  // Weak, since the button's listener holds this state and a strong pointer back would close a
  // ring.
  std::weak_ptr<engine::DisplayObject> button;
  bool active = false;

  void set(double alpha, bool on) {
    active = on;
    if (auto b = button.lock()) b->alpha = alpha;
  }
};

}  // namespace

KirvoTextField newKirvoTextField(const KirvoTextFieldOptions& o) {
  auto& e = engine::current();
  const double w = o.width, h = o.height;
  KirvoTextField out;
  out.group = engine::newGroup();
  out.group->name = "kirvoTextField";
  // A given x or y is the centre; otherwise it comes from the edge, so left 100 and width 300 give
  // 250.
  out.group->x = o.x.value_or(o.left + w / 2);
  out.group->y = o.y.value_or(o.top + h / 2);

  if (auto* sheets = shared().spriteSheetController.get()) {
    if (auto bg = sheets->getImageFromSpriteSheet("NameScreen", "RGBA8888", "qz_TextField", w, h)) {
      bg->name = "textFieldBackground";
      out.group->insert(bg);
    }
  }

  engine::widget::TextFieldOptions f;
  // Placed from the group's coordinates, as the input is not inserted into the group. For w 400
  // and h 80 it is 360 wide and centred 40 to the left, leaving the right end to the clear button.
  f.x = out.group->x - h / 2;
  f.y = out.group->y + 5;
  f.width = w - h + 40;
  f.height = h;
  f.font = o.font.empty() ? G_font : o.font;
  f.fontSize = h / 4;
  f.color = {1, 1, 1, 1};
  f.align = engine::TextAlign::center;
  f.returnKey = "done";
  out.field = engine::widget::newTextField(f);
  out.field->name = "kirvoTextFieldInput";

  auto clear = e.display().newImage(out.group.get(), "clear_btn.png", h / 2, h / 2);
  clear->name = "textFieldClear";
  clear->x = w / 2 - h / 2;
  clear->y = 0;
  auto state = std::make_shared<ClearState>();
  state->button = clear;
  state->set(0, false);

  std::weak_ptr<engine::widget::TextField> weakField = out.field;
  out.field->addInputListener([state](const engine::widget::TextFieldEvent& ev) {
    using P = engine::widget::TextFieldEvent;
    switch (ev.phase) {
      case P::began: state->set(kIdleAlpha, true); break;
      // Counted in characters, so one letter of any script counts as one.
      case P::editing:
        if (engine::widget::utf8::count(ev.text) <= 1) {
          state->set(kIdleAlpha, false);
        } else {
          state->set(kReadyAlpha, true);
        }
        break;
      case P::ended:
        // If text remains, the button stays as the last event left it.
        if (ev.text.empty()) state->set(0, false);
        break;
      case P::submitted:
        if (ev.target) ev.target->blur();  // the "done" key puts the keyboard away
        break;
    }
  });

  engine::DisplayObject* self = clear.get();  // the listener dies with the button
  clear->addTouchListener([state, weakField, self](engine::TouchEvent& ev) {
    auto& input = engine::current().input();
    const bool holding = input.focus(ev.id) == self;
    // A touch that began here is followed to its end even if the state turns inactive meanwhile;
    // otherwise its focus would not be released.
    if (!state->active && !holding) return false;
    switch (ev.phase) {
      case engine::TouchEvent::began:
        self->alpha = kReadyAlpha;
        // With the focus set, the release arrives here even when it happens elsewhere, hence the
        // bounds test below.
        input.setFocus(self, ev.id);
        break;
      case engine::TouchEvent::moved: break;
      case engine::TouchEvent::cancelled:
        input.setFocus(nullptr, ev.id);
        state->set(kIdleAlpha, state->active);
        break;
      case engine::TouchEvent::ended: {
        input.setFocus(nullptr, ev.id);
        const auto b = self->contentBounds();
        // Released off the button: as a cancel.
        if (!b.contains({ev.x, ev.y})) {
          state->set(kIdleAlpha, state->active);
          break;
        }
        if (auto field = weakField.lock()) {
          field->setText("");
          field->focus();
        }
        // Comes after setText and focus, so it overrides whatever the input's listener set while
        // they ran.
        state->set(0, false);
        break;
      }
    }
    return true;
  });
  return out;
}

}  // namespace UI
