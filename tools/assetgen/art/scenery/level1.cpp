// Level 1, the forest: misty layers of giant trunks under a canopy, morning light from the upper left.
#include "tools/assetgen/art/scenery/common.h"

#include <algorithm>
#include <string>
#include <vector>

namespace assetgen::scenery {

namespace {

// The three background strips loop 1, 2, 3, 1... overlapping by a pixel: offsets in one panorama.
constexpr double kPeriod = 2413;
// The design height of the panorama; gradients, trunks and rays are laid out against it, and
// fitDesign maps it to the real frame height.
constexpr double kH = 768;

const Rgb kFog = hex(0xcfe5c2);
const Rgb kFogDeep = hex(0x8dbfa6);
const Rgb kSun = hex(0xfff1c4);
const Rgb kCanopy = hex(0x1f4a34);
const Rgb kTrunk = hex(0x2f3f2c);

// One depth of the forest. The table in panorama lists the layers from far to near: fog falls
// while trunks get fewer and wider, and the painting order follows the table, so a nearer layer
// covers a farther one.
struct Layer {
  double fog;       // 1 = lost in the fog
  int trunks;       // per period
  double wMin, wMax;
  double canopyY;   // lower edge of the canopy mass
  double canopyAmp;
};

// Fills from above the frame down to a wavy lower edge, then breaks that edge up with leaf clumps.
// The edge depends on x alone and not on the window, so two neighbouring strips compute the same
// height where they meet.
void canopy(cairo_t* cr, Rng& rng, double lo, double hi, const Layer& L, Rgb col, Rgb rim) {
  Ridge ridge(rng, kPeriod, 180, 4, 0.55);
  Ridge fine(rng, kPeriod, 40, 2, 0.5);
  auto edge = [&](double x) { return L.canopyY + L.canopyAmp * ridge.at(x) + L.canopyAmp * 0.35 * fine.at(x); };
  // rim first, then the mass lifted a little so that a lit fringe shows along the lower edge
  setRgb(cr, rim);
  cairo_move_to(cr, lo - 4, -10);
  // The rim outline lies 3 units lower than the mass drawn over it, and those 3 units are what
  // stays visible as the fringe. The path starts and ends outside the window so that no vertical
  // side shows.
  for (double x = lo - 4; x <= hi + 8; x += 4) cairo_line_to(cr, x, edge(x) + 3);
  cairo_line_to(cr, hi + 8, -10);
  cairo_close_path(cr);
  cairo_fill(cr);
  setRgb(cr, col);
  cairo_move_to(cr, lo - 4, -10);
  for (double x = lo - 4; x <= hi + 8; x += 4) cairo_line_to(cr, x, edge(x));
  cairo_line_to(cr, hi + 8, -10);
  cairo_close_path(cr);
  cairo_fill(cr);
  // leaf masses along the edge, lit from above-left; placed by a periodic index so the loop closes
  Shade sh{scale(col, 0.85), col, rim};
  // 2413 / 46 truncates to 52 clumps, and dividing the period by 52 again spaces them about 46.4
  // units apart, so the last gap before the wrap is as wide as the others, apart from the jitter.
  int n = static_cast<int>(kPeriod / 46);
  for (int i = 0; i < n; ++i) {
    double x0 = i * kPeriod / n + rng.uni(-14, 14);
    // Fog shrinks the clumps: at fog 0.82 the factor is 0.713, so a radius range of 26 to 60
    // becomes roughly 18.5 to 42.8. The draws stand outside the repeat callback, so their number
    // does not depend on the window.
    double rx = rng.uni(26, 60) * (1.0 - L.fog * 0.35), ry = rx * rng.uni(0.45, 0.7);
    double dy = rng.uni(-10, 18);
    // The clump gets a stream of its own, named by its index, so what foliageClump draws from it
    // is the same in every strip. The reach of 1.3 radii also lets in clumps whose centre lies
    // just outside the window.
    forRepeatsSeeded(rng.fork("clump" + std::to_string(i)), x0, kPeriod, lo, hi, rx * 1.3,
                     [&](Rng& c2, double x) { foliageClump(cr, c2, x, edge(x) + dy, rx, ry, sh, 10); });
  }
}

void lianas(cairo_t* cr, Rng& rng, double lo, double hi, int count, double maxLen, Rgb c) {
  for (int i = 0; i < count; ++i) {
    // The span is drawn for hanging strands too, although only loops use it as a width. Making it
    // conditional would shift all later random values and change the rest of the layer.
    double x0 = rng.uni(0, kPeriod), span = rng.uni(60, 260), sag = rng.uni(60, maxLen);
    double wdt = rng.uni(1.5, 3.5);
    bool hanging = rng.chance(0.5);
    // A loop hangs to the right of its anchor x, so a copy anchored up to span units left of the
    // window can still show in it. The reach has to cover that, or the loop would be cut at the
    // strip border.
    forRepeats(x0, kPeriod, lo, hi, span + 40, [&](double x) {
      setRgb(cr, c);
      cairo_set_line_width(cr, wdt);
      if (hanging) {  // a loose end hanging straight down, swaying a little
        cairo_move_to(cr, x, 0);
        cairo_curve_to(cr, x + 10, sag * 0.4, x - 14, sag * 0.7, x + 4, sag);
      } else {        // a loop slung between two points of the canopy
        cairo_move_to(cr, x, 10);
        // The two inner points are control points, so the loop does not hang as low as sag. With
        // sag 200 its middle is at (10 + 3 * 200 + 3 * 200 + 20) / 8, about 154.
        cairo_curve_to(cr, x + span * 0.2, sag, x + span * 0.8, sag, x + span, 20);
      }
      cairo_stroke(cr);
    });
  }
}

// Draws the tapered trunks of one layer, about half of them with a limb. All choices for a trunk
// are made before its repeats are visited, so a copy in the next period is identical and the
// random sequence is the same for each strip.
void trunks(cairo_t* cr, Rng& rng, double lo, double hi, const Layer& L, Rgb col, Rgb lit) {
  for (int i = 0; i < L.trunks; ++i) {
    // Every trunk keeps to its own slot of the period. In the nearest layer a slot is 2413 / 11,
    // about 219 units, and the 0.1 to 0.9 range leaves at least a fifth of that, about 44, between
    // neighbouring centres.
    double x0 = (i + rng.uni(0.1, 0.9)) * kPeriod / L.trunks;
    double w = rng.uni(L.wMin, L.wMax);
    double lean = rng.uni(-0.03, 0.03);
    bool limb = rng.chance(0.5);
    double limbY = rng.uni(L.canopyY + 30, 420), limbDir = rng.chance(0.5) ? 1 : -1;
    // The reach is set by the limb, the widest part: its tip ends 3.35 trunk widths from the
    // centre, inside the 4 widths plus 200 allowed here.
    forRepeats(x0, kPeriod, lo, hi, w * 4 + 200, [&](double x) {
      // trunk widens towards its foot, fading into the mist below
      double top = -10, bot = kH + 10;
      cairo_move_to(cr, x - w * 0.45, top);
      cairo_line_to(cr, x + w * 0.45, top);
      cairo_curve_to(cr, x + w * 0.5 + lean * 300, 300, x + w * 0.55, 600, x + w * 0.8, bot);
      cairo_line_to(cr, x - w * 0.8, bot);
      cairo_curve_to(cr, x - w * 0.55, 600, x - w * 0.5 + lean * 300, 300, x - w * 0.45, top);
      cairo_close_path(cr);
      cairo_save(cr);
      // The path is kept for the gradient fill below, while the clip holds the grooves inside the
      // curved outline, as they are plain upright rectangles. The matching restore must come
      // before the limb, which reaches far outside the trunk.
      cairo_clip_preserve(cr);
      setLinear(cr, x - w * 0.8, 0, x + w * 0.8, 0,
                {{0, lit}, {0.22, mix(col, lit, 0.45)}, {0.45, col}, {1, scale(col, 0.8)}});
      cairo_fill(cr);
      // bark grooves
      setRgb(cr, scale(col, 0.7), 0.35);
      // Wide trunks get more grooves, with a minimum of two: a width of 50 gives 5, a width of 12
      // gives 2.
      int grooves = std::max(2, static_cast<int>(w / 9));
      for (int g = 0; g < grooves; ++g) {
        double gx = x - w * 0.45 + (g + 0.5) * w * 0.9 / grooves;
        cairo_rectangle(cr, gx, top, std::max(0.8, w * 0.03), bot - top);
        cairo_fill(cr);
      }
      cairo_restore(cr);
      if (limb) {  // one heavy limb rising into the canopy
        double sx = x, sy = limbY;
        // y grows downwards, so subtracting 2.6 widths puts the limb's tip above its root. A trunk
        // 40 wide carries a limb that ends 128 units to the side and 104 units higher.
        double ex = x + limbDir * w * 3.2, ey = limbY - w * 2.6;
        setRgb(cr, col);
        cairo_move_to(cr, sx - w * 0.3, sy + w * 0.5);
        cairo_curve_to(cr, sx + limbDir * w, sy, ex - limbDir * w * 0.6, ey + w * 0.6, ex, ey);
        cairo_line_to(cr, ex + limbDir * w * 0.15, ey + w * 0.2);
        cairo_curve_to(cr, ex - limbDir * w * 0.3, ey + w * 0.9, sx + limbDir * w * 0.9, sy + w * 0.6,
                       sx + w * 0.3, sy + w * 1.2);
        cairo_close_path(cr);
        cairo_fill(cr);
      }
    });
  }
}

void mistBand(cairo_t* cr, double lo, double hi, double y0, double y1, Rgb c, double a) {
  // The opacity climbs from zero at y0 to 80 percent of a at 60 percent of the height and reaches
  // a at the bottom, so the band has no visible upper edge.
  fillRectLinearV(cr, lo - 4, y0, hi - lo + 8, y1 - y0, {{0, c, 0}, {0.6, c, a * 0.8}, {1, c, a}});
}

void sunRays(cairo_t* cr, Rng& rng, double lo, double hi) {
  for (int i = 0; i < 9; ++i) {
    double x0 = rng.uni(0, kPeriod);
    double w0 = rng.uni(30, 110);
    double a = rng.uni(0.05, 0.13);
    // The lower right corner of a ray lies 2.4 * w0 + 0.55 * kH to the right of x. For the widest
    // ray that is 264 + 422.4, about 686, just under the reach of 700; wider or flatter rays need
    // a larger one.
    forRepeats(x0, kPeriod, lo, hi, 700, [&](double x) {
      // rays fall from the upper left
      double dx = 0.55 * kH;
      // The gradient runs along the slanted left side of the ray and not straight down, so the
      // fade follows the direction of the light and is complete at the lower end.
      setLinear(cr, x, 0, x + dx, kH, {{0, kSun, a}, {0.55, kSun, a * 0.45}, {1, kSun, 0}});
      cairo_move_to(cr, x, -5);
      cairo_line_to(cr, x + w0, -5);
      cairo_line_to(cr, x + w0 * 2.4 + dx, kH);
      cairo_line_to(cr, x + dx, kH);
      cairo_close_path(cr);
      cairo_fill(cr);
    });
  }
}

void undergrowth(cairo_t* cr, Rng& rng, double lo, double hi, double baseY, double fog) {
  Shade s{mix(hex(0x143524), kFog, fog), mix(hex(0x2f6b43), kFog, fog), mix(hex(0x9bcf7a), kFog, fog * 0.6)};
  Ridge r(rng, kPeriod, 220, 3);
  setRgb(cr, s.dark);
  // The dark floor lies 40 units below baseY before the ridge is added, while the clumps below sit
  // around baseY. They therefore overlap the floor line and hide it.
  curvePath(cr, lo - 4, hi + 4, kH + 10, 4, [&](double x) { return baseY + 40 + 30 * r.at(x); });
  cairo_fill(cr);
  int n = static_cast<int>(kPeriod / 70);
  for (int i = 0; i < n; ++i) {
    double x0 = i * kPeriod / n + rng.uni(-20, 20);
    double rx = rng.uni(50, 110), ry = rx * rng.uni(0.5, 0.75);
    forRepeatsSeeded(rng.fork(std::to_string(i)), x0, kPeriod, lo, hi, rx * 1.3, [&](Rng& l2, double x) {
      // The height is read at x0 and not at the repeated x, which gives every copy of a clump
      // exactly the same height.
      foliageClump(cr, l2, x, baseY + 30 * r.at(x0) + ry * 0.3, rx, ry, s, 12);
    });
  }
}

void motes(cairo_t* cr, Rng& rng, double lo, double hi) {
  for (int i = 0; i < 70; ++i) {
    double x0 = rng.uni(0, kPeriod), y = rng.uni(150, 600), r = rng.uni(1.0, 2.6);
    forRepeats(x0, kPeriod, lo, hi, 12, [&](double x) {
      // The halo reaches at most 2.6 * 4 = 10.4 units, which fits in the reach of 12 used above.
      glow(cr, x, y, r * 4, kSun, 0.35);
      setRgb(cr, kSun, 0.85);
      cairo_arc(cr, x, y, r * 0.6, 0, 2 * kPi);
      cairo_fill(cr);
    });
  }
}

// Paints the window from ox to ox + w of the forest, back to front: sky, clearings, three fogged
// layers, rays, undergrowth, mist, motes and surface texture. Expects the caller to have scaled cr
// to design units. It moves the origin and does not restore it.
void panorama(cairo_t* cr, double ox, double w) {
  double lo = ox, hi = ox + w;
  // From here on x is a panorama coordinate. The shift makes unit ox fall on the left border of
  // the frame, so the helpers need only lo and hi.
  cairo_translate(cr, -ox, 0);
  // The seed is the same for all three strips. They replay one random sequence and differ in the
  // window alone, which is why a trunk cut by one strip continues in the next.
  Rng rng("level_1_panorama");
  fillRectLinearV(cr, lo - 4, 0, w + 8, kH,
                  {{0, hex(0xf4f2cf)}, {0.3, hex(0xd4e8c4)}, {0.65, kFogDeep}, {1, hex(0x4d7f6c)}});
  // light clearings in the far distance
  for (double cx : {300.0, 1500.0}) {
    forRepeats(cx, kPeriod, lo, hi, 700, [&](double x) { glow(cr, x, 220, 650, kSun, 0.55); });
  }
  const Layer layers[] = {
      {0.82, 34, 8, 20, 120, 40},
      {0.64, 20, 18, 34, 85, 45},
      {0.42, 11, 34, 58, 55, 50},
  };
  int li = 0;
  for (const auto& L : layers) {
    // Trunks, canopy and lianas of a layer share this stream one after the other. An extra draw in
    // trunks alters the canopy and lianas of the same layer, while the other layers have streams
    // under their own names.
    Rng lr = rng.fork("layer" + std::to_string(li++));
    Rgb trunkC = mix(kTrunk, kFog, L.fog);
    Rgb lit = mix(mix(kTrunk, kSun, 0.55), kFog, L.fog * 0.7);
    trunks(cr, lr, lo, hi, L, trunkC, lit);
    canopy(cr, lr, lo, hi, L, mix(kCanopy, kFog, L.fog), mix(hex(0x8fc27a), kFog, L.fog * 0.6));
    // Nearer layers get more and longer lianas: fog 0.82 gives 7 strands with a sag limit of 196,
    // fog 0.42 gives 11 strands with a limit of 276.
    lianas(cr, lr, lo, hi, static_cast<int>(6 + 10 * (1 - L.fog)), 160 + 200 * (1 - L.fog),
           mix(kCanopy, kFog, L.fog));
    // A band is laid after each layer, so mist piles up with distance: the far trunks end up under
    // all three bands, the near ones under one.
    mistBand(cr, lo, hi, 330, kH, kFog, 0.35 + 0.2 * L.fog);
  }
  Rng rays = rng.fork("rays");
  sunRays(cr, rays, lo, hi);
  Rng ug = rng.fork("undergrowth");
  undergrowth(cr, ug, lo, hi, 650, 0.35);
  mistBand(cr, lo, hi, 600, kH, hex(0x6d9e88), 0.5);
  Rng m = rng.fork("motes");
  motes(cr, m, lo, hi);
  mottle(cr, lo, 0, w, kH, 40, hex(0xffffff), 0.08, 11, 0);
  grain(cr, lo, 0, w, kH, 0.05, 12, 0);
}

// ---- the trunks that carry the branches ----

struct Bark {
  // In trunkFrame rim and bounce are thin light on the left and right border, lit, mid and dark
  // grade the plates across the trunk, and moss tints the dabs on the left.
  Rgb rim, lit, mid, dark, bounce, moss;
};
const Bark kBarkA{hex(0xf0dca0), hex(0xa07a50), hex(0x6e5036), hex(0x33241a), hex(0x4c6e62), hex(0x6f9a45)};
const Bark kBarkB{hex(0xece2c4), hex(0x9a9076), hex(0x6a6250), hex(0x302c26), hex(0x52707a), hex(0x7aa04e)};

void trunkFrame(cairo_t* cr, const FrameSpec& f, const Bark& b, double halfW, const char* seed) {
  // The run stretches this frame four times in height: everything runs along the trunk.
  constexpr double W = 308, H = 768;
  fitDesign(cr, f, W, H);
  Rng rng(seed);
  Ridge left(rng, H, 260, 3), right(rng, H, 260, 3);
  double cx = W / 2;
  auto lx = [&](double y) { return cx - halfW - 6 * left.at(y); };
  auto rx = [&](double y) { return cx + halfW + 6 * right.at(y); };
  cairo_move_to(cr, lx(0), -1);
  // The outline goes down the left side and back up the right in steps of 8. H is a multiple of 8,
  // so both sides meet the lower border exactly, and the extra unit above and below keeps a soft
  // edge out of the frame.
  for (double y = 0; y <= H; y += 8) cairo_line_to(cr, lx(y), y);
  cairo_line_to(cr, lx(H), H + 1);
  cairo_line_to(cr, rx(H), H + 1);
  for (double y = H; y >= 0; y -= 8) cairo_line_to(cr, rx(y), y);
  cairo_line_to(cr, rx(0), -1);
  cairo_close_path(cr);
  cairo_save(cr);
  // Everything up to the restore at the end relies on this clip: the base colour and the side
  // shading are painted over the whole surface and get the shape of the trunk from here.
  cairo_clip(cr);
  double x0 = cx - halfW - 8, x1 = cx + halfW + 8;
  // deep fissures are the base colour; bark plates stand out of it
  setRgb(cr, scale(b.dark, 0.8));
  cairo_paint(cr);
  // Columns are about 17 units wide, then stretched to fill the span evenly. A half width of 96
  // gives a span of 208, so 12 columns of 17.3.
  int cols = static_cast<int>((x1 - x0) / 17);
  double sp = (x1 - x0) / cols;
  // There is one more border than there are columns, since column c is bounded by borders c and c
  // + 1.
  std::vector<double> phase(static_cast<std::size_t>(cols + 1)), amp(static_cast<std::size_t>(cols + 1));
  for (int c = 0; c <= cols; ++c) {
    phase[static_cast<std::size_t>(c)] = rng.uni(0, 6.28);
    amp[static_cast<std::size_t>(c)] = rng.uni(1, 2.5);
  }
  auto colX = [&](int c, double y) {
    // Neighbouring columns share a border, so their plates follow the same wave. Two borders swing
    // towards each other by at most 5 units in all, and with a gap of up to 3.5 on both sides a
    // 17.3 wide column keeps more than 5 units of plate.
    return x0 + c * sp + amp[static_cast<std::size_t>(c)] * std::sin(y / 150.0 + phase[static_cast<std::size_t>(c)]);
  };
  for (int c = 0; c < cols; ++c) {
    double t = (c + 0.5) / cols;  // across the trunk: lit on the left, in shade on the right
    // The two sides grade between different colours. With 12 columns the first has t 0.04 and
    // mixes mid with 0.64 of lit; the last has t 0.96 and mixes dark with about 0.21 of mid.
    double lit = t < 0.3 ? 0.6 + t : 1.0 - (t - 0.3) * 1.2;
    Rgb base = t < 0.3 ? mix(b.mid, b.lit, lit) : mix(b.dark, b.mid, std::max(0.0, lit));
    // Each column starts a random distance above the frame, so the horizontal cracks of
    // neighbouring columns do not line up at the top.
    double y = -rng.uni(0, 80);
    while (y < H + 20) {
      double L = rng.uni(40, 130), gap = rng.uni(1.5, 3.5);
      Rgb c1 = scale(base, rng.uni(0.88, 1.12));
      cairo_new_path(cr);
      cairo_move_to(cr, colX(c, y) + gap, y + 4);
      for (double yy = y + 4; yy <= y + L - 4; yy += 8) cairo_line_to(cr, colX(c, yy) + gap, yy);
      for (double yy = y + L - 4; yy >= y + 4; yy -= 8) cairo_line_to(cr, colX(c + 1, yy) - gap, yy);
      cairo_close_path(cr);
      double px0 = colX(c, y), px1 = colX(c + 1, y);
      setLinear(cr, px0, 0, px1, 0, {{0, scale(c1, 1.18)}, {0.35, c1}, {1, scale(c1, 0.72)}});
      cairo_fill(cr);
      // The step adds 2 to 8 units to the plate length, and the plate itself is drawn 4 units
      // short at both ends, so the dark base shows as a crack of 10 to 16 units.
      y += L + rng.uni(2, 8);
    }
  }
  // the round of the trunk: rim light on the left, shade and a cool bounce on the right
  setLinear(cr, x0, 0, x1, 0,
            {{0, b.rim, 0.55}, {0.06, b.rim, 0.15}, {0.25, b.lit, 0.0}, {0.6, b.dark, 0.1}, {0.9, b.dark, 0.4},
             {0.97, b.bounce, 0.35}, {1, b.bounce, 0.6}});
  cairo_paint(cr);
  // moss on the lit side, in soft patches of dabs
  for (int i = 0; i < 8; ++i) {
    // Patches start between the left side and 60 percent of the way to the centre line, so the
    // moss gathers on the lit half.
    double mx = cx - halfW + rng.uni(0, halfW * 0.6);
    double y0 = rng.uni(-60, H), len = rng.uni(60, 220);
    for (int k = 0; k < 26; ++k) {
      double yy = y0 + rng.uni(0, len), xx = mx + rng.gauss() * 6;
      setRgb(cr, mix(b.moss, hex(0xc8e890), rng.uni(0, 0.4)), rng.uni(0.2, 0.45));
      ellipse(cr, xx, yy, rng.uni(4, 9), rng.uni(6, 14));
      cairo_fill(cr);
    }
  }
  // Mottle and grain take seeds derived from the trunk's own name, with different bits flipped, so
  // the two textures differ and both stay the same on every run.
  mottle(cr, 0, 0, W, H, 18, b.dark, 0.3, hashName(seed) ^ 1);
  grain(cr, 0, 0, W, H, 0.08, hashName(seed) ^ 3);
  cairo_restore(cr);
}

// ---- branches: the platforms the hero runs on ----

// top(x) is the running surface, t(x) its thickness; the trunk end fades so it melts into the trunk.
template <class Top, class Thick>
void branchShape(cairo_t* cr, const char* seed, double W, Top top, Thick thick, bool trunkOnRight) {
  Rng rng(seed);
  const Bark& b = kBarkA;
  // The whole branch is collected in a group and faded once at the end. Fading the parts one by
  // one would let bark show through moss wherever they overlap near the trunk.
  cairo_push_group(cr);
  auto outline = [&]() {
    cairo_move_to(cr, 0, top(0));
    for (double x = 0; x <= W; x += 4) cairo_line_to(cr, x, top(x));
    for (double x = W; x >= 0; x -= 4) cairo_line_to(cr, x, top(x) + thick(x));
    cairo_close_path(cr);
  };
  // round the tip
  double tipX = trunkOnRight ? 0 : W;
  outline();
  cairo_new_sub_path(cr);
  cairo_arc(cr, tipX, top(tipX) + thick(tipX) / 2, thick(tipX) / 2, 0, 2 * kPi);
  cairo_save(cr);
  cairo_clip(cr);
  double ty = top(W / 2), by = ty + thick(W / 2);
  setLinear(cr, 0, ty - 40, 0, by + 40, {{0, b.rim}, {0.3, b.lit}, {0.55, b.mid}, {0.85, b.dark}, {1, b.dark}});
  cairo_paint(cr);
  // bark strokes running along the branch
  for (int i = 0; i < 40; ++i) {
    double x = rng.uni(0, W), len = rng.uni(60, 200);
    double v = rng.uni(0.15, 0.95);
    // Both ends of a stroke sit at the same fraction v of the thickness, so the stroke follows the
    // slope and taper of the branch. Strokes in the upper 40 percent are light, the others dark.
    // The far end is held at W.
    double y0 = top(x) + thick(x) * v, y1 = top(std::min(W, x + len)) + thick(std::min(W, x + len)) * v;
    setRgb(cr, v < 0.4 ? b.rim : b.dark, v < 0.4 ? 0.3 : 0.5);
    brushStroke(cr, x, y0, std::min(W, x + len), y1, rng.uni(2, 5), rng.uni(-2, 2));
  }
  // lower half in shade
  cairo_restore(cr);
  cairo_save(cr);
  outline();
  cairo_clip(cr);
  mottle(cr, 0, 0, W, 200, 14, b.dark, 0.3, hashName(seed) ^ 5);
  grain(cr, 0, 0, W, 200, 0.08, hashName(seed) ^ 6);
  // Dropping the clip here matters for what follows: clumps and grass stand above the outline, and
  // vines and twigs hang below it.
  cairo_restore(cr);
  // moss along the running surface: a cushion of varying thickness, with clumps on it
  Ridge mossR(rng, W * 2, 60, 3);
  auto mossT = [&](double x) { return 4 + 3.5 * mossR.at(x); };
  setRgb(cr, hex(0x3f6a2a));
  cairo_move_to(cr, 0, top(0) - 1);
  for (double x = 0; x <= W; x += 4) cairo_line_to(cr, x, top(x) - 1.5);
  for (double x = W; x >= 0; x -= 4) cairo_line_to(cr, x, top(x) + mossT(x) + 3);
  cairo_close_path(cr);
  cairo_fill(cr);
  setRgb(cr, hex(0x7fae4a));
  cairo_move_to(cr, 0, top(0) - 1.5);
  for (double x = 0; x <= W; x += 4) cairo_line_to(cr, x, top(x) - 1.5);
  // The second cushion covers just the top of the first. Where mossT is 4 the dark one ends 7
  // units below the surface and the light one 1.8, which leaves a dark lower border.
  for (double x = W; x >= 0; x -= 4) cairo_line_to(cr, x, top(x) + mossT(x) * 0.45);
  cairo_close_path(cr);
  cairo_fill(cr);
  Shade ms{hex(0x2f5a24), hex(0x5f8f3a), hex(0xb8dc7a)};
  for (int i = 0; i < 14; ++i) {
    double x = rng.uni(20, W - 40);
    foliageClump(cr, rng, x, top(x) + 2, rng.uni(10, 26), rng.uni(4, 6), ms, 7);
  }
  for (int i = 0; i < 10; ++i) {
    double x = rng.uni(10, W - 10);
    grassTuft(cr, rng, x, top(x) + 2, rng.uni(6, 11), 5, 4, hex(0x7fb04a));
  }
  // drips of moss and a few rootlets down the side
  for (int i = 0; i < 8; ++i) {
    double x = rng.uni(20, W - 20);
    hangingVine(cr, rng, x, top(x) + thick(x) * 0.5, rng.uni(8, 20) + thick(x) * 0.4, 1.4, hex(0x3f5a26),
                hex(0x6f9a45));
  }
  // leafy twigs hanging under the branch
  for (int i = 0; i < 3; ++i) {
    // The three twigs sit near 15, 45 and 75 percent of the length, so at 120, 360 and 600 of 800
    // units, each moved by up to 30.
    double x = W * (0.15 + 0.3 * i) + rng.uni(-30, 30);
    double y = top(x) + thick(x) * 0.8;
    Shade s{hex(0x1f4a2a), hex(0x3f7a3a), hex(0x9fd07a)};
    for (int k = 0; k < 6; ++k) {
      setRgb(cr, k % 2 ? s.mid : s.light, 0.95);
      leaf(cr, x + rng.uni(-8, 8), y, rng.uni(22, 34), rng.uni(9, 13), rng.uni(0.6, 2.5));
      cairo_fill(cr);
    }
  }
  cairo_pop_group_to_source(cr);
  // the trunk end fades out over the trunk
  double f0 = trunkOnRight ? W - 45 : 45, f1 = trunkOnRight ? W : 0;
  cairo_pattern_t* mask = cairo_pattern_create_linear(f0, 0, f1, 0);
  cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
}

// The two branches differ in their slope and in the side of their trunk. The running surface falls from `rise`
// by `fall` across the frame with a little wobble and sag; the branch thickens from its tip to the trunk end.
struct Branch {
  // Serves both as the frame name to match and as the random seed, so a renamed branch also gets a
  // different drawing.
  const char* name;
  double rise, fall, wobble, sag, thicken;
  bool trunkOnRight;
};
// branch2a: long, left of its trunk; the run lays an 8 degree slope rising to the right along its top.
// branch2b: right of its trunk, nearly flat: the run lays it flat or at 2 degrees.
constexpr Branch kBranches[] = {{"branch2a", 133, 100, 3, 6, 52, true}, {"branch2b", 74, 10, 2.5, 3, 50, false}};

void branch(cairo_t* cr, const FrameSpec& f, const Branch& k) {
  constexpr double W = 800, H = 180;
  fitDesign(cr, f, W, H);
  Rng rng(std::string(k.name) + "_wobble");
  Ridge wob(rng, W * 4, 160, 2);
  // Smaller y is higher, so a positive fall makes the surface climb to the right. Leaving the
  // wobble aside, branch2a goes from 133 at the left through 77 in the middle to 33 at the right.
  auto top = [&](double x) { return k.rise - k.fall * (x / W) + k.wobble * wob.at(x) - k.sag * std::sin(x / W * kPi); };
  auto thick = [&](double x) {
    double t = k.trunkOnRight ? x / W : 1 - x / W;
    // t runs from 0 at the tip to 1 at the trunk. The last term is zero up to 0.86 and then grows
    // with the square, which makes the flare start without a kink. For branch2a the thickness is
    // 16 at the tip, about 58 at 0.86 and 108 at the trunk.
    return 16 + k.thicken * std::pow(t, 1.4) + 40 * std::max(0.0, (t - 0.86) / 0.14) * std::max(0.0, (t - 0.86) / 0.14);
  };
  branchShape(cr, k.name, W, top, thick, k.trunkOnRight);
}

// ---- foreground: dark ferns and leaves passing in front ----

constexpr double kFgPeriod = 2415;  // foreground_1 drawn 2048 wide, foreground_2 368, overlapping a pixel

void fern(cairo_t* cr, Rng& rng, double x, double y, double len, double angle, Rgb c, Rgb rim) {
  double ca = std::cos(angle), sa = std::sin(angle);
  // The sign follows the horizontal direction of the frond, so it always droops towards the side
  // it leans to. The sideways offset grows with the square of t and reaches at most 0.21 of the
  // length at the tip.
  double bend = rng.uni(0.3, 0.6) * (ca > 0 ? 1 : -1);
  auto at = [&](double t, double& px, double& py) {
    double u = len * t, v = bend * len * t * t * 0.35;
    px = x + ca * u - sa * v;
    py = y + sa * u + ca * v;
  };
  double px, py, qx, qy;
  setRgb(cr, c);
  cairo_set_line_width(cr, std::max(1.5, len * 0.012));
  at(0, px, py);
  cairo_move_to(cr, px, py);
  for (double t = 0.05; t <= 1.0; t += 0.05) {
    at(t, qx, qy);
    cairo_line_to(cr, qx, qy);
  }
  cairo_stroke(cr);
  int n = 18;
  for (int i = 2; i < n; ++i) {
    double t = static_cast<double>(i) / n;
    at(t, px, py);
    at(t + 0.02, qx, qy);
    double dir = std::atan2(qy - py, qx - px);
    // Leaflets are longest near the middle: on a frond of 300 they measure about 43 at half way
    // and about 17 at the lowest pair.
    double ll = len * 0.16 * std::sin(t * kPi) * (1.1 - t * 0.4);
    for (int side = -1; side <= 1; side += 2) {
      double a = dir + side * 1.05;
      // The light leaflet goes first, shifted up and to the left; the dark one then covers all but
      // a thin lit border. The reverse order would hide the dark leaf.
      setRgb(cr, rim, 0.7);
      leaf(cr, px - 1, py - 1.5, ll, ll * 0.3, a);
      cairo_fill(cr);
      setRgb(cr, c);
      leaf(cr, px, py, ll, ll * 0.28, a);
      cairo_fill(cr);
    }
  }
}

void broadLeaf(cairo_t* cr, double x, double y, double len, double angle, Rgb c, Rgb rim, Rgb vein) {
  setRgb(cr, rim);
  leaf(cr, x - 2, y - 2, len, len * 0.55, angle);
  cairo_fill(cr);
  setRgb(cr, c);
  leaf(cr, x, y, len, len * 0.52, angle);
  cairo_fill(cr);
  setRgb(cr, vein, 0.6);
  cairo_set_line_width(cr, std::max(1.0, len * 0.015));
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + std::cos(angle) * len * 0.92, y + std::sin(angle) * len * 0.92);
  cairo_stroke(cr);
}

void foregroundStrip(cairo_t* cr, const FrameSpec& f, double ox, double dw) {
  constexpr double H = 450;
  fitDesign(cr, f, dw, H);
  cairo_translate(cr, -ox, 0);
  double lo = ox, hi = ox + dw;
  // Both foreground strips use this seed and the period kFgPeriod, so they are two windows into
  // one hedge. A seed taken from the frame name would break the join.
  Rng rng("level_1_foreground");
  const Rgb dark = hex(0x0c1d15), mid = hex(0x15301f), rim = hex(0x4f8a5a), vein = hex(0x2c5a3a);
  Ridge ground(rng, kFgPeriod, 300, 3);
  // back row: fern fronds reaching up
  int ferns = 22;
  for (int i = 0; i < ferns; ++i) {
    // One frond per slot of about 110 units, placed freely within it, so fronds may touch but no
    // wide stretch stays bare.
    double x0 = (i + rng.uni(0, 1)) * kFgPeriod / ferns;
    double len = rng.uni(200, 330), ang = -kPi / 2 + rng.uni(-0.9, 0.9);
    forRepeatsSeeded(rng.fork("fern" + std::to_string(i)), x0, kFgPeriod, lo, hi, 360,
                     [&](Rng& r2, double x) { fern(cr, r2, x, H - 40, len, ang, mid, rim); });
  }
  // broad leaves
  int leaves = 26;
  for (int i = 0; i < leaves; ++i) {
    double x0 = (i + rng.uni(0, 1)) * kFgPeriod / leaves;
    double len = rng.uni(110, 190), ang = -kPi / 2 + rng.uni(-1.2, 1.2);
    forRepeats(x0, kFgPeriod, lo, hi, 200, [&](double x) { broadLeaf(cr, x, H - 20, len, ang, dark, rim, vein); });
  }
  // dense floor
  setRgb(cr, dark);
  // The floor line lies around 300 and is filled down past the frame. It has to come after the
  // fronds and leaves, whose feet at 410 and 430 it hides.
  curvePath(cr, lo - 4, hi + 4, H + 2, 4, [&](double x) { return 300 + 40 * ground.at(x); });
  cairo_fill(cr);
  int clumps = 30;
  for (int i = 0; i < clumps; ++i) {
    double x0 = (i + rng.uni(0, 1)) * kFgPeriod / clumps;
    double rx = rng.uni(60, 120);
    forRepeatsSeeded(rng.fork("clump" + std::to_string(i)), x0, kFgPeriod, lo, hi, rx * 1.3, [&](Rng& r3, double x) {
      foliageClump(cr, r3, x, 310 + 40 * ground.at(x0), rx, rx * 0.6, Shade{hex(0x07140e), dark, hex(0x2f6444)}, 12);
    });
  }
  for (int i = 0; i < 60; ++i) {
    double x0 = rng.uni(0, kFgPeriod);
    forRepeatsSeeded(rng.fork("grass" + std::to_string(i)), x0, kFgPeriod, lo, hi, 40,
                     [&](Rng& g2, double x) { grassTuft(cr, g2, x, 300 + 40 * ground.at(x) + 10, 60, 20, 7, dark); });
  }
  grain(cr, lo, 0, dw, H, 0.05, 31, 0);
}

}  // namespace

