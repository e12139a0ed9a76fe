#include "engine/widget/TextField.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/widget/Utf8.h"

namespace engine::widget {

namespace {
constexpr double kInset = 6;       // between the box and the text, as native fields leave
constexpr double kCaretWidth = 2;
constexpr double kUnderline = 2;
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
  underline_ = newRect(this, 0, 0, 0, kUnderline);
  underline_->name = "compositionUnderline";
  underline_->isVisible = false;
  // Never drawn: it measures parts of the text for the caret and the underline.
  measure_ = std::make_shared<Text>(engine.display().sharedFonts(), t);
  caretPos_ = utf8::count(text_);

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
  caretPos_ = utf8::count(text_);
  layout();
}

void TextField::setCaretPosition(int position) {
  caretPos_ = std::clamp(position, 0, utf8::count(text_));
  layout();
}

int TextField::addInputListener(std::function<void(const TextFieldEvent&)> fn) {
  if (!fn) return 0;
  const int id = nextListenerId_++;
  more_.emplace_back(id, std::move(fn));
  return id;
}

bool TextField::removeInputListener(int id) {
  const auto n = more_.size();
  std::erase_if(more_, [id](const auto& l) { return l.first == id; });
  return more_.size() != n;
}

double TextField::measure(const std::string& s) const {
  if (s.empty()) return 0;
  measure_->setFont(shown_->font());
  measure_->setFontSize(shown_->fontSize());
  measure_->setText(s);
  return measure_->width();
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
  const std::size_t at = utf8::offset(text_, caretPos_);
  const std::string before = text_.substr(0, at) + composition_;
  const std::string shown = before + text_.substr(at);
  const bool empty = shown.empty();
  shown_->setText(empty ? placeholder_ : shown);
  shown_->color = empty ? placeholderColor_ : color_;
  caret_->fill = color_;
  caret_->isVisible = focused_;

  const double inner = std::max(0.0, w_ - 2 * kInset);
  const double textW = empty ? 0 : shown_->width();
  // The caret stands after what precedes it, within the composition at the input method's cursor.
  const std::size_t compCursor = utf8::offset(composition_, compositionCursor_);
  const double caretAt = empty ? 0 : measure(text_.substr(0, at) + composition_.substr(0, compCursor));
  const double left = -w_ / 2 + kInset;
  double textLeft = left;
  TextAlign a = align_;
  if (!empty && textW > inner) {
    // Too long for the field: unfocused it shows its start; focused, it shows its end unless the caret
    // lies further back, which then stands at the left edge.
    a = TextAlign::left;
    if (focused_) textLeft = std::max(left + inner - textW, left - caretAt);
    textLeft = std::min(left, textLeft);
  } else if (a == TextAlign::center) {
    textLeft = -textW / 2;
  } else if (a == TextAlign::right) {
    textLeft = w_ / 2 - kInset - textW;
  }
  shown_->anchorX = a == TextAlign::center ? 0.5 : a == TextAlign::right ? 1 : 0;
  shown_->x = textLeft + shown_->anchorX * textW;
  shown_->y = 0;
  caret_->x = std::clamp(textLeft + caretAt + kCaretWidth / 2, -w_ / 2 + kCaretWidth / 2, w_ / 2 - kCaretWidth / 2);
  caret_->y = 0;

  underline_->isVisible = focused_ && !composition_.empty();
  if (underline_->isVisible) {
    const double from = measure(text_.substr(0, at)), to = measure(before);
    underline_->setSize(to - from, kUnderline);
    underline_->fill = color_;
    underline_->x = textLeft + (from + to) / 2;
    underline_->y = shown_->fontSize() * 0.6;
  }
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
  target.onComposition = [self](const std::string& text, int cursor) {
    if (auto f = self.lock()) f->composing(text, cursor);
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
  composition_.clear();  // an unfinished composition is abandoned with the focus
  stopTextInput();
  layout();
  emit({.phase = TextFieldEvent::ended, .text = text_});
}

void TextField::typed(const std::string& utf8In) {
  const std::string add = utf8::withoutControls(utf8In);
  if (!focused_) return;
  composition_.clear();  // what the input method composed arrives as this text
  if (add.empty()) return layout();
  TextFieldEvent ev{.phase = TextFieldEvent::editing, .oldText = text_, .newCharacters = add,
                    .startPosition = caretPos_};
  text_.insert(utf8::offset(text_, caretPos_), add);
  caretPos_ += utf8::count(add);
  ev.text = text_;
  layout();
  emit(std::move(ev));
}

void TextField::composing(const std::string& utf8In, int cursor) {
  if (!focused_) return;
  composition_ = utf8::withoutControls(utf8In);
  compositionCursor_ = std::clamp(cursor, 0, utf8::count(composition_));
  layout();
}

void TextField::erase(int from, int count) {
  const int length = utf8::count(text_);
  if (from < 0 || count <= 0 || from >= length) return;
  TextFieldEvent ev{.phase = TextFieldEvent::editing, .oldText = text_, .startPosition = from, .numDeleted = count};
  const std::size_t a = utf8::offset(text_, from), b = utf8::offset(text_, from + count);
  text_.erase(a, b - a);
  caretPos_ = from;
  ev.text = text_;
  layout();
  emit(std::move(ev));
}

void TextField::key(const std::string& name) {
  if (!focused_) return;
  // While an input method composes, the keys are its own.
  if (!composition_.empty() && name != "escape") return;
  const int length = utf8::count(text_);
  if (name == "backspace") {
    erase(caretPos_ - 1, 1);
  } else if (name == "delete") {
    erase(caretPos_, 1);
  } else if (name == "left" || name == "right" || name == "home" || name == "end") {
    const int to = name == "left" ? caretPos_ - 1 : name == "right" ? caretPos_ + 1 : name == "home" ? 0 : length;
    setCaretPosition(to);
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
  // Copies: a listener may replace or remove listeners, or remove the field.
  auto first = listener_;
  auto more = more_;
  if (first && !isRemoved()) first(ev);
  for (auto& [id, fn] : more) {
    if (!isRemoved()) fn(ev);
  }
}

void TextField::onRemoved() {
  listener_ = nullptr;
  more_.clear();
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
  j["caretPosition"] = caretPos_;
  if (!composition_.empty()) j["composition"] = composition_;
  return j;
}

std::shared_ptr<TextField> newTextField(const TextFieldOptions& options) {
  Engine& e = current();
  auto f = std::make_shared<TextField>(e, options);
  e.nativeLayer().insert(f);
  return f;
}

}  // namespace engine::widget
