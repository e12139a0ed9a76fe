// Level 4, the bamboo forest: ranks of culms fading into jade mist, a clearing where the archer waits.
#include "tools/assetgen/art/scenery/common.h"

#include <string>

namespace assetgen::scenery {

namespace {

// Loop: level_4_1 at 0, level_4_2 at 1023, level_4_3 at 2046, the opening at 2413, then level_4_1 again.
constexpr double kPeriod = 3012;
constexpr double kH = 768;
constexpr double kClearing = 2413 + 300;  // centre of the opening strip: the archer stands here

const Rgb kMist = hex(0xdcebc9);
const Rgb kLight = hex(0xf8f6d8);
const Shade kCulm{hex(0x2d5a34), hex(0x5f9a4c), hex(0xc9e39a)};
const Rgb kLeaf = hex(0x3f7d3a);

Shade misted(const Shade& s, double k) { return {mix(s.dark, kMist, k), mix(s.mid, kMist, k), mix(s.light, kMist, k * 0.7)}; }

bool inClearing(double x, double halfWidth) {
  double d = std::fmod(std::fabs(x - kClearing), kPeriod);
  d = std::min(d, kPeriod - d);
  return d < halfWidth;
}

void bambooLayer(cairo_t* cr, Rng& rng, double lo, double hi, int count, double wMin, double wMax, double fog,
                 double clearHalf, double leafAlpha) {
  Shade s = misted(kCulm, fog);
  for (int i = 0; i < count; ++i) {
    double x0 = (i + rng.uni(0, 1)) * kPeriod / count;
    double w = rng.uni(wMin, wMax), node = rng.uni(90, 150) * (w / 30 + 0.5);
    double lean = rng.uni(-0.015, 0.015);
    if (clearHalf > 0 && inClearing(x0, clearHalf)) continue;
    forRepeatsSeeded(rng.fork("stalk" + std::to_string(i)), x0, kPeriod, lo, hi, w + 200, [&](Rng& s2, double x) {
      cairo_save(cr);
      cairo_translate(cr, x, kH);
      cairo_rotate(cr, lean);
      bambooStalk(cr, s2, 0, -kH - 40, 20, w, s, node);
      // leaves sprouting from a few nodes
      int sprays = s2.range(1, 3);
      for (int k = 0; k < sprays; ++k) {
        double y = -s2.uni(300, kH);
        double dir = s2.chance(0.5) ? -0.3 : kPi + 0.3;
        bambooLeaves(cr, s2, 0, y, w * 2.2 + 20, mix(kLeaf, kMist, fog), leafAlpha, dir + kPi * 0.08);
      }
      cairo_restore(cr);
    });
  }
}

void mistBand(cairo_t* cr, double lo, double hi, double y0, double y1, double a) {
  fillRectLinearV(cr, lo - 4, y0, hi - lo + 8, y1 - y0, {{0, kMist, 0}, {0.5, kMist, a}, {1, kMist, a * 0.4}});
}

void clearing(cairo_t* cr, Rng& rng, double lo, double hi) {
  forRepeatsSeeded(rng, kClearing, kPeriod, lo, hi, 400, [&](Rng& r, double x) {
    // light pouring into the clearing
    glow(cr, x, 380, 360, kLight, 0.55);
    // forest floor and a path running back into the trees
    // both narrow from the foot of the frame to a flat top: half widths and heights of the curve's points
    auto narrowing = [&](double foot, double c1, double y1, double c2, double y2, double top, double topY) {
      cairo_move_to(cr, x - foot, kH);
      cairo_curve_to(cr, x - c1, y1, x - c2, y2, x - top, topY);
      cairo_line_to(cr, x + top, topY);
      cairo_curve_to(cr, x + c2, y2, x + c1, y1, x + foot, kH);
      cairo_close_path(cr);
      cairo_fill(cr);
    };
    setLinear(cr, 0, 540, 0, kH, {{0, mix(hex(0x6f8f55), kMist, 0.4)}, {1, hex(0x3d5a30)}});
    narrowing(420, 330, 620, 200, 560, 60, 548);
    setLinear(cr, 0, 548, 0, kH, {{0, mix(hex(0xcdbf92), kMist, 0.35)}, {1, hex(0xa18d62)}});
    narrowing(150, 80, 650, 30, 580, 14, 552);
    // stepping stones
    for (int k = 0; k < 5; ++k) {
      double t = k / 5.0;
      double sy = 560 + t * t * 190, sw = 10 + 50 * t;
      setRgb(cr, mix(hex(0x8c8a78), kMist, 0.3 * (1 - t)));
      ellipse(cr, x + r.uni(-6, 6) * t, sy, sw, sw * 0.28);
      cairo_fill(cr);
    }
    // two stone lanterns flanking the path
    for (int side = -1; side <= 1; side += 2) {
      double lx = x + side * 150, base = 640, s = 0.9;
      Shade st{hex(0x4a4e44), hex(0x8d917f), hex(0xdad9c0)};
      setLinear(cr, lx - 30 * s, 0, lx + 30 * s, 0, {{0, st.light}, {0.35, st.mid}, {1, st.dark}});
      cairo_rectangle(cr, lx - 22 * s, base - 12 * s, 44 * s, 12 * s);
      cairo_rectangle(cr, lx - 7 * s, base - 62 * s, 14 * s, 50 * s);
      cairo_rectangle(cr, lx - 20 * s, base - 70 * s, 40 * s, 8 * s);
      cairo_rectangle(cr, lx - 14 * s, base - 92 * s, 28 * s, 22 * s);
      cairo_fill(cr);
      glow(cr, lx, base - 81 * s, 26, hex(0xffe7a0), 0.7);
      setRgb(cr, hex(0xfff1c0), 0.9);
      cairo_rectangle(cr, lx - 6 * s, base - 88 * s, 12 * s, 13 * s);
      cairo_fill(cr);
      setLinear(cr, lx - 40 * s, 0, lx + 40 * s, 0, {{0, st.light}, {0.35, st.mid}, {1, st.dark}});
      roofPath(cr, lx - 16 * s, lx + 16 * s, base - 110 * s, 18 * s, 12 * s, 4 * s);
      cairo_fill(cr);
      cairo_rectangle(cr, lx - 2 * s, base - 118 * s, 4 * s, 9 * s);
      cairo_fill(cr);
    }
    // grass at the edges of the clearing
    for (int k = 0; k < 26; ++k) {
      double gx = x + r.uni(-330, 330);
      if (std::fabs(gx - x) < 60) continue;
      grassTuft(cr, r, gx, r.uni(600, kH), r.uni(20, 44), 12, 7, hex(0x4f7a3a));
    }
  });
}

void panorama(cairo_t* cr, double ox, double w) {
  double lo = ox, hi = ox + w;
  cairo_translate(cr, -ox, 0);
  Rng rng("level_4_panorama");
  fillRectLinearV(cr, lo - 4, 0, w + 8, kH,
                  {{0, hex(0xf3f6dc)}, {0.35, hex(0xd3e8bf)}, {0.7, hex(0x9cc794)}, {1, hex(0x5f8f5e)}});
  forRepeats(600, kPeriod, lo, hi, 700, [&](double x) { glow(cr, x, 150, 700, kLight, 0.6); });
  forRepeats(1900, kPeriod, lo, hi, 700, [&](double x) { glow(cr, x, 200, 600, kLight, 0.45); });
  Rng l0 = rng.fork("far");
  bambooLayer(cr, l0, lo, hi, 70, 6, 11, 0.8, 0, 0.5);
  mistBand(cr, lo, hi, 250, kH, 0.5);
  Rng l1 = rng.fork("mid");
  bambooLayer(cr, l1, lo, hi, 42, 12, 20, 0.58, 110, 0.7);
  mistBand(cr, lo, hi, 350, kH, 0.45);
  {  // forest floor under the culms
    Ridge g(rng, kPeriod, 400, 3);
    setLinear(cr, 0, 640, 0, kH, {{0, mix(hex(0x6f8f55), kMist, 0.55)}, {1, mix(hex(0x3d5a30), kMist, 0.2)}});
    curvePath(cr, lo - 4, hi + 4, kH + 2, 4, [&](double x) { return 690 + 18 * g.at(x); });
    cairo_fill(cr);
  }
  Rng cl = rng.fork("clearing");
  clearing(cr, cl, lo, hi);
  Rng l2 = rng.fork("near");
  bambooLayer(cr, l2, lo, hi, 22, 22, 34, 0.3, 230, 0.9);
  // light shafts slanting from the upper left
  Rng rr = rng.fork("rays");
  for (int i = 0; i < 8; ++i) {
    double x0 = rr.uni(0, kPeriod), w0 = rr.uni(40, 120), a = rr.uni(0.06, 0.14);
    forRepeats(x0, kPeriod, lo, hi, 600, [&](double x) {
      setLinear(cr, x, 0, x + 380, kH, {{0, kLight, a}, {1, kLight, 0}});
      cairo_move_to(cr, x, -5);
      cairo_line_to(cr, x + w0, -5);
      cairo_line_to(cr, x + w0 * 2 + 380, kH);
      cairo_line_to(cr, x + 380, kH);
      cairo_close_path(cr);
      cairo_fill(cr);
    });
  }
  // leaves hanging from above the frame
  Rng lv = rng.fork("canopy");
  for (int i = 0; i < 40; ++i) {
    double x0 = lv.uni(0, kPeriod), y = lv.uni(-20, 60);
    // Appended: GCC 12 at -O3 takes a one-letter literal + text for an overlapping copy.
    forRepeatsSeeded(lv.fork(std::string("c").append(std::to_string(i))), x0, kPeriod, lo, hi, 90, [&](Rng& l4, double x) {
      bambooLeaves(cr, l4, x, y, 70, mix(kLeaf, kMist, 0.35), 0.85, kPi / 2 + l4.uni(-0.6, 0.6));
    });
  }
  mottle(cr, lo, 0, w, kH, 44, hex(0xffffff), 0.07, 41);
  grain(cr, lo, 0, w, kH, 0.045, 42);
}

// ---- bamboo stands: the platforms ----

void stand(cairo_t* cr, const FrameSpec& f, double dw, double dh, int culms) {
  // The run mirrors this frame below itself, so only its top edge shows an end: cut culms bound with rope.
  fitDesign(cr, f, dw, dh);
  Rng rng(f.name);
  constexpr double kSurface = 36;  // the run stands the hero 30 to 40 below the top
  double cw = (dw - 16) / culms;
  Shade s{hex(0x3f6a2a), hex(0x86b04e), hex(0xe2efa8)};
  Shade old{hex(0x5f5a2a), hex(0xb0a45a), hex(0xf0e6a8)};
  for (int i = 0; i < culms; ++i) {
    double x = 8 + cw * (i + 0.5) + rng.uni(-2, 2);
    double w = cw * rng.uni(0.88, 0.98);
    double top = kSurface + rng.uni(-3, 6);
    const Shade& sh = rng.chance(0.3) ? old : s;
    bambooStalk(cr, rng, x, top, dh + 1, w, sh, rng.uni(120, 170));
    // the cut: a slanted open end showing the hollow
    ellipse(cr, x, top, w / 2, w * 0.16);
    setRgb(cr, sh.light);
    cairo_fill(cr);
    ellipse(cr, x, top + 1, w * 0.36, w * 0.1);
    setRgb(cr, hex(0x3a3a18));
    cairo_fill(cr);
  }
  // rope bindings round the bundle
  for (double by : {kSurface + 44, kSurface + 200}) {
    if (by > dh - 20) continue;
    fillRectLinearV(cr, 4, by - 7, dw - 8, 14, {{0, hex(0xe8d3a0)}, {0.5, hex(0xa8875a)}, {1, hex(0x5a4128)}});
    setRgb(cr, hex(0x4a3520), 0.6);
    cairo_set_line_width(cr, 1.5);
    for (double x = 6; x < dw - 6; x += 7) {
      cairo_move_to(cr, x, by - 7);
      cairo_line_to(cr, x + 5, by + 7);
    }
    cairo_stroke(cr);
  }
  // shade deepening downwards: the mirrored copy continues it into the depths
  setLinear(cr, 0, kSurface, 0, dh, {{0, hex(0x0c1a0c), 0}, {0.4, hex(0x0c1a0c), 0.2}, {1, hex(0x0c1a0c), 0.65}});
  cairo_save(cr);
  cairo_rectangle(cr, 0, kSurface + 8, dw, dh);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_paint(cr);
  cairo_restore(cr);
  // a few leaves at the top
  for (int i = 0; i < culms / 2 + 1; ++i)
    bambooLeaves(cr, rng, rng.uni(10, dw - 10), kSurface + rng.uni(10, 30), 34, hex(0x4f8f3a), 0.95,
                 rng.chance(0.5) ? 0.3 : kPi - 0.3);
}

void arrow(cairo_t* cr, const FrameSpec& f) {
  // Tip at the top: the run turns it to point along its flight.
  constexpr double W = 11, H = 117;
  fitDesign(cr, f, W, H);
  setLinear(cr, 0, 0, W, 0, {{0, hex(0xd8b27a)}, {0.5, hex(0x9a7040)}, {1, hex(0x5a3c1e)}});
  cairo_rectangle(cr, W / 2 - 1.2, 14, 2.4, H - 18);
  cairo_fill(cr);
  // iron head
  setLinear(cr, 0, 0, W, 0, {{0, hex(0xe6ecf2)}, {0.5, hex(0x8a96a4)}, {1, hex(0x3a4450)}});
  cairo_move_to(cr, W / 2, 0);
  cairo_line_to(cr, W - 1.5, 12);
  cairo_line_to(cr, W / 2 + 1.2, 16);
  cairo_line_to(cr, W / 2 - 1.2, 16);
  cairo_line_to(cr, 1.5, 12);
  cairo_close_path(cr);
  cairo_fill(cr);
  // fletching, red and white
  for (int side = -1; side <= 1; side += 2) {
    setRgb(cr, side < 0 ? hex(0xf2ece0) : hex(0xc0392b));
    cairo_move_to(cr, W / 2, H - 30);
    cairo_line_to(cr, W / 2 + side * (W / 2 - 0.3), H - 20);
    cairo_line_to(cr, W / 2 + side * (W / 2 - 0.3), H - 2);
    cairo_line_to(cr, W / 2, H - 8);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  setRgb(cr, hex(0x2a1a10));
  cairo_rectangle(cr, W / 2 - 1.6, H - 34, 3.2, 3);
  cairo_fill(cr);
}

void foregroundPiece(cairo_t* cr, const FrameSpec& f, double dw, double dh, int kind) {
  fitDesign(cr, f, dw, dh);
  Rng rng(f.name);
  Rgb dark = hex(0x0e1f10), mid = hex(0x173019), rim = hex(0x5a9a4a);
  if (kind != 3) {  // short culms cut at different heights
    int n = kind == 1 ? 3 : 5;
    for (int i = 0; i < n; ++i) {
      double x = dw * (0.15 + 0.7 * (i + rng.uni(0.2, 0.8)) / n), w = rng.uni(18, 30);
      double top = dh * rng.uni(0.15, 0.55);
      bambooStalk(cr, rng, x, top, dh + 1, w, Shade{hex(0x081408), mid, hex(0x2f5a2a)}, 90);
      setRgb(cr, hex(0x3f6a30));
      ellipse(cr, x, top, w / 2, w * 0.15);
      cairo_fill(cr);
    }
  }
  // leaf sprays and grass
  int sprays = kind == 3 ? 10 : 14;
  for (int i = 0; i < sprays; ++i) {
    double x = rng.uni(dw * 0.05, dw * 0.95), y = dh * rng.uni(kind == 3 ? 0.5 : 0.35, 0.95);
    double dir = -kPi / 2 + rng.uni(-1.3, 1.3);
    // Appended: GCC 12 at -O3 takes a one-letter literal + text for an overlapping copy.
    Rng r2 = rng.fork(std::string("s").append(std::to_string(i)));
    bambooLeaves(cr, r2, x - 1.5, y - 1.5, dh * (kind == 3 ? 0.5 : 0.35), rim, 0.7, dir);
    bambooLeaves(cr, rng, x, y, dh * (kind == 3 ? 0.5 : 0.35), rng.chance(0.5) ? dark : mid, 1.0, dir);
  }
  for (int i = 0; i < 10; ++i)
    grassTuft(cr, rng, rng.uni(0, dw), dh, dh * rng.uni(0.3, 0.6), dw * 0.04, 8, dark);
}

}  // namespace

bool paintLevel4(cairo_t* cr, const FrameSpec& f) {
  const std::string& n = f.name;
  if (n == "level_4_1" || n == "level_4_2" || n == "level_4_3" || n == "Level4_Opening_BambooForest") {
    double ox = 0, dw = 1024;
    if (n == "level_4_2") ox = 1023;
    if (n == "level_4_3") ox = 2046, dw = 368;
    if (n == "Level4_Opening_BambooForest") ox = 2413, dw = 600;
    fitDesign(cr, f, dw, kH);
    panorama(cr, ox, dw);
    return true;
  }
  if (n == "qz_Level4_platform_BambooForest_1") return stand(cr, f, 486, 566, 6), true;
  if (n == "qz_Level4_platform_BambooForest_2") return stand(cr, f, 189, 384, 3), true;
  if (n == "qz_Level4_platform_BambooForest_3") return stand(cr, f, 353, 451, 5), true;
  if (n == "ARROW") return arrow(cr, f), true;
  if (n == "foreground1") return foregroundPiece(cr, f, 400, 280, 1), true;
  if (n == "foreground2") return foregroundPiece(cr, f, 722, 280, 2), true;
  if (n == "foreground3") return foregroundPiece(cr, f, 420, 110, 3), true;
  if (n == "qz_Level4_fg_overOpening_BambooForest") {
    fitDesign(cr, f, 120, 160);
    Rng rng(n);
    for (int i = 0; i < 6; ++i)
      bambooLeaves(cr, rng, rng.uni(20, 100), rng.uni(0, 30), 90, hex(0x173019), 1.0, kPi / 2 + rng.uni(-0.5, 0.5));
    return true;
  }
  return false;
}

}  // namespace assetgen::scenery
