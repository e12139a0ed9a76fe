// The pictures of the front end: the splash, the name-entry backdrop, the level map and its site pictures.
#include "tools/assetgen/art/scenery/common.h"

#include <string>
#include <tuple>

namespace assetgen::scenery {

namespace {

// ---- a ninja leaping, as a silhouette ----

void ninjaShape(cairo_t* cr, double grow) {
  // Strokes one open polyline; pts needs at least one point, since the first is read before the
  // loop. Adding grow to the width moves the edge out by half of it on each side, so grow 4 makes
  // a limb 2 units fatter all round.
  auto limb = [&](std::initializer_list<std::pair<double, double>> pts, double w) {
    cairo_set_line_width(cr, w + grow);
    auto it = pts.begin();
    cairo_move_to(cr, it->first, it->second);
    for (++it; it != pts.end(); ++it) cairo_line_to(cr, it->first, it->second);
    cairo_stroke(cr);
  };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // katana across the back
  limb({{-42, -92}, {30, -18}}, 5);
  limb({{-52, -102}, {-40, -90}}, 8);
  // legs: the front one tucked, the back one stretched out
  limb({{-6, -8}, {32, 4}, {24, 42}}, 20);
  limb({{-10, -6}, {-44, 10}, {-84, 18}}, 18);
  // torso leaning into the leap
  limb({{-8, -8}, {8, -62}}, 36);
  // arms
  limb({{12, -60}, {44, -70}, {72, -84}}, 13);
  limb({{0, -58}, {-28, -44}, {-56, -46}}, 12);
  // head and the tails of the headband streaming behind
  cairo_new_sub_path(cr);
  // The head is filled, not stroked, so only half of grow goes on its radius: 16 + 4 / 2 = 18
  // gives the same 2-unit margin as the limbs.
  cairo_arc(cr, 20, -88, 16 + grow / 2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_set_line_width(cr, 5 + grow);
  cairo_move_to(cr, 8, -94);
  cairo_curve_to(cr, -20, -100, -40, -118, -70, -112);
  cairo_move_to(cr, 8, -92);
  cairo_curve_to(cr, -16, -90, -44, -100, -66, -90);
  cairo_stroke(cr);
}

// The figure is drawn twice: first fattened in the rim colour, then at its true size in the body
// colour, which leaves a lit edge 2 units wide before scaling by s. The origin (x, y) is near the
// hips, so the head lies at negative y.
void ninja(cairo_t* cr, double x, double y, double s, Rgb rim, Rgb body) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, s, s);
  setRgb(cr, rim, 0.9);
  ninjaShape(cr, 4);
  setRgb(cr, body);
  ninjaShape(cr, 0);
  // the eyes' slit catching the light
  setRgb(cr, rim, 0.9);
  // The slit runs from x 24 to 35 and ends just inside the head, whose right edge is at 20 + 16 =
  // 36.
  cairo_rectangle(cr, 24, -92, 11, 3);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Scatters n small ellipses over a w x h area, each 3 to 7 units in half-length and 0.55 of that
// in half-width.
void petals(cairo_t* cr, Rng& rng, double w, double h, int n, double alpha) {
  for (int i = 0; i < n; ++i) {
    double x = rng.uni(0, w), y = rng.uni(0, h), s = rng.uni(3, 7);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rng.uni(0, 2 * kPi));
    cairo_scale(cr, s, s * 0.55);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // Restoring before the fill is fine because cairo keeps the current path outside the saved
    // state; the ellipse stays as it was transformed, while the colour set next belongs to the
    // caller's state.
    cairo_restore(cr);
    setRgb(cr, mix(hex(0xf6b8cc), hex(0xffe6ee), rng.uni()), alpha * rng.uni(0.5, 1));
    cairo_fill(cr);
  }
}

// Twigs and blossom are placed by t along the straight line between the two ends, so a branch may
// run in either direction. For the splash, from (-20, 140) to (300, 230), t = 0.5 gives (140,
// 185).
void blossomBranch(cairo_t* cr, Rng& rng, double x0, double y0, double x1, double y1, double thick) {
  setRgb(cr, hex(0x2a1a1e));
  brushStroke(cr, x0, y0, x1, y1, thick, (y1 - y0) * 0.15);
  for (int i = 0; i < 4; ++i) {
    double t = rng.uni(0.3, 0.9);
    double bx = x0 + (x1 - x0) * t, by = y0 + (y1 - y0) * t;
    // The end is 20 to 70 units lower than the start, since y grows downwards, so twigs hang
    // whichever way the branch runs.
    brushStroke(cr, bx, by, bx + rng.uni(-60, 60), by + rng.uni(20, 70), thick * 0.4, 10);
  }
  Shade bl{hex(0xc9668a), hex(0xeea0bc), hex(0xffe4ee)};
  for (int i = 0; i < 9; ++i) {
    // Clumps go on after the wood and may shift 10 units up but 40 down, so the blossom covers the
    // branch and droops below it.
    double t = rng.uni(0.25, 1.0);
    foliageClump(cr, rng, x0 + (x1 - x0) * t + rng.uni(-30, 30), y0 + (y1 - y0) * t + rng.uni(-10, 40),
                 rng.uni(26, 44), rng.uni(18, 28), bl, 9);
  }
}

// Roofs close to the viewer, as dark shapes against the sky.
void nearRoofs(cairo_t* cr, double w, double baseY, Rgb c, Rgb rim) {
  // Each row is left edge, right edge and height offset from baseY. Neighbours overlap by 40 units
  // and the row spans -40 to 1100, so no gap shows at the seams or at the sides of a 1024-wide
  // picture.
  double xs[][3] = {{-40, 300, 0}, {260, 560, 30}, {520, 860, -10}, {820, 1100, 20}};
  for (auto& r : xs) {
    double x0 = r[0], x1 = r[1], top = baseY + r[2];
    setRgb(cr, rim, 0.6);
    // The rim roof sits 2 units higher and is painted first, so the dark roof leaves only a thin
    // lit line along its top.
    roofPath(cr, x0, x1, top - 2, 70, 40, 10);
    cairo_fill(cr);
    setRgb(cr, c);
    roofPath(cr, x0, x1, top, 70, 40, 10);
    cairo_fill(cr);
    // The wall starts 60 units below the roof top and is tall enough to leave the picture: with
    // baseY 610 the highest roof is at 600 and its wall ends at 1060, past 768.
    cairo_rectangle(cr, x0 - 10, top + 60, x1 - x0 + 20, 400);
    cairo_fill(cr);
  }
  (void)w;
}

// The front-end backdrops: a window of the valley with its moon and the roofs close to the viewer; `scene` draws
// the picture's own figures, and a vignette and grain finish it.
struct Backdrop {
  // The painters fill this struct by position, so reordering or inserting fields changes what
  // their numbers mean.
  double valleyX;  // where in the valley the window lies
  int look;        // 1 dusk, 2 night
  double moonX, moonY, moonSize;
  bool duskMoon;
  double roofY;
  Rgb roof, roofRim;
  double vignette;
  std::uint64_t grainSeed;
};

// Paints from back to front: valley, moon, roofs, the caller's scene, then vignette and grain,
// which therefore also cover the figures. The scene is any callable taking the generator, the
// width and the height.
template <class Scene>
void backdrop(cairo_t* cr, const FrameSpec& f, const Backdrop& d, Scene&& scene) {
  constexpr double W = 1024, H = 768;  // drawn at 1024 x 768
  fitDesign(cr, f, W, H);
  cairo_save(cr);
  villagePanorama(cr, d.valleyX, W, d.look);
  cairo_restore(cr);
  villageMoon(cr, d.moonX, d.moonY, d.moonSize, d.duskMoon);
  // Seeding by frame name ties the scene's random layout to the picture, so a renamed frame gets a
  // different one.
  Rng rng(f.name);
  nearRoofs(cr, W, d.roofY, d.roof, d.roofRim);
  scene(rng, W, H);
  vignette(cr, W, H, d.vignette);
  grain(cr, 0, 0, W, H, 0.05, d.grainSeed);
}

void splash(cairo_t* cr, const FrameSpec& f) {
  // a large moon on the right behind the leaping figure, both far enough right that the loading text, centred
  // near the bottom of the band, stays clear of the figure however short the band of a wide screen is
  const Backdrop d{180, 2, 770, 380, 560, false, 610, hex(0x0a0f22), hex(0x6f88c0), 0.5, 71};
  backdrop(cr, f, d, [&](Rng& rng, double W, double H) {
    // At scale 1.45 the stretched foot, with its rim, reaches left to about 765 - (84 + 11) * 1.45
    // = 627, clear of the picture's middle at 512. The tucked foot ends near y 478, above the fade
    // that begins at 560.
    ninja(cr, 765, 400, 1.45, hex(0xcfe0ff), hex(0x05070f));
    // Petals and branch each draw from their own named fork, so changing the number of petals does
    // not use up the branch's random numbers.
    Rng pr = rng.fork("petals");
    petals(cr, pr, W, H, 60, 0.9);
    Rng br = rng.fork("branch");
    blossomBranch(cr, br, -20, 140, 300, 230, 18);
    // darken the bottom for the loading text
    fillRectLinearV(cr, 0, 560, W, H - 560, {{0, hex(0x000000), 0}, {1, hex(0x000000), 0.6}});
  });
}

void nameScreen(cairo_t* cr, const FrameSpec& f) {
  const Backdrop d{600, 1, 820, 150, 300, true, 660, hex(0x1c1430), hex(0xffa070), 0.45, 72};
  backdrop(cr, f, d, [&](Rng& rng, double W, double H) {
    Rng br = rng.fork("branch");
    // This branch enters from beyond the right edge and runs left, from x 1044 to 694, while the
    // second one rises from the lower left.
    blossomBranch(cr, br, W + 20, 60, W - 330, 140, 20);
    Rng br2 = rng.fork("branch2");
    blossomBranch(cr, br2, -20, 700, 260, 610, 16);
    Rng pr = rng.fork("petals");
    petals(cr, pr, W, H, 45, 0.85);
    // a soft dark band behind the name field, the title and the buttons
    setLinear(cr, 0, 150, 0, 520,
              {{0, hex(0x0a0818), 0}, {0.15, hex(0x0a0818), 0.35}, {0.85, hex(0x0a0818), 0.35}, {1, hex(0x0a0818), 0}});
    // The rectangle covers exactly the gradient's span, 150 to 520, where both ends have zero
    // opacity, so no edge shows. The full 0.35 darkness holds from about y 205 to 465. Coming
    // last, the band also dims the petals and blossom it crosses.
    cairo_rectangle(cr, 0, 150, W, 370);
    cairo_fill(cr);
  });
}

// ---- the level map ----

enum Site { Jungle, Ruins, Mountain, Bamboo, Village, Castle, Volcano };

// Centre and size in map units; the corner is the centre minus half the size, so the jungle's box
// starts at (161, 437). The table below is indexed by Site, so its rows must keep the order of the
// enum.
struct SiteBox {
  double cx, cy, w, h;
};
// Where each site's picture lies on the map (the open pictures are drawn there at these sizes).
constexpr SiteBox kSites[] = {{244, 522, 166, 170}, {554, 550, 167, 120}, {800, 429, 157, 163}, {542, 377, 161, 149},
                              {269, 342, 154, 129}, {495, 225, 150, 130}, {770, 220, 150, 130}};

// A unit circle stretched into a flat ellipse, with the gradient stretched alongside it, so the
// colour reaches zero exactly at the rim. Its lowest point is 0.86 + 0.12 = 0.98 of h, inside the
// box.
void groundPatch(cairo_t* cr, double w, double h, Rgb c) {
  cairo_save(cr);
  cairo_translate(cr, w / 2, h * 0.86);
  cairo_scale(cr, w * 0.46, h * 0.12);
  setRadial(cr, 0, 0, 0, 1, {{0, c, 0.7}, {0.7, c, 0.4}, {1, c, 0}});
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_fill(cr);  // inside the save: the source belongs to the saved state
  cairo_restore(cr);
}

// One site, painted in a w x h box with its foot near the bottom.
void sitePicture(cairo_t* cr, Site s, double w, double h) {
  // The seed depends on the site alone, not on the frame, so the dormant picture on the map and
  // the open one get the same shapes and line up when overlaid. Renumbering the enum would reseed
  // the sites.
  Rng rng(std::string("map_site_") + std::to_string(static_cast<int>(s)));
  cairo_save(cr);
  // Scales the details given in plain units, from a nominal 160 x 150 box; the smaller ratio wins.
  // The village's 154 x 129 box gives min(0.96, 0.86) = 0.86.
  double k = std::min(w / 160, h / 150);
  switch (s) {
    case Jungle: {
      groundPatch(cr, w, h, hex(0x3f6a2a));
      Shade dark{hex(0x123a20), hex(0x2f6a34), hex(0x9fd06a)};
      Shade lite{hex(0x1f4a26), hex(0x4f8f3a), hex(0xc8ea7a)};
      setRgb(cr, hex(0x4a2e1e));
      // The trunk spans 0.45 to 0.85 of h. It comes before the foliage so that the light crown
      // hides its top and the last, low clump hides its foot.
      cairo_rectangle(cr, w * 0.47, h * 0.45, w * 0.07, h * 0.4);
      cairo_fill(cr);
      foliageClump(cr, rng, w * 0.3, h * 0.62, w * 0.2, h * 0.15, dark, 10);
      foliageClump(cr, rng, w * 0.72, h * 0.64, w * 0.2, h * 0.14, dark, 10);
      foliageClump(cr, rng, w * 0.5, h * 0.36, w * 0.3, h * 0.25, lite, 16);
      foliageClump(cr, rng, w * 0.5, h * 0.76, w * 0.36, h * 0.1, dark, 12);
      break;
    }
    case Ruins: {
      groundPatch(cr, w, h, hex(0xc8a870));
      Shade st{hex(0x6a5640), hex(0xb09a74), hex(0xf4e2b8)};
      cairo_save(cr);
      cairo_translate(cr, 0, 0);
      double base = h * 0.86;
      setLinear(cr, 0, h * 0.2, 0, base, {{0, st.light}, {1, st.mid}});
      // The tower stands 0.08 of h above the foot line and is painted first, which sets it behind
      // the columns.
      pagodaPath(cr, w * 0.62, base - h * 0.08, w * 0.36, h * 0.7, 4);
      cairo_fill(cr);
      cairo_restore(cr);
      for (int i = 0; i < 3; ++i) {
        // The columns shrink to the right: their tops lie at 0.41, 0.49 and 0.57 of h. The beam
        // drawn next spans 0.45 to 0.51, so it crosses the first two, while the third stops short
        // of it.
        double x = w * (0.16 + i * 0.13), ch = h * (0.45 - i * 0.08);
        fillRectLinearH(cr, x - w * 0.04, base - ch, w * 0.08, ch, {{0, st.light}, {0.4, st.mid}, {1, st.dark}});
      }
      setRgb(cr, st.mid);
      cairo_rectangle(cr, w * 0.1, h * 0.45, w * 0.36, h * 0.06);
      cairo_fill(cr);
      Shade v{hex(0x2f5a2a), hex(0x5f8f3a), hex(0xb8d870)};
      foliageClump(cr, rng, w * 0.3, base - h * 0.04, w * 0.22, h * 0.07, v, 9);
      foliageClump(cr, rng, w * 0.8, base - h * 0.02, w * 0.15, h * 0.06, v, 8);
      break;
    }
    case Mountain: {
      groundPatch(cr, w, h, hex(0x6a7f9a));
      double base = h * 0.86;
      // Paints the whole triangle in shade, then covers the part from the left foot to slightly
      // right of the centre in the lit colour, so the light comes from the left. The snow goes on
      // last.
      auto peakAt = [&](double x, double top, double half, Rgb lit, Rgb sh) {
        setRgb(cr, sh);
        cairo_move_to(cr, x - half, base);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + half, base);
        cairo_close_path(cr);
        cairo_fill(cr);
        setRgb(cr, lit);
        cairo_move_to(cr, x - half, base);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + half * 0.15, base);
        cairo_close_path(cr);
        cairo_fill(cr);
        setRgb(cr, hex(0xf6fbff));
        cairo_move_to(cr, x, top);
        // At a fraction q of the way down, the slope is q * half from the axis. The cap's outer
        // corners respect that: 0.32 at depth 0.33 is just inside and 0.3 at depth 0.3 is on the
        // edge. Widening the cap without lowering its corners would push snow into the sky.
        cairo_line_to(cr, x - half * 0.32, top + (base - top) * 0.33);
        cairo_line_to(cr, x - half * 0.1, top + (base - top) * 0.27);
        cairo_line_to(cr, x + half * 0.05, top + (base - top) * 0.36);
        cairo_line_to(cr, x + half * 0.3, top + (base - top) * 0.3);
        cairo_close_path(cr);
        cairo_fill(cr);
      };
      // The farther peak goes first, so the taller one overlaps its left flank.
      peakAt(w * 0.68, h * 0.22, w * 0.3, hex(0x9fb1cf), hex(0x56668a));
      peakAt(w * 0.4, h * 0.06, w * 0.36, hex(0xb9c6de), hex(0x64769a));
      for (int i = 0; i < 6; ++i) {
        setRgb(cr, hex(0x1e3a36));
        pine(cr, rng, w * (0.15 + i * 0.13), base + 2, h * rng.uni(0.14, 0.22), w * 0.07);
        cairo_fill(cr);
      }
      break;
    }
    case Bamboo: {
      groundPatch(cr, w, h, hex(0x4f7a3a));
      Shade c{hex(0x2d5a34), hex(0x6fa04c), hex(0xd0e89a)};
      for (int i = 0; i < 8; ++i) {
        double x = w * (0.14 + i * 0.1) + rng.uni(-3, 3);
        // Stalks differ in height but share the foot line at 0.86 of h, the centre of the ground
        // patch.
        bambooStalk(cr, rng, x, h * rng.uni(0.05, 0.25), h * 0.86, w * 0.045, c, h * 0.16);
      }
      for (int i = 0; i < 10; ++i)
        bambooLeaves(cr, rng, w * rng.uni(0.15, 0.85), h * rng.uni(0.1, 0.5), w * 0.18, hex(0x3f7d3a), 1.0,
                     rng.chance(0.5) ? 0.3 : kPi - 0.3);
      break;
    }
    case Village: {
      groundPatch(cr, w, h, hex(0x8a7a5a));
      double base = h * 0.86;
      setLinear(cr, 0, h * 0.1, 0, base, {{0, hex(0x5a6a8a)}, {1, hex(0x2a3048)}});
      // The tower is painted before the houses and stands 0.1 of h higher, so it rises behind
      // them.
      pagodaPath(cr, w * 0.72, base - h * 0.1, w * 0.3, h * 0.8, 4);
      cairo_fill(cr);
      for (int i = 0; i < 3; ++i) {
        // Houses are 0.26 of w wide but only 0.2 apart, so each covers 0.06 of its left neighbour.
        // The i % 2 term lowers the middle one by 0.06 of h to break the roofline.
        double x0 = w * (0.08 + i * 0.2), x1 = x0 + w * 0.26, top = h * (0.5 + 0.06 * (i % 2));
        setRgb(cr, hex(0xf0e6d2));
        // The wall starts 0.12 of h below the roof top while the roof is given 0.14, so the roof,
        // painted last, covers the seam.
        cairo_rectangle(cr, x0 + 4 * k, top + h * 0.12, x1 - x0 - 8 * k, base - top - h * 0.12);
        cairo_fill(cr);
        setRgb(cr, hex(0x5a3a26));
        cairo_rectangle(cr, x0 + 4 * k, top + h * 0.2, x1 - x0 - 8 * k, 3 * k);
        cairo_rectangle(cr, (x0 + x1) / 2 - 5 * k, top + h * 0.24, 10 * k, base - top - h * 0.24);
        cairo_fill(cr);
        setLinear(cr, 0, top, 0, top + h * 0.14, {{0, hex(0x8a96b0)}, {1, hex(0x3a4258)}});
        roofPath(cr, x0 + 6 * k, x1 - 6 * k, top, h * 0.14, 8 * k, 2 * k);
        cairo_fill(cr);
      }
      glow(cr, w * 0.2, base - h * 0.1, 10 * k, hex(0xffc060), 0.8);
      break;
    }
    case Castle: {
      groundPatch(cr, w, h, hex(0x6a6a6a));
      double base = h * 0.86;
      setRgb(cr, hex(0x8a8a8a));
      cairo_move_to(cr, w * 0.15, base);
      cairo_line_to(cr, w * 0.25, base - h * 0.2);
      cairo_line_to(cr, w * 0.75, base - h * 0.2);
      cairo_line_to(cr, w * 0.85, base);
      cairo_close_path(cr);
      cairo_fill(cr);
      // y is the foot of the current storey, starting on top of the stone base at 0.66 of h.
      double y = base - h * 0.2;
      for (int i = 0; i < 3; ++i) {
        double hw = w * (0.28 - i * 0.07);
        setRgb(cr, hex(0xe8e4dc));
        cairo_rectangle(cr, w / 2 - hw * 0.75, y - h * 0.13, hw * 1.5, h * 0.13);
        cairo_fill(cr);
        setRgb(cr, hex(0x3a4050));
        roofPath(cr, w / 2 - hw * 0.8, w / 2 + hw * 0.8, y - h * 0.2, h * 0.09, hw * 0.3, h * 0.02);
        cairo_fill(cr);
        // Steps up slightly less than the 0.2 of h at which the roof begins, so the next wall
        // starts 0.01 of h below that roof's top and no sky shows between storeys. The three roofs
        // begin at 0.46, 0.27 and 0.08 of h.
        y -= h * 0.19;
      }
      break;
    }
    case Volcano: {
      groundPatch(cr, w, h, hex(0x5a4a44));
      double base = h * 0.86;
      setLinear(cr, 0, h * 0.25, 0, base, {{0, hex(0x6a5a56)}, {1, hex(0x3a2e2a)}});
      cairo_move_to(cr, w * 0.05, base);
      cairo_line_to(cr, w * 0.4, h * 0.3);
      cairo_line_to(cr, w * 0.6, h * 0.3);
      cairo_line_to(cr, w * 0.95, base);
      cairo_close_path(cr);
      cairo_fill(cr);
      setRgb(cr, hex(0xe0e0e0), 0.8);
      for (int i = 0; i < 4; ++i) {
        // Each puff is further right, higher and larger than the last, the radius growing from
        // 0.05 to 0.11 of w. They are filled one by one, so the smoke is denser where they
        // overlap.
        cairo_arc(cr, w * (0.5 + 0.05 * i), h * (0.22 - 0.05 * i), w * (0.05 + 0.02 * i), 0, 2 * kPi);
        cairo_fill(cr);
      }
      break;
    }
  }
  cairo_restore(cr);
}

