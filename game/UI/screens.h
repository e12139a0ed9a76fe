#pragma once
// What the screens share beyond the popup frame: opening an overlay or going to a scene by path, said on
// stderr when the path is not there (a screen that is not built in), and pictures of atlas frames placed
// and named in one call.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "UI/popupFrame.h"
#include "engine/scene/SceneManager.h"

namespace UI {

// Shows the overlay; false, with a line on stderr, when no module has that path.
bool openOverlay(const std::string& path, engine::OverlayOptions options);
// A modal overlay with a fade of kPopupCloseMs and those params.
bool openModal(const std::string& path, std::any params = {});
// Goes to the scene; false, with a line on stderr, when no module has that path.
bool goTo(const std::string& path, engine::GotoOptions options = {});

// A frame of a loaded sheet at the drawn size, centred on x, y, inserted on top of `into` and named after
// the frame; null (with the sheet controller's own diagnostic) when the frame is missing.
std::shared_ptr<engine::Image> sheetImage(engine::Group& into, std::string_view sheet, std::string_view format,
                                          std::string_view frame, double w, double h, double x, double y);

// Scales `g` about the stage's centre so that a popup designed `designHeight` units high fits the visible
// band of a wide screen; 1 (unchanged) where it fits already. Returns the scale.
double fitToBand(engine::Group& g, double designHeight);

// A group on top of a popup's view, fitted to the band as above with a little room to the window's edge, for
// everything the popup shows over its dimming layer (which stays whole). `extent` is the height of what it
// shows, close buttons that stand out of the panel included.
engine::Group& newBandBox(engine::Group& view, double extent, const char* name);

}  // namespace UI
