// Level 5, the village roofs, in day, dusk and night light. Each piece exists in several looks: the shapes
// come from the same seeds, only the light changes.
#include "tools/assetgen/art/scenery/common.h"

#include <string>

namespace assetgen::scenery {

namespace {

// Paints the village pieces by frame name: paintLevel5 strips the look suffix, picks a painter,
// and the painter turns the look into a set of colours. Random shapes are seeded from fixed
// strings or from names without the look, so the same roofs, stars or craters return under another
// light. The panorama is laid out once in looping coordinates, and each frame shows a strip of it.
// House fronts are built in order: houseBody fills a clipped span with the repeating pattern, then
// houseEnd draws the roof end beyond that span.
enum class Look { Day, Dusk, Night };

// The length test comes first because s.size() - t.size() is unsigned and would wrap round for a
// name shorter than the suffix.
bool endsWith(const std::string& s, const char* suf) {
  std::string t(suf);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
// Strips at most one look suffix, and only from the end. A name with the look in its middle, such
// as Clouds_DUSK_and_NIGHT_1, comes back unchanged, which is why paintLevel5 handles that one by
// itself.
std::string baseName(const std::string& n) {
  // The longest suffix has to be tried first: _DUSK_and_NIGHT also ends in _NIGHT, so the other
  // order would leave a stray _DUSK_and on the base name.
  for (const char* suf : {"_DUSK_and_NIGHT", "_DUSK", "_NIGHT"})
    if (endsWith(n, suf)) return n.substr(0, n.size() - std::string(suf).size());
  return n;
}
// A name without a look suffix counts as day, so a misspelt suffix gives the day colours and no
// error.
Look lookOf(const std::string& n) {
  if (endsWith(n, "_DUSK")) return Look::Dusk;
  if (endsWith(n, "_NIGHT")) return Look::Night;  // also _DUSK_and_NIGHT: the evening look of a piece
  return Look::Day;
}

// ---- the sky and the valley behind the village ----

constexpr double kPeriod = 1322;  // level_5_1 (1024) then level_5_2 (300), overlapping by a pixel or two
// Design height of the panorama strips, and also the level at which the mountain silhouettes are
// closed.
constexpr double kH = 768;

// skyLook fills this by position. Neighbouring fields share the type Rgb, so a field added or
// moved here without the same change in the three lists shifts colours without a compile error.
struct SkyLook {
  Rgb top, mid, low, horizon;
  Rgb far, mid2, near;   // silhouette layers, far to near
  Rgb rim;               // light on the edges facing the sun or moon
  Rgb window;            // lit windows (alpha 0 by day)
  // Scales the opacity of the lit windows. At 0 townRow and castle leave the window drawing out
  // altogether.
  double windowAlpha;
  // Multiplies each star's own opacity, and 0 skips the stars. At dusk, 0.3 turns an own opacity
  // of 0.3 to 1.0 into 0.09 to 0.3.
  double stars;
};

// The three enumerators return inside the switch. The last line is reached only by a value cast
// from outside the enum, and it calls back once with Day.
SkyLook skyLook(Look l) {
  switch (l) {
    case Look::Day:
      return {hex(0x4f9fe0), hex(0x9fd0f0), hex(0xdceff5), hex(0xf6f1dc), hex(0xa9c3d9), hex(0x7b97ad), hex(0x50677a),
              hex(0xfff6dc), hex(0xffd27a), 0.0, 0};
    case Look::Dusk:
      return {hex(0x2b2f6a), hex(0x8a4f86), hex(0xe57a6a), hex(0xffb562), hex(0x9a6a8a), hex(0x6a4a72), hex(0x3e2e52),
              hex(0xffb37a), hex(0xffc46a), 0.7, 0.3};
    case Look::Night:
      return {hex(0x070b22), hex(0x14204a), hex(0x2a3c6e), hex(0x3f557f), hex(0x2a3a62), hex(0x1d2a4c), hex(0x111a34),
              hex(0x8fa8d8), hex(0xffc766), 1.0, 1};
  }
  return skyLook(Look::Day);
}

// Rooftops of the valley town: a row of roofs as one silhouette, some lit windows under them.
void townRow(cairo_t* cr, Rng& rng, double lo, double hi, double baseY, double hMin, double hMax, Rgb c, Rgb rim,
             Rgb win, double winA, double scaleK) {
  // The row is laid out over the whole period, whatever strip lo to hi is being painted. Each
  // strip therefore makes the same random draws, and a roof cut by the border of two strips has
  // the same shape on both sides.
  double x = 0;
  while (x < kPeriod) {
    double w = rng.uni(60, 130) * scaleK;
    // A house that would cross the end of the loop is trimmed to stop on it: at x = 1290 a width
    // of 90 becomes 32.
    if (x + w > kPeriod) w = kPeriod - x;
    double h = rng.uni(hMin, hMax);
    double roofH = h * rng.uni(0.35, 0.5);
    // Window count and seed are drawn for each house even when winA is 0. Skipping them by day
    // would shift the later draws and give the day town other roofs than the night town.
    int wins = rng.range(1, 3);
    double winSeed = rng.uni();
    double xx = x;
    forRepeats(xx, kPeriod, lo, hi, w + 40, [&](double px) {
      double top = baseY - h;
      setRgb(cr, c);
      // The wall starts at 80 percent of the roof's height, so it is tucked behind the roof, and
      // it runs 80 units below baseY, so no gap opens above whatever is painted in front.
      cairo_rectangle(cr, px + w * 0.08, top + roofH * 0.8, w * 0.84, h - roofH * 0.8 + 80);
      cairo_fill(cr);
      roofPath(cr, px + w * 0.12, px + w * 0.88, top, roofH, w * 0.1, roofH * 0.12);
      cairo_fill(cr);
      setRgb(cr, rim, 0.35);  // light along the ridge
      cairo_rectangle(cr, px + w * 0.12, top, w * 0.76, std::max(1.0, roofH * 0.08));
      cairo_fill(cr);
      if (winA > 0) {
        // A fresh generator from the stored seed gives the same lit windows each time the callback
        // runs for this house, and it leaves the row's own generator untouched however many
        // repeats fall in the strip.
        Rng wr(static_cast<std::uint64_t>(winSeed * 1e9));
        for (int k = 0; k < wins; ++k) {
          if (!wr.chance(0.7)) continue;
          // Windows sit at the middles of equal shares of the central 60 percent of the house.
          // With two windows the factors are 0.35 and 0.65, with one it is 0.5.
          double wx = px + w * (0.2 + 0.6 * (k + 0.5) / wins), wy = top + roofH + (h - roofH) * 0.35;
          double ww = w * 0.12, wh = (h - roofH) * 0.28;
          glow(cr, wx, wy, ww * 3, win, 0.25 * winA);
          setRgb(cr, win, 0.9 * winA);
          cairo_rectangle(cr, wx - ww / 2, wy - wh / 2, ww, wh);
          cairo_fill(cr);
        }
      }
    });
    // The step is shorter than the house, so neighbours overlap by 5 to 30 percent of its width
    // and the row reads as one silhouette.
    x += w * rng.uni(0.7, 0.95);
  }
}

// x is the centre line, baseY the foot and s the scale for the sizes inside. The storeys are
// stacked upwards by moving y.
void castle(cairo_t* cr, double x, double baseY, double s, Rgb c, Rgb rim, Rgb win, double winA) {
  // stone base
  setRgb(cr, c);
  cairo_move_to(cr, x - 90 * s, baseY);
  cairo_line_to(cr, x - 70 * s, baseY - 50 * s);
  cairo_line_to(cr, x + 70 * s, baseY - 50 * s);
  cairo_line_to(cr, x + 90 * s, baseY);
  cairo_close_path(cr);
  cairo_fill(cr);
  double y = baseY - 50 * s;
  // Storey widths from bottom to top, before scaling. The loop below runs exactly four times, so
  // its bound has to follow the length of this list.
  double widths[] = {130, 104, 78, 54};
  for (int i = 0; i < 4; ++i) {
    double w = widths[i] * s, h = 30 * s;
    setRgb(cr, c);
    cairo_rectangle(cr, x - w / 2 * 0.8, y - h, w * 0.8, h);
    cairo_fill(cr);
    roofPath(cr, x - w * 0.42, x + w * 0.42, y - h - 12 * s, 16 * s, 14 * s, 4 * s);
    cairo_fill(cr);
    setRgb(cr, rim, 0.4);
    cairo_rectangle(cr, x - w * 0.42, y - h - 12 * s, w * 0.84, 1.5 * s);
    cairo_fill(cr);
    if (winA > 0) {
      for (int k = -1; k <= 1; ++k) {
        setRgb(cr, win, 0.85 * winA);
        cairo_rectangle(cr, x + k * w * 0.22 - 3 * s, y - h * 0.7, 6 * s, 9 * s);
        cairo_fill(cr);
      }
    }
    // Moves up by one wall height plus 8, while the roof starts 12 above the wall, so the next
    // storey stands partly in the roof below it. At s = 0.85 the step is 25.5 + 6.8 = 32.3.
    y -= h + 8 * s;
  }
  // golden fish ornaments on the top ridge
  setRgb(cr, rim, 0.8);
  cairo_rectangle(cr, x - 22 * s, y - 2 * s, 4 * s, 8 * s);
  cairo_rectangle(cr, x + 18 * s, y - 2 * s, 4 * s, 8 * s);
  cairo_fill(cr);
}

// Layers go from back to front, and each haze band veils only what was painted before it. Moving a
// haze band changes which layers look distant.
void panorama(cairo_t* cr, double ox, double w, Look look) {
  SkyLook k = skyLook(look);
  double lo = ox, hi = ox + w;
  // From here on x is a panorama coordinate, shared by both strips. The shift is not undone in
  // this function, so a caller that goes on drawing has to save and restore the context itself.
  cairo_translate(cr, -ox, 0);
  Rng rng("level_5_panorama");
  fillRectLinearV(cr, lo - 4, 0, w + 8, kH,
                  {{0, k.top}, {0.35, k.mid}, {0.6, k.low}, {0.78, k.horizon}, {1, k.horizon}});
  // The fork is taken before the test, so the parent generator sees the same calls by day as by
  // night. The mountains, pines and roofs that take their randomness from it later then keep their
  // shapes in each look.
  Rng st = rng.fork("stars");
  if (k.stars > 0) {
    // stars laid out per cell of the panorama so the loop closes
    for (int i = 0; i < 240; ++i) {
      // Multiplying two draws crowds the stars towards the top of the sky: for even draws the mean
      // height is 420 / 4 = 105, not 210.
      double x0 = st.uni(0, kPeriod), y0 = st.uni(0, 1) * st.uni(0, 1) * 420, r = st.uni(0.5, 1.4);
      double a = st.uni(0.3, 1.0) * k.stars;
      forRepeats(x0, kPeriod, lo, hi, 6, [&](double x) {
        setRgb(cr, hex(0xeef3ff), a);
        cairo_arc(cr, x, y0, r, 0, 2 * kPi);
        cairo_fill(cr);
        // Only the largest stars get a halo, those with a radius between 1.25 and 1.4.
        if (r > 1.25) glow(cr, x, y0, r * 6, hex(0xeef3ff), a * 0.3);
      });
    }
  }
  if (look == Look::Day) forRepeats(250, kPeriod, lo, hi, 700, [&](double x) { glow(cr, x, 160, 700, hex(0xfffbe8), 0.45); });
  // The dusk light sits low, at 560, close to the horizon colour that starts at 0.78 of 768, about
  // 599. The day and night glows hang high in the sky. None of the three draws a random number, so
  // the shapes after them do not depend on the look.
  if (look == Look::Dusk) forRepeats(250, kPeriod, lo, hi, 800, [&](double x) { glow(cr, x, 560, 800, hex(0xffc070), 0.6); });
  if (look == Look::Night) forRepeats(512, kPeriod, lo, hi, 700, [&](double x) { glow(cr, x, 110, 600, hex(0x9fb8ff), 0.18); });
  // mountains
  Ridge m1(rng, kPeriod, 380, 5, 0.5);
  setRgb(cr, k.far);
  curvePath(cr, lo - 4, hi + 4, kH, 4, [&](double x) { return 470 - 90 * m1.at(x) - 40; });
  cairo_fill(cr);
  // Haze between the two mountain ranges: it has to come after the far range and before the nearer
  // one, which stays clear of it.
  fillRectLinearV(cr, lo - 4, 380, w + 8, 180, {{0, k.horizon, 0}, {1, k.horizon, 0.5}});
  Ridge m2(rng, kPeriod, 260, 4, 0.5);
  setRgb(cr, k.mid2);
  curvePath(cr, lo - 4, hi + 4, kH, 4, [&](double x) { return 540 - 45 * m2.at(x); });
  cairo_fill(cr);
  // the castle on its hill, once per loop
  forRepeats(900, kPeriod, lo, hi, 140, [&](double x) {
    setRgb(cr, k.mid2);
    cairo_move_to(cr, x - 200, 600);
    cairo_curve_to(cr, x - 120, 520, x + 120, 520, x + 200, 600);
    cairo_close_path(cr);
    cairo_fill(cr);
    castle(cr, x, 532, 0.85, k.mid2, k.rim, k.window, k.windowAlpha);
  });
  Rng t1 = rng.fork("town far");
  // The far row is scaled to 0.7, giving houses 42 to 91 wide. Its colour is mixed between the
  // layers behind and in front, and its windows are a little dimmer.
  townRow(cr, t1, lo, hi, 600, 40, 70, mix(k.mid2, k.near, 0.4), k.rim, k.window, k.windowAlpha * 0.8, 0.7);
  fillRectLinearV(cr, lo - 4, 560, w + 8, 100, {{0, k.horizon, 0}, {1, k.horizon, look == Look::Night ? 0.25 : 0.4}});
  // pines and a pagoda among the nearer roofs
  Rng pr = rng.fork("pines");
  for (int i = 0; i < 10; ++i) {
    // Place and height come from the shared stream, while the outline comes from a fork per tree.
    // A change in how much randomness one pine uses does not move the others.
    double x0 = pr.uni(0, kPeriod), h = pr.uni(60, 110);
    // Appended: GCC 12 at -O3 takes a one-letter literal + text for an overlapping copy.
    forRepeatsSeeded(pr.fork(std::string("p").append(std::to_string(i))), x0, kPeriod, lo, hi, h, [&](Rng& p3, double x) {
      setRgb(cr, k.near);
      pine(cr, p3, x, 680, h, h * 0.45);
      cairo_fill(cr);
    });
  }
  forRepeats(300, kPeriod, lo, hi, 80, [&](double x) {
    setRgb(cr, k.near);
    pagodaPath(cr, x, 660, 80, 200, 5);
    cairo_fill(cr);
    setRgb(cr, k.rim, 0.3);
    cairo_rectangle(cr, x - 1, 460, 2, 40);
    cairo_fill(cr);
  });
  Rng t2 = rng.fork("town near");
  townRow(cr, t2, lo, hi, 700, 60, 100, k.near, k.rim, k.window, k.windowAlpha, 1.0);
  // Solid ground from 690 to 770, past the foot of the frame. It covers the lower walls of the
  // near row, so their uneven gaps do not show.
  setRgb(cr, scale(k.near, 0.8));
  cairo_rectangle(cr, lo - 4, 690, w + 8, 80);
  cairo_fill(cr);
  if (look != Look::Day) {  // lanterns strung along the lanes
    // This fork may stay inside the condition because nothing after it uses the panorama's
    // generator.
    Rng lr = rng.fork("lanterns");
    for (int i = 0; i < 18; ++i) {
      double x0 = lr.uni(0, kPeriod), y = lr.uni(650, 720);
      forRepeats(x0, kPeriod, lo, hi, 30, [&](double x) {
        glow(cr, x, y, 22, hex(0xff9a4a), 0.6);
        setRgb(cr, hex(0xffb060));
        cairo_arc(cr, x, y, 3, 0, 2 * kPi);
        cairo_fill(cr);
      });
    }
  }
  mottle(cr, lo, 0, w, kH, 48, hex(0xffffff), look == Look::Day ? 0.06 : 0.03, 51);
  grain(cr, lo, 0, w, kH, 0.04, 52);
}

// ---- clouds: the dusk-and-night twins always lie over the day clouds, so they only shade them ----

void clouds(cairo_t* cr, const FrameSpec& f, bool shading) {
  // Width and height of the design space. Cloud positions and sizes below are in these units, not
  // in pixels.
  constexpr double W = 1024, H = 408;
  fitDesign(cr, f, W, H);
  Rng rng(baseName(f.name) + (shading ? "" : ""));
  struct C {
    double x, y, w, h;
    std::uint64_t seed;
  };
  std::vector<C> cs;
  int n = 3;
  for (int i = 0; i < n; ++i) {
    double cw = rng.uni(260, 380), ch = rng.uni(90, 140);
    // Each cloud gets its own third of the width that is left after a margin of 60 on both sides.
    // With cw = 300 and a draw of 0.5 the centres are about 311, 512 and 713.
    double cx = 60 + cw / 2 + (W - 120 - cw) * (i + rng.uni(0.1, 0.9)) / n;
    cx = std::clamp(cx, cw / 2 + 20, W - cw / 2 - 20);
    // Each cloud carries its own seed, so drawing one cannot alter the shape of the next. Braces
    // are evaluated left to right, which fixes the height to be drawn before the seed.
    cs.push_back({cx, rng.uni(ch, H - ch * 0.8), cw, ch, rng.next()});
  }
  for (const auto& c : cs) {
    Rng r(c.seed);
    if (!shading) {
      cloud(cr, r, c.x, c.y, c.w, c.h, hex(0xffffff), hex(0xd8e2f0), 0.95);
    } else {
      // the same cloud in a cool shade, clear at the top, denser at the base
      cairo_push_group(cr);
      // Drawn opaque into a group first, so that overlapping puffs merge into one shape. Fading
      // each puff by itself would show darker patches where they overlap.
      cloud(cr, r, c.x, c.y, c.w, c.h, hex(0x6a6f9a), hex(0x3f4470), 1.0);
      cairo_pattern_t* g = cairo_pop_group(cr);
      // Only the alpha of the stops counts in a mask, so their black is never seen. Beyond both
      // ends of the gradient the end values, 0.12 and 0.62, carry on.
      cairo_pattern_t* mask = cairo_pattern_create_linear(0, c.y - c.h * 0.6, 0, c.y + c.h * 0.5);
      cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 0.12);
      cairo_pattern_add_color_stop_rgba(mask, 0.6, 0, 0, 0, 0.4);
      cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0.62);
      cairo_set_source(cr, g);
      cairo_mask(cr, mask);
      // Both patterns belong to this code and have to be released. The context keeps its own
      // reference to the group, so it may be released while still set as the source.
      cairo_pattern_destroy(mask);
      cairo_pattern_destroy(g);
    }
  }
}

// dusk selects colours and nothing else. Seed and number of draws are the same either way, so both
// moons show the same face.
void moon(cairo_t* cr, const FrameSpec& f, bool dusk) {
  constexpr double S = 365;
  fitDesign(cr, f, S, S);
  Rng rng("moon");
  double c = S / 2, r = S * 0.24;
  Rgb halo = dusk ? hex(0xffb36a) : hex(0xb8ccff);
  Rgb face = dusk ? hex(0xffe2a8) : hex(0xf4f6ff);
  Rgb shade = dusk ? hex(0xe89a5a) : hex(0xb5c1dc);
  // The halo begins at 0.9 r, hidden under the disc, so no gap shows around it. It reaches zero at
  // S / 2, the edge of the frame, and painting the whole surface therefore leaves the corners
  // empty.
  setRadial(cr, c, c, r * 0.9, S / 2, {{0, halo, 0.55}, {0.3, halo, 0.22}, {0.7, halo, 0.06}, {1, halo, 0}});
  cairo_paint(cr);
  // the disc, lit from the upper left
  setRadial(cr, c - r * 0.3, c - r * 0.3, r * 0.1, r * 1.35, {{0, face}, {0.7, mix(face, shade, 0.4)}, {1, shade}});
  cairo_arc(cr, c, c, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_save(cr);
  // The fill above used up the path, so the circle is built again for the clip.
  cairo_arc(cr, c, c, r, 0, 2 * kPi);
  cairo_clip(cr);
  // maria and craters
  for (int i = 0; i < 7; ++i) {
    // cr2 is a radius, not a second context. Distance plus radius stays within 0.97 r, so the
    // large spots do not touch the moon's edge.
    double a = rng.uni(0, 2 * kPi), d = rng.uni(0, 0.65) * r, cr2 = rng.uni(0.12, 0.32) * r;
    setRgb(cr, shade, rng.uni(0.25, 0.45));
    cairo_arc(cr, c + std::cos(a) * d, c + std::sin(a) * d, cr2, 0, 2 * kPi);
    cairo_fill(cr);
  }
  for (int i = 0; i < 10; ++i) {
    double a = rng.uni(0, 2 * kPi), d = rng.uni(0, 0.85) * r, cr2 = rng.uni(0.03, 0.08) * r;
    double x = c + std::cos(a) * d, y = c + std::sin(a) * d;
    setRgb(cr, shade, 0.5);
    cairo_arc(cr, x, y, cr2, 0, 2 * kPi);
    cairo_fill(cr);
    // A smaller light disc shifted to the upper left leaves a dark crescent at the lower right of
    // each crater.
    setRgb(cr, face, 0.6);
    cairo_arc(cr, x - cr2 * 0.3, y - cr2 * 0.3, cr2 * 0.7, 0, 2 * kPi);
    cairo_fill(cr);
  }
  // The mottling covers a square of side 2 r, and the clip is what keeps its corners off the halo.
  mottle(cr, c - r, c - r, 2 * r, 2 * r, r * 0.12, shade, 0.3, 5);
  cairo_restore(cr);
  setRgb(cr, hex(0xffffff), 0.35);
  cairo_set_line_width(cr, 2);
  // Cairo's angles run clockwise on a surface with y pointing down, so this arc goes from the left
  // over to the top, the lit side. With width 2 at r - 1 the line ends exactly on the disc's edge.
  cairo_arc(cr, c, c, r - 1, kPi * 0.95, kPi * 1.55);
  cairo_stroke(cr);
}

// ---- house fronts ----
// Sections repeat every 313 units (315 wide, overlapping 2); the left end hides its last 44.5 units under
// section 1, so its body is the same pattern phased to meet it; the right end starts where a section would.

constexpr double kBay = 313;
constexpr double kRidgeTop = 26;  // the run's roof collider stands the hero 30 below the frame's top

// Filled by position in houseLook, so the order of the fields and of the four lists there must
// stay the same.
struct HouseLook {
  Rgb roof, roofLight, roofDark, ridge, ridgeLight;
  Rgb wall, wallShade, wood, woodLight, woodDark;
  Rgb paper, glow;
  // Strength of the lamplight, and at the same time the night switch: houseBody tests it against 0
  // to choose window, lantern and shopfront colours.
  double glowA;
  Rgb noren;
};

// Style 1 has its own pair of palettes, and any other value takes the second pair. The day lists
// have a glow strength of 0, the night lists 1.
HouseLook houseLook(int style, bool night) {
  if (style == 1) {
    if (!night)
      return {hex(0x5d6577), hex(0xa7b1c6), hex(0x2b303c), hex(0x474e5e), hex(0xc9d2e2), hex(0xf1eadb), hex(0xc9bfae),
              hex(0x5b3b27), hex(0x9a6a44), hex(0x2e1c12), hex(0xe9dcc0), hex(0xffd27a), 0.0, hex(0x2f4f7f)};
    return {hex(0x262d48), hex(0x52608a), hex(0x0c0f1e), hex(0x1c2238), hex(0x8ea2d2), hex(0x525b80), hex(0x3a4166),
            hex(0x2a1f2e), hex(0x4a3a4e), hex(0x120c16), hex(0xffcf7a), hex(0xffb04a), 1.0, hex(0x1a2a4a)};
  }
  if (!night)
    return {hex(0x4f6261), hex(0x93aeaa), hex(0x243030), hex(0x3c4c4b), hex(0xbfd6d0), hex(0xe9dcc0), hex(0xbfae92),
            hex(0x9a5530), hex(0xd0864e), hex(0x4a2412), hex(0xf0e0c0), hex(0xffd27a), 0.0, hex(0x8f2f2a)};
  return {hex(0x1f2a3c), hex(0x4a6078), hex(0x0a0f18), hex(0x18202e), hex(0x86a0c8), hex(0x4e5270), hex(0x383a58),
          hex(0x4a2a30), hex(0x6e3e40), hex(0x1a0e12), hex(0xffc870), hex(0xffa040), 1.0, hex(0x4a1a22)};
}

// The repeating body of a house between x0 and x1, where pattern coordinate u = x - phase.
void houseBody(cairo_t* cr, int style, const HouseLook& k, double x0, double x1, double phase, double H) {
  // Heights measured down from the top of the frame. houseEnd repeats 214, 236 and 430 for the
  // same edges, so both places must change together or the end no longer meets the body.
  const double eave = 214, wallTop = 236, hisashi = 430, ground = 500;
  cairo_save(cr);
  // The clip lets the pattern loops below start before x0 and run past x1 without counting partial
  // tiles or posts.
  cairo_rectangle(cr, x0, 0, x1 - x0, H);
  cairo_clip(cr);
  // ground floor: dark interior behind a lattice, noren curtains
  fillRectLinearV(cr, x0, ground, x1 - x0, H - ground, {{0, k.woodDark}, {1, scale(k.woodDark, 0.5)}});
  // upper wall
  fillRectLinearV(cr, x0, wallTop, x1 - x0, hisashi - wallTop, {{0, k.wallShade}, {0.25, k.wall}, {1, k.wall}});
  if (style == 2) {  // board-clad upper storey
    // Rounds down to the last board that starts at or before x0, so the left edge is covered. For
    // the left end, x0 = 105 and phase = 42.5 give 2 * 22 + 42.5 = 86.5.
    for (double x = std::floor((x0 - phase) / 22) * 22 + phase; x < x1; x += 22) {
      fillRectLinearH(cr, x, wallTop + 70, 22, hisashi - wallTop - 70,
                      {{0, k.woodLight}, {0.2, k.wood}, {0.9, k.wood}, {1, k.woodDark}});
    }
  }
  // Bays are placed by the same rounding. The left end starts at 42.5 and has its next bay edge at
  // 355.5, just where section 1 begins. A section draws bays at 0 and 313, the second supplying
  // the post at its right edge.
  for (double b = std::floor((x0 - phase) / kBay) * kBay + phase; b < x1 + kBay; b += kBay) {
    // posts at the bay edges
    for (double px : {b, b + kBay}) {
      fillRectLinearH(cr, px - 9, wallTop, 18, H - wallTop, {{0, k.woodLight}, {0.35, k.wood}, {1, k.woodDark}});
    }
    // a beam under the eaves and one at the floor line
    fillRectLinearV(cr, b - 10, wallTop, kBay + 20, 16, {{0, k.woodLight}, {1, k.woodDark}});
    // window: lattice over paper, glowing at night
    double wx = b + kBay / 2, wy = wallTop + 60, ww = style == 1 ? 170 : 140, wh = style == 1 ? 90 : 80;
    // Painted before the frame and the paper, so the light spreads over the wall while the window
    // itself stays crisp.
    if (k.glowA > 0) glow(cr, wx, wy + wh / 2, ww * 0.9, k.glow, 0.35 * k.glowA);
    setRgb(cr, k.woodDark);
    cairo_rectangle(cr, wx - ww / 2 - 6, wy - 6, ww + 12, wh + 12);
    cairo_fill(cr);
    if (k.glowA > 0) setLinear(cr, 0, wy, 0, wy + wh, {{0, k.paper}, {1, k.glow}});
    else setLinear(cr, 0, wy, 0, wy + wh, {{0, scale(k.paper, 0.8)}, {1, k.paper}});
    cairo_rectangle(cr, wx - ww / 2, wy, ww, wh);
    cairo_fill(cr);
    setRgb(cr, k.woodDark);
    double bar = style == 1 ? 12 : 20;
    // The margin of 1 keeps a bar from landing on the window's edge. In style 2 the width is 140
    // and the step 20, so the bars stop at 120 and the one at 140 is left out.
    for (double x = wx - ww / 2 + bar; x < wx + ww / 2 - 1; x += bar) {
      cairo_rectangle(cr, x - 1.6, wy, 3.2, wh);
      cairo_fill(cr);
    }
    cairo_rectangle(cr, wx - ww / 2, wy + wh * 0.5 - 1.5, ww, 3);
    cairo_fill(cr);
    // a hanging lantern beside the window, lit at night
    double lx = b + kBay * 0.86, ly = wallTop + 96;
    setRgb(cr, k.woodDark);
    // The cord runs from the beam's lower edge at 252 down to 318. It ends behind the lantern,
    // whose cap starts at 310 and is drawn later.
    cairo_rectangle(cr, lx - 1, wallTop + 16, 2, ly - wallTop - 30);
    cairo_fill(cr);
    if (k.glowA > 0) glow(cr, lx, ly, 60, k.glow, 0.55 * k.glowA);
    Rgb lc = k.glowA > 0 ? hex(0xff7a3a) : hex(0xc0392b);
    paperLantern(cr, lx, ly, 14, 20, lc, 1.25);
    setRgb(cr, k.woodDark);
    cairo_rectangle(cr, lx - 9, ly - 22, 18, 4);
    cairo_rectangle(cr, lx - 9, ly + 18, 18, 4);
    cairo_fill(cr);
    setRgb(cr, hex(0x000000), 0.2);
    for (int i = -2; i <= 2; ++i) {
      cairo_rectangle(cr, lx - 14, ly + i * 7, 28, 1.2);
      cairo_fill(cr);
    }
    // ground floor front: lattice and a noren
    double gx0 = b + 16, gx1 = b + kBay - 16;
    // At night the light fills the opening first, and the lattice and curtains drawn over it
    // appear against it.
    if (k.glowA > 0) {
      setLinear(cr, 0, ground + 30, 0, ground + 200, {{0, k.glow, 0.8 * k.glowA}, {1, k.glow, 0.3 * k.glowA}});
      cairo_rectangle(cr, gx0, ground + 30, gx1 - gx0, 200);
      cairo_fill(cr);
    }
    setRgb(cr, k.wood);
    for (double x = gx0; x < gx1; x += 14) {
      cairo_rectangle(cr, x, ground + 30, 5, 260);
      cairo_fill(cr);
    }
    setRgb(cr, k.noren);
    // The curtain takes half the opening and hangs in its middle. The opening is 281 wide, so
    // three panels of about 47 each give up 1.5 on both sides, which leaves slits of 3.
    double nw = (gx1 - gx0) * 0.5, nx = (gx0 + gx1) / 2 - nw / 2;
    for (int i = 0; i < 3; ++i) {
      cairo_rectangle(cr, nx + i * nw / 3 + 1.5, ground + 24, nw / 3 - 3, 78);
      cairo_fill(cr);
    }
    setRgb(cr, hex(0xffffff), 0.7);
    cairo_arc(cr, nx + nw / 2, ground + 56, 12, 0, 2 * kPi);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  // lower roof (hisashi) over the ground floor
  roofTiles(cr, x0, hisashi, x1 - x0, ground - hisashi, 26, k.roof, k.roofLight, k.roofDark);
  // The lower roof comes after the bays because the posts run the full height and have to
  // disappear behind it. The shadow that follows falls over lattice and curtain as well.
  fillRectLinearV(cr, x0, ground - 12, x1 - x0, 16, {{0, k.roofLight}, {0.4, k.roof}, {1, k.roofDark}});
  fillRectLinearV(cr, x0, ground + 4, x1 - x0, 36, {{0, hex(0x000000), 0.5}, {1, hex(0x000000), 0}});
  // main roof slope in round tiles, the eave's shadow under it
  double tileX = std::floor((x0 - phase) / 26) * 26 + phase;
  cairo_save(cr);
  // With the origin on a tile edge, the slope is given relative to it. In the left end tileX is
  // 94.5, so the slope starts 10.5 into a tile. The round tile ends at the eave count from the
  // same edge and line up with the columns.
  cairo_translate(cr, tileX, 0);
  // The slope begins 18 below the ridge's top, while the ridge beam painted later is 24 high, so
  // the beam hides the tiles' upper edge.
  roofTiles(cr, x0 - tileX, kRidgeTop + 18, x1 - x0, eave - kRidgeTop - 18, 26, k.roof, k.roofLight, k.roofDark);
  cairo_restore(cr);
  // the light falls from the upper left: the slope darkens towards the eave
  setLinear(cr, 0, kRidgeTop, 0, eave, {{0, k.roofLight, 0.18}, {0.5, k.roof, 0}, {1, k.roofDark, 0.35}});
  cairo_rectangle(cr, x0, kRidgeTop + 18, x1 - x0, eave - kRidgeTop - 18);
  cairo_fill(cr);
  // eave fascia with round tile ends
  setLinear(cr, 0, eave - 6, 0, eave + 18, {{0, k.roofLight}, {0.35, k.roof}, {1, k.roofDark}});
  cairo_rectangle(cr, x0, eave - 6, x1 - x0, 22);
  cairo_fill(cr);
  for (double x = tileX; x < x1 + 26; x += 26) {
    setRgb(cr, k.roofDark);
    cairo_arc(cr, x + 13, eave + 8, 8, 0, 2 * kPi);
    cairo_fill(cr);
    setRgb(cr, k.roofLight, 0.8);
    cairo_arc(cr, x + 12, eave + 7, 5.5, 0, 2 * kPi);
    cairo_fill(cr);
  }
  fillRectLinearV(cr, x0, eave + 16, x1 - x0, 44, {{0, hex(0x000000), 0.55}, {1, hex(0x000000), 0}});
  // ridge: a heavy rounded beam the hero runs along
  setLinear(cr, 0, kRidgeTop, 0, kRidgeTop + 24,
            {{0, k.ridgeLight}, {0.25, mix(k.ridge, k.ridgeLight, 0.4)}, {0.7, k.ridge}, {1, k.roofDark}});
  cairo_rectangle(cr, x0, kRidgeTop, x1 - x0, 24);
  cairo_fill(cr);
  setRgb(cr, k.roofDark, 0.6);
  for (double x = std::floor((x0 - phase) / 39) * 39 + phase; x < x1; x += 39) {
    cairo_rectangle(cr, x, kRidgeTop + 4, 2, 18);
    cairo_fill(cr);
  }
  setRgb(cr, k.ridgeLight, 0.9);
  cairo_rectangle(cr, x0, kRidgeTop, x1 - x0, 2.5);
  cairo_fill(cr);
  // Dropping the clip matters: houseEnd is called next on the same context and draws outside x0 to
  // x1.
  cairo_restore(cr);
}

// The end of a house: the hip of the roof running down and out, the corner of the wall, a ridge-end tile.
void houseEnd(cairo_t* cr, const HouseLook& k, double ridgeEnd, double dir, double H, double phase) {
  const double eave = 214, wallTop = 236;
  // dir is -1 for a left end and 1 for a right end, and it mirrors the offsets here. The left end
  // has its ridge end at 105, wall edge at 55 and eave edge at 10, and the lifted corner, 10
  // further out, just reaches the frame's edge at 0.
  double wallEdge = ridgeEnd + dir * 50, eaveEdge = ridgeEnd + dir * 95;
  // wall corner: plaster under the eave, then the corner post
  double wx0 = std::min(ridgeEnd, wallEdge), wx1 = std::max(ridgeEnd, wallEdge);
  // The two x values were sorted first because a left end runs towards smaller x, and the width
  // must not be negative.
  fillRectLinearV(cr, wx0, wallTop, wx1 - wx0, 430 - wallTop, {{0, k.wallShade}, {0.25, k.wall}, {1, k.wall}});
  fillRectLinearV(cr, wx0, 430, wx1 - wx0, H - 430, {{0, k.woodDark}, {1, scale(k.woodDark, 0.5)}});
  fillRectLinearH(cr, wallEdge - 10, wallTop, 20, H - wallTop, {{0, k.woodLight}, {0.4, k.wood}, {1, k.woodDark}});
  // the hipped roof end
  cairo_move_to(cr, ridgeEnd, kRidgeTop + 8);
  cairo_curve_to(cr, ridgeEnd + dir * 50, kRidgeTop + 60, eaveEdge - dir * 40, eave - 30, eaveEdge + dir * 6, eave - 30);
  cairo_line_to(cr, eaveEdge, eave + 14);
  cairo_line_to(cr, ridgeEnd, eave + 14);
  cairo_close_path(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  double lo = std::min(ridgeEnd, eaveEdge) - 10;
  // Uses the phase and tile width of houseBody, so the columns run on across the ridge end. On the
  // left tx is -9.5 and the body's tiles start at 94.5, exactly four tiles apart.
  double tx = std::floor((lo - phase) / 26) * 26 + phase;
  cairo_save(cr);
  cairo_translate(cr, tx, 0);
  roofTiles(cr, lo - tx, kRidgeTop, std::fabs(eaveEdge - ridgeEnd) + 30, eave, 26, k.roof, k.roofLight, k.roofDark);
  cairo_restore(cr);
  // The light comes from the upper left, so a left hip is brightened towards its edge and a right
  // hip darkened. The paint is held to the hip by the clip.
  setLinear(cr, ridgeEnd, 0, eaveEdge, 0, {{0, k.roofDark, 0.0}, {1, dir > 0 ? k.roofDark : k.roofLight, 0.35}});
  cairo_paint(cr);
  cairo_restore(cr);
  // the hip ridge and the lifted corner
  setRgb(cr, k.ridge);
  cairo_set_line_width(cr, 12);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, ridgeEnd, kRidgeTop + 12);
  cairo_curve_to(cr, ridgeEnd + dir * 50, kRidgeTop + 62, eaveEdge - dir * 40, eave - 28, eaveEdge + dir * 4, eave - 36);
  cairo_stroke(cr);
  setRgb(cr, k.ridgeLight, 0.7);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, ridgeEnd, kRidgeTop + 7);
  // Follows the hip ridge's curve 5 units higher, which puts the thin highlight on the upper side
  // of the thick stroke. Change both curves together.
  cairo_curve_to(cr, ridgeEnd + dir * 50, kRidgeTop + 57, eaveEdge - dir * 40, eave - 33, eaveEdge + dir * 4, eave - 41);
  cairo_stroke(cr);
  setLinear(cr, 0, eave - 6, 0, eave + 18, {{0, k.roofLight}, {0.35, k.roof}, {1, k.roofDark}});
  cairo_move_to(cr, ridgeEnd, eave - 6);
  cairo_line_to(cr, eaveEdge - dir * 20, eave - 6);
  cairo_curve_to(cr, eaveEdge, eave - 8, eaveEdge + dir * 6, eave - 20, eaveEdge + dir * 10, eave - 36);
  cairo_line_to(cr, eaveEdge + dir * 4, eave + 16);
  cairo_line_to(cr, ridgeEnd, eave + 16);
  cairo_close_path(cr);
  cairo_fill(cr);
  // ridge-end tile (onigawara)
  double ox = ridgeEnd - dir * 4;
  setLinear(cr, ox - 18, 0, ox + 18, 0, {{0, k.ridgeLight}, {0.4, k.ridge}, {1, k.roofDark}});
  ridgeEndPath(cr, ox, kRidgeTop + 26, kRidgeTop - 6, kRidgeTop - 16, 16, 14, 8);
  cairo_fill(cr);
  setRgb(cr, k.roofDark, 0.7);
  cairo_arc(cr, ox, kRidgeTop + 6, 5, 0, 2 * kPi);
  cairo_fill(cr);
}

// The end pieces draw the body first and the roof end second, because the hip and the ridge-end
// tile must cover the body's cut edge.
void housePiece(cairo_t* cr, const FrameSpec& f) {
  const std::string base = baseName(f.name);
  int style = base.find("House2") != std::string::npos ? 2 : 1;
  // Houses know only two lights: dusk and night names both get the night palette.
  bool night = lookOf(f.name) != Look::Day;
  HouseLook k = houseLook(style, night);
  constexpr double H = 1024;
  // The test uses the base name, since a look suffix would follow _Section or _LeftEnd. A name
  // with neither ending is painted as a right end.
  if (endsWith(base, "_Section")) {
    fitDesign(cr, f, 315, H);
    houseBody(cr, style, k, 0, 315, 0, H);
  } else if (endsWith(base, "_LeftEnd")) {
    fitDesign(cr, f, 400, H);
    // the roof walkway starts 90 in; section 1 covers everything right of 355.5
    houseBody(cr, style, k, 105, 400, 355.5 - kBay, H);
    // Gets the same 105 and the same phase as the body above, otherwise wall and tiles would break
    // at the join.
    houseEnd(cr, k, 105, -1, H, 355.5 - kBay);
  } else {
    fitDesign(cr, f, 406, H);
    // continues the sections' pattern (this frame starts at phase 2 of a bay); the roof walkway ends near 235
    houseBody(cr, style, k, 0, 236, -2, H);
    // The ridge end equals the body's right limit. Phase -2 means the frame's left edge already
    // lies 2 units into a bay.
    houseEnd(cr, k, 236, 1, H, -2);
  }
  // cool rim light along the whole ridge at night, warm by day
  grain(cr, 0, 0, f.width * 2.0, H, 0.05, hashName(base));
}

// ---- the piece where the bamboo forest meets the village ----

void endLevel4(cairo_t* cr, const FrameSpec& f) {
  constexpr double W = 448, H = 1024, deck = 522;  // the hero starts standing on the deck
  fitDesign(cr, f, W, H);
  bool night = lookOf(f.name) != Look::Day;
  // A fixed seed, so stalks and leaves stand in the same places by day and by night.
  Rng rng("qz_Level5_EndLevel4");
  Shade culm = night ? Shade{hex(0x0f1e1c), hex(0x23423a), hex(0x4f7a74)} : Shade{hex(0x2d5a34), hex(0x5f9a4c), hex(0xc9e39a)};
  // the last culms of the forest on the left
  for (int i = 0; i < 5; ++i) {
    double x = 14 + i * 30 + rng.uni(-5, 5), w = rng.uni(20, 30);
    bambooStalk(cr, rng, x, -10, H + 10, w, culm, rng.uni(110, 150));
  }
  for (int i = 0; i < 7; ++i)
    bambooLeaves(cr, rng, rng.uni(10, 170), rng.uni(0, 440), 70, culm.mid, 0.95, rng.uni(-0.4, 0.4));
  // a wooden deck on posts
  Rgb wood = night ? hex(0x3a2a2e) : hex(0x7a5232), woodL = night ? hex(0x6a5560) : hex(0xc08a58),
      woodD = night ? hex(0x140c10) : hex(0x3a2416);
  for (double px : {60.0, 230.0, 400.0}) {
    fillRectLinearH(cr, px - 12, deck, 24, H - deck, {{0, woodL}, {0.35, wood}, {1, woodD}});
  }
  // cross braces
  setRgb(cr, woodD);
  cairo_set_line_width(cr, 9);
  cairo_move_to(cr, 60, deck + 40);
  cairo_line_to(cr, 230, deck + 260);
  cairo_move_to(cr, 230, deck + 40);
  cairo_line_to(cr, 400, deck + 260);
  cairo_stroke(cr);
  fillRectLinearV(cr, 0, deck, W, 30, {{0, woodL}, {0.3, wood}, {1, woodD}});
  setRgb(cr, woodD, 0.7);
  for (double x = 0; x < W; x += 36) {
    cairo_rectangle(cr, x, deck, 2, 30);
    cairo_fill(cr);
  }
  // a rail post with a lantern at the village side
  setLinear(cr, W - 34, 0, W - 18, 0, {{0, woodL}, {1, woodD}});
  cairo_rectangle(cr, W - 34, deck - 150, 14, 150);
  cairo_fill(cr);
  // The arm's lower edge is at deck - 142, and the cord below starts there, so lantern, cord and
  // arm have to move together.
  cairo_rectangle(cr, W - 80, deck - 150, 60, 8);
  cairo_fill(cr);
  double lx = W - 70, ly = deck - 110;
  setRgb(cr, woodD);
  cairo_rectangle(cr, lx - 1, deck - 142, 2, 16);
  cairo_fill(cr);
  if (night) glow(cr, lx, ly, 80, hex(0xffb04a), 0.7);
  Rgb lc = night ? hex(0xff8a3a) : hex(0xd2452f);
  paperLantern(cr, lx, ly, 16, 22, lc, 1.3);
  setLinear(cr, 0, deck, 0, H, {{0, hex(0x000000), 0}, {1, hex(0x000000), 0.6}});
  // The path is set before the save but still serves for the clip, because cairo does not keep the
  // path in its saved state.
  cairo_rectangle(cr, 0, deck + 30, W, H - deck - 30);
  cairo_save(cr);
  cairo_clip(cr);
  // This operator lays the shade only where something is already painted, so the gaps between the
  // posts stay transparent. The restore brings back normal drawing and removes the clip.
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_paint(cr);
  cairo_restore(cr);
}

// ---- the village wall and the tower behind it (kept for completeness; the run does not show them) ----

void wallPiece(cairo_t* cr, const FrameSpec& f, double W, double H, int kind) {
  fitDesign(cr, f, W, H);
  bool night = lookOf(f.name) != Look::Day;
  HouseLook k = houseLook(1, night);
  Rng rng(baseName(f.name));
  // The wall is built in shares of H: plaster from 0.3 to 0.7, stones from there to the bottom.
  // With H = 715 these edges are 214.5 and 500.5.
  double top = H * 0.3;
  // kind is 0 for a plain stretch, 1 for the gate and 2 for the end, where the wall stops at 80
  // percent of the frame.
  double x1 = kind == 2 ? W * 0.8 : W;
  Shade stone = night ? Shade{hex(0x141a2a), hex(0x2f3850), hex(0x5a6a90)} : Shade{hex(0x4a4a48), hex(0x8a8780), hex(0xd0ccc0)};
  cairo_save(cr);
  cairo_rectangle(cr, 0, H * 0.7, x1, H * 0.3);
  cairo_clip(cr);
  stoneWall(cr, rng, 0, H * 0.7, x1, H * 0.3, 30, stone, scale(stone.dark, 0.7));
  cairo_restore(cr);
  setLinear(cr, 0, top, 0, H * 0.7, {{0, k.wallShade}, {0.2, k.wall}, {1, k.wall}});
  cairo_rectangle(cr, 0, top, x1, H * 0.4);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_rectangle(cr, 0, top - 40, x1, 50);
  cairo_clip(cr);
  roofTiles(cr, 0, top - 40, x1, 50, 24, k.roof, k.roofLight, k.roofDark);
  cairo_restore(cr);
  setRgb(cr, k.ridge);
  // The cap spans 52 to 38 above the plaster and so overlaps the tiles, which start at 40, by 2
  // units.
  cairo_rectangle(cr, 0, top - 52, x1, 14);
  cairo_fill(cr);
  if (kind == 1) {  // gate with its own roof
    double gx = W / 2;
    setRgb(cr, k.woodDark);
    cairo_rectangle(cr, gx - 150, top - 20, 300, H - top + 20);
    cairo_fill(cr);
    setRgb(cr, k.wood);
    // The two door leaves leave 10 units between them, and the dark backing shows through as the
    // gap.
    cairo_rectangle(cr, gx - 130, top + 30, 125, H - top - 30);
    cairo_rectangle(cr, gx + 5, top + 30, 125, H - top - 30);
    cairo_fill(cr);
    setRgb(cr, k.roof);
    roofPath(cr, gx - 160, gx + 160, top - 130, 110, 70, 16);
    cairo_fill(cr);
  }
  if (kind == 2) {  // the wall ends in a squared corner post
    setRgb(cr, k.woodDark);
    // The post reaches 16 into the wall and 8 beyond it, which covers the cut edges of plaster,
    // stones and tiles.
    cairo_rectangle(cr, x1 - 16, top - 60, 24, H - top + 60);
    cairo_fill(cr);
  }
}

void backdropTower(cairo_t* cr, const FrameSpec& f) {
  constexpr double W = 170, H = 510;
  fitDesign(cr, f, W, H);
  bool night = lookOf(f.name) != Look::Day;
  HouseLook k = houseLook(1, night);
  for (double px : {30.0, 140.0}) {
    setRgb(cr, k.woodDark);
    cairo_rectangle(cr, px - 6, 140, 12, H - 140);
    cairo_fill(cr);
  }
  setRgb(cr, k.wood);
  cairo_set_line_width(cr, 5);
  // Gives three crosses, at 200, 290 and 380. The next would start at 470, which is no longer
  // below H - 40. They are gathered in one path and stroked together.
  for (double y = 200; y < H - 40; y += 90) {
    crossPath(cr, 30, y, 140, y + 90);
  }
  cairo_stroke(cr);
  setRgb(cr, k.wall);
  // Painted after the legs, which start at 140, so the cabin's lower edge at 150 hides their tops.
  cairo_rectangle(cr, 20, 80, 130, 70);
  cairo_fill(cr);
  if (night) glow(cr, 85, 115, 60, k.glow, 0.6);
  setRgb(cr, night ? k.paper : k.woodDark);
  cairo_rectangle(cr, 55, 95, 60, 35);
  cairo_fill(cr);
  setRgb(cr, k.roof);
  roofPath(cr, 30, 140, 20, 60, 26, 8);
  cairo_fill(cr);
  setRgb(cr, k.roofLight, 0.5);
  cairo_rectangle(cr, 40, 20, 90, 3);
  cairo_fill(cr);
}

}  // namespace

// Opens the panorama to other files, which cannot name Look. 0 is day, 1 is dusk, and any other
// number gives night.
void villagePanorama(cairo_t* cr, double ox, double w, int look) {
  panorama(cr, ox, w, look == 0 ? Look::Day : (look == 1 ? Look::Dusk : Look::Night));
}

// cx and cy are the moon's centre, and size is the side of the whole square with the halo. size
// must be at least 1, since it is cut to an integer and then divided by.
void villageMoon(cairo_t* cr, double cx, double cy, double size, bool dusk) {
  cairo_save(cr);
  cairo_translate(cr, cx - size / 2, cy - size / 2);
  FrameSpec f;
  f.width = static_cast<int>(size);
  f.height = static_cast<int>(size);
  // Makes up for the fraction lost in the cast: a size of 100.5 gives a frame of 100 and a scale
  // of 1.005.
  cairo_scale(cr, size / f.width, size / f.height);
  moon(cr, f, dusk);
  cairo_restore(cr);
}

// Returns true once a name has been painted, and false, with nothing drawn, for a name this level
// does not have. The comma in the returns calls the painter and then yields true.
bool paintLevel5(cairo_t* cr, const FrameSpec& f) {
  const std::string& n = f.name;
  const std::string base = baseName(n);
  if (base == "level_5_1" || base == "level_5_2") {
    bool first = base == "level_5_1";
    double dw = first ? 1024 : 300;
    fitDesign(cr, f, dw, kH);
    // The second strip starts one unit before the first one ends and runs to 1323, one past the
    // period, so the strips overlap by one unit both here and where the loop closes.
    panorama(cr, first ? 0 : 1023, dw, lookOf(n));
    return true;
  }
  if (base == "Clouds_1" || base == "Clouds_2") return clouds(cr, f, false), true;
  if (base == "Clouds_DUSK_and_NIGHT_1" || base == "Clouds_DUSK_and_NIGHT_2") {
    FrameSpec g = f;
    // The twin is painted under the day piece's name, because clouds seeds its generator from the
    // name and the shading has to follow the day clouds' places.
    g.name = n == "Clouds_DUSK_and_NIGHT_1" ? "Clouds_1" : "Clouds_2";
    clouds(cr, g, true);
    return true;
  }
  // Compares the full name, because the base name has lost the suffix that tells the two moons
  // apart.
  if (n == "Quorvel_LEVEL_5_Moon_DUSK") return moon(cr, f, true), true;
  if (n == "Quorvel_LEVEL_5_Moon_NIGHT") return moon(cr, f, false), true;
  // rfind with position 0 can match only at the start, so this is a prefix test. It takes in each
  // house style, part and look, and housePiece sorts them out.
  if (base.rfind("LEVEL_5_Village_House", 0) == 0) return housePiece(cr, f), true;
  if (base == "qz_Level5_EndLevel4") return endLevel4(cr, f), true;
  if (base == "qz_Level5_VillageWall_Gate") return wallPiece(cr, f, 873, 715, 1), true;
  if (base == "qz_Level5_VillageWall_Tile") return wallPiece(cr, f, 427, 715, 0), true;
  if (base == "qz_Level5_VillageWall_End") return wallPiece(cr, f, 291, 715, 2), true;
  if (base == "qz_Level5_BackdropTower") return backdropTower(cr, f), true;
  return false;
}

}  // namespace assetgen::scenery
