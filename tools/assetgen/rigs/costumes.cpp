#include "tools/assetgen/rigs/costumes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "tools/assetgen/art/paintframe.h"
#include "tools/assetgen/art/ui/motifs.h"

namespace assetgen::rigs {

namespace {

using namespace assetgen::ui;

enum class Detail { Plate, Crest, Scarf, Leaves, Moon, Armour };

// The colours of one costume in one palette.
struct Cloth {
  Rgb main, accent, trim, skin;
  Detail detail = Detail::Plate;
  Rgb under = {};   // hakama under the armour
  double haze = 0;  // distance: how far the colours fade into the air
};

constexpr Rgb kSkin = hex(0xf2c49b);
constexpr Rgb kHaze = hex(0xc4d9cf);  // the bamboo valley's mist

std::optional<Cloth> clothOf(const ImageSet& look) {
  const std::string& c = look.costume;
  if (c == "hero" || c == "heroFront") {
    int n = 0;
    Detail d = Detail::Plate;
    if (look.palette == "suitNormal") n = 1, d = Detail::Plate;
    else if (look.palette == "suitBrowneShadow") n = 2, d = Detail::Crest;
    else if (look.palette == "suitZaradGi") n = 3, d = Detail::Scarf;
    else if (look.palette == "suitTreeSpirit") n = 4, d = Detail::Leaves;
    else return std::nullopt;
    const Garb g = garb(n);
    return Cloth{g.suit, g.accent, g.trim, kSkin, d};
  }
  if (c == "assassin") return Cloth{hex(0x2b2440), hex(0x8d55d6), hex(0x5d5874), hex(0xd8b08c), Detail::Moon};
  if (c == "samurai" || c == "samuraiFront" || c == "samuraiBack") {
    double haze = 0;
    if (look.palette == "halfway") haze = 0.3;
    else if (look.palette == "far") haze = 0.55;
    else if (look.palette != "near") return std::nullopt;
    return Cloth{hex(0x8e2219), hex(0xe0ae3e), hex(0x2c2a33), kSkin, Detail::Armour, hex(0x39406a), haze};
  }
  return std::nullopt;
}

double inkOf(double h) { return std::max(1.5, h * 0.07); }

// A round-capped stroke with an ink edge and a soft light stripe: the limbs.
void capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb col, double ol) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, width);
  cairo_stroke_preserve(cr);
  setRgb(cr, col);
  cairo_set_line_width(cr, width - 2 * ol);
  cairo_stroke_preserve(cr);
  cairo_save(cr);
  cairo_translate(cr, 0, -width * 0.16);
  setRgb(cr, pal::white, 0.18);
  cairo_set_line_width(cr, width * 0.28);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
}

// Bands across a limb at fractions of its length (wraps, lacing).
void bands(cairo_t* cr, double w, double h, std::initializer_list<double> at, Rgb col, double ol) {
  for (double f : at) {
    const double x = w * f;
    cairo_rectangle(cr, x - h * 0.09, ol, h * 0.18, h - 2 * ol);
    setRgb(cr, col);
    cairo_fill_preserve(cr);
    outline(cr, ol * 0.5);
  }
}

void limb(cairo_t* cr, const Cloth& c, const std::string& kind, bool back, double w, double h) {
  const double ol = inkOf(h);
  const bool armour = c.detail == Detail::Armour;
  Rgb col = kind == "thigh" || kind == "shin" ? (armour ? c.under : c.main) : c.main;
  if (armour && kind == "foreArm") col = c.trim;
  if (back) col = darken(col, 0.22);
  const double r = h / 2;
  capsule(cr, r, r, w - r, r, h - 1, col, ol);
  const Rgb wrap = back ? darken(c.trim, 0.2) : c.trim;
  if (kind == "shin") {
    if (armour) {
      // Shin guard: a lacquered plate over the lower leg.
      roundRect(cr, Box{w * 0.45, h * 0.12, w * 0.45, h * 0.76}, h * 0.2);
      fillVerticalPreserve(cr, 0, h, lighten(c.trim, 0.3), darken(c.trim, 0.2));
      outline(cr, ol * 0.7);
      bands(cr, w, h, {0.55, 0.7, 0.85}, back ? darken(c.accent, 0.3) : c.accent, ol);
    } else {
      bands(cr, w, h, {0.66, 0.76, 0.86}, wrap, ol);
    }
  } else if (kind == "foreArm") {
    if (armour) bands(cr, w, h, {0.4, 0.6}, darken(c.accent, back ? 0.4 : 0.1), ol);
    else bands(cr, w, h, {0.72, 0.84}, wrap, ol);
  } else if (kind == "upperArm" && armour) {
    // Shoulder plate: rows of lacquer laced in gold.
    roundRect(cr, Box{ol, ol * 0.5, w * 0.55, h - ol}, h * 0.15);
    fillVerticalPreserve(cr, 0, h, lighten(c.main, back ? 0.0 : 0.2), darken(c.main, back ? 0.45 : 0.25));
    outline(cr, ol * 0.8);
    for (int i = 1; i < 4; ++i) {
      cairo_move_to(cr, ol + w * 0.55 * i / 4, ol);
      cairo_line_to(cr, ol + w * 0.55 * i / 4, h - ol);
    }
    setRgb(cr, back ? darken(c.accent, 0.35) : c.accent);
    cairo_set_line_width(cr, ol * 0.7);
    cairo_stroke(cr);
  } else if (kind == "thigh" && c.detail == Detail::Moon) {
    bands(cr, w, h, {0.8}, c.accent, ol);
  }
}