// Picks the painter by exact frame name and returns false, with nothing drawn, for a name it does
// not know. The painters leave cr scaled and shifted, so the caller must save and restore it
// around this call.
bool paintLevel1(cairo_t* cr, const FrameSpec& f) {
  const std::string& n = f.name;
  if (n == "level_1_1" || n == "level_1_2" || n == "level_1_3") {
    // The windows start at 0, 1023 and 2046, each one unit inside the strip before it. The last
    // ends at 2046 + 368 = 2414, one past the period of 2413, so it overlaps the first strip in
    // the same way.
    double ox = n == "level_1_1" ? 0 : (n == "level_1_2" ? 1023 : 2046);
    double dw = n == "level_1_3" ? 368 : 1024;
    fitDesign(cr, f, dw, kH);
    panorama(cr, ox, dw);
    return true;
  }
  if (n == "tree1a") {
    trunkFrame(cr, f, kBarkA, 96, "tree1a");
    return true;
  }
  if (n == "tree1b") {
    trunkFrame(cr, f, kBarkB, 82, "tree1b");
    return true;
  }
  for (const Branch& k : kBranches)
    if (n == k.name) {
      branch(cr, f, k);
      return true;
    }
  if (n == "foreground_1") {
    foregroundStrip(cr, f, 0, 2048);
    return true;
  }
  if (n == "foreground_2") {
    // 2047 is one unit inside the first strip, and 2047 + 368 gives 2415, the period, where the
    // first strip begins again.
    foregroundStrip(cr, f, 2047, 368);
    return true;
  }
  return false;
}

}  // namespace assetgen::scenery
