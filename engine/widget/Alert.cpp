#include "engine/widget/Alert.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "engine/render/Viewport.h"
#include "engine/widget/Button.h"

namespace engine::widget {

namespace {
constexpr double kPanelWidth = 520;
constexpr double kPad = 24;
constexpr double kGap = 12;
constexpr double kButtonHeight = 50;
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};
constexpr Color kButtonInk{0.1f, 0.35f, 0.8f, 1};

std::shared_ptr<Text> text(Group* parent, const std::string& s, const std::string& font, double size, double wrap) {
  TextOptions o = centredText(s, font, size, kInk);
  o.width = wrap;
  auto t = current().display().newText(parent, o);
  t->anchorY = 0;
  return t;
}
}  // namespace

Alert::Alert(const AlertOptions& o) : listener_(o.listener) {
  name = "alert";
  x = kContentWidth / 2;
  y = kContentHeight / 2;
  // Three stages wide and high: covers the window whatever part of the content it shows.
  auto dim = newRect(this, 0, 0, 3 * kContentWidth, 3 * kContentHeight);
  dim->name = "dim";
  dim->fill = {0, 0, 0, 0.4f};
  swallowInput(*dim);

  auto panel = newBox(this, 0, 0, kPanelWidth, 0, {0.96f, 0.96f, 0.96f, 1}, {0.55f, 0.55f, 0.55f, 1});
  panel->name = "panel";

  const double inner = kPanelWidth - 2 * kPad;
  auto title = text(this, o.title, o.font, o.titleSize, inner);
  title->name = "title";
  auto message = text(this, o.message, o.font, o.messageSize, inner);
  message->name = "message";

  std::vector<std::string> labels = o.buttons;
  if (labels.empty()) labels.push_back("OK");
  // Two buttons stand side by side; more stack, one per row.
  const bool row = labels.size() <= 2;
  const auto n = static_cast<double>(labels.size());
  const double bw = row ? (inner - kGap * (n - 1)) / n : inner;
  const double buttonsH = row ? kButtonHeight : n * kButtonHeight + (n - 1) * kGap;

  const double titleH = o.title.empty() ? 0 : title->height();
  const double messageH = o.message.empty() ? 0 : message->height();
  const double contentH = titleH + (titleH > 0 && messageH > 0 ? kGap : 0) + messageH;
  const double h = kPad + contentH + (contentH > 0 ? kPad : 0) + buttonsH + kPad;
  panel->setHeight(h);
  double top = -h / 2 + kPad;
  title->y = top;
  message->y = top + titleH + (titleH > 0 ? kGap : 0);
  const double buttonsTop = h / 2 - kPad - buttonsH;

  for (std::size_t i = 0; i < labels.size(); ++i) {
    ButtonOptions b;
    b.width = bw;
    b.height = kButtonHeight;
    const auto k = static_cast<double>(i);
    b.x = row ? -inner / 2 + bw / 2 + k * (bw + kGap) : 0;
    b.y = buttonsTop + kButtonHeight / 2 + (row ? 0 : k * (kButtonHeight + kGap));
    b.look = ShapeLook{.fill = {0.88f, 0.88f, 0.9f, 1}, .overFill = {0.72f, 0.72f, 0.76f, 1}};
    b.label = {.text = labels[i], .font = o.font, .fontSize = o.buttonSize, .color = kButtonInk, .overColor = kButtonInk};
    b.id = "button" + std::to_string(i + 1);
    const int index = static_cast<int>(i) + 1;
    // The alert owns its buttons; a raw pointer back to it cannot outlive it.
    b.onRelease = [this, index](const ButtonEvent&) { choose(index); };
    buttons_.push_back(newButton(this, b));
  }
}

void Alert::choose(int index) {
  if (chosen_ || isRemoved()) return;
  chosen_ = true;
  for (auto& b : buttons_) b->setEnabled(false);
  // The release's tap comes right after it, hit-tested where the finger lifted: the alert stays until the
  // timers of this frame so that tap lands on it rather than on what lies beneath.
  auto self = std::weak_ptr<Alert>(std::static_pointer_cast<Alert>(shared_from_this()));
  current().timers().performWithDelay(0, [self, index] {
    if (auto a = self.lock()) a->close({AlertEvent::clicked, index});
  });
}

void Alert::cancel() { close({AlertEvent::cancelled, 0}); }

void Alert::close(AlertEvent ev) {
  if (isRemoved()) return;
  // Gone first, so the listener may show another alert (or anything) on a clean stage.
  auto keep = std::static_pointer_cast<Alert>(shared_from_this());
  auto fn = std::move(listener_);
  removeSelf();
  if (fn) fn(ev);
}

void Alert::onRemoved() {
  listener_ = nullptr;
  buttons_.clear();
  Group::onRemoved();
}

std::shared_ptr<Alert> showAlert(const AlertOptions& options) {
  auto a = std::make_shared<Alert>(options);
  current().nativeLayer().insert(a);
  return a;
}

}  // namespace engine::widget