void hand(cairo_t* cr, const Cloth& c, bool back, double w, double h) {
  const double ol = inkOf(h) * 0.8;
  Rgb col = c.detail == Detail::Armour || c.detail == Detail::Moon ? darken(c.trim, 0.1) : c.trim;
  if (back) col = darken(col, 0.2);
  litDisc(cr, w / 2, h / 2, std::min(w, h) / 2 - ol, lighten(col, 0.3), darken(col, 0.2), ol);
  // Knuckles: the fist's closed fingers.
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.22, -0.3, 1.6);
  setRgb(cr, pal::ink, 0.6);
  cairo_set_line_width(cr, ol * 0.6);
  cairo_stroke(cr);
}

// A split-toe boot seen from the side, toes to the right.
void footSide(cairo_t* cr, const Cloth& c, bool back, double w, double h) {
  const double ol = inkOf(h);
  Rgb col = c.detail == Detail::Armour ? hex(0xc9a46a) : c.trim;
  if (back) col = darken(col, 0.2);
  cairo_new_path(cr);
  cairo_move_to(cr, ol, h * 0.2);
  cairo_curve_to(cr, w * 0.3, ol, w * 0.6, h * 0.25, w * 0.8, h * 0.3);
  cairo_curve_to(cr, w - ol, h * 0.35, w - ol, h - ol, w * 0.75, h - ol);
  cairo_line_to(cr, w * 0.12, h - ol);
  cairo_curve_to(cr, ol, h - ol, ol, h * 0.6, ol, h * 0.2);
  cairo_close_path(cr);
  fillVerticalPreserve(cr, 0, h, lighten(col, 0.25), darken(col, 0.25));
  outline(cr, ol);
  cairo_move_to(cr, w * 0.78, h * 0.4);
  cairo_line_to(cr, w * 0.74, h * 0.9);
  setRgb(cr, pal::ink, 0.7);
  cairo_set_line_width(cr, ol * 0.6);
  cairo_stroke(cr);
}

// Front view of a foot: a rounded toe cap.
void footFront(cairo_t* cr, const Cloth& c, double w, double h) {
  const double ol = inkOf(h);
  const Rgb col = c.detail == Detail::Armour ? hex(0xc9a46a) : c.trim;
  roundRect(cr, Box{ol, ol, w - 2 * ol, h - 2 * ol}, h * 0.45);
  fillVerticalPreserve(cr, 0, h, lighten(col, 0.25), darken(col, 0.25));
  outline(cr, ol);
  cairo_move_to(cr, w / 2, h * 0.25);
  cairo_line_to(cr, w / 2, h - ol);
  setRgb(cr, pal::ink, 0.6);
  cairo_set_line_width(cr, ol * 0.6);
  cairo_stroke(cr);
}

void eye(cairo_t* cr, double x, double y, double r, double ol, Rgb iris) {
  ellipse(cr, x, y, r * 0.8, r);
  setRgb(cr, pal::white);
  cairo_fill_preserve(cr);
  outline(cr, ol * 0.6);
  ellipse(cr, x + r * 0.25, y + r * 0.05, r * 0.45, r * 0.65);
  setRgb(cr, iris);
  cairo_fill(cr);
  circle(cr, x + r * 0.35, y - r * 0.25, r * 0.17);
  setRgb(cr, pal::white);
  cairo_fill(cr);
}

// A leaf from its base along an angle (radians), for the tree spirit's garb.
void sprig(cairo_t* cr, double x, double y, double len, double rot, Rgb col, double ol) {
  cairo_new_path(cr);
  draw::leaf(cr, x, y, len, len * 0.6, rot);
  setRadial(cr, x, y, 0, len, {{0, lighten(col, 0.3)}, {1, darken(col, 0.2)}});
  cairo_fill_preserve(cr);
  outline(cr, ol);
}

