/*
 * Builds the named display objects that make up a desktop dialog, attaching each to its parent and
 * returning it for further changes. A dialog starts with a group from newLayer(), and the other
 * builders fill it, the blocker first so that later pieces lie above it. Layers and labels are
 * made through current(), so they need an engine.
 */
#include "engine/services/NativeUi.h"

#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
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
  swallowInput(*r);
  return r;
}

std::shared_ptr<Rect> newPanel(Group& parent, const std::string& name, double x, double y, double w, double h) {
  auto r = newBox(&parent, x, y, w, h, {0.12f, 0.13f, 0.16f, 1}, {0.85f, 0.85f, 0.9f, 1});
  r->name = name;
  return r;
}

std::shared_ptr<Text> newLabel(Group& parent, const std::string& name, const std::string& text, double x,
                               double y, double size, Color color) {
  TextOptions o = centredText(text, "", size, color);
  o.x = x;
  o.y = y;
  auto t = current().display().newText(&parent, o);
  t->name = name;
  t->color = color;
  return t;
}

std::shared_ptr<Group> newButton(Group& parent, const std::string& name, const std::string& label, double x,
                                 double y, double w, double h, Color fill, std::function<void()> onTap) {
  // Box and label sit at 0, 0 in this group, so moving or hiding the group takes both along.
  auto g = newGroup(&parent);
  g->name = name;
  g->x = x;
  g->y = y;
  auto box = newBox(g.get(), 0, 0, w, h, fill, {1, 1, 1, 0.8f});
  box->name = name + "Box";
  // The listener owns onTap, so whatever the callback captures by reference or pointer must
  // outlive the box.
  box->addTapListener([fn = std::move(onTap)](TapEvent&) {
    fn();
    return true;
  });
  // The text size follows the height: a button 60 high gets a label of size 27.
  newLabel(*g, name + "Label", label, 0, 0, h * 0.45);
  return g;
}

}  // namespace engine::nativeui
