/*
 * Prepares boxes, input blockers and text options for dialogs by setting fields on freshly made or
 * given objects.
 */
#include "engine/display/DialogParts.h"

#include <utility>

#include "engine/display/Display.h"

namespace engine {

std::shared_ptr<Rect> newBox(Group* parent, double x, double y, double w, double h, Color fill, Color stroke,
                             double strokeWidth) {
  auto r = newRect(parent, x, y, w, h);
  r->fill = fill;
  r->stroke = stroke;
  r->strokeWidth = strokeWidth;
  return r;
}

// Dispatch stops at the first listener returning true, so listeners added to `o` earlier still
// run, while later ones are not reached.
void swallowInput(DisplayObject& o) {
  o.addTouchListener([](TouchEvent&) { return true; });
  o.addTapListener([](TapEvent&) { return true; });
}

TextOptions centredText(std::string text, std::string font, double fontSize, Color color) {
  TextOptions o;
  o.text = std::move(text);
  o.font = std::move(font);
  o.fontSize = fontSize;
  o.align = TextAlign::center;
  o.color = color;
  return o;
}

}  // namespace engine