// The site with a dark outline, in the look of the map's other badges.
void outlined(cairo_t* cr, Site s, double w, double h) {
  // The picture is collected in a group so that its combined silhouette can be stamped as one
  // shape; outlining the parts separately would draw dark lines inside it.
  cairo_push_group(cr);
  sitePicture(cr, s, w, h);
  cairo_pattern_t* pic = cairo_pop_group(cr);
  // The outline grows with the picture, about 1.8 units for a width of 166, and the lower limit
  // applies only below a width of 108.
  const double d = std::max(1.2, w / 90);
  setRgb(cr, hex(0x2a1e18), 0.75);
  for (int k = 0; k < 8; ++k) {
    double a = k * kPi / 4;
    cairo_save(cr);
    cairo_translate(cr, std::cos(a) * d, std::sin(a) * d);
    // Uses the picture's opacity as a stencil for the dark colour. Eight copies shifted by d, 45
    // degrees apart, leave an even border once the unshifted picture is painted over them.
    cairo_mask(cr, pic);
    cairo_restore(cr);
  }
  cairo_set_source(cr, pic);
  cairo_paint(cr);
  // Popping the group handed this function its own reference to the pattern, which must be
  // released here.
  cairo_pattern_destroy(pic);
}

// Builds the map in layers whose order matters: water, island, terrain clipped to the land, road,
// dormant sites, clouds, compass, then vignette and grain. The waves, forests and peaks share one
// generator, so changing the number of waves also moves the trees and peaks.
void mapBackground(cairo_t* cr, const FrameSpec& f) {
  constexpr double W = 1024, H = 768;
  fitDesign(cr, f, W, H);
  Rng rng(f.name);
  // sea
  fillRectLinearV(cr, 0, 0, W, H, {{0, hex(0x2f6f9a)}, {1, hex(0x1f4f7a)}});
  setRgb(cr, hex(0x9fd0e8), 0.35);
  cairo_set_line_width(cr, 2);
  for (int i = 0; i < 120; ++i) {
    double x = rng.uni(0, W), y = rng.uni(0, H), l = rng.uni(10, 26);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + l * 0.3, y - 4, x + l * 0.7, y - 4, x + l, y);
    cairo_stroke(cr);
  }
  // the island: one big coastline around all the sites
  Rng ir("map_island");
  Ridge coast(ir, 1000, 160, 5, 0.6);
  // Only adds a closed path; the caller fills it or clips to it. grow is added after the coast
  // factor r, so every contour follows the same bays. With r = 1 the easternmost point is 520 +
  // 440 = 960, and grow 24 moves it to 984.
  auto island = [&](double grow) {
    int n = 240;
    double cx = 520, cy = 430, rx = 440, ry = 300;
    for (int i = 0; i <= n; ++i) {
      double a = 2 * kPi * i / n;
      double r = 1 + 0.26 * coast.at(i * 1000.0 / n);
      double x = cx + std::cos(a) * (rx * r + grow), y = cy + std::sin(a) * (ry * r + grow);
      if (i == 0) cairo_move_to(cr, x, y);
      else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
  };
  setRgb(cr, hex(0x1a3f5f), 0.5);  // the island's shadow in the water
  cairo_save(cr);
  cairo_translate(cr, 6, 10);
  // Shifted by (6, 10) and grown by 14, the shadow reaches 24 units below the coast, as far as the
  // shallows painted over it later at 0.6 opacity, so it mostly shows through them.
  island(14);
  cairo_fill(cr);
  cairo_restore(cr);
  for (auto [ix, iy, ir2] : {std::tuple{70.0, 120.0, 26.0}, std::tuple{980.0, 560.0, 20.0}, std::tuple{110.0, 700.0, 16.0}}) {
    // The seed comes from the position, 70 * 1000 + 120 = 70120 for the first islet, so moving an
    // islet also changes its outline.
    Rng is(static_cast<std::uint64_t>(ix * 1000 + iy));
    for (int layer = 0; layer < 3; ++layer) {  // islets: shallows, beach, grass
      // Every layer starts from a fresh copy of the generator, so the three blobs share one
      // outline and nest by grow alone; drawing from a single generator would let the beach stray
      // past the shallows.
      Rng l2 = is;
      double grow = layer == 0 ? 8 : (layer == 1 ? 2 : -3);
      setRgb(cr, layer == 0 ? hex(0x7fc0d8) : (layer == 1 ? hex(0xf0dca8) : hex(0x9fbf7a)), layer == 0 ? 0.6 : 1.0);
      blobPath(cr, l2, ix, iy, ir2 * 1.4 + grow, ir2 * 0.8 + grow, 9, 0.25);
      cairo_fill(cr);
    }
  }
  setRgb(cr, hex(0x7fc0d8), 0.6);  // shallows
  island(24);
  cairo_fill(cr);
  setRgb(cr, hex(0xf0dca8));  // beach
  island(8);
  cairo_fill(cr);
  island(0);
  cairo_save(cr);
  // Clips to the bare coastline, so all painting up to the matching restore stays on land and the
  // 8-unit beach remains visible around it.
  cairo_clip(cr);
  setLinear(cr, 0, 0, 0, H, {{0, hex(0xb9c9a0)}, {0.4, hex(0xa9c48a)}, {1, hex(0x8fb47a)}});
  cairo_paint(cr);
  // terrain by region: snowy north-east, golden south, green west
  glow(cr, 800, 300, 260, hex(0xd8e0ea), 0.7);
  glow(cr, 560, 600, 240, hex(0xe8d49a), 0.6);
  glow(cr, 240, 520, 220, hex(0x6fa05a), 0.6);
  glow(cr, 520, 380, 160, hex(0x8fc070), 0.5);
  glow(cr, 640, 200, 260, hex(0x9a9a90), 0.4);
  mottle(cr, 0, 0, W, H, 26, hex(0x5a7a4a), 0.25, 81);
  // small forests and hills as brush dabs
  Shade tr{hex(0x3f6a3a), hex(0x5f8f4a), hex(0xb8d888)};
  for (int i = 0; i < 60; ++i) {
    // These are 60 attempts, not 60 clumps: a spot near a site or in the quiet top strip is
    // dropped without a retry.
    double x = rng.uni(80, 960), y = rng.uni(120, 720);
    bool nearSite = false;
    for (const auto& s : kSites)
      if (std::fabs(x - s.cx) < s.w * 0.6 && std::fabs(y - s.cy) < s.h * 0.6) nearSite = true;
    if (nearSite) continue;
    if (y < 160 && x < 620) continue;  // keep the top bar calm
    foliageClump(cr, rng, x, y, rng.uni(10, 18), rng.uni(7, 11), tr, 6);
  }
  // a range of small peaks in the north-east, woods in the west
  for (int i = 0; i < 9; ++i) {
    double x = 640 + i * 38 + rng.uni(-10, 10), y = 300 + std::sin(i * 1.3) * 30 + rng.uni(-8, 8);
    if (std::fabs(x - 800) < 90 && std::fabs(y - 429) < 90) continue;
    double hw = rng.uni(16, 26), hh = hw * rng.uni(1.1, 1.5);
    setRgb(cr, hex(0x8a96a8));
    cairo_move_to(cr, x - hw, y);
    cairo_line_to(cr, x, y - hh);
    cairo_line_to(cr, x + hw, y);
    cairo_close_path(cr);
    cairo_fill(cr);
    setRgb(cr, hex(0xb8c4d4));
    cairo_move_to(cr, x - hw, y);
    cairo_line_to(cr, x, y - hh);
    cairo_line_to(cr, x + hw * 0.1, y);
    cairo_close_path(cr);
    cairo_fill(cr);
    setRgb(cr, hex(0xf4f8ff));
    cairo_move_to(cr, x, y - hh);
    // The snow corners keep within the slopes: 0.35 of hw at depth 0.38 on the left and 0.3 at
    // depth 0.35 on the right.
    cairo_line_to(cr, x - hw * 0.35, y - hh * 0.62);
    cairo_line_to(cr, x + hw * 0.3, y - hh * 0.65);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // a river from the mountains to the sea
  setRgb(cr, hex(0x6fb0d0), 0.9);
  cairo_set_line_width(cr, 9);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 760, 500);
  // The curve runs on to y 760, past the coast, and the clip cuts it off at the shore.
  cairo_curve_to(cr, 700, 600, 780, 650, 720, 760);
  cairo_stroke(cr);
  // The highlight is 3 wide and shifted 2 to the left, so it stays within the 9-unit river.
  setRgb(cr, hex(0xd0eef8), 0.6);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, 758, 500);
  cairo_curve_to(cr, 698, 600, 778, 650, 718, 760);
  cairo_stroke(cr);
  // Besides the clip, this drops the river's round line cap. With that cap each dash of the 5-wide
  // road would gain 2.5 units at both ends and the gaps would shrink from 9 to 4.
  cairo_restore(cr);
  // the road linking the sites in their order, as a dotted trail
  setRgb(cr, hex(0x8a4a2a), 0.85);
  cairo_set_line_width(cr, 5);
  double dash[] = {10, 9};
  cairo_set_dash(cr, dash, 2, 0);
  // Six curves join the seven sites, each ending inside the next site's box, where the picture
  // painted later covers the joint. Moving a site in kSites means moving its point here too.
  cairo_move_to(cr, 244, 560);
  cairo_curve_to(cr, 330, 640, 460, 620, 520, 590);
  cairo_curve_to(cr, 640, 560, 720, 520, 770, 480);
  cairo_curve_to(cr, 700, 400, 620, 420, 575, 410);
  cairo_curve_to(cr, 460, 380, 360, 400, 300, 380);
  cairo_curve_to(cr, 360, 300, 420, 270, 480, 260);
  cairo_curve_to(cr, 600, 240, 680, 260, 740, 250);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  // every site drawn dormant: faded into the parchment; open levels get their bright picture on top
  for (int i = 0; i < 7; ++i) {
    const auto& s = kSites[i];
    cairo_save(cr);
    cairo_translate(cr, s.cx - s.w / 2, s.cy - s.h / 2);
    // The group keeps the tint on the picture: the ATOP operator colours only what is already
    // there, so without the group it would wash over the whole map.
    cairo_push_group(cr);
    outlined(cr, static_cast<Site>(i), s.w, s.h);
    // fade to a greyed, misty version
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    // The last two sites, castle and volcano, get a greyer and stronger tint, keeping 30 percent
    // of their own colour instead of 40.
    setRgb(cr, i >= 5 ? hex(0x8a8f98) : hex(0xb8b4a0), i >= 5 ? 0.7 : 0.6);
    cairo_paint(cr);
    // Popping also restores the state from before the push, so the operator is back to normal for
    // the paint that follows.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.85);
    cairo_restore(cr);
  }
  // clouds drifting over the two far sites
  Rng cl = rng.fork("clouds");
  // Painted after the sites so that each cloud lies in front of its picture, a little above the
  // centre.
  cloud(cr, cl, 470, 190, 150, 50, hex(0xffffff), hex(0xc8d0dc), 0.75);
  cloud(cr, cl, 800, 185, 150, 50, hex(0xffffff), hex(0xc8d0dc), 0.75);
  // compass rose in the sea, bottom right
  double rx = 950, ry = 690;
  setRgb(cr, hex(0xf0e2b8), 0.9);
  for (int i = 0; i < 4; ++i) {
    double a = i * kPi / 2;
    cairo_move_to(cr, rx + std::cos(a) * 36, ry + std::sin(a) * 36);
    // Each arm is a triangle with its tip 36 units out and its two base corners 8 units out at 45
    // degrees to either side, so neighbouring arms meet at a shared corner.
    cairo_line_to(cr, rx + std::cos(a + kPi / 4) * 8, ry + std::sin(a + kPi / 4) * 8);
    cairo_line_to(cr, rx + std::cos(a - kPi / 4) * 8, ry + std::sin(a - kPi / 4) * 8);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  setRgb(cr, hex(0xc0392b));
  // Repaints the upper arm in red as the north needle; up is towards smaller y.
  cairo_move_to(cr, rx, ry - 36);
  cairo_line_to(cr, rx + 6, ry - 6);
  cairo_line_to(cr, rx - 6, ry - 6);
  cairo_close_path(cr);
  cairo_fill(cr);
  // old paper edge
  vignette(cr, W, H, 0.45, hex(0x2a1a0a));
  grain(cr, 0, 0, W, H, 0.06, 82);
}

