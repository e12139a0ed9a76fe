#include "engine/widget/Button.h"

#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "engine/widget/NineSlice.h"

namespace engine::widget {

namespace {

struct Looks {
  std::shared_ptr<Group> normal, over;
};

std::shared_ptr<Group> wrap(std::shared_ptr<DisplayObject> obj, const char* name) {
  auto g = newGroup();
  g->name = name;
  g->insert(std::move(obj));
  return g;
}

FrameRect frameOf(const ImageSheet& sheet, int index) {
  if (index < 1 || static_cast<std::size_t>(index) > sheet.frames.size()) return {};
  return sheet.frames[static_cast<std::size_t>(index - 1)];
}

Looks build(const ShapeLook& s, const ButtonOptions& o) {
  const double w = o.width.value_or(100), h = o.height.value_or(40);
  auto make = [&](Color fill, Color stroke) {
    auto r = newRect(nullptr, 0, 0, w, h);
    r->fill = fill;
    r->stroke = stroke;
    r->strokeWidth = s.strokeWidth;
    return r;
  };
  return {wrap(make(s.fill, s.stroke), "default"), wrap(make(s.overFill, s.overStroke), "over")};
}

Looks build(const SheetLook& s, const ButtonOptions& o) {
  const FrameRect f = frameOf(s.sheet, s.defaultFrame);
  const double w = o.width.value_or(f.w), h = o.height.value_or(f.h);
  const int over = s.overFrame > 0 ? s.overFrame : s.defaultFrame;
  return {wrap(newImageFromSheet(nullptr, s.sheet, s.defaultFrame, w, h), "default"),
          wrap(newImageFromSheet(nullptr, s.sheet, over, w, h), "over")};
}

Looks build(const FileLook& s, const ButtonOptions& o) {
  auto& display = current().display();
  auto normal = display.newImage(nullptr, s.defaultFile, o.width, o.height);
  // The pressed picture takes the default's size, so both looks cover the same box.
  auto over = display.newImage(nullptr, s.overFile.empty() ? s.defaultFile : s.overFile, normal->width(),
                               normal->height());
  return {wrap(std::move(normal), "default"), wrap(std::move(over), "over")};
}

Looks build(const NineSliceLook& s, const ButtonOptions& o) {
  auto natural = [&](int a, int b, int c, bool across) {
    double sum = 0;
    for (int i : {a, b, c}) {
      const FrameRect f = frameOf(s.sheet, s.frames[static_cast<std::size_t>(i)]);
      sum += across ? f.w : f.h;
    }
    return sum;
  };
  const double w = o.width.value_or(natural(0, 1, 2, true)), h = o.height.value_or(natural(0, 3, 6, false));
  const bool sameCells = s.overFrames == std::array<int, 9>{};
  auto normal = std::make_shared<NineSlice>(s.sheet, s.frames, w, h);
  auto over = std::make_shared<NineSlice>(s.sheet, sameCells ? s.frames : s.overFrames, w, h);
  normal->name = "default";
  over->name = "over";
  return {std::move(normal), std::move(over)};
}

}  // namespace

Button::Button(const ButtonOptions& o, std::shared_ptr<Group> defaultLook, std::shared_ptr<Group> overLook,
               std::shared_ptr<Text> label)
    : default_(std::move(defaultLook)),
      over_(std::move(overLook)),
      label_(std::move(label)),
      labelColor_(o.label.color),
      labelOverColor_(o.label.overColor),
      onPress_(o.onPress),
      onRelease_(o.onRelease),
      onEvent_(o.onEvent),
      enabled_(o.isEnabled) {
  x = o.x;
  y = o.y;
  name = o.id;
  insert(default_);
  insert(over_);
  if (label_) insert(label_);
  showPressed(false);
  // The listener belongs to the button itself and is dropped with it, so `this` cannot dangle.
  addTouchListener([this](TouchEvent& e) { return onTouch(e); });
  if (o.consumeTaps) addTapListener([](TapEvent&) { return true; });
}

void Button::setEnabled(bool on) {
  enabled_ = on;
  if (on || !pressedTouch_) return;
  if (hasCurrent() && current().input().focus(*pressedTouch_) == this) current().input().setFocus(nullptr, *pressedTouch_);
  pressedTouch_.reset();
  showPressed(false);
}

Bounds Button::box() const { return default_->localTransform().map(default_->childBounds()); }

void Button::setLabel(const std::string& text) {
  if (label_) label_->setText(text);
}

void Button::setLabelColor(Color normal, Color over) {
  labelColor_ = normal;
  labelOverColor_ = over;
  showPressed(isPressed() && over_->isVisible);
}

bool Button::contains(double cx, double cy) const {
  const Affine m = contentTransform();
  if (!m.invertible()) return false;
  return box().contains(m.inverse().apply({cx, cy}));
}

void Button::showPressed(bool pressed) {
  default_->isVisible = !pressed;
  over_->isVisible = pressed;
  if (label_) label_->color = pressed ? labelOverColor_ : labelColor_;
}

void Button::emit(ButtonEvent::Phase phase, const TouchEvent& e, bool inside) {
  ButtonEvent ev;
  ev.phase = phase;
  ev.inside = inside;
  ev.touchId = e.id;
  ev.x = e.x;
  ev.y = e.y;
  ev.xStart = e.xStart;
  ev.yStart = e.yStart;
  ev.target = this;
  // Copies: a callback may remove the button, which drops its callbacks.
  auto first = phase == ButtonEvent::began ? onPress_ : (phase == ButtonEvent::ended && inside ? onRelease_ : nullptr);
  auto every = onEvent_;
  if (first) first(ev);
  if (every && !isRemoved()) every(ev);
}

bool Button::onTouch(TouchEvent& e) {
  if (!enabled_) return false;
  const bool inside = contains(e.x, e.y);
  if (!pressedTouch_ || *pressedTouch_ != e.id) {
    if (e.phase != TouchEvent::began || pressedTouch_) return inside;  // other touches only get swallowed
    // Hit through the label where it overhangs the look: not a press.
    if (!inside) return false;
    pressedTouch_ = e.id;
    current().input().setFocus(this, e.id);
    showPressed(true);
    emit(ButtonEvent::began, e, true);
    return true;
  }
  switch (e.phase) {
    case TouchEvent::began:
    case TouchEvent::moved:
      showPressed(inside);
      emit(ButtonEvent::moved, e, inside);
      break;
    case TouchEvent::ended:
    case TouchEvent::cancelled:
      pressedTouch_.reset();
      current().input().setFocus(nullptr, e.id);
      showPressed(false);
      emit(e.phase == TouchEvent::ended ? ButtonEvent::ended : ButtonEvent::cancelled, e, inside);
      break;
  }
  return true;
}

void Button::onRemoved() {
  onPress_ = onRelease_ = onEvent_ = nullptr;
  pressedTouch_.reset();
  Group::onRemoved();
}

std::shared_ptr<Button> newButton(Group* parent, const ButtonOptions& o) {
  Looks looks = std::visit([&](const auto& look) { return build(look, o); }, o.look);
  std::shared_ptr<Text> label;
  TextOptions t = centredText(o.label.text, o.label.font, o.label.fontSize, o.label.color);
  t.x = o.label.xOffset;
  t.y = o.label.yOffset;
  label = current().display().newText(nullptr, t);
  label->name = "label";
  auto b = std::make_shared<Button>(o, std::move(looks.normal), std::move(looks.over), std::move(label));
  if (parent) parent->insert(b);
  return b;
}

}  // namespace engine::widget