// The band's badge by garb: a steel plate, a gold crescent, or nothing.
void badge(cairo_t* cr, const Cloth& c, double x, double y, double r, double ol) {
  if (c.detail == Detail::Plate || c.detail == Detail::Scarf) {
    roundRect(cr, Box{x - r * 0.22, y - r * 0.13, r * 0.44, r * 0.26}, r * 0.05);
    fillVerticalPreserve(cr, y - r * 0.13, y + r * 0.13, hex(0xe4eaf0), hex(0x7c8794));
    outline(cr, ol * 0.6);
  } else if (c.detail == Detail::Crest || c.detail == Detail::Moon) {
    const Rgb face = c.detail == Detail::Moon ? hex(0xe8ecf4) : pal::gold;
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r * 0.2, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, x + r * 0.09, y - r * 0.05, r * 0.16, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setRgb(cr, face);
    cairo_fill_preserve(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    outline(cr, ol * 0.5);
  }
}

// The hooded head. front: seen face on; else facing right with the band's tails flying behind. eyesShut:
// the face of a fallen hero.
void ninjaHead(cairo_t* cr, const Cloth& c, bool front, bool eyesShut, double w, double h) {
  const double ol = inkOf(h) * 0.7;
  const bool leaves = c.detail == Detail::Leaves;
  const double r = std::min(h * (leaves ? 0.36 : 0.42), front ? w * 0.42 : w * 0.36);
  const double cx = front ? w / 2 : w - r - ol * 2 - w * 0.02, cy = leaves ? h * 0.6 : h * 0.5;
  const bool moon = c.detail == Detail::Moon;
  const Rgb band = moon ? darken(c.main, 0.35) : c.accent;
  if (!front) {
    const double kx = cx - r * 0.85, ky = cy - r * 0.28;
    for (int k = 0; k < 2; ++k) {
      const double s = k == 0 ? -0.15 : 0.35;
      cairo_move_to(cr, kx, ky - r * 0.08);
      cairo_curve_to(cr, kx - r * 0.6, ky - r * (0.3 + s), kx - r * 0.9, ky + r * (0.1 + s),
                     std::max(ol, kx - r * (1.55 - k * 0.2)), ky + r * (s * 0.8 - 0.05));
      cairo_curve_to(cr, kx - r * 0.95, ky + r * (0.35 + s), kx - r * 0.55, ky + r * (0.1 + s), kx, ky + r * 0.12);
      cairo_close_path(cr);
      setRgb(cr, darken(band, k * 0.2));
      cairo_fill_preserve(cr);
      outline(cr, ol);
    }
  }
  circle(cr, cx, cy, r);
  fillRadial(cr, cx, cy, r, lighten(c.main, 0.3), darken(c.main, 0.25));
  cairo_save(cr);
  circle(cr, cx, cy, r);
  cairo_clip(cr);
  // The eye slit shows the skin; in profile it opens on the facing side.
  const Box slit = front ? Box{cx - r * 0.75, cy - r * 0.02, r * 1.5, r * 0.5} : Box{cx - r * 0.2, cy - r * 0.02, r * 1.5, r * 0.5};
  roundRect(cr, slit, r * 0.22);
  fillVerticalPreserve(cr, slit.y, slit.b(), lighten(moon ? hex(0x3a3050) : c.skin, 0.1), darken(moon ? hex(0x140f20) : c.skin, 0.1));
  setRgb(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, ol * 0.8);
  cairo_stroke(cr);
  cairo_rectangle(cr, cx - r * 1.1, cy - r * 0.42, r * 2.2, r * 0.3);
  fillVertical(cr, cy - r * 0.42, cy - r * 0.12, lighten(band, 0.2), darken(band, 0.2));
  cairo_move_to(cr, cx - r * 1.1, cy - r * 0.42);
  cairo_line_to(cr, cx + r * 1.1, cy - r * 0.42);
  cairo_move_to(cr, cx - r * 1.1, cy - r * 0.12);
  cairo_line_to(cr, cx + r * 1.1, cy - r * 0.12);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, ol * 0.7);
  cairo_stroke(cr);
  badge(cr, c, front ? cx : cx + r * 0.5, cy - r * 0.27, r, ol);
  cairo_restore(cr);
  circle(cr, cx, cy, r);
  outline(cr, ol);
  for (int e = 0; e < 2; ++e) {
    const double ex = front ? cx + (e ? 0.33 : -0.33) * r : cx + r * (0.3 + e * 0.42), ey = cy + r * 0.22;
    if (eyesShut) {
      // Closed lids: a thin line sagging where the eye was, with a lash at its outer end.
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, ex - r * 0.13, ey);
      cairo_curve_to(cr, ex - r * 0.06, ey + r * 0.1, ex + r * 0.06, ey + r * 0.1, ex + r * 0.13, ey);
      cairo_move_to(cr, ex + r * 0.11, ey + r * 0.03);
      cairo_line_to(cr, ex + r * 0.17, ey + r * 0.09);
      setRgb(cr, moon ? hex(0x8a6a9a) : pal::ink);
      cairo_set_line_width(cr, ol * 0.75);
      cairo_stroke(cr);
      continue;
    }
    if (moon) {
      // Embers in the dark of the slit: the assassin's eyes.
      draw::glow(cr, ex, ey, r * 0.25, hex(0xff4a3a), 0.8);
      ellipse(cr, ex, ey, r * 0.1, r * 0.06);
      setRgb(cr, hex(0xffd0a0));
      cairo_fill(cr);
      continue;
    }
    eye(cr, ex, ey, r * 0.14, ol, pal::ink);
    cairo_move_to(cr, ex - r * 0.13, ey - r * 0.22);
    cairo_line_to(cr, ex + r * 0.12, ey - r * (front && e == 0 ? 0.14 : 0.12));
    setRgb(cr, pal::ink);
    cairo_set_line_width(cr, ol * 0.9);
    cairo_stroke(cr);
  }
  if (leaves) {
    sprig(cr, cx - r * 0.1, cy - r * 0.9, r * 0.75, -2.1, hex(0x7fc24a), ol * 0.7);
    sprig(cr, cx + r * 0.1, cy - r * 0.92, r * 0.65, -1.0, hex(0x5ea838), ol * 0.7);
    sprig(cr, cx, cy - r * 0.95, r * 0.55, -1.57, hex(0x9bd35a), ol * 0.7);
  }
}