// The design size is the site's own box, so placed over that box at map scale, the open picture
// covers the dormant one exactly.
void mapPicture(cairo_t* cr, const FrameSpec& f, Site s) {
  const SiteBox& b = kSites[s];
  fitDesign(cr, f, b.w, b.h);
  // a soft halo makes the open site stand out from the map
  cairo_save(cr);
  cairo_translate(cr, b.w / 2, b.h * 0.55);
  // The halo's ellipse touches both sides and the bottom of the box, since 0.55 + 0.45 = 1, and it
  // fades to nothing there, so the frame's edge does not show.
  cairo_scale(cr, b.w * 0.5, b.h * 0.45);
  setRadial(cr, 0, 0, 0, 1, {{0, hex(0xfff6c8), 0.55}, {0.7, hex(0xfff6c8), 0.25}, {1, hex(0xfff6c8), 0}});
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_restore(cr);
  outlined(cr, s, b.w, b.h);
}

}  // namespace

// Matches sheet and frame name exactly. The painters return nothing, so the comma operator
// supplies true after the call; an unknown name draws nothing and gives false. Castle and volcano
// have no open picture in this list, so they appear only in their dormant form on the map.
bool paintScreens(cairo_t* cr, const FrameSpec& f) {
  const std::string& n = f.name;
  if (f.sheet == "Splash" && n == "SplashKirvo") return splash(cr, f), true;
  if (f.sheet == "NameScreen" && n == "qz_screen00_Name") return nameScreen(cr, f), true;
  if (f.sheet != "Main") return false;
  if (n == "qz_screen1_Map") return mapBackground(cr, f), true;
  if (n == "qz_screen1_Map_Jungle_ON") return mapPicture(cr, f, Jungle), true;
  if (n == "qz_screen1_Map_Ruins_ON") return mapPicture(cr, f, Ruins), true;
  if (n == "qz_screen1_Map_Mountain_ON") return mapPicture(cr, f, Mountain), true;
  if (n == "qz_screen1_Map_BambooForest_ON") return mapPicture(cr, f, Bamboo), true;
  if (n == "qz_screen1_Map_TheVillage_ON") return mapPicture(cr, f, Village), true;
  return false;
}

}  // namespace assetgen::scenery
