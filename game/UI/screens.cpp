/*
 * Opens overlays and scenes through the engine's scene manager, places atlas pictures, and scales
 * popups to the visible band. openModal only fills in options and passes them to openOverlay, so
 * its failures are reported there too. newBandBox makes a group and leaves its scale and offset to
 * fitToBand.
 */
#include "UI/screens.h"

#include <cstdio>

#include <algorithm>

#include "engine/core/Engine.h"
#include "globals.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace UI {

bool openOverlay(const std::string& path, engine::OverlayOptions options) {
  auto* scenes = engine::current().scenes();
  // A missing scene manager and a refused path end the same way, in the message and false.
  if (scenes && scenes->showOverlay(path, std::move(options))) return true;
  std::fprintf(stderr, "quorvel: cannot open %s: no such screen in this build\n", path.c_str());
  return false;
}

bool openModal(const std::string& path, std::any params) {
  engine::OverlayOptions o;
  o.effect = engine::SceneEffect::fade;
  o.timeMs = kPopupCloseMs;
  o.isModal = true;
  o.params = std::move(params);
  return openOverlay(path, std::move(o));
}

bool goTo(const std::string& path, engine::GotoOptions options) {
  auto* scenes = engine::current().scenes();
  if (scenes && scenes->gotoScene(path, std::move(options))) return true;
  std::fprintf(stderr, "quorvel: cannot go to %s: no such screen in this build\n", path.c_str());
  return false;
}

std::shared_ptr<engine::Image> sheetImage(engine::Group& into, std::string_view sheet, std::string_view format,
                                          std::string_view frame, double w, double h, double x, double y) {
  auto* sheets = shared().spriteSheetController.get();
  if (!sheets) return nullptr;
  auto img = sheets->getImageFromSpriteSheet(sheet, format, frame, w, h);
  // Without a picture nothing has been inserted yet, so `into` stays as it was.
  if (!img) return nullptr;
  img->name = std::string(frame);
  img->x = x;
  img->y = y;
  into.insert(img);
  return img;
}

double fitToBand(engine::Group& g, double designHeight) {
  // Never enlarges. For a band of 768 and a design of 960 the scale is 0.8 and the offsets are
  // 102.4 and 76.8, which keeps the centre in place: 102.4 + 0.8 * 512 = 512.
  const double s = std::min(1.0, (G_displayBottom - G_displayTop) / designHeight);
  g.xScale = g.yScale = s;
  g.x = 512 * (1 - s);
  g.y = 384 * (1 - s);
  return s;
}

engine::Group& newBandBox(engine::Group& view, double extent, const char* name) {
  constexpr double kRoom = 16;
  auto box = engine::newGroup(&view);
  box->name = name;
  // The room counts as part of the design height, so in a band of 768 an extent of up to 752 stays
  // unscaled.
  fitToBand(*box, extent + kRoom);
  return *box;
}

}  // namespace UI