// The tunic, wider at the shoulders, belted; front: seen face on.
void ninjaTorso(cairo_t* cr, const Cloth& c, bool front, double w, double h) {
  const double ol = inkOf(h) * 0.6;
  auto shape = [&](cairo_t* cc) {
    cairo_move_to(cc, w * 0.18, h - ol);
    cairo_line_to(cc, w * 0.82, h - ol);
    cairo_curve_to(cc, w * 0.95, h * 0.6, w - ol, h * 0.2, w * 0.86, ol);
    cairo_line_to(cc, w * 0.14, ol);
    cairo_curve_to(cc, ol, h * 0.2, w * 0.05, h * 0.6, w * 0.18, h - ol);
    cairo_close_path(cc);
  };
  shape(cr);
  setLinear(cr, 0, 0, w, 0, {{0, lighten(c.main, 0.22)}, {1, darken(c.main, 0.2)}});
  cairo_fill(cr);
  cairo_save(cr);
  shape(cr);
  cairo_clip(cr);
  // Crossed collar.
  const double nx = front ? w * 0.5 : w * 0.62;
  cairo_move_to(cr, nx - w * 0.2, ol);
  cairo_line_to(cr, nx + w * 0.08, h * 0.5);
  cairo_move_to(cr, nx + w * 0.2, ol);
  cairo_line_to(cr, nx - w * 0.02, h * 0.42);
  setRgb(cr, c.detail == Detail::Scarf ? c.accent : darken(c.main, 0.45));
  cairo_set_line_width(cr, ol * (c.detail == Detail::Scarf ? 2.4 : 1.4));
  cairo_stroke(cr);
  // Belt, or the assassin's sash.
  const double by = h * 0.68, bh = h * 0.1;
  cairo_rectangle(cr, 0, by, w, bh);
  fillVertical(cr, by, by + bh, lighten(c.accent, 0.15), darken(c.accent, 0.25));
  cairo_rectangle(cr, -1, by, w + 2, bh);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, ol * 0.8);
  cairo_stroke(cr);
  if (c.detail == Detail::Crest) {
    // A rope knot on the belt.
    circle(cr, nx, by + bh / 2, bh * 0.55);
    setRgb(cr, pal::goldDeep);
    cairo_fill_preserve(cr);
    outline(cr, ol * 0.6);
  }
  if (c.detail == Detail::Moon) badge(cr, c, nx, h * 0.33, w * 0.9, ol);
  cairo_restore(cr);
  shape(cr);
  outline(cr, ol);
  if (c.detail == Detail::Leaves) {
    sprig(cr, nx - w * 0.1, h * 0.3, w * 0.3, -0.4, hex(0x9bd35a), ol * 0.6);
    sprig(cr, nx + w * 0.05, h * 0.52, w * 0.22, 0.5, hex(0x7fc24a), ol * 0.6);
  }
}

// The samurai's helmet and face: front, back, or in profile facing right.
enum class View { Side, Front, Back };

