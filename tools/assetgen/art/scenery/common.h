#pragma once
// Shared between the scenery painters: the per-sheet entry points and small layout helpers.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "tools/assetgen/art/draw.h"
#include "tools/assetgen/art/paint.h"

namespace assetgen::scenery {

using namespace assetgen::draw;  // NOLINT: the painters are written in terms of the helpers

bool paintLevel1(cairo_t* cr, const FrameSpec& f);
bool paintLevel2(cairo_t* cr, const FrameSpec& f);
bool paintLevel3(cairo_t* cr, const FrameSpec& f);
bool paintLevel4(cairo_t* cr, const FrameSpec& f);
bool paintLevel5(cairo_t* cr, const FrameSpec& f);
bool paintVillage(cairo_t* cr, const FrameSpec& f);
bool paintScreens(cairo_t* cr, const FrameSpec& f);  // splash, name entry, level map and its pictures

// The valley behind the village roofs (0 day, 1 dusk, 2 night), a window of it from ox, w wide, 768 high;
// and its moon. Shared with the title pictures.
void villagePanorama(cairo_t* cr, double ox, double w, int look);
void villageMoon(cairo_t* cr, double cx, double cy, double size, bool dusk);

constexpr double kPi = 3.14159265358979323846;

// Every frame is composed at a design size (the size the run draws it at, or its natural size) and scaled
// to whatever size the catalogue gives it, so a resized frame keeps its composition.
inline void fitDesign(cairo_t* cr, const FrameSpec& f, double dw, double dh) {
  cairo_scale(cr, f.width / dw, f.height / dh);
}

// Strips of a looping background are windows into one panorama that repeats every `period` units. Things
// placed in the panorama are drawn at every repeat that can touch the window [lo, hi].
template <class F>
void forRepeats(double x, double period, double lo, double hi, double reach, F&& fn) {
  double k0 = std::floor((lo - reach - x) / period);
  for (double k = k0; x + k * period <= hi + reach; k += 1) {
    double xx = x + k * period;
    if (xx + reach >= lo) fn(xx);
  }
}

// forRepeats for things drawn with randomness: every repeat draws from its own copy of `rng`, so all repeats of a
// thing come out the same.
template <class F>
void forRepeatsSeeded(const Rng& rng, double x, double period, double lo, double hi, double reach, F&& fn) {
  forRepeats(x, period, lo, hi, reach, [&](double xx) {
    Rng r = rng;
    fn(r, xx);
  });
}

}  // namespace assetgen::scenery
