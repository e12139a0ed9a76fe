#pragma once
// The few pieces the desktop providers draw their own dialogs with: plain rects and texts in the native
// layer, above every scene and overlay, as a phone's system dialogs are.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Color.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"

namespace engine::nativeui {

// A new group on top of the native layer.
std::shared_ptr<Group> newLayer(const std::string& name);

// A rect over the whole content that takes every touch and tap that reaches it.
std::shared_ptr<Rect> newBlocker(Group& parent, const std::string& name, Color fill);

// A panel centred at x, y.
std::shared_ptr<Rect> newPanel(Group& parent, const std::string& name, double x, double y, double w, double h);

// A text centred at x, y, in the display's fallback font.
std::shared_ptr<Text> newLabel(Group& parent, const std::string& name, const std::string& text, double x,
                               double y, double size, Color color = {1, 1, 1, 1});

// A button: a group named `name` at x, y holding a rect `name`+"Box" and its label; a tap on the box runs
// onTap. Hiding the group disables it.
std::shared_ptr<Group> newButton(Group& parent, const std::string& name, const std::string& label, double x,
                                 double y, double w, double h, Color fill, std::function<void()> onTap);

}  // namespace engine::nativeui