void helmet(cairo_t* cr, const Cloth& c, View v, double w, double h) {
  const double ol = inkOf(h) * 0.6;
  const double r = std::min(w, h) * 0.3;
  const double cx = v == View::Side ? w * 0.56 : w / 2, cy = h * 0.55;
  const Rgb iron = hex(0x3a3742);
  // Neck guard: plates flaring down and out.
  for (int i = 2; i >= 0; --i) {
    const double y = cy - r * 0.1 + i * r * 0.22, spread = r * (1.05 + i * 0.12);
    cairo_new_path(cr);
    if (v == View::Side) {
      cairo_move_to(cr, cx - r * 0.2, y);
      cairo_curve_to(cr, cx - spread, y, cx - spread * 1.1, y + r * 0.3, cx - spread * 1.05, y + r * 0.42);
      cairo_line_to(cr, cx + r * 0.1, y + r * 0.42);
    } else {
      cairo_move_to(cr, cx - spread, y + r * 0.42);
      cairo_curve_to(cr, cx - spread, y, cx + spread, y, cx + spread, y + r * 0.42);
    }
    cairo_close_path(cr);
    fillVerticalPreserve(cr, y, y + r * 0.42, lighten(c.main, 0.15), darken(c.main, 0.3));
    outline(cr, ol);
  }
  // Face under the brim (none from behind): skin and a red half mask.
  if (v != View::Back) {
    const double fx = v == View::Side ? cx + r * 0.3 : cx;
    ellipse(cr, fx, cy + r * 0.25, r * 0.62, r * 0.7);
    fillRadialPreserve(cr, fx, cy + r * 0.2, r * 0.7, lighten(c.skin, 0.1), darken(c.skin, 0.15));
    outline(cr, ol);
    if (v == View::Front) {
      for (int e = -1; e <= 1; e += 2) {
        cairo_move_to(cr, fx + e * r * 0.38, cy + r * 0.05);
        cairo_line_to(cr, fx + e * r * 0.12, cy + r * 0.12);
      }
    } else {
      cairo_move_to(cr, fx + r * 0.1, cy + r * 0.08);
      cairo_line_to(cr, fx + r * 0.42, cy + r * 0.02);
    }
    setRgb(cr, pal::ink);
    cairo_set_line_width(cr, ol * 1.2);
    cairo_stroke(cr);
    ellipse(cr, fx + (v == View::Side ? r * 0.12 : 0), cy + r * 0.55, r * 0.5, r * 0.32);
    fillVerticalPreserve(cr, cy + r * 0.25, cy + r * 0.9, lighten(c.main, 0.2), darken(c.main, 0.3));
    outline(cr, ol);
  }
  // Bowl and brim.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - r * 0.05, r, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  fillVerticalPreserve(cr, cy - r, cy, lighten(iron, 0.35), darken(iron, 0.2));
  outline(cr, ol);
  for (int i = 1; i < 5; ++i) {
    const double a = M_PI + M_PI * i / 5;
    cairo_move_to(cr, cx + std::cos(a) * r * 0.2, cy - r * 0.05 + std::sin(a) * r * 0.2);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.97, cy - r * 0.05 + std::sin(a) * r * 0.97);
  }
  setRgb(cr, lighten(iron, 0.5), 0.6);
  cairo_set_line_width(cr, ol * 0.6);
  cairo_stroke(cr);
  roundRect(cr, Box{cx - r * 1.15, cy - r * 0.12, r * 2.3, r * 0.2}, r * 0.08);
  fillVerticalPreserve(cr, cy - r * 0.12, cy + r * 0.08, lighten(iron, 0.3), darken(iron, 0.3));
  outline(cr, ol);
  if (v == View::Back) return;
  // Gold horns of the crest rising from the brow.
  const double bx = v == View::Side ? cx + r * 0.55 : cx;
  for (int s = -1; s <= 1; s += 2) {
    if (v == View::Side && s < 0) continue;
    cairo_new_path(cr);
    const double dir = v == View::Side ? 1 : s;
    cairo_move_to(cr, bx, cy - r * 0.3);
    cairo_curve_to(cr, bx + dir * r * 0.9, cy - r * 0.5, bx + dir * r * 1.0, cy - r * 1.2, bx + dir * r * 0.75, cy - r * 1.55);
    cairo_curve_to(cr, bx + dir * r * 0.7, cy - r * 1.1, bx + dir * r * 0.5, cy - r * 0.6, bx, cy - r * 0.1);
    cairo_close_path(cr);
    fillVerticalPreserve(cr, cy - r * 1.55, cy, pal::goldLight, pal::goldDeep);
    outline(cr, ol * 0.8);
  }
  circle(cr, bx, cy - r * 0.25, r * 0.16);
  fillRadialPreserve(cr, bx, cy - r * 0.25, r * 0.16, pal::goldLight, pal::goldDark);
  outline(cr, ol * 0.6);
}

// The breastplate in laced rows with tassets at the hips; from behind, the quiver on the back.
void cuirass(cairo_t* cr, const Cloth& c, View v, double w, double h) {
  const double ol = inkOf(h) * 0.55;
  const Box b{w * 0.1, ol, w * 0.8, h * 0.72};
  roundRect(cr, b, w * 0.14);
  fillVerticalPreserve(cr, b.y, b.b(), lighten(c.main, 0.25), darken(c.main, 0.3));
  outline(cr, ol);
  for (int i = 1; i < 5; ++i) {
    const double y = b.y + b.h * i / 5.0;
    cairo_move_to(cr, b.x + ol, y);
    cairo_line_to(cr, b.r() - ol, y);
  }
  setRgb(cr, c.accent);
  cairo_set_line_width(cr, ol * 0.9);
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i) {
    const double x = w * (0.14 + i * 0.25);
    roundRect(cr, Box{x, b.b() - ol, w * 0.22, h - b.b()}, w * 0.03);
    fillVerticalPreserve(cr, b.b(), h, darken(c.main, 0.05), darken(c.main, 0.4));
    outline(cr, ol * 0.8);
  }
  if (v == View::Back) {
    // Quiver: a box with fletched shafts above it.
    const Box q{w * 0.3, b.y + b.h * 0.08, w * 0.4, b.h * 0.7};
    roundRect(cr, q, w * 0.04);
    fillVerticalPreserve(cr, q.y, q.b(), lighten(pal::wood, 0.2), pal::woodDark);
    outline(cr, ol);
  } else if (v == View::Front) {
    // The cord and its bow across the chest.
    cairo_move_to(cr, b.x + b.w * 0.2, b.y + b.h * 0.2);
    cairo_curve_to(cr, b.cx(), b.y + b.h * 0.35, b.cx(), b.y + b.h * 0.35, b.r() - b.w * 0.2, b.y + b.h * 0.2);
    setRgb(cr, pal::white, 0.85);
    cairo_set_line_width(cr, ol * 1.4);
    cairo_stroke(cr);
  }
}

