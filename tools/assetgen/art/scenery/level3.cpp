// Level 3, the mountain: snow peaks above a sea of cloud, cold blue air, the sun low on the upper left.
#include "tools/assetgen/art/scenery/common.h"

#include <string>
#include <vector>

namespace assetgen::scenery {

namespace {

// Panorama coordinates repeat every 2413 units. The three level slices in paintLevel3 start at 0,
// 1023 and 2046 with widths 1024, 1024 and 368, so each shares one unit with the next. The last
// ends at 2414, one unit past the period, where the picture has wrapped round to its own start.
// Changing this value means changing those offsets and widths too.
constexpr double kPeriod = 2413;
constexpr double kH = 768;

const Rgb kAir = hex(0xdcebf2);
const Rgb kSun = hex(0xfff0d2);
const Rgb kSnow = hex(0xf6fbff);
const Rgb kSnowShade = hex(0xa9c0dc);
const Shade kRock{hex(0x2a3342), hex(0x55627a), hex(0xb9c4d6)};

// A faceted peak: the face towards the light is lit, the far face in shadow; snow above the snow line.
void peak(cairo_t* cr, Rng& rng, double x, double baseY, double w, double h, Rgb lit, Rgb shade, double snowLine,
          double haze) {
  // L climbs from the left base to the summit and R descends from the summit to the right base.
  // The first and last point of each get no jitter, so the flanks meet exactly at (tx, ty) and
  // stand on baseY.
  std::vector<std::pair<double, double>> L, R;
  int n = 6;
  double tx = x + rng.uni(-w * 0.08, w * 0.08), ty = baseY - h;
  for (int i = 0; i <= n; ++i) {  // left flank from the base up to the summit
    double t = static_cast<double>(i) / n;
    double px = x - w / 2 + (tx - (x - w / 2)) * t + (i > 0 && i < n ? rng.uni(-w, w) * 0.04 : 0);
    // The exponent 0.9 bulges the flank outward: halfway along, the point is at about 0.54 of the
    // height instead of 0.5. The 1.1 on the right flank does the same measured from the summit, a
    // drop of about 0.47 at the midpoint.
    double py = baseY - h * std::pow(t, 0.9) + (i > 0 && i < n ? rng.uni(-h, h) * 0.05 : 0);
    L.push_back({px, py});
  }
  for (int i = 0; i <= n; ++i) {
    double t = static_cast<double>(i) / n;
    double px = tx + (x + w / 2 - tx) * t + (i > 0 && i < n ? rng.uni(-w, w) * 0.04 : 0);
    double py = ty + h * std::pow(t, 1.1) + (i > 0 && i < n ? rng.uni(-h, h) * 0.05 : 0);
    R.push_back({px, py});
  }
  // Filling and clipping both consume the current cairo path, so the outline is rebuilt for each
  // use. Its foot goes 2 units below baseY.
  auto outline = [&]() {
    cairo_move_to(cr, L[0].first, baseY + 2);
    for (auto& p : L) cairo_line_to(cr, p.first, p.second);
    for (auto& p : R) cairo_line_to(cr, p.first, p.second);
    cairo_line_to(cr, R.back().first, baseY + 2);
    cairo_close_path(cr);
  };
  // The whole silhouette is laid down in the shadow colour first; the lit face then covers only
  // the left part, which leaves the right flank dark.
  outline();
  setRgb(cr, shade);
  cairo_fill(cr);
  // the lit face: from the left flank to a crest line running down from the summit
  cairo_save(cr);
  outline();
  cairo_clip(cr);
  double cx = tx;
  // This polygon is deliberately larger than the peak, reaching a full w to the left and 10 units
  // above the summit. The outline clip trims it, so only the crest line on its right side needs
  // shaping. That line drifts right by 0.12 w on the way down, plus jitter.
  cairo_move_to(cr, x - w, baseY + 2);
  cairo_line_to(cr, x - w, ty - 10);
  cairo_line_to(cr, cx, ty - 10);
  for (int i = 1; i <= 5; ++i) {
    double t = i / 5.0;
    cairo_line_to(cr, cx + rng.uni(-0.06, 0.1) * w + t * w * 0.12, ty + h * t);
  }
  cairo_close_path(cr);
  setLinear(cr, 0, ty, 0, baseY, {{0, lit}, {1, mix(lit, shade, 0.5)}});
  cairo_fill(cr);
  // snow cap with ragged lower edge
  double sl = ty + h * snowLine;
  cairo_move_to(cr, x - w, ty - 10);
  cairo_line_to(cr, x + w, ty - 10);
  cairo_line_to(cr, x + w, sl);
  // The path is already at the right-hand side, so i counts down to walk the lower edge from right
  // to left.
  for (int i = 12; i >= 0; --i) {
    double px = x - w / 2 + w * i / 12.0;
    double d = std::fabs(px - tx) / (w / 2);
    // The snow reaches up to 0.1 h lower near the summit's x and less towards the sides, while odd
    // steps are lifted by 0.05 h to make teeth. The random term breaks up the regularity.
    cairo_line_to(cr, px, sl + h * 0.1 * (1 - d) + rng.uni(-h, h) * 0.04 - (i % 2) * h * 0.05);
  }
  cairo_close_path(cr);
  // This clip is added to the outline clip, so the paint covers only snow that lies on the peak.
  // The two restores at the end undo the snow clip and then the outline clip; both are needed or
  // later peaks would be cut off.
  cairo_save(cr);
  cairo_clip(cr);
  setRgb(cr, mix(kSnowShade, kAir, haze));
  cairo_paint(cr);
  cairo_move_to(cr, x - w, baseY);
  cairo_line_to(cr, x - w, ty - 10);
  cairo_line_to(cr, cx, ty - 10);
  for (int i = 1; i <= 5; ++i) {
    double t = i / 5.0;
    cairo_line_to(cr, cx + t * w * 0.12, ty + h * t);
  }
  cairo_close_path(cr);
  // Lit snow takes half the haze weight of shaded snow, which keeps contrast between the two faces
  // even on the distant range.
  setRgb(cr, mix(kSnow, kAir, haze * 0.5));
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_restore(cr);
}

// Lays a band of clouds around y, then a flat sheet beneath it. Position, size and height are
// drawn from rng for every cloud, whether or not it falls between lo and hi, so neighbouring
// slices get the same clouds.
void cloudSea(cairo_t* cr, Rng& rng, double lo, double hi, double y, double amp, Rgb lit, Rgb shade, double alpha) {
  // 2413 / 70 truncates to 34 clouds about 71 units apart. The requested widths start at 140, so
  // neighbours overlap even with the 20-unit jitter.
  int n = static_cast<int>(kPeriod / 70);
  for (int i = 0; i < n; ++i) {
    double x0 = i * kPeriod / n + rng.uni(-20, 20);
    double cw = rng.uni(140, 260), ch = rng.uni(50, 90);
    double yy = y + rng.uni(-amp, amp);
    forRepeatsSeeded(rng.fork("cl" + std::to_string(i)), x0, kPeriod, lo, hi, cw,
                     [&](Rng& c3, double x) { cloud(cr, c3, x, yy, cw, ch, lit, shade, alpha); });
  }
  setRgb(cr, mix(lit, shade, 0.5), alpha);
  // The sheet starts 20 units below the lowest cloud centre and is kH tall, so it runs past the
  // bottom of the canvas. For the far sea that is 500 + 14 + 20 = 534, below the feet of the far
  // peaks, which end at 522.
  cairo_rectangle(cr, lo - 4, y + amp + 20, hi - lo + 8, kH);
  cairo_fill(cr);
}

// Fills the ground below a ridge that repeats with kPeriod, then plants trees on it. The same
// r.at(x) gives both the ground line and the height of each trunk foot, so the two must use the
// same baseY and amp.
void pineRow(cairo_t* cr, Rng& rng, double lo, double hi, double baseY, double amp, double hMin, double hMax,
             int count, Rgb c) {
  Ridge r(rng, kPeriod, 300, 3);
  setRgb(cr, c);
  curvePath(cr, lo - 4, hi + 4, kH + 4, 4, [&](double x) { return baseY + amp * r.at(x); });
  cairo_fill(cr);
  for (int i = 0; i < count; ++i) {
    double x0 = rng.uni(0, kPeriod), h = rng.uni(hMin, hMax);
    // Appended: GCC 12 at -O3 takes a one-letter literal + text for an overlapping copy.
    forRepeatsSeeded(rng.fork(std::string("p").append(std::to_string(i))), x0, kPeriod, lo, hi, h * 0.3, [&](Rng& p2, double x) {
      setRgb(cr, c);
      // The foot is sunk 6 units into the ground so that no gap shows where the ridge slopes under
      // the tree.
      pine(cr, p2, x, baseY + amp * r.at(x) + 6, h, h * 0.34);
      cairo_fill(cr);
    });
  }
}

// Paints the part of the panorama from ox to ox + w, back to front: sky, sun, far peaks, clouds,
// middle peaks, clouds, two rows of pines, then air and grain. It leaves the translation by -ox on
// the context, so a caller that goes on drawing must save and restore around it.
void panorama(cairo_t* cr, double ox, double w) {
  double lo = ox, hi = ox + w;
  cairo_translate(cr, -ox, 0);
  // The seed is a fixed name rather than the frame's name. Every slice therefore draws the same
  // mountains, and their edges line up; a seed that varied by frame would break the joins.
  Rng rng("level_3_panorama");
  fillRectLinearV(cr, lo - 4, 0, w + 8, kH,
                  {{0, hex(0x2f6fb5)}, {0.35, hex(0x79b1de)}, {0.62, hex(0xcfe5f1)}, {1, kAir}});
  // The glow reaches 700 units, so its repeat at 200 + 2413 = 2613 starts at 1913 and shows in the
  // last slice. Without the repeat the light would jump where the panorama wraps.
  forRepeats(200, kPeriod, lo, hi, 700, [&](double x) { glow(cr, x, 120, 700, kSun, 0.5); });
  // far range
  struct P {
    double x, w, h;
  };
  std::vector<P> far, mid;
  // Each peak gets an equal slot of the period, about 268 units here, and a random offset inside
  // it. Widths start at 380, more than a slot, so the range tends to overlap into a chain. Both
  // lists are drawn before any painting, so their values do not depend on the slice.
  for (int i = 0; i < 9; ++i) far.push_back({(i + rng.uni(0, 0.6)) * kPeriod / 9, rng.uni(380, 620), rng.uni(190, 300)});
  for (int i = 0; i < 7; ++i) mid.push_back({(i + rng.uni(0, 0.8)) * kPeriod / 7, rng.uni(420, 640), rng.uni(150, 240)});
  // a range of peaks standing on baseY, each seeded by the range's name and its place in the range
  auto range = [&](const std::vector<P>& peaks, const std::string& name, double baseY, Rgb lit, Rgb shade,
                   double snowLine, double haze) {
    int pi = 0;
    for (const auto& p : peaks) {
      // The index advances once per peak, not once per repeat, so a peak that shows at both ends
      // of the panorama is forked from one seed, such as "far0".
      forRepeatsSeeded(rng.fork(name + std::to_string(pi++)), p.x, kPeriod, lo, hi, p.w,
                       [&](Rng& p2, double x) { peak(cr, p2, x, baseY, p.w, p.h, lit, shade, snowLine, haze); });
    }
  };
  range(far, "far", 520, mix(hex(0xc9d6ea), kAir, 0.35), mix(hex(0x7d93b8), kAir, 0.45), 0.38, 0.45);
  Rng cs = rng.fork("clouds far");
  cloudSea(cr, cs, lo, hi, 500, 14, hex(0xffffff), hex(0xbfd3e6), 0.9);
  range(mid, "mid", 640, mix(hex(0x9fb1c9), kAir, 0.1), mix(hex(0x4f6282), kAir, 0.15), 0.3, 0.1);
  Rng cs2 = rng.fork("clouds near");
  cloudSea(cr, cs2, lo, hi, 630, 16, hex(0xffffff), hex(0xaac2db), 0.85);
  Rng pr = rng.fork("pines");
  pineRow(cr, pr, lo, hi, 690, 18, 50, 110, 70, mix(hex(0x2a4258), kAir, 0.5));
  Rng pr2 = rng.fork("pines near");
  pineRow(cr, pr2, lo, hi, 735, 14, 70, 150, 45, mix(hex(0x1a2c3c), kAir, 0.25));
  // A veil of air thickens from nothing at y = 640 to 0.35 at the bottom; 640 + 128 is exactly kH.
  setLinear(cr, 0, 640, 0, kH, {{0, kAir, 0}, {1, kAir, 0.35}});
  cairo_rectangle(cr, lo - 4, 640, w + 8, 128);
  cairo_fill(cr);
  mottle(cr, lo, 0, w, kH, 50, hex(0xffffff), 0.06, 31);
  grain(cr, lo, 0, w, kH, 0.045, 32);
}

// ---- rock: the block the hero runs on, the roof over it, the falling stones ----

void rockTexture(cairo_t* cr, Rng& rng, double w, double h, std::uint64_t seed) {
  // strata: slanted bands of lighter and darker rock
  for (int i = 0; i < 18; ++i) {
    double y = rng.uni(0, h), th = rng.uni(4, 16);
    setRgb(cr, rng.chance(0.5) ? kRock.light : kRock.dark, rng.uni(0.08, 0.22));
    cairo_move_to(cr, -10, y);
    // Only the upper edge bends and drifts; the lower edge stays level at y + th, which makes the
    // bands uneven in thickness.
    cairo_curve_to(cr, w * 0.3, y + rng.uni(-20, 20), w * 0.7, y + rng.uni(-20, 20), w + 10, y + rng.uni(-30, 30));
    cairo_line_to(cr, w + 10, y + th);
    cairo_line_to(cr, -10, y + th);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // cracks
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 14; ++i) {
    double x = rng.uni(0, w), y = rng.uni(0, h);
    setRgb(cr, kRock.dark, 0.6);
    cairo_set_line_width(cr, rng.uni(1.2, 2.6));
    cairo_move_to(cr, x, y);
    // Each crack takes four steps that always go down, so it is 40 to 140 units tall and wanders
    // at most 72 sideways.
    for (int k = 0; k < 4; ++k) {
      x += rng.uni(-18, 18);
      y += rng.uni(10, 35);
      cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
  }
  mottle(cr, 0, 0, w, h, 14, kRock.dark, 0.4, seed);
  // The seed is varied by XOR so that the light mottling and the grain do not reuse the pattern
  // seed of the dark mottling.
  mottle(cr, 0, 0, w, h, 30, kRock.light, 0.15, seed ^ 7);
  grain(cr, 0, 0, w, h, 0.1, seed ^ 9);
}

// Paints one platform in a design space of dw by dh, with the flat top at y = surface. The space
// above is for stones, grass and the pine. Rock is painted inside a clip of the cliff shape; snow
// and plants come after the clip is lifted.
void mountainBlock(cairo_t* cr, const FrameSpec& f, double dw, double dh, double surface) {
  fitDesign(cr, f, dw, dh);
  Rng rng(f.name);
  // a cliff whose top is flat at `surface`, sides breaking away irregularly
  std::vector<std::pair<double, double>> left, right;
  for (int i = 0; i <= 10; ++i) {
    double t = i / 10.0;
    // The square of t keeps the sides nearly upright at first and pulls them in towards the foot:
    // 10 units halfway down, 40 at the bottom, besides the fixed 8 and the jitter.
    left.push_back({8 + rng.uni(0, 20) + t * t * 40, surface + t * (dh - surface)});
    right.push_back({dw - 8 - rng.uni(0, 20) - t * t * 50, surface + t * (dh - surface)});
  }
  auto outline = [&]() {
    cairo_move_to(cr, 14, surface - 2);
    cairo_line_to(cr, dw - 14, surface - 2);
    for (auto& p : right) cairo_line_to(cr, p.first, p.second);
    // The left side was stored from top to bottom, so it is walked backwards to bring the outline
    // round to its start without crossing itself.
    for (auto it = left.rbegin(); it != left.rend(); ++it) cairo_line_to(cr, it->first, it->second);
    cairo_close_path(cr);
  };
  outline();
  cairo_save(cr);
  cairo_clip(cr);
  setLinear(cr, 0, 0, dw, dh * 0.4, {{0, kRock.light}, {0.3, kRock.mid}, {1, kRock.dark}});
  cairo_paint(cr);
  cairo_save(cr);
  // rockTexture works from y = 0, so the origin is moved to the top of the cliff while it runs.
  cairo_translate(cr, 0, surface);
  rockTexture(cr, rng, dw, dh - surface, hashName(f.name));
  cairo_restore(cr);
  // the cliff splits into columns: each lit on its left face, shaded on its right
  for (double x = rng.uni(20, 60); x < dw - 20; x += rng.uni(70, 140)) {
    double w = rng.uni(50, 90), y0 = surface + rng.uni(10, 60), y1 = dh;
    double lean = rng.uni(-12, 12);
    setRgb(cr, kRock.light, 0.16);
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x + w * 0.35, y0 - 8);
    cairo_line_to(cr, x + w * 0.35 + lean, y1);
    cairo_line_to(cr, x + lean, y1);
    cairo_close_path(cr);
    cairo_fill(cr);
    setRgb(cr, hex(0x0f1420), 0.25);
    cairo_move_to(cr, x + w * 0.7, y0 - 4);
    cairo_line_to(cr, x + w, y0 + 6);
    cairo_line_to(cr, x + w + lean, y1);
    cairo_line_to(cr, x + w * 0.7 + lean, y1);
    cairo_close_path(cr);
    cairo_fill(cr);
    setRgb(cr, hex(0x0f1420), 0.55);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, x + w, y0 + 6);
    cairo_line_to(cr, x + w + lean, y1);
    cairo_stroke(cr);
    // ledges where snow settles
    for (double ly = y0 + rng.uni(60, 140); ly < dh - 40; ly += rng.uni(90, 180)) {
      // Shifts the ledge by the share of the lean reached at this depth, so it stays on its
      // column: with a lean of 12, a ledge halfway down moves 6.
      double lx = x + (ly - y0) / (y1 - y0) * lean;
      setRgb(cr, kSnowShade, 0.8);
      cairo_move_to(cr, lx + 4, ly);
      cairo_curve_to(cr, lx + w * 0.3, ly - 6, lx + w * 0.6, ly - 6, lx + w - 4, ly + 2);
      cairo_line_to(cr, lx + w - 6, ly + 5);
      cairo_curve_to(cr, lx + w * 0.6, ly + 1, lx + w * 0.3, ly + 1, lx + 4, ly + 4);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
  }
  // shadow deepening towards the foot, cold bounce on the right
  setLinear(cr, 0, surface, 0, dh, {{0, hex(0x0f1420), 0}, {0.15, hex(0x0f1420), 0.1}, {1, hex(0x0f1420), 0.7}});
  cairo_paint(cr);
  setLinear(cr, dw * 0.7, 0, dw, 0, {{0, hex(0x0f1420), 0}, {1, hex(0x0f1420), 0.35}});
  cairo_paint(cr);
  // Ends the cliff clip. The snow spans 6 to dw - 6 while the cliff top spans 14 to dw - 14, so
  // its 8-unit overhang at each end would be cut off if drawn earlier.
  cairo_restore(cr);
  // snow lying on the top, overhanging the edge a little
  setRgb(cr, kSnowShade);
  cairo_move_to(cr, 6, surface + 4);
  for (double x = 6; x <= dw - 6; x += 12) cairo_line_to(cr, x, surface + 8 + 6 * std::sin(x / 37.0) + rng.uni(0, 8));
  cairo_line_to(cr, dw - 6, surface - 4);
  cairo_curve_to(cr, dw * 0.6, surface - 7, dw * 0.4, surface - 7, 6, surface - 4);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The bright layer is inset by 2 units at the sides and has a shallower lower edge, so the
  // shaded layer under it shows as the underside of the snow.
  setLinear(cr, 0, surface - 7, 0, surface + 6, {{0, kSnow}, {1, mix(kSnow, kSnowShade, 0.5)}});
  cairo_move_to(cr, 8, surface + 1);
  for (double x = 8; x <= dw - 8; x += 12) cairo_line_to(cr, x, surface + 3 + 3 * std::sin(x / 29.0));
  cairo_line_to(cr, dw - 8, surface - 3);
  cairo_curve_to(cr, dw * 0.6, surface - 7, dw * 0.4, surface - 7, 8, surface - 3);
  cairo_close_path(cr);
  cairo_fill(cr);
  // icicles and snow runs down the face
  for (int i = 0; i < 16; ++i) {
    double x = rng.uni(30, dw - 30), len = rng.uni(10, 40);
    setLinear(cr, 0, surface + 6, 0, surface + 6 + len, {{0, kSnow, 0.95}, {1, kSnowShade, 0.3}});
    cairo_move_to(cr, x - 4, surface + 6);
    cairo_line_to(cr, x + 4, surface + 6);
    cairo_line_to(cr, x + rng.uni(-1, 1), surface + 6 + len);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // stones and hardy grass on the top, behind the running line
  for (int i = 0; i < 6; ++i) {
    double x = rng.uni(40, dw - 40);
    Shade s{kRock.dark, kRock.mid, kRock.light};
    rock(cr, rng, x, surface - 5, rng.uni(10, 22), rng.uni(6, 11), s);
  }
  // Grass height runs from 12 to 0.7 of surface, 38.5 when surface is 55. Scaling with surface
  // keeps the blades within the space above the platform.
  for (int i = 0; i < 10; ++i)
    grassTuft(cr, rng, rng.uni(20, dw - 20), surface - 1, rng.uni(12, surface * 0.7), 10, 6, hex(0x8a9a6a));
  // a small wind-bent pine clinging to one end
  double px = rng.chance(0.5) ? dw * 0.12 : dw * 0.88;
  setRgb(cr, hex(0x1d2c28));
  Rng pr = rng.fork("pine");
  pine(cr, pr, px, surface + 2, std::min(60.0, surface * 1.1), 26);
  cairo_fill(cr);
}

// Builds one ragged lower edge and uses it for the clip, the rim light and the icicles, so the
// three stay aligned.
void rockRoof(cairo_t* cr, const FrameSpec& f) {
  constexpr double W = 782, H = 372;
  fitDesign(cr, f, W, H);
  Rng rng(f.name);
  // The run treats the whole frame as solid: keep it filled down to a ragged edge of hanging points.
  std::vector<std::pair<double, double>> edge;
  // Points run from right to left because the outline arrives from the top right corner. Ordinary
  // points sit 28 to 44 above the frame's bottom. A hanging point is 6 to 10 further left, less
  // than the smallest step of 18, so the next ordinary point still lies beyond it. The first pass
  // always runs, so edge is never empty.
  for (double x = W; x > 0; x -= rng.uni(18, 34)) {
    edge.push_back({x, H - rng.uni(28, 44)});
    if (rng.chance(0.45)) edge.push_back({x - rng.uni(6, 10), H - rng.uni(0, 10)});  // a hanging point
  }
  edge.push_back({0, H - 36});
  auto outline = [&]() {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, W, 0);
    for (auto& p : edge) cairo_line_to(cr, p.first, p.second);
    cairo_close_path(cr);
  };
  outline();
  cairo_save(cr);
  cairo_clip(cr);
  setLinear(cr, 0, 0, 0, H, {{0, hex(0x121824)}, {0.55, kRock.dark}, {0.9, kRock.mid}, {1, kRock.mid}});
  cairo_paint(cr);
  rockTexture(cr, rng, W, H, hashName(f.name));
  // overlapping slabs of the overhang, their lower lips catching the cold light from below
  for (double y = 120; y < H - 40; y += rng.uni(50, 80)) {
    double x0 = -20;
    // Each slab advances x0 by at least 90 units, so the row always ends; the clip cuts off
    // whatever passes the sides.
    while (x0 < W) {
      double w = rng.uni(80, 200), yy = y + rng.uni(-10, 10);
      setRgb(cr, hex(0x0f1420), 0.35);
      cairo_rectangle(cr, x0, yy, w, 6);
      cairo_fill(cr);
      setRgb(cr, hex(0x9fb8d8), 0.25);
      cairo_rectangle(cr, x0, yy + 6, w, 2);
      cairo_fill(cr);
      x0 += w + rng.uni(10, 40);
    }
  }
  setLinear(cr, 0, H - 80, 0, H, {{0, hex(0x9fb8d8), 0}, {1, hex(0x9fb8d8), 0.35}});
  cairo_paint(cr);
  cairo_restore(cr);
  // rim light along the hanging edge
  cairo_save(cr);
  // Clipping to the outline keeps only the inner half of the stroke, about 1.5 of its 3 units, so
  // the light does not widen the silhouette.
  outline();
  cairo_clip(cr);
  setRgb(cr, hex(0xc8d8ee), 0.6);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, W, edge.front().second);
  for (auto& p : edge) cairo_line_to(cr, p.first, p.second);
  cairo_stroke(cr);
  cairo_restore(cr);
  // icicles under the hanging points
  for (int i = 0; i < 16; ++i) {
    const auto& p = edge[static_cast<std::size_t>(rng.range(0, static_cast<int>(edge.size()) - 1))];
    // The length is capped so the tip stops 1 unit above the frame's bottom. A point at y = 368
    // leaves 372 - 368 - 1 = 3, which is under 6 and is skipped; one at y = 340 leaves 31, so the
    // random length of up to 26 stands.
    double len = std::min(H - p.second - 1, rng.uni(8, 26));
    if (len < 6) continue;
    setLinear(cr, 0, p.second, 0, p.second + len, {{0, kSnow, 0.9}, {1, kSnowShade, 0.2}});
    cairo_move_to(cr, p.first - 3, p.second - 1);
    cairo_line_to(cr, p.first + 3, p.second - 1);
    cairo_line_to(cr, p.first, p.second + len);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// The stone is centred, and its sizes of 0.44 and 0.42 of the frame stay under one half to leave a
// margin. Seeding by frame name gives each stone its own repeatable shape.
void fallingRock(cairo_t* cr, const FrameSpec& f, double dw, double dh) {
  fitDesign(cr, f, dw, dh);
  Rng rng(f.name);
  rock(cr, rng, dw / 2, dh / 2, dw * 0.44, dh * 0.42, Shade{hex(0x2a303c), hex(0x66707f), hex(0xc9d0dc)});
}

// ---- foreground silhouettes ----

void foregroundPiece(cairo_t* cr, const FrameSpec& f, double dw, double dh, int kind) {
  fitDesign(cr, f, dw, dh);
  Rng rng(f.name);
  Rgb sil = hex(0x111a26), rim = hex(0x4a6688);
  // rock mass rising from the bottom
  Ridge r(rng, dw * 3, dw * 0.35, 3);
  double base = dh * (kind == 2 ? 0.55 : 0.45);
  // The sine is zero at both sides, so the mound sinks to dh - 4 there and peaks near the middle.
  // For dh = 423 and base = 190.35, a ridge value of 0 gives a middle height of y = 423 - 232.65 *
  // 0.9 - 4, about 210.
  auto edge = [&](double x) {
    double t = x / dw;
    double hump = std::sin(t * kPi);
    return dh - (dh - base) * hump * (0.9 + 0.3 * r.at(x)) - 4;
  };
  setRgb(cr, rim);
  // The rim shape sits 3 units higher than the silhouette painted over it, so a thin lighter line
  // remains along the top.
  curvePath(cr, 0, dw, dh + 2, 3, [&](double x) { return edge(x) - 2.5; });
  cairo_fill(cr);
  setRgb(cr, sil);
  curvePath(cr, 0, dw, dh + 2, 3, [&](double x) { return edge(x) + 0.5; });
  cairo_fill(cr);
  // snow on the ledges
  for (int i = 0; i < 5; ++i) {
    double x = rng.uni(dw * 0.15, dw * 0.85), y = edge(x);
    setRgb(cr, hex(0xbccde2), 0.9);
    cairo_save(cr);
    cairo_translate(cr, x, y + 2);
    cairo_scale(cr, dw * rng.uni(0.04, 0.08), 4);
    // The half circle is built under a scale that flattens it to 4 units high. Cairo keeps the
    // path through a restore, so the fill below still paints the flattened shape.
    cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  // pines on the mass
  int pines = kind == 2 ? 4 : 2;
  for (int i = 0; i < pines; ++i) {
    // Each pine gets its own slot in the middle 60 percent of the width. With two pines, the first
    // falls between 0.26 and 0.44 of dw and the second between 0.56 and 0.74.
    double x = dw * (0.2 + 0.6 * (i + rng.uni(0.2, 0.8)) / pines);
    double h = (dh - base) * rng.uni(1.0, 1.7) + dh * 0.1;
    // The foot is at edge(x) + 10, so this cap keeps the treetop at about y = 12 or lower, inside
    // the frame.
    h = std::min(h, edge(x) - 2);
    Rng p2 = rng.fork("pine" + std::to_string(i));
    setRgb(cr, rim, 0.8);
    // The copy must be taken before p2 is used: both calls then draw the same random values, and
    // the rim pine is the same tree shifted 2 units left, showing as a lit edge.
    Rng p3 = p2;
    pine(cr, p3, x - 2, edge(x) + 10, h, h * 0.36);
    cairo_fill(cr);
    setRgb(cr, sil);
    pine(cr, p2, x, edge(x) + 10, h, h * 0.36);
    cairo_fill(cr);
  }
}

}  // namespace

// Chooses the painter and design size by exact frame name. It returns true once the frame is
// painted, and false without drawing anything when the name is not one of this level's.
bool paintLevel3(cairo_t* cr, const FrameSpec& f) {
  const std::string& n = f.name;
  if (n == "level_3_1" || n == "level_3_2" || n == "level_3_3") {
    double ox = n == "level_3_1" ? 0 : (n == "level_3_2" ? 1023 : 2046);
    double dw = n == "level_3_3" ? 368 : 1024;
    fitDesign(cr, f, dw, kH);
    panorama(cr, ox, dw);
    return true;
  }
  if (n == "qz_Level2_StartBGcover_Mountain") {
    fitDesign(cr, f, 954, kH);
    // The save and restore undo the panorama's translation, so the cliff wall below is placed in
    // frame coordinates.
    cairo_save(cr);
    panorama(cr, 1200, 954);
    cairo_restore(cr);
    // a near cliff wall on the left that the run starts in front of
    Rng rng(n);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 330, 0);
    // The wall's edge recedes 8 units per step, from 330 at the top to 234 give or take 25 at the
    // bottom. It can reach at most 347, which the 360-wide rock texture covers.
    for (int i = 1; i <= 12; ++i) cairo_line_to(cr, 330 - i * 8 + rng.uni(-25, 25), i * kH / 12);
    cairo_line_to(cr, 0, kH);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip(cr);
    setLinear(cr, 0, 0, 330, 0, {{0, kRock.dark}, {0.7, kRock.mid}, {1, kRock.light}});
    cairo_paint(cr);
    rockTexture(cr, rng, 360, kH, 77);
    cairo_restore(cr);
    return true;
  }
  // The painters return nothing, so the comma operator supplies the true that reports the frame as
  // handled.
  if (n == "qz_Level2_platform_Mountain_2") return mountainBlock(cr, f, 828, 674, 55), true;
  if (n == "qz_Level2_platform_Mountain_1") return mountainBlock(cr, f, 715, 664, 55), true;
  if (n == "qz_Level2_RockRoof_Mountain") return rockRoof(cr, f), true;
  if (n == "qz_Level2_fallingRock_Mountain_1") return fallingRock(cr, f, 72, 62), true;
  if (n == "qz_Level2_fallingRock_Mountain_2") return fallingRock(cr, f, 162, 162), true;
  if (n == "qz_Level2_fallingRock_Mountain_3") return fallingRock(cr, f, 46, 50), true;
  if (n == "foreground1") return foregroundPiece(cr, f, 693, 423, 1), true;
  if (n == "foreground2") return foregroundPiece(cr, f, 1334, 588, 2), true;
  if (n == "foreground3") return foregroundPiece(cr, f, 1125, 538, 3), true;
  return false;
}

}  // namespace assetgen::scenery
