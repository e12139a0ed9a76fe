#include "engine/services/NativeUi.h"

#include "engine/core/Engine.h"
#include "engine/render/Viewport.h"

namespace engine::nativeui {

std::shared_ptr<Group> newLayer(const std::string& name) {
  auto g = newGroup(&current().nativeLayer());
  g->name = name;
  return g;
}

std::shared_ptr<Rect> newBlocker(Group& parent, const std::string& name, Color fill) {
  auto r = newRect(&parent, kContentWidth / 2, kContentHeight / 2, kContentWidth, kContentHeight);
  r->name = name;
  r->fill = fill;
  r->isHitTestable = true;  // blocks even when drawn fully transparent
  r->addTouchListener([](TouchEvent&) { return true; });
  r->addTapListener([](TapEvent&) { return true; });
  return r;
}

std::shared_ptr<Rect> newPanel(Group& parent, const std::string& name, double x, double y, double w, double h) {
  auto r = newRect(&parent, x, y, w, h);
  r->name = name;
  r->fill = {0.12f, 0.13f, 0.16f, 1};
  r->stroke = {0.85f, 0.85f, 0.9f, 1};
  r->strokeWidth = 2;
  return r;
}

std::shared_ptr<Text> newLabel(Group& parent, const std::string& name, const std::string& text, double x,
                               double y, double size, Color color) {
  TextOptions o;
  o.text = text;
  o.x = x;
  o.y = y;
  o.fontSize = size;
  o.align = TextAlign::center;
  o.color = color;
  auto t = current().display().newText(&parent, o);
  t->name = name;
  t->color = color;
  return t;
}

std::shared_ptr<Group> newButton(Group& parent, const std::string& name, const std::string& label, double x,
                                 double y, double w, double h, Color fill, std::function<void()> onTap) {
  auto g = newGroup(&parent);
  g->name = name;
  g->x = x;
  g->y = y;
  auto box = newRect(g.get(), 0, 0, w, h);
  box->name = name + "Box";
  box->fill = fill;
  box->stroke = {1, 1, 1, 0.8f};
  box->strokeWidth = 2;
  box->addTapListener([fn = std::move(onTap)](TapEvent&) {
    fn();
    return true;
  });
  newLabel(*g, name + "Label", label, 0, 0, h * 0.45);
  return g;
}

}  // namespace engine::nativeui