// The hakama seen from the front: wide pleated trousers covering the hips.
void skirt(cairo_t* cr, const Cloth& c, double w, double h) {
  const double ol = inkOf(h) * 0.5;
  cairo_move_to(cr, w * 0.2, ol);
  cairo_line_to(cr, w * 0.8, ol);
  cairo_line_to(cr, w - ol, h - ol);
  cairo_line_to(cr, ol, h - ol);
  cairo_close_path(cr);
  fillVerticalPreserve(cr, 0, h, lighten(c.under, 0.2), darken(c.under, 0.25));
  outline(cr, ol);
  for (int i = 1; i < 5; ++i) {
    const double t = i / 5.0;
    cairo_move_to(cr, w * (0.2 + 0.6 * t), ol * 2);
    cairo_line_to(cr, w * t, h - ol * 2);
  }
  setRgb(cr, darken(c.under, 0.45));
  cairo_set_line_width(cr, ol * 0.8);
  cairo_stroke(cr);
}

// A sword's wrapped grip from the left edge, `len` long and `half` high either side of mid.
double swordGrip(cairo_t* cr, double len, double mid, double half, double corner, Rgb col) {
  const double ol = std::max(1.2, half * 0.35);
  roundRect(cr, Box{ol, mid - half, len, 2 * half}, corner);
  setRgb(cr, col);
  cairo_fill_preserve(cr);
  outline(cr, ol * 0.8);
  return ol;
}

// Katana laid along its bone: grip on the left around the bone's origin, blade curving up to the right.
void katana(cairo_t* cr, double w, double h) {
  const double grip = w * 0.22, mid = h / 2;
  const double ol = swordGrip(cr, grip, mid, h * 0.17, h * 0.1, hex(0x241a2e));
  for (double x = ol + h * 0.2; x < grip - h * 0.1; x += h * 0.3) {
    cairo_move_to(cr, x, mid - h * 0.15);
    cairo_line_to(cr, x + h * 0.15, mid + h * 0.15);
    cairo_move_to(cr, x + h * 0.15, mid - h * 0.15);
    cairo_line_to(cr, x, mid + h * 0.15);
  }
  setRgb(cr, hex(0x8a7ba8));
  cairo_set_line_width(cr, ol * 0.7);
  cairo_stroke(cr);
  // The blade, a gentle curve to the point.
  const double x0 = grip + h * 0.18, x1 = w - ol;
  cairo_move_to(cr, x0, mid - h * 0.12);
  cairo_curve_to(cr, x0 + (x1 - x0) * 0.5, mid - h * 0.14, x1 - (x1 - x0) * 0.15, mid - h * 0.3, x1, mid - h * 0.42);
  cairo_curve_to(cr, x1 - (x1 - x0) * 0.1, mid - h * 0.08, x0 + (x1 - x0) * 0.5, mid + h * 0.14, x0, mid + h * 0.14);
  cairo_close_path(cr);
  fillVerticalPreserve(cr, mid - h * 0.4, mid + h * 0.15, hex(0xf4f8fc), hex(0x8d98a6));
  outline(cr, ol * 0.8);
  // Guard.
  ellipse(cr, grip + h * 0.1, mid, h * 0.12, h * 0.36);
  fillRadialPreserve(cr, grip + h * 0.1, mid, h * 0.36, pal::goldLight, pal::goldDark);
  outline(cr, ol * 0.7);
}

// The assassin's straight short sword with a square guard.
void blade(cairo_t* cr, double w, double h) {
  const double grip = w * 0.26, mid = h / 2;
  const double ol = swordGrip(cr, grip, mid, h * 0.16, h * 0.08, hex(0x4b2a6e));
  cairo_move_to(cr, grip + h * 0.2, mid - h * 0.13);
  cairo_line_to(cr, w - h * 0.4, mid - h * 0.13);
  cairo_line_to(cr, w - ol, mid);
  cairo_line_to(cr, w - h * 0.4, mid + h * 0.13);
  cairo_line_to(cr, grip + h * 0.2, mid + h * 0.13);
  cairo_close_path(cr);
  fillVerticalPreserve(cr, mid - h * 0.13, mid + h * 0.13, hex(0xd6dbe6), hex(0x4d5260));
  outline(cr, ol * 0.8);
  cairo_rectangle(cr, grip, mid - h * 0.34, h * 0.2, h * 0.68);
  setRgb(cr, hex(0x2a2a30));
  cairo_fill_preserve(cr);
  outline(cr, ol * 0.7);
}

constexpr Rgb kBowString = hex(0xf0ead8);

