// Level 2, the ruins: an overgrown temple city of stone in golden afternoon haze, light from the upper left.
#include "tools/assetgen/art/scenery/common.h"

#include <string>

namespace assetgen::scenery {

namespace {

// All strips of this level are windows into one stretch of this length, and whatever is placed in
// it wraps after this many units.
constexpr double kPeriod = 2413;  // strips 1, 2, 3 loop with a pixel of overlap
constexpr double kH = 768;

const Rgb kHaze = hex(0xf3dfae);
const Rgb kSkyTop = hex(0x79b9cf);
const Rgb kSun = hex(0xfff3cf);
const Shade kStone{hex(0x5b4a3a), hex(0xa38c6c), hex(0xf0dcae)};
const Rgb kMortar = hex(0x3b3026);
const Rgb kMoss = hex(0x6f8c3a);
const Rgb kMossLit = hex(0xb9cf6a);
const Rgb kJungle = hex(0x2f5a3a);

// Moves a shade towards the haze to push it back in depth. The light tone takes 60 percent of the
// amount, so with k 0.5 the dark and mid tones are half haze and the highlights 0.3, which keeps
// the sunlit edges readable.
Shade hazed(const Shade& s, double k) { return {mix(s.dark, kHaze, k), mix(s.mid, kHaze, k), mix(s.light, kHaze, k * 0.6)}; }

// A ruined pagoda: a few storeys stand, the top may be broken off.
void ruinPagoda(cairo_t* cr, Rng& rng, double x, double baseY, double w, double h, Rgb c) {
  int tiers = rng.range(3, 5);
  bool broken = rng.chance(0.5);
  cairo_save(cr);
  if (broken) {  // the upper storeys are gone: clip along a jagged break
    // The break lies at 55 to 75 percent of the height: for a tower of 200 it is 110 to 150 above
    // the base, and the teeth below move by up to 16 either way.
    double cut = baseY - h * rng.uni(0.55, 0.75);
    cairo_move_to(cr, x - w, baseY + 10);
    cairo_line_to(cr, x - w, cut + rng.uni(-10, 10));
    // Nine points from x - w to x + w, a quarter of w apart. The clip is 2w wide so that the sides
    // of the tower are not cut, just its top.
    for (int i = 0; i <= 8; ++i) cairo_line_to(cr, x - w + i * w / 4, cut + rng.uni(-h * 0.08, h * 0.08));
    cairo_line_to(cr, x + w, baseY + 10);
    cairo_close_path(cr);
    cairo_clip(cr);
  }
  setRgb(cr, c);
  // The path is built whole in both cases; a broken tower loses its upper storeys through the
  // clip, which the restore below removes again.
  pagodaPath(cr, x, baseY, w, h, tiers);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Builds the outline and the arches as one path, then uses that path three times: for the fill,
// for the clip and for the light on the edges. x is the left end of the wall, not its middle.
void ruinWall(cairo_t* cr, Rng& rng, double x, double baseY, double w, double h, Rgb c) {
  // a wall with arched openings and a crumbling top edge
  setRgb(cr, c);
  cairo_move_to(cr, x, baseY);
  cairo_line_to(cr, x, baseY - h * rng.uni(0.6, 1.0));
  int steps = static_cast<int>(w / 18) + 2;
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    // The top is lowest at the ends, 0.75 of h, and highest in the middle. For h 80 the middle
    // stands at 80 before the jitter, which can raise it by 9.6 or lower it by 4.
    double edge = baseY - h * (0.75 + 0.25 * std::sin(t * kPi)) + rng.uni(-h * 0.12, h * 0.05);
    // Rounding to multiples of 6 makes heights jump by whole steps, which reads as missing blocks
    // and not as a smooth curve.
    cairo_line_to(cr, x + t * w, std::round(edge / 6) * 6);
  }
  cairo_line_to(cr, x + w, baseY);
  cairo_close_path(cr);
  // The number of openings follows the proportions, with one as the minimum. A wall of 200 by 80
  // gives 200 / 56, so 3 bays of about 67 units with openings half as wide.
  int arches = std::max(1, static_cast<int>(w / (h * 0.7)));
  for (int i = 0; i < arches; ++i) {
    double ax = x + (i + 0.5) * w / arches, aw = w / arches * 0.5;
    cairo_move_to(cr, ax - aw / 2, baseY);
    cairo_line_to(cr, ax - aw / 2, baseY - h * 0.4);
    cairo_arc(cr, ax, baseY - h * 0.4, aw / 2, kPi, 2 * kPi);
    cairo_line_to(cr, ax + aw / 2, baseY);
    cairo_close_path(cr);
  }
  // The arches lie inside the outline, so the even-odd rule turns them into holes. The rule is
  // still in force for the clip below, which keeps courses and light out of the openings.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // The copy has to be taken before the fill, because cairo_fill clears the current path. It
  // belongs to this function and is released at the end.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_fill(cr);
  // courses of stone and the light on the broken top, clipped to the wall
  cairo_save(cr);
  cairo_append_path(cr, path);
  cairo_clip(cr);
  setRgb(cr, scale(c, 0.8), 0.5);
  for (double y = baseY - 12; y > baseY - h * 1.1; y -= 13) {
    cairo_rectangle(cr, x, y, w, 1.5);
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  // Only the second copy is shifted, by 2 right and 4 down. Under the even-odd rule the area
  // covered by both cancels out, so light remains where one copy sticks out, and the clip limits
  // it to the stone: mainly a thin line along the top and left.
  cairo_translate(cr, 2, 4);
  cairo_append_path(cr, path);
  setRgb(cr, mix(c, kSun, 0.45), 0.7);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_path_destroy(path);
  // The restore above brings back the state from the save, which was made with the even-odd rule
  // already set. Without this line later shapes would be filled by that rule.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Draws a shaft with a jagged top and sideways shading that makes it look round. The top points
// differ in range, and the right corner can drop by up to 0.8 of the width, so the break usually
// falls away from the light.
void brokenColumn(cairo_t* cr, Rng& rng, double x, double baseY, double w, double h, const Shade& s) {
  double top = baseY - h;
  cairo_save(cr);
  cairo_move_to(cr, x - w / 2, baseY);
  cairo_line_to(cr, x - w / 2, top + rng.uni(0, w * 0.5));
  cairo_line_to(cr, x - w * 0.1, top + rng.uni(-w * 0.3, w * 0.2));
  cairo_line_to(cr, x + w * 0.2, top + rng.uni(0, w * 0.5));
  cairo_line_to(cr, x + w / 2, top + rng.uni(w * 0.2, w * 0.8));
  cairo_line_to(cr, x + w / 2, baseY);
  cairo_close_path(cr);
  // The clip trims the flutes and joints to the broken top, since they are drawn as plain
  // rectangles from the nominal height.
  cairo_clip_preserve(cr);
  setLinear(cr, x - w / 2, 0, x + w / 2, 0, {{0, s.light}, {0.3, s.mid}, {0.8, s.dark}, {1, scale(s.dark, 0.8)}});
  cairo_fill(cr);
  setRgb(cr, s.dark, 0.35);  // flutes
  for (int i = 1; i < 5; ++i) {
    cairo_rectangle(cr, x - w / 2 + i * w / 5 - w * 0.02, top, w * 0.04, h);
    cairo_fill(cr);
  }
  // A new distance is drawn for every joint, 0.9 to 1.4 times the width, so a column 40 wide gets
  // drums 36 to 56 high.
  for (double ry = top + rng.uni(10, 30); ry < baseY; ry += w * rng.uni(0.9, 1.4)) {  // drums
    setRgb(cr, s.dark, 0.5);
    cairo_rectangle(cr, x - w / 2, ry, w, std::max(1.0, w * 0.05));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Paints the window from ox to ox + w of the ruined city, from the sky forwards. As in level 1,
// every strip replays the same seeded sequence and the window only decides what gets drawn. Needs
// cr in design units and leaves the origin moved.
void panorama(cairo_t* cr, double ox, double w) {
  double lo = ox, hi = ox + w;
  cairo_translate(cr, -ox, 0);
  Rng rng("level_2_panorama");
  fillRectLinearV(cr, lo - 4, 0, w + 8, kH,
                  {{0, kSkyTop}, {0.3, hex(0xb9d8cf)}, {0.55, kHaze}, {0.8, hex(0xf0cf92)}, {1, hex(0xd9ae72)}});
  // The reach of 800 is larger than the glow's radius of 760, so the sun also lights strips that
  // do not contain its centre.
  forRepeats(350, kPeriod, lo, hi, 800, [&](double x) { glow(cr, x, 330, 760, kSun, 0.75); });
  forRepeats(1650, kPeriod, lo, hi, 600, [&](double x) { glow(cr, x, 380, 520, kSun, 0.35); });
  // far ranges
  {
    Ridge r1(rng, kPeriod, 420, 5, 0.5);
    setRgb(cr, mix(hex(0x7f97a8), kHaze, 0.55));
    // The far range is centred on y 390 and swings more than the nearer one, which is centred on
    // 470 and painted over it with less haze.
    curvePath(cr, lo - 4, hi + 4, kH, 4, [&](double x) { return 420 - 70 * r1.at(x) - 30; });
    cairo_fill(cr);
    Ridge r2(rng, kPeriod, 300, 5, 0.5);
    setRgb(cr, mix(hex(0x6f8a86), kHaze, 0.45));
    curvePath(cr, lo - 4, hi + 4, kH, 4, [&](double x) { return 470 - 45 * r2.at(x); });
    cairo_fill(cr);
  }
  // distant temple city
  Rgb farRuin = mix(hex(0x6f6f60), kHaze, 0.55);
  for (int i = 0; i < 5; ++i) {
    // Each tower stays in the middle 60 percent of a slot of about 483 units, which keeps at least
    // 193 units between neighbouring centres.
    double x0 = (i + rng.uni(0.2, 0.8)) * kPeriod / 5;
    double ph = rng.uni(150, 260), pw = ph * rng.uni(0.5, 0.65);
    forRepeatsSeeded(rng.fork("pagoda" + std::to_string(i)), x0, kPeriod, lo, hi, pw,
                     [&](Rng& p2, double x) { ruinPagoda(cr, p2, x, 540, pw, ph, farRuin); });
  }
  for (int i = 0; i < 7; ++i) {
    // Walls are placed freely over the period and may overlap. Their reach is the full width plus
    // 10, because a wall extends to the right of its x.
    double x0 = rng.uni(0, kPeriod), ww = rng.uni(120, 260), hh = rng.uni(50, 90);
    forRepeatsSeeded(rng.fork("wall" + std::to_string(i)), x0, kPeriod, lo, hi, ww + 10,
                     [&](Rng& w2, double x) { ruinWall(cr, w2, x, 560, ww, hh, farRuin); });
  }
  // jungle canopy swallowing the city
  {
    Shade js = hazed(Shade{kJungle, hex(0x4f7f4a), hex(0xbfd88a)}, 0.5);
    int n = static_cast<int>(kPeriod / 55);
    for (int i = 0; i < n; ++i) {
      double x0 = i * kPeriod / n + rng.uni(-15, 15);
      double rx = rng.uni(40, 85);
      // The clumps are centred between 550 and 580, over the feet of the towers at 540 and of the
      // walls at 560, so no straight base line is left showing.
      double y = 560 + rng.uni(-10, 20);
      forRepeatsSeeded(rng.fork("canopy" + std::to_string(i)), x0, kPeriod, lo, hi, rx * 1.3,
                       [&](Rng& f2, double x) { foliageClump(cr, f2, x, y, rx, rx * 0.55, js, 10); });
    }
  }
  // The haze is thickest at 576, which is 60 percent of the band, right over the join between city
  // and jungle. Painted before the colonnade, it separates the far plane from the near one.
  fillRectLinearV(cr, lo - 4, 480, w + 8, 160, {{0, kHaze, 0}, {0.6, kHaze, 0.55}, {1, kHaze, 0.2}});
  // near colonnade: broken columns and a ruined arcade
  Shade nearStone = hazed(kStone, 0.28);
  for (int i = 0; i < 4; ++i) {
    double x0 = (i + rng.uni(0.1, 0.6)) * kPeriod / 4;
    double ww = rng.uni(260, 420), hh = rng.uni(120, 180);
    forRepeatsSeeded(rng.fork("arcade" + std::to_string(i)), x0, kPeriod, lo, hi, ww + 10, [&](Rng& w2, double x) {
      ruinWall(cr, w2, x, 700, ww, hh, mix(nearStone.mid, nearStone.dark, 0.35));
    });
  }
  for (int i = 0; i < 9; ++i) {
    // The columns stand on 720, the arcade on 700. Being lower and painted later, they read as
    // closer to the viewer.
    double x0 = (i + rng.uni(0, 1)) * kPeriod / 9;
    double cw = rng.uni(34, 52), ch = rng.uni(120, 260);
    forRepeatsSeeded(rng.fork("column" + std::to_string(i)), x0, kPeriod, lo, hi, cw,
                     [&](Rng& c3, double x) { brokenColumn(cr, c3, x, 720, cw, ch, nearStone); });
  }
  // vines from the arcade
  for (int i = 0; i < 16; ++i) {
    double x0 = rng.uni(0, kPeriod), y = rng.uni(560, 620), len = rng.uni(60, 140);
    forRepeatsSeeded(rng.fork("vine" + std::to_string(i)), x0, kPeriod, lo, hi, 60, [&](Rng& v2, double x) {
      hangingVine(cr, v2, x, y, len, 2.2, mix(kJungle, kHaze, 0.3), mix(kMoss, kHaze, 0.2));
    });
  }
  // jungle at the foot of the ruins, sinking into the haze of the gorge
  {
    Shade js = hazed(Shade{hex(0x1f4630), hex(0x3f7045), hex(0xb0d07a)}, 0.25);
    // 40 clumps about 60 units apart and at least 60 in radius, so they overlap into an unbroken
    // row that covers the feet of arcade and columns.
    int n = static_cast<int>(kPeriod / 60);
    for (int i = 0; i < n; ++i) {
      double x0 = i * kPeriod / n + rng.uni(-20, 20);
      double rx = rng.uni(60, 110);
      forRepeatsSeeded(rng.fork("lowjungle" + std::to_string(i)), x0, kPeriod, lo, hi, rx * 1.3,
                       [&](Rng& f2, double x) { foliageClump(cr, f2, x, 735, rx, rx * 0.5, js, 11); });
    }
  }
  setLinear(cr, 0, 640, 0, kH, {{0, hex(0xe8c58a), 0}, {1, hex(0xe8c58a), 0.55}});
  cairo_rectangle(cr, lo - 4, 640, w + 8, 128);
  cairo_fill(cr);
  mottle(cr, lo, 0, w, kH, 46, hex(0xffffff), 0.07, 21);
  grain(cr, lo, 0, w, kH, 0.05, 22);
}

// ---- the ruin element standing in the background ----

void bgElement(cairo_t* cr, const FrameSpec& f, double dw, double dh, bool lantern) {
  fitDesign(cr, f, dw, dh);
  // The frame name is the seed, so each element gets its own moss and vines but comes out the same
  // on every run.
  Rng rng(f.name);
  Shade s = hazed(kStone, 0.22);
  if (!lantern) {
    // a broken gate of stone on a plinth, overgrown
    cairo_save(cr);
    toriiPath(cr, dw * 0.5, dh * 0.93, dw * 0.8, dh * 0.82);
    // broken: the right end of the lintel is gone
    cairo_clip(cr);
    // A second clip narrows the first, so what remains is the part of the gate inside this
    // polygon. At 375 by 300 it takes away the upper right corner, right of about x 290 and above
    // y 66.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, dw * 0.78, 0);
    cairo_line_to(cr, dw * 0.74, dh * 0.12);
    cairo_line_to(cr, dw * 0.8, dh * 0.2);
    cairo_line_to(cr, dw, dh * 0.22);
    cairo_line_to(cr, dw, dh);
    cairo_line_to(cr, 0, dh);
    cairo_close_path(cr);
    cairo_clip(cr);
    setLinear(cr, 0, 0, dw, dh * 0.3, {{0, s.light}, {0.4, s.mid}, {1, s.dark}});
    cairo_paint(cr);
    mottle(cr, 0, 0, dw, dh, 10, s.dark, 0.5, 7);
    grain(cr, 0, 0, dw, dh, 0.08, 8);
    cairo_restore(cr);
    // fallen lintel piece at the foot
    cairo_save(cr);
    // The origin moves to the middle of the piece before the rotation, so the block turns about
    // its own centre. It is 0.3 dw long and tilted by 0.25 radians, about 14 degrees.
    cairo_translate(cr, dw * 0.8, dh * 0.88);
    cairo_rotate(cr, 0.25);
    cairo_rectangle(cr, -dw * 0.15, -dh * 0.04, dw * 0.3, dh * 0.08);
    setLinear(cr, 0, -dh * 0.04, 0, dh * 0.04, {{0, s.light}, {1, s.dark}});
    cairo_fill(cr);
    cairo_restore(cr);
    setRgb(cr, s.dark);
    // The plinth begins at 0.92 dh and is painted last, so it covers the feet of the gate, which
    // reach down to 0.93.
    cairo_rectangle(cr, dw * 0.05, dh * 0.92, dw * 0.9, dh * 0.08);
    cairo_fill(cr);
  } else {
    // a toppled stone lantern
    double cx = dw * 0.5, base = dh * 0.95;
    setLinear(cr, cx - dw * 0.3, 0, cx + dw * 0.3, 0, {{0, s.light}, {0.4, s.mid}, {1, s.dark}});
    // Foot, post, table and lamp house are stacked from the base upwards and filled as one path.
    // They share a single gradient across the lantern, so the light falls off evenly over all four
    // parts.
    cairo_rectangle(cr, cx - dw * 0.3, base - dh * 0.1, dw * 0.6, dh * 0.1);
    cairo_rectangle(cr, cx - dw * 0.08, base - dh * 0.45, dw * 0.16, dh * 0.36);
    cairo_rectangle(cr, cx - dw * 0.22, base - dh * 0.52, dw * 0.44, dh * 0.08);
    cairo_rectangle(cr, cx - dw * 0.15, base - dh * 0.72, dw * 0.3, dh * 0.2);
    cairo_fill(cr);
    setRgb(cr, s.dark);
    cairo_rectangle(cr, cx - dw * 0.07, base - dh * 0.67, dw * 0.14, dh * 0.1);
    cairo_fill(cr);
    setLinear(cr, cx - dw * 0.4, 0, cx + dw * 0.4, 0, {{0, s.light}, {0.4, s.mid}, {1, s.dark}});
    // The roof has its own, wider gradient because its eaves stick out past the lamp house.
    roofPath(cr, cx - dw * 0.18, cx + dw * 0.18, base - dh * 0.86, dh * 0.14, dw * 0.16, dh * 0.03);
    cairo_fill(cr);
  }
  // moss and hanging vines
  Shade js = hazed(Shade{kJungle, kMoss, kMossLit}, 0.2);
  for (int i = 0; i < 5; ++i)
    foliageClump(cr, rng, rng.uni(dw * 0.1, dw * 0.9), dh * rng.uni(0.82, 0.95), dw * rng.uni(0.08, 0.16),
                 dh * 0.07, js, 8);
  for (int i = 0; i < 4; ++i)
    hangingVine(cr, rng, rng.uni(dw * 0.15, dw * 0.85), dh * rng.uni(0.05, 0.3), dh * rng.uni(0.2, 0.45), 2,
                js.dark, js.mid);
}

// ---- clouds ----

void cloudFrame(cairo_t* cr, const FrameSpec& f, double dw, double dh) {
  fitDesign(cr, f, dw, dh);
  Rng rng(f.name);
  Rgb lit = hex(0xfff7e6), shade = hex(0xe3b98c);
  // Just the tallest cloud frame, 566 units high, has room for a third bank; the flatter ones get
  // two.
  int banks = dh > 400 ? 3 : 2;
  for (int i = 0; i < banks; ++i) {
    double cw = dw * rng.uni(0.4, 0.6), ch = dh * rng.uni(0.3, 0.5);
    // The banks spread from a quarter to three quarters of the width: 0.25 and 0.75 for two, with
    // 0.5 between them for three. The max keeps the divisor from being zero should there be a
    // single bank.
    double cx = dw * (0.25 + 0.5 * i / std::max(1, banks - 1)) + rng.uni(-0.05, 0.05) * dw;
    double cy = dh * rng.uni(0.4, 0.6);
    // Keeps the bank 4 units away from both sides. A bank is at most 0.6 dw wide, so the lower
    // limit stays below the upper one, as std::clamp requires: for 720 units and a bank of 432
    // they are 220 and 500.
    cx = std::clamp(cx, cw / 2 + 4, dw - cw / 2 - 4);
    cy = std::clamp(cy, ch * 0.9, dh - ch * 0.55);
    // Later banks are painted over earlier ones and are fainter, with 0.8, 0.68 and 0.56.
    cloud(cr, rng, cx, cy, cw, ch, lit, shade, 0.8 - 0.12 * i);
  }
}

// ---- platforms and their holders ----

// The slab the hero runs on: its running surface lies `surface` below the frame's top.
void slab(cairo_t* cr, const FrameSpec& f, double dw, double dh, double surface) {
  fitDesign(cr, f, dw, dh);
  Rng rng(f.name);
  // The space above top is left for grass and moss. For a frame of 470 by 108 with surface 29, the
  // stone reaches from y 29 to 104 and from x 4 to 466.
  double x0 = 4, x1 = dw - 4, top = surface, bot = dh - 4;
  // chipped outline
  cairo_move_to(cr, x0 + 6, top);
  // About one point in five is nicked, and always downwards by 1 to 4 units, so no chip rises
  // above the running surface.
  for (double x = x0 + 6; x < x1 - 6; x += 30) cairo_line_to(cr, x, top + (rng.chance(0.2) ? rng.uni(1, 4) : 0));
  cairo_line_to(cr, x1 - 6, top);
  cairo_line_to(cr, x1, top + 8);
  cairo_line_to(cr, x1 - 3, bot - 10);
  cairo_line_to(cr, x1 - 14, bot);
  // The lower side is chipped more often and deeper, always upwards into the stone, so the slab
  // stays above bot.
  for (double x = x1 - 14; x > x0 + 14; x -= 24) cairo_line_to(cr, x, bot - (rng.chance(0.3) ? rng.uni(2, 8) : 0));
  cairo_line_to(cr, x0 + 10, bot - 4);
  cairo_line_to(cr, x0, top + 10);
  cairo_close_path(cr);
  cairo_save(cr);
  // The path is kept for the gradient fill. The clip stays until the restore below, so that band,
  // joints, moss tint and the full-surface shading follow the chipped outline.
  cairo_clip_preserve(cr);
  setLinear(cr, 0, top, 0, bot, {{0, kStone.light}, {0.12, kStone.light}, {0.2, kStone.mid}, {0.75, mix(kStone.mid, kStone.dark, 0.4)}, {1, kStone.dark}});
  cairo_fill(cr);
  // a carved band of square spirals along the face
  double by = top + (bot - top) * 0.42, bh = (bot - top) * 0.3;
  setRgb(cr, kStone.dark, 0.45);
  cairo_rectangle(cr, x0, by, x1 - x0, 2);
  cairo_rectangle(cr, x0, by + bh, x1 - x0, 2);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2.2);
  // The band height sets the size of the pattern. With 75 units of stone bh is 22.5, so a spiral
  // is 16.5 wide and the next starts 36 further on. The limit at x1 - bh leaves out a spiral that
  // would run over the end.
  for (double x = x0 + 10; x < x1 - bh; x += bh * 1.6) {
    cairo_move_to(cr, x, by + bh - 4);
    cairo_line_to(cr, x, by + 5);
    cairo_line_to(cr, x + bh - 6, by + 5);
    cairo_line_to(cr, x + bh - 6, by + bh - 8);
    cairo_line_to(cr, x + bh * 0.45, by + bh - 8);
    cairo_line_to(cr, x + bh * 0.45, by + bh * 0.45);
    cairo_stroke(cr);
  }
  setRgb(cr, kStone.light, 0.35);
  cairo_rectangle(cr, x0, by + 2, x1 - x0, 1.2);
  cairo_rectangle(cr, x0, by + bh + 2, x1 - x0, 1.2);
  cairo_fill(cr);
  // joints between the blocks of the slab
  for (double x = x0 + rng.uni(60, 140); x < x1 - 40; x += rng.uni(110, 190)) {
    // Joints come after the carving and cross it, so the band looks cut from separate blocks. The
    // light line on the right side of the dark one gives the joint depth.
    setRgb(cr, kMortar, 0.8);
    cairo_rectangle(cr, x, top, 2.5, bot - top);
    cairo_fill(cr);
    setRgb(cr, kStone.light, 0.4);
    cairo_rectangle(cr, x + 2.5, top, 1.2, bot - top);
    cairo_fill(cr);
  }
  mottle(cr, 0, 0, dw, dh, 9, kStone.dark, 0.5, hashName(f.name) ^ 3);
  mottle(cr, 0, 0, dw, dh, 15, kMoss, 0.35, hashName(f.name) ^ 4);
  grain(cr, 0, 0, dw, dh, 0.1, hashName(f.name) ^ 5);
  // The last layer inside the clip darkens the underside. It comes after the textures so that moss
  // and grain fall into shadow as well.
  setLinear(cr, 0, top, 0, bot, {{0, kStone.dark, 0}, {0.6, kStone.dark, 0.05}, {1, kStone.dark, 0.5}});
  cairo_paint(cr);
  cairo_restore(cr);
  // the lit top face
  setRgb(cr, hex(0xfff0c8), 0.85);
  // Drawn after the clip is gone, as a straight strip 2.5 units thick. It marks the line the feet
  // stand on, even over the nicks.
  cairo_rectangle(cr, x0 + 6, top, x1 - x0 - 12, 2.5);
  cairo_fill(cr);
  // moss cushions and grass on the surface, kept low so feet land on stone
  Shade ms{hex(0x4a6a2a), kMoss, kMossLit};
  for (double x = x0 + rng.uni(0, 40); x < x1 - 20; x += rng.uni(50, 120)) {
    double mw = rng.uni(20, 50);
    foliageClump(cr, rng, x, top + 2, mw, 7, ms, 6);
    // The size limit follows the free space above the slab: with surface 29 it is 24.65, so a tuft
    // rooted 3 units below the edge stays inside the frame.
    grassTuft(cr, rng, x + rng.uni(-10, 10), top + 3, rng.uni(10, surface * 0.85), 10, 6, hex(0x7a9a3a));
  }
  // moss dripping down the front
  for (int i = 0; i < 5; ++i) {
    double x = rng.uni(x0 + 20, x1 - 20);
    hangingVine(cr, rng, x, top + 6, rng.uni(14, (bot - top) * 0.9), 1.6, hex(0x3f5a26), kMoss);
  }
}

// What holds the slab up: a crumbling substructure that runs out of the bottom of the screen.
void holder(cairo_t* cr, const FrameSpec& f, double dw, double dh, bool pillar) {
  fitDesign(cr, f, dw, dh);
  Rng rng(f.name);
  Shade s{hex(0x4b3c30), hex(0x8a7458), hex(0xd8c298)};
  if (pillar) {
    // The pillar swaps in a lighter palette before anything is painted; the darker one above is
    // for the foundation.
    s = Shade{hex(0x6a5744), hex(0xa89272), hex(0xf0dcae)};
    double x0 = dw * 0.1, x1 = dw * 0.9;
    cairo_rectangle(cr, x0, 0, x1 - x0, dh);
    cairo_save(cr);
    cairo_clip(cr);
    setLinear(cr, x0, 0, x1, 0, {{0, s.mid}, {0.18, s.light}, {0.45, s.mid}, {0.85, s.dark}, {1, scale(s.dark, 0.8)}});
    cairo_paint(cr);
    setRgb(cr, s.dark, 0.4);
    for (int i = 1; i < 5; ++i) {
      // Four grooves split the shaft into fifths. At a width of 160 the shaft goes from 16 to 144,
      // so they are 25.6 apart.
      cairo_rectangle(cr, x0 + i * (x1 - x0) / 5 - 2, 0, 4, dh);
      cairo_fill(cr);
    }
    for (double y = rng.uni(40, 80); y < dh; y += rng.uni(70, 110)) {
      setRgb(cr, kMortar, 0.7);
      cairo_rectangle(cr, x0, y, x1 - x0, 3);
      cairo_fill(cr);
      setRgb(cr, s.light, 0.35);
      cairo_rectangle(cr, x0, y + 3, x1 - x0, 1.5);
      cairo_fill(cr);
    }
    mottle(cr, 0, 0, dw, dh, 8, s.dark, 0.3, 3);
    mottle(cr, 0, 0, dw, dh, 14, kMoss, 0.25, 5);
    grain(cr, 0, 0, dw, dh, 0.09, 4);
    // shade under the capital and towards the depths
    setLinear(cr, 0, 0, 0, dh, {{0, hex(0x1a120c), 0.6}, {0.12, hex(0x1a120c), 0.1}, {0.7, hex(0x1a120c), 0.1}, {1, hex(0x1a120c), 0.55}});
    // Fills the whole surface, but the clip from the shaft outline is still active, so the strips
    // beside the pillar stay transparent.
    cairo_paint(cr);
    cairo_restore(cr);
  } else {
    // stepped foundation: a block wall with an arched drain, wider at its foot on the right
    double x0 = 2, x1top = dw * 0.89, x1 = dw - 2;
    // The right side steps out at a quarter and at half the height. For 530 by 398 it moves from
    // about 472 to 500 at y 99.5 and to 528 at y 199; the left side is straight.
    cairo_move_to(cr, x0, 0);
    cairo_line_to(cr, x1top, 0);
    cairo_line_to(cr, x1top, dh * 0.25);
    cairo_line_to(cr, x1top + (x1 - x1top) * 0.5, dh * 0.25);
    cairo_line_to(cr, x1top + (x1 - x1top) * 0.5, dh * 0.5);
    cairo_line_to(cr, x1, dh * 0.5);
    cairo_line_to(cr, x1, dh);
    cairo_line_to(cr, x0, dh);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip(cr);
    stoneWall(cr, rng, 0, 0, dw, dh, 34, s, kMortar);
    // an arch opening into darkness
    double ax = dw * 0.45, aw = dw * 0.28, at = dh * 0.45;
    // The opening runs off the bottom of the frame. For 530 by 398 it is about 148 wide with its
    // crown at y 179, and the curve starts half a width lower, at about 253.
    cairo_move_to(cr, ax - aw / 2, dh);
    cairo_line_to(cr, ax - aw / 2, at + aw / 2);
    cairo_arc(cr, ax, at + aw / 2, aw / 2, kPi, 2 * kPi);
    cairo_line_to(cr, ax + aw / 2, dh);
    cairo_close_path(cr);
    setLinear(cr, 0, at, 0, dh, {{0, hex(0x1c150f)}, {1, hex(0x0c0906)}});
    cairo_fill(cr);
    setRgb(cr, s.light, 0.4);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, ax, at + aw / 2, aw / 2 + 2, kPi, 2 * kPi);
    cairo_stroke(cr);
    mottle(cr, 0, 0, dw, dh, 12, kMoss, 0.3, 9);
    // deepening shadow under the slab and towards the depths
    setLinear(cr, 0, 0, 0, dh, {{0, hex(0x1a120c), 0.75}, {0.18, hex(0x1a120c), 0.2}, {0.6, hex(0x1a120c), 0.1}, {1, hex(0x1a120c), 0.6}});
    cairo_paint(cr);
    cairo_restore(cr);
  }
  // roots and vines hanging over the stone
  Rgb stem = hex(0x2c4a22), lf = hex(0x5f8a36);
  // The narrow pillar gets fewer vines so that its grooves stay visible. They are drawn after the
  // clip is gone and may hang past the stone.
  int n = pillar ? 3 : 7;
  for (int i = 0; i < n; ++i)
    hangingVine(cr, rng, rng.uni(dw * 0.1, dw * 0.9), rng.uni(0, dh * 0.1), rng.uni(dh * 0.2, dh * 0.7), 2.2, stem, lf);
}

// ---- foreground ----

void foregroundPiece(cairo_t* cr, const FrameSpec& f, double dw, double dh, int kind) {
  // Kinds 1 and 2 put a piece of stone in first, any other kind is foliage alone. The plants are
  // always painted afterwards and bury the lower part of the stone.
  fitDesign(cr, f, dw, dh);
  Rng rng(f.name);
  Shade dark{hex(0x0f140c), hex(0x1d2616), hex(0x56683a)};
  Shade stone{hex(0x17120e), hex(0x2e251d), hex(0x7a6648)};
  if (kind == 1) {  // a toppled column drum half buried in leaves
    cairo_save(cr);
    cairo_translate(cr, dw * 0.45, dh * 0.62);
    // The drum is drawn around the origin, so the small turn is about its centre. With y downwards
    // a negative angle lifts the right end.
    cairo_rotate(cr, -0.12);
    double cw = dw * 0.62, ch = dh * 0.34;
    cairo_rectangle(cr, -cw / 2, -ch / 2, cw, ch);
    setLinear(cr, 0, -ch / 2, 0, ch / 2, {{0, stone.light}, {0.15, stone.mid}, {1, stone.dark}});
    cairo_fill(cr);
    setRgb(cr, stone.dark, 0.6);  // flutes along the drum
    for (int i = 1; i < 5; ++i) {
      cairo_rectangle(cr, -cw / 2, -ch / 2 + i * ch / 5, cw, 3);
      cairo_fill(cr);
    }
    // its broken end face towards the light
    ellipse(cr, -cw / 2, 0, ch * 0.22, ch / 2);
    setRgb(cr, mix(stone.mid, stone.light, 0.4));
    cairo_fill(cr);
    cairo_restore(cr);
  }
  if (kind == 2) {  // a fallen capital block
    cairo_save(cr);
    cairo_translate(cr, dw * 0.5, dh * 0.7);
    cairo_rotate(cr, 0.1);
    cairo_rectangle(cr, -dw * 0.3, -dh * 0.18, dw * 0.6, dh * 0.36);
    setLinear(cr, 0, -dh * 0.18, 0, dh * 0.18, {{0, stone.light}, {0.15, stone.mid}, {1, stone.dark}});
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // big leaves and ferns, dark against the light
  int leaves = kind == 3 ? 9 : 14;
  for (int i = 0; i < leaves; ++i) {
    double x = rng.uni(dw * 0.08, dw * 0.92), len = dh * rng.uni(0.35, 0.6);
    // Leaves fan out from the middle: at the centre they point straight up, at 0.92 dw they lean
    // right by 0.42 * 1.6, about 0.67 radians, before the random part of up to 0.35.
    double ang = -kPi / 2 + (x - dw / 2) / dw * 1.6 + rng.uni(-0.35, 0.35);
    setRgb(cr, dark.light, 0.9);
    // The light leaf lies 2 units up and left of the dark one painted over it, which leaves a lit
    // border on the side of the sun.
    leaf(cr, x - 2, dh - 2, len, len * 0.4, ang);
    cairo_fill(cr);
    setRgb(cr, rng.chance(0.5) ? dark.mid : dark.dark);
    leaf(cr, x, dh, len, len * 0.38, ang);
    cairo_fill(cr);
  }
  for (int i = 0; i < 6; ++i)
    foliageClump(cr, rng, rng.uni(dw * 0.15, dw * 0.85), dh * rng.uni(0.85, 0.98), dw * rng.uni(0.1, 0.2),
                 dh * 0.12, dark, 10);
  for (int i = 0; i < 8; ++i)
    grassTuft(cr, rng, rng.uni(dw * 0.05, dw * 0.95), dh, dh * rng.uni(0.25, 0.45), dw * 0.05, 7, dark.mid);
}

}  // namespace

// Matches the exact frame name and hands over the size the piece was composed at; fitDesign adapts
// it to the real frame. An unknown name returns false with nothing drawn.
bool paintLevel2(cairo_t* cr, const FrameSpec& f) {
  const std::string& n = f.name;
  if (n == "level_2_1" || n == "level_2_2" || n == "level_2_3") {
    // The same windows as in level 1: 0, 1023 and 2046, one unit of overlap each, with the last
    // ending one unit past the period.
    double ox = n == "level_2_1" ? 0 : (n == "level_2_2" ? 1023 : 2046);
    double dw = n == "level_2_3" ? 368 : 1024;
    fitDesign(cr, f, dw, kH);
    panorama(cr, ox, dw);
    return true;
  }
  // The painters return nothing, so the comma expression runs the painter and then yields true as
  // the result of the function.
  if (n == "qz_Level3_bgCloud1_Ruins") return cloudFrame(cr, f, 720, 274), true;
  if (n == "qz_Level3_bgCloud2_Ruins") return cloudFrame(cr, f, 770, 260), true;
  if (n == "qz_Level3_bgCloud3_Ruins") return cloudFrame(cr, f, 936, 566), true;
  if (n == "qz_Level3_bgElement1_Ruins") return bgElement(cr, f, 375, 300, false), true;
  if (n == "qz_Level3_bgElement2_Ruins") return bgElement(cr, f, 262, 210, true), true;
  // slab tops: the run stands the hero 30 units below the drawn top edge
  if (n == "qz_Level3_platform_Ruins_1") return slab(cr, f, 470, 108, 29), true;
  // All three slabs pass 29, so their running surfaces lie at the same depth and the lit strip
  // covers 29 to 31.5. Changing one alone would put its surface at a different height from the
  // others.
  if (n == "qz_Level3_platform_Ruins_2") return slab(cr, f, 572, 108, 29), true;
  if (n == "qz_Level3_platform_Ruins_3") return slab(cr, f, 186, 102, 29), true;
  if (n == "qz_Level3_platformHolder_Ruins_1") return holder(cr, f, 530, 398, false), true;
  if (n == "qz_Level3_platformHolder_Ruins_2") return holder(cr, f, 660, 342, false), true;
  // The last argument selects the fluted pillar; the two wider holders use the stepped foundation
  // with the arch.
  if (n == "qz_Level3_platformHolder_Ruins_3") return holder(cr, f, 160, 494, true), true;
  if (n == "foreground1") return foregroundPiece(cr, f, 563, 409, 1), true;
  if (n == "foreground2") return foregroundPiece(cr, f, 373, 320, 2), true;
  if (n == "foreground3") return foregroundPiece(cr, f, 420, 212, 3), true;
  return false;
}

}  // namespace assetgen::scenery
