#include "engine/widget/TextField.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/widget/Utf8.h"

namespace engine::widget {

namespace {
constexpr double kInset = 6;       // between the box and the text, as native fields leave
constexpr double kCaretWidth = 2;
}  // namespace

TextField::TextField(Engine& engine, const TextFieldOptions& o)
    : engine_(&engine),
      w_(std::max(0.0, o.width)),
      h_(std::max(0.0, o.height)),
      text_(utf8::withoutControls(o.text)),
      placeholder_(o.placeholder),
      color_(o.color),
      placeholderColor_(o.placeholderColor),
      align_(o.align),
      returnKey_(o.returnKey),
      listener_(o.listener) {
  x = o.x;
  y = o.y;
  clip = Bounds{};
  clip->add(Point{-w_ / 2, -h_ / 2});
  clip->add(Point{w_ / 2, h_ / 2});

  area_ = newRect(this, 0, 0, w_, h_);
  area_->name = "area";
  if (o.background) {
    area_->fill = *o.background;
  } else {
    area_->isVisible = false;
    area_->isHitTestable = true;  // the field still takes taps where it draws nothing
  }
  TextOptions t;
  t.font = o.font;
  t.fontSize = o.fontSize;
  shown_ = engine.display().newText(this, t);
  shown_->name = "text";
  caret_ = newRect(this, 0, 0, kCaretWidth, o.fontSize * 1.2);
  caret_->name = "caret";
  caret_->isVisible = false;

  // Listeners belong to the field and go with it, so `this` cannot dangle here.
  addTapListener([this](TapEvent&) {
    focus();
    return true;
  });
  addTouchListener([](TouchEvent&) { return true; });  // nothing beneath a native control sees the touch
  layout();
}

TextField::~TextField() {
  if (focused_ && ownsEngine()) engine_->keyboard().clearFocus(this);
}

bool TextField::ownsEngine() const { return hasCurrent() && &current() == engine_; }

void TextField::setText(std::string text) {
  text_ = utf8::withoutControls(text);
  layout();
}

void TextField::setPlaceholder(std::string text) {
  placeholder_ = std::move(text);
  layout();
}

void TextField::setFont(std::string font) {
  shown_->setFont(std::move(font));
  layout();
}

void TextField::setFontSize(double size) {
  shown_->setFontSize(size);
  caret_->setHeight(size * 1.2);
  layout();
}

void TextField::setColor(Color c) {
  color_ = c;
  layout();
}

void TextField::setAlign(TextAlign a) {
  align_ = a;
  layout();
}

void TextField::layout() {
  const bool empty = text_.empty();
  shown_->setText(empty ? placeholder_ : text_);
  shown_->color = empty ? placeholderColor_ : color_;
  caret_->fill = color_;
  caret_->isVisible = focused_;

  const double inner = std::max(0.0, w_ - 2 * kInset);
  const double textW = empty ? 0 : shown_->width();
  TextAlign a = align_;
  // A text longer than the field shows its end while typing, where the caret is, and its start otherwise.
  if (!empty && textW > inner) a = focused_ ? TextAlign::right : TextAlign::left;
  switch (a) {
    case TextAlign::left:
      shown_->anchorX = 0;
      shown_->x = -w_ / 2 + kInset;
      break;
    case TextAlign::center:
      shown_->anchorX = 0.5;
      shown_->x = 0;
      break;
    case TextAlign::right:
      shown_->anchorX = 1;
      shown_->x = w_ / 2 - kInset;
      break;
  }
  shown_->y = 0;
  const double textLeft = shown_->x - shown_->anchorX * textW;
  caret_->x = std::clamp(textLeft + textW + kCaretWidth / 2, -w_ / 2 + kCaretWidth / 2, w_ / 2 - kCaretWidth / 2);
  caret_->y = 0;
}

void TextField::focus() {
  if (isRemoved() || focused_) return;
  auto self = std::weak_ptr<TextField>(std::static_pointer_cast<TextField>(shared_from_this()));
  Keyboard::Target target;
  target.onText = [self](const std::string& s) {
    if (auto f = self.lock()) f->typed(s);
  };
  target.onKey = [self](const std::string& k) {
    if (auto f = self.lock()) f->key(k);
  };
  target.onBlur = [self] {
    if (auto f = self.lock()) f->lostFocus();
  };
  // The field that had the focus hears "ended" here, before this one's "began".
  engine_->keyboard().setFocus(std::move(target), this);
  focused_ = true;
  startTextInput();
  layout();
  emit({.phase = TextFieldEvent::began, .text = text_});
}

void TextField::blur() {
  if (focused_) engine_->keyboard().clearFocus(this);
}

void TextField::lostFocus() {
  if (!focused_) return;
  focused_ = false;
  stopTextInput();
  layout();
  emit({.phase = TextFieldEvent::ended, .text = text_});
}

void TextField::typed(const std::string& utf8In) {
  const std::string add = utf8::withoutControls(utf8In);
  if (add.empty() || !focused_) return;
  TextFieldEvent ev{.phase = TextFieldEvent::editing, .oldText = text_, .newCharacters = add,
                    .startPosition = utf8::count(text_)};
  text_ += add;
  ev.text = text_;
  layout();
  emit(std::move(ev));
}

void TextField::key(const std::string& name) {
  if (!focused_) return;
  if (name == "backspace") {
    if (text_.empty()) return;
    TextFieldEvent ev{.phase = TextFieldEvent::editing, .oldText = text_, .numDeleted = 1};
    text_.erase(utf8::lastStart(text_));
    ev.startPosition = utf8::count(text_);
    ev.text = text_;
    layout();
    emit(std::move(ev));
  } else if (name == "enter") {
    emit({.phase = TextFieldEvent::submitted, .text = text_});
    // The return key dismisses the keyboard, unless the listener already moved the focus or removed us.
    if (!isRemoved()) blur();
  } else if (name == "escape") {
    blur();
  }
}

void TextField::emit(TextFieldEvent ev) {
  ev.target = this;
  auto fn = listener_;  // the listener may replace itself or remove the field
  if (fn && !isRemoved()) fn(ev);
}

void TextField::onRemoved() {
  listener_ = nullptr;
  if (focused_) engine_->keyboard().clearFocus(this);
  focused_ = false;
  Group::onRemoved();
}

void TextField::startTextInput() const {
  // Only a real window has a platform keyboard and IME to switch on; headless runs inject text.
  Renderer* r = engine_->renderer();
  if (!r || r->headless()) return;
  const Point tl = localToContent(-w_ / 2, -h_ / 2), br = localToContent(w_ / 2, h_ / 2);
  const Viewport vp = r->windowViewport();
  const Point a = vp.contentToWindow(tl.x, tl.y), b = vp.contentToWindow(br.x, br.y);
  SDL_Rect rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y)};
  SDL_SetTextInputRect(&rect);
  SDL_StartTextInput();
}

void TextField::stopTextInput() const {
  Renderer* r = engine_->renderer();
  if (!r || r->headless()) return;
  SDL_StopTextInput();
}

nlohmann::json TextField::dump() const {
  auto j = Group::dump();
  j["text"] = text_;
  j["placeholder"] = placeholder_;
  j["isFocused"] = focused_;
  return j;
}

std::shared_ptr<TextField> newTextField(const TextFieldOptions& options) {
  Engine& e = current();
  auto f = std::make_shared<TextField>(e, options);
  e.nativeLayer().insert(f);
  return f;
}

}  // namespace engine::widget