// A tall bow standing across its bone (the grip at the centre), string on the left; without it when the
// string is a part of its own that the draw pulls back.
void bow(cairo_t* cr, double w, double h, bool strung) {
  const double ol = std::max(1.2, w * 0.06);
  if (strung) {
    cairo_move_to(cr, w * 0.3, ol);
    cairo_line_to(cr, w * 0.3, h - ol);
    setRgb(cr, kBowString);
    cairo_set_line_width(cr, ol * 0.8);
    cairo_stroke(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w * 0.3, ol * 2);
  cairo_curve_to(cr, w * 0.95, h * 0.2, w * 0.8, h * 0.42, w * 0.72, h * 0.5);
  cairo_curve_to(cr, w * 0.8, h * 0.58, w * 0.95, h * 0.8, w * 0.3, h - ol * 2);
  inkedStroke(cr, hex(0x2b2226), ol, w * 0.16);
  for (double f : {0.18, 0.5, 0.82}) {
    const double y = h * f, x = f == 0.5 ? w * 0.72 : w * 0.72;
    circle(cr, x, y, w * 0.1);
    setRgb(cr, pal::lacquer);
    cairo_fill(cr);
  }
}

// One half of a bow string along its bone, from the bow's tip to the nock.
void bowString(cairo_t* cr, double w, double h) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, h * 0.5, h / 2);
  cairo_line_to(cr, w - h * 0.5, h / 2);
  setRgb(cr, pal::ink, 0.6);
  cairo_set_line_width(cr, h * 0.8);
  cairo_stroke_preserve(cr);
  setRgb(cr, kBowString);
  cairo_set_line_width(cr, h * 0.45);
  cairo_stroke(cr);
}

// An arrow along its bone, head to the right.
void arrow(cairo_t* cr, double w, double h) {
  const double ol = std::max(1.0, h * 0.08), mid = h / 2;
  cairo_move_to(cr, w * 0.08, mid);
  cairo_line_to(cr, w * 0.9, mid);
  inkedStroke(cr, hex(0xc9a46a), ol, h * 0.14);
  cairo_move_to(cr, w - ol, mid);
  cairo_line_to(cr, w * 0.88, mid - h * 0.3);
  cairo_line_to(cr, w * 0.88, mid + h * 0.3);
  cairo_close_path(cr);
  setRgb(cr, pal::steel);
  cairo_fill_preserve(cr);
  outline(cr, ol * 0.7);
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, w * 0.04, mid + s * h * 0.42);
    cairo_line_to(cr, w * 0.2, mid + s * h * 0.05);
    cairo_line_to(cr, w * 0.1, mid + s * h * 0.05);
    cairo_close_path(cr);
    setRgb(cr, s < 0 ? pal::white : pal::lacquer);
    cairo_fill_preserve(cr);
    outline(cr, ol * 0.6);
  }
}

// The shield: a light bubble, clear in the middle, bright at its rim.
void energy(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_scale(cr, w / 2 - 2, h / 2 - 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  setRadial(cr, w / 2, h / 2, 0, std::max(w, h) / 2,
            {{0, hex(0x9fe8ff), 0.05}, {0.6, hex(0x6cc8ff), 0.12}, {0.9, hex(0x58b4ff), 0.45}, {1, hex(0xd8f6ff), 0.8}});
  cairo_fill(cr);
  ellipse(cr, w * 0.32, h * 0.22, w * 0.12, h * 0.05);
  setRgb(cr, pal::white, 0.5);
  cairo_fill(cr);
}

// The sweep of the blade: a crescent fading from its leading edge.
void trail(cairo_t* cr, double w, double h) {
  cairo_new_path(cr);
  cairo_arc(cr, w * 0.5, h * 0.5, std::min(w, h) * 0.48, -M_PI * 0.7, M_PI * 0.55);
  cairo_arc_negative(cr, w * 0.42, h * 0.5, std::min(w, h) * 0.36, M_PI * 0.45, -M_PI * 0.6);
  cairo_close_path(cr);
  setLinear(cr, 0, 0, w, 0, {{0, pal::white, 0.0}, {0.6, hex(0xdff4ff), 0.55}, {1, pal::white, 0.95}});
  cairo_fill(cr);
}

// The light of coming back: a golden glow with rays.
void aura(cairo_t* cr, double w, double h) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(a - 0.08) * r, cy + std::sin(a - 0.08) * r);
    cairo_line_to(cr, cx + std::cos(a + 0.08) * r, cy + std::sin(a + 0.08) * r);
    cairo_close_path(cr);
  }
  setRadial(cr, cx, cy, 0, r, {{0, pal::goldLight, 0.7}, {1, pal::gold, 0.0}});
  cairo_fill(cr);
  ui::glow(cr, [&](cairo_t* c) { ellipse(c, cx, cy, r * 0.55, r * 0.7); }, r * 0.2, pal::goldLight, 0.6);
}

