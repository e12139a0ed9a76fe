#pragma once
// The pieces dialogs are built of, shared by the desktop providers' native-layer dialogs and the widgets:
// outlined boxes, rects that keep input from what lies beneath, and centred texts.
#include <memory>
#include <string>

#include "engine/display/Color.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"

namespace engine {

// A rect centred at x, y, filled and outlined.
std::shared_ptr<Rect> newBox(Group* parent, double x, double y, double w, double h, Color fill, Color stroke,
                             double strokeWidth = 2);

// `o` takes every touch and tap that reaches it, so nothing beneath it sees them.
void swallowInput(DisplayObject& o);

// Options of a centred text; the caller adds the position and wrap width.
TextOptions centredText(std::string text, std::string font, double fontSize, Color color);

}  // namespace engine
