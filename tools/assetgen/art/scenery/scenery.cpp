/*
 * Routes a scenery frame to a painter by its sheet name, between a cairo save and restore, and
 * passes back that painter's answer; an unlisted sheet goes to paintScreens, and a frame without
 * area is refused untouched.
 */
#include "tools/assetgen/art/paint.h"
#include "tools/assetgen/art/scenery/common.h"

namespace assetgen {

bool paintScenery(cairo_t* cr, const FrameSpec& f) {
  using namespace scenery;
  if (f.width <= 0 || f.height <= 0) return false;
  bool done = false;
  cairo_save(cr);
  if (f.sheet == "Level1") done = paintLevel1(cr, f);
  else if (f.sheet == "Level2") done = paintLevel2(cr, f);
  else if (f.sheet == "Level3") done = paintLevel3(cr, f);
  else if (f.sheet == "Level4") done = paintLevel4(cr, f);
  else if (f.sheet == "Level5") done = paintLevel5(cr, f);
  else if (f.sheet == "Village") done = paintVillage(cr, f);
  else done = paintScreens(cr, f);
  cairo_restore(cr);
  return done;
}

}  // namespace assetgen