// A long scarf tail laid along its bone from the knot at the left.
void scarf(cairo_t* cr, const Cloth& c, double w, double h) {
  const double ol = inkOf(h) * 0.6;
  cairo_move_to(cr, ol, h * 0.35);
  cairo_curve_to(cr, w * 0.35, h * 0.05, w * 0.6, h * 0.6, w - ol, h * 0.3);
  cairo_line_to(cr, w * 0.92, h * 0.62);
  cairo_curve_to(cr, w * 0.6, h * 0.95, w * 0.35, h * 0.45, ol, h * 0.7);
  cairo_close_path(cr);
  fillVerticalPreserve(cr, 0, h, lighten(c.accent, 0.2), darken(c.accent, 0.3));
  outline(cr, ol);
}

void paintKind(cairo_t* cr, const ImageSet& look, const Cloth& c, const PartDef& p, double w, double h, bool& known) {
  const std::string& k = p.kind;
  const bool samurai = c.detail == Detail::Armour;
  const View view = look.costume == "samuraiBack" ? View::Back : look.costume == "samuraiFront" ? View::Front : View::Side;
  known = true;
  if (k == "thigh" || k == "shin" || k == "upperArm" || k == "foreArm") limb(cr, c, k, p.back, w, h);
  else if (k == "hand") hand(cr, c, p.back, w, h);
  else if (k == "foot") footSide(cr, c, p.back, w, h);
  else if (k == "footFront") footFront(cr, c, w, h);
  else if ((k == "head" || k == "headEyesShut") && samurai) helmet(cr, c, view, w, h);
  else if (k == "head" || k == "headEyesShut") ninjaHead(cr, c, look.costume == "heroFront", k == "headEyesShut", w, h);
  else if (k == "torso" && samurai) cuirass(cr, c, view, w, h);
  else if (k == "torso") ninjaTorso(cr, c, look.costume == "heroFront", w, h);
  else if (k == "skirt") skirt(cr, c, w, h);
  else if (k == "katana") katana(cr, w, h);
  else if (k == "blade") blade(cr, w, h);
  else if (k == "bow" || k == "bowLimbs") bow(cr, w, h, k == "bow");
  else if (k == "string") bowString(cr, w, h);
  else if (k == "arrow") arrow(cr, w, h);
  else if (k == "mitsutama") tomoeOrb(cr, w / 2, h / 2, std::min(w, h) / 2 - 1);
  else if (k == "mitsutama_energy") energy(cr, w, h);
  else if (k == "trail") trail(cr, w, h);
  else if (k == "aura") aura(cr, w, h);
  else if (k == "scarf") scarf(cr, c, w, h);
  else known = false;
}

// The painted part's coverage shrunk by `by` pixels all round (a pixel stays where its neighbours at that
// distance in sixteen directions are all covered).
Surface shrunk(cairo_surface_t* part, double by) {
  const int w = cairo_image_surface_get_width(part), h = cairo_image_surface_get_height(part);
  Surface out(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
  Context c(cairo_create(out.get()));
  cairo_set_source_surface(c.get(), part, 0, 0);
  cairo_paint(c.get());
  if (by <= 0) return out;
  cairo_set_operator(c.get(), CAIRO_OPERATOR_IN);
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8;
    cairo_set_source_surface(c.get(), part, std::cos(a) * by, std::sin(a) * by);
    cairo_paint(c.get());
  }
  return out;
}

// A light band just inside the part's ink edge, so that a garb close to the scenery's colours still stands
// out from it.
void lightRim(cairo_t* cr, Rgb col, double from, double to) {
  cairo_surface_t* part = cairo_get_target(cr);
  cairo_surface_flush(part);
  Surface band = shrunk(part, from);
  const Surface inner = shrunk(part, to);
  {
    Context c(cairo_create(band.get()));
    cairo_set_operator(c.get(), CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_surface(c.get(), inner.get(), 0, 0);
    cairo_paint(c.get());
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  setRgb(cr, col, 0.85);
  cairo_mask_surface(cr, band.get(), 0, 0);
  cairo_restore(cr);
}

}  // namespace

bool paintPart(cairo_t* cr, const ImageSet& look, const PartDef& part, double w, double h) {
  const auto cloth = clothOf(look);
  if (!cloth) return false;
  bool known = false;
  cairo_save(cr);
  paintKind(cr, look, *cloth, part, w, h, known);
  cairo_restore(cr);
  // The tree spirit's greens sink into the bamboo level's: a pale spring trim keeps him apart (not on the
  // shield, trail or props he carries, which are no cloth).
  if (known && cloth->detail == Detail::Leaves && part.kind != "mitsutama" && part.kind != "mitsutama_energy" &&
      part.kind != "trail" && part.kind != "katana" && part.kind != "aura") {
    const double ink = std::clamp(std::min(w, h) * 0.05, 1.0, 2.0);
    lightRim(cr, hex(0xf6ecaa), ink, ink + std::clamp(std::min(w, h) * 0.09, 2.0, 4.0));
  }
  if (known && cloth->haze > 0) {
    // Distance: the colours sink into the valley's mist, the shapes stay.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    setRgb(cr, kHaze, cloth->haze);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  return known;
}

}  // namespace assetgen::rigs
