/*
 * Draws the shared parts of the interface with cairo: framed panels, paper cards, plaques,
 * buttons, coins, weapons and button symbols. The larger parts are built from back to front, from
 * a shadow through a filled body and an inset face to gloss and outlines, with margins and line
 * widths mostly taken as shares of the size. Fills and strokes use up cairo's current path, so
 * shapes are kept in small lambdas or copied paths and laid again for the next pass. What passes
 * between the functions is the context, plus the random generator that feeds the paper and wood
 * texture.
 */
#include "tools/assetgen/art/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace assetgen::ui {

namespace {

// Fills the middle of a panel. Paper needs its shape twice, once for the gradient and once as the
// clip that keeps the fibres inside the rounded corners. With Field::None nothing is filled and
// the inner shadow is skipped as well, so the wood that panel laid before shows through.
void fieldFill(cairo_t* cr, Box f, double r, Rng& rng, Field kind) {
  auto path = [f, r](cairo_t* c) { roundRect(c, f, r); };
  cairo_save(cr);
  path(cr);
  switch (kind) {
    case Field::Paper:
      fillVertical(cr, f.y, f.b(), pal::paper, pal::paperShade);
      path(cr);
      cairo_clip(cr);
      paperFibres(cr, f, rng);
      break;
    case Field::Lacquer:
      fillVertical(cr, f.y, f.b(), hex(0x5a1712), hex(0x2a0a08));
      break;
    case Field::Night:
      fillVertical(cr, f.y, f.b(), hex(0x2c3f6e), hex(0x131c38));
      break;
    case Field::None:
      // The outline was laid before the switch and cairo_restore does not remove a path, so it has
      // to be dropped here or it would join the next shape drawn.
      cairo_new_path(cr);
      break;
  }
  cairo_restore(cr);
  if (kind != Field::None) innerShadow(cr, path, 0, std::max(1.5, r * 0.25), std::max(3.0, r * 0.6), 0.45);
}

void cornerFitting(cairo_t* cr, double x, double y, double s, int sx, int sy) {
  // An L-shaped gold fitting with a rivet, mirrored into each corner.
  cairo_save(cr);
  // sx and sy are 1 or -1 and turn the one L shape into the form needed for each of the four
  // corners, growing from (x, y) towards the inside of the panel.
  cairo_translate(cr, x, y);
  cairo_scale(cr, sx, sy);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, s, 0);
  cairo_curve_to(cr, s * 0.8, s * 0.18, s * 0.45, s * 0.2, s * 0.32, s * 0.32);
  cairo_curve_to(cr, s * 0.2, s * 0.45, s * 0.18, s * 0.8, 0, s);
  cairo_close_path(cr);
  cairo_restore(cr);
  // With the mirroring already undone, light comes from the upper left at all four corners; inside
  // the mirrored frame it would flip with the shape. The ramp runs over 2s while a fitting covers
  // one quarter of that square, so the top-left fitting shows the gold to goldDeep half and the
  // bottom-right one the goldLight to gold half. The path survives the restore, since cairo fixes
  // its points when they are added.
  setLinear(cr, x - s, y - s, x + s, y + s, {{0, pal::goldLight}, {0.5, pal::gold}, {1, pal::goldDeep}});
  cairo_fill_preserve(cr);
  outline(cr, std::max(0.8, s * 0.06), pal::goldDark);
  const double rx = x + sx * s * 0.2, ry = y + sy * s * 0.2;
  circle(cr, rx, ry, s * 0.09);
  fillRadial(cr, rx, ry, s * 0.09, pal::goldLight, pal::goldDark);
}

}  // namespace

// Order matters: shadow, wood, grain, gloss, outline and bevel are laid for the full box, then the
// field covers the middle, then the gold trim and corner fittings go on top. The field hides
// whatever the earlier steps put in the middle, except when st.field is None.
void panel(cairo_t* cr, Box b, Rng& rng, const PanelStyle& st) {
  const double r = st.radius, fw = st.frame;
  auto outer = [b, r](cairo_t* c) { roundRect(c, b, r); };
  if (st.shadow) softShadow(cr, outer, 0, std::max(2.0, fw * 0.3), std::max(4.0, fw * 0.6), 0.5);

  // Lacquered wood: colour gradient, grain showing through, a sheen on the upper edge.
  cairo_save(cr);
  outer(cr);
  fillVertical3(cr, b.y, b.b(), lighten(st.frameColour, 0.18), st.frameColour, darken(st.frameColour, 0.35));
  // The fill used up the outline, so it is laid again to become the clip. The save around it keeps
  // that clip from cutting into the outlines drawn later.
  outer(cr);
  cairo_clip(cr);
  woodGrain(cr, b, rng, st.frameColour);
  cairo_restore(cr);
  gloss(cr, outer, Box{b.x, b.y, b.w, std::min(b.h, fw * 4)}, 0.22);
  cairo_new_path(cr);
  outer(cr);
  outline(cr, std::max(1.5, fw * 0.14));
  // Bevel: light on the top-left inside of the rim.
  roundRect(cr, b.inset(std::max(1.5, fw * 0.14)), r - fw * 0.14);
  setRgb(cr, pal::white, 0.25);
  cairo_set_line_width(cr, std::max(0.8, fw * 0.08));
  cairo_stroke(cr);

  const auto [f, fr] = panelField(b, st);
  fieldFill(cr, f, fr, rng, st.field);
  // The trim lies on the wood just outside the field: with a frame of 20 it is inset by 15.6 and
  // the field by 20.
  const Box trim = b.inset(fw * 0.78);
  goldStroke(cr, [trim, fr](cairo_t* c) { roundRect(c, trim, fr + 2); }, trim, std::max(1.2, fw * 0.2));
  if (st.cornerKnots) {
    // Caps a fitting at a fifth of the shorter side so that facing ones keep apart on a small
    // panel. With a frame of 20 it is 44 on a large panel, but 20 on one of 100 by 300.
    const double s = std::min(fw * 2.2, std::min(b.w, b.h) * 0.2);
    const double o = fw * 0.2;
    cornerFitting(cr, b.x + o, b.y + o, s, 1, 1);
    cornerFitting(cr, b.r() - o, b.y + o, s, -1, 1);
    cornerFitting(cr, b.x + o, b.b() - o, s, 1, -1);
    cornerFitting(cr, b.r() - o, b.b() - o, s, -1, -1);
  }
}

// Panel takes its own field from here, so a caller who lays out content with this gets the same
// area. The radius shrinks by 0.7 of the frame and stops at 2: radius 24 with frame 20 gives 10,
// while radius 10 would come to -4 and gives 2.
PanelField panelField(Box b, const PanelStyle& st) {
  return {b.inset(st.frame), std::max(2.0, st.radius - st.frame * 0.7)};
}

// The preserving fill keeps the circle in place for the outline that follows. alpha thins the fill
// only; the goldDeep line is drawn without it.
void socket(cairo_t* cr, double cx, double cy, double r, Rgb top, Rgb bottom, double alpha, double ol) {
  circle(cr, cx, cy, r);
  fillVerticalPreserve(cr, cy - r, cy + r, top, bottom, alpha);
  outline(cr, ol, pal::goldDeep);
}

void paperCard(cairo_t* cr, Box b, Rng& rng, double radius, Rgb edge, bool shadow) {
  auto path = [b, radius](cairo_t* c) { roundRect(c, b, radius); };
  if (shadow) softShadow(cr, path, 0, 2.5, 5, 0.4);
  cairo_new_path(cr);
  path(cr);
  fillVertical(cr, b.y, b.b(), lighten(edge, 0.15), darken(edge, 0.25));
  // The coloured edge left visible around the paper is 3.5 percent of the shorter side, at least
  // 3: a card of 200 by 120 gets 4.2, one of 60 by 60 gets 3 instead of 2.1. Taking the same
  // amount off the radius keeps the two curves concentric, down to a radius of 1.
  const double e = std::max(3.0, std::min(b.w, b.h) * 0.035);
  const Box in = b.inset(e);
  cairo_save(cr);
  roundRect(cr, in, std::max(1.0, radius - e));
  fillVertical(cr, in.y, in.b(), pal::paper, pal::paperShade);
  roundRect(cr, in, std::max(1.0, radius - e));
  cairo_clip(cr);
  paperFibres(cr, in, rng, 0.8);
  cairo_restore(cr);
  innerShadow(cr, [in, radius, e](cairo_t* c) { roundRect(c, in, std::max(1.0, radius - e)); }, 0, 1.5, 4, 0.35);
  cairo_new_path(cr);
  path(cr);
  outline(cr, 1.6);
  goldStroke(cr, [in, radius, e](cairo_t* c) { roundRect(c, in, std::max(1.0, radius - e)); }, in, 1.3);
}

// A hollow: its gradient is darker at the top and lighter at the bottom, the reverse of plaque and
// pillButton, because with light from above the upper wall of a hollow lies in shade.
void well(cairo_t* cr, Box b, double radius, Rgb fill, double alpha) {
  auto path = [b, radius](cairo_t* c) { roundRect(c, b, radius); };
  cairo_new_path(cr);
  path(cr);
  fillVertical(cr, b.y, b.b(), darken(fill, 0.12), lighten(fill, 0.08), alpha);
  innerShadow(cr, path, 0, 2, 5, 0.5);
  cairo_new_path(cr);
  path(cr);
  setRgb(cr, pal::white, 0.35);
  cairo_set_line_width(cr, 1.0);
  cairo_save(cr);
  cairo_translate(cr, 0, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
}

void plaque(cairo_t* cr, Box b, double radius, Rgb body) {
  auto path = [b, radius](cairo_t* c) { roundRect(c, b, radius); };
  // The gold fill that follows lays no path of its own and relies on castShadow leaving the
  // plaque's outline as the current path. softShadow is not used that way: after it the shape is
  // laid again.
  castShadow(cr, path, 0, b.h * 0.06, b.h * 0.12, 0.45);
  setLinear(cr, 0, b.y, 0, b.b(), {{0, pal::goldLight}, {0.45, pal::gold}, {1, pal::goldDark}});
  cairo_fill_preserve(cr);
  outline(cr, std::max(1.0, b.h * 0.045));
  const double e = std::max(2.0, b.h * 0.1);
  const Box in = b.inset(e);
  auto inner = [in, radius, e](cairo_t* c) { roundRect(c, in, std::max(1.0, radius - e)); };
  inner(cr);
  fillVertical(cr, in.y, in.b(), lighten(body, 0.12), darken(body, 0.3));
  innerShadow(cr, inner, 0, in.h * 0.08, in.h * 0.18, 0.6);
  gloss(cr, inner, in, 0.18);
  cairo_new_path(cr);
}

// A gold ring around a domed disc. For r at 50 the ring runs from 50 in to 40, with the engraved
// groove at 45 in its middle, and the face fills the inner 40. The later dark stroke at that
// radius covers the seam between face and ring.
void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb body) {
  auto disc = [cx, cy, r](cairo_t* c) { circle(c, cx, cy, r); };
  castShadow(cr, disc, 0, r * 0.07, r * 0.14, 0.5);
  setLinear(cr, cx - r, cy - r, cx + r * 0.6, cy + r,
            {{0, pal::goldLight}, {0.4, pal::gold}, {0.8, pal::goldDeep}, {1, pal::goldDark}});
  cairo_fill_preserve(cr);
  outline(cr, std::max(1.0, r * 0.05));
  const double ri = r * 0.8;
  // A thin engraved groove on the ring.
  circle(cr, cx, cy, r * 0.9);
  setRgb(cr, pal::goldDark, 0.5);
  cairo_set_line_width(cr, std::max(0.6, r * 0.025));
  cairo_stroke(cr);
  auto inner = [cx, cy, ri](cairo_t* c) { circle(c, cx, cy, ri); };
  inner(cr);
  fillRadial(cr, cx, cy, ri, lighten(body, 0.35), darken(body, 0.4));
  innerShadow(cr, inner, 0, ri * 0.08, ri * 0.16, 0.5);
  cairo_new_path(cr);
  inner(cr);
  setRgb(cr, darken(body, 0.6));
  cairo_set_line_width(cr, std::max(0.8, r * 0.035));
  cairo_stroke(cr);
  gloss(cr, inner, Box{cx - ri, cy - ri, ri * 2, ri * 2}, 0.35);
  cairo_new_path(cr);
}

// A negative radius asks for the default of 0.32 of the height, 16 for a height of 50; zero is not
// treated as unset.
void pillButton(cairo_t* cr, Box b, Rgb body, double radius) {
  const double r = radius < 0 ? b.h * 0.32 : radius;
  auto path = [b, r](cairo_t* c) { roundRect(c, b, r); };
  const Box sb = b.inset(b.h * 0.02, 0);
  softShadow(cr, [sb, r](cairo_t* c) { roundRect(c, sb, r); }, 0, b.h * 0.06, b.h * 0.1, 0.5);
  cairo_new_path(cr);
  path(cr);
  setRgb(cr, darken(body, 0.5));
  cairo_fill(cr);
  const double e = std::max(1.5, b.h * 0.07);
  // The face is set off centre in its dark base: with e at 3.5 it leaves 2.8 above and 4.9 below,
  // since 0.8e of the 2.2e taken off the height lies on top. The thicker lower edge makes the
  // button look raised.
  const Box in{b.x + e, b.y + e * 0.8, b.w - 2 * e, b.h - e * 2.2};
  auto inner = [in, r, e](cairo_t* c) { roundRect(c, in, std::max(1.0, r - e)); };
  inner(cr);
  fillVertical3(cr, in.y, in.b(), lighten(body, 0.42), body, darken(body, 0.22));
  // A lip at the bottom that makes the face stand out.
  cairo_save(cr);
  inner(cr);
  cairo_clip(cr);
  // The rectangle starts 78 percent down and runs well past the face; the clip cuts it to the
  // rounded bottom, and the restore lifts that clip before the gloss.
  cairo_rectangle(cr, in.x, in.y + in.h * 0.78, in.w, in.h);
  setRgb(cr, darken(body, 0.35), 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  gloss(cr, inner, Box{in.x, in.y, in.w, in.h * 0.9}, 0.4);
  cairo_new_path(cr);
  inner(cr);
  setRgb(cr, lighten(body, 0.6), 0.5);
  cairo_set_line_width(cr, std::max(0.6, b.h * 0.02));
  cairo_stroke(cr);
  path(cr);
  outline(cr, std::max(1.0, b.h * 0.04));
}

void closeButton(cairo_t* cr, Box b) {
  // Fits the button into the shorter side and leaves 8 percent for shadow and outline: a box of 60
  // by 40 gives 18.4.
  const double r = std::min(b.w, b.h) / 2 * 0.92;
  roundButton(cr, b.cx(), b.cy(), r, pal::lacquer);
  glyph(cr, Glyph::Cross, b.cx(), b.cy(), r * 1.05, pal::white);
}

void koban(cairo_t* cr, double cx, double cy, double rx, double ry, double rot) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  auto body = [rx, ry](cairo_t* c) { ellipse(c, 0, 0, rx, ry); };
  castShadow(cr, body, rx * 0.06, ry * 0.06, rx * 0.14, 0.45);
  setLinear(cr, -rx, -ry, rx * 0.7, ry,
            {{0, pal::goldLight}, {0.35, pal::gold}, {0.75, pal::goldDeep}, {1, pal::goldDark}});
  cairo_fill_preserve(cr);
  outline(cr, std::max(0.8, rx * 0.07), pal::goldDark);
  // The raised rim, then the hammered face with its horizontal striations.
  const double ix = rx * 0.82, iy = ry * 0.86;
  ellipse(cr, 0, 0, ix, iy);
  setLinear(cr, -ix, -iy, ix, iy, {{0, hex(0xffe27a)}, {0.6, hex(0xe8ac26)}, {1, hex(0xb57a12)}});
  cairo_fill_preserve(cr);
  setRgb(cr, pal::goldDark, 0.7);
  cairo_set_line_width(cr, std::max(0.5, rx * 0.04));
  cairo_stroke_preserve(cr);
  cairo_clip(cr);
  // Takes ry over a tenth of rx, at least five: rx 20 and ry 30 give 15 strips, and the loop draws
  // the 14 lines between them, leaving out both ends, where the face narrows to a point. The inner
  // floor of 1.2 thins out the lines on tiny coins and keeps the divisor above zero.
  const int lines = std::max(5, static_cast<int>(ry / std::max(1.2, rx * 0.1)));
  for (int i = 1; i < lines; ++i) {
    const double y = -iy + 2 * iy * i / lines;
    cairo_move_to(cr, -ix, y);
    cairo_line_to(cr, ix, y);
  }
  setRgb(cr, pal::goldDark, 0.28);
  cairo_set_line_width(cr, std::max(0.4, rx * 0.035));
  cairo_stroke(cr);
  // Stamps: a seal at the top and bottom, a crest in the middle.
  for (int s = -1; s <= 1; s += 2) {
    roundRect(cr, Box{-rx * 0.22, s * iy * 0.62 - ry * 0.11, rx * 0.44, ry * 0.22}, rx * 0.06);
    setRgb(cr, pal::goldDark, 0.55);
    cairo_fill(cr);
  }
  for (int k = 0; k < 3; ++k) {
    // Three dots a third of a turn apart, the first straight up since y grows downwards: -90, 30
    // and 150 degrees.
    const double a = -M_PI / 2 + k * 2 * M_PI / 3;
    circle(cr, std::cos(a) * rx * 0.14, std::sin(a) * rx * 0.14 + 0.0, rx * 0.11);
  }
  setRgb(cr, pal::goldDark, 0.45);
  cairo_fill(cr);
  // The face clip has to go before the outer outline, which lies beyond it. Whatever clip the
  // caller had is lifted too, until the restore at the end brings it back.
  cairo_reset_clip(cr);
  // Sheen.
  ellipse(cr, -rx * 0.3, -ry * 0.42, rx * 0.26, ry * 0.3);
  setRadial(cr, -rx * 0.3, -ry * 0.42, 0, -rx * 0.3, -ry * 0.42, rx * 0.3, {{0, pal::white, 0.85}, {1, pal::white, 0}});
  cairo_fill(cr);
  cairo_new_path(cr);
  ellipse(cr, 0, 0, rx, ry);
  outline(cr, std::max(0.8, rx * 0.06), pal::ink, 0.8);
  cairo_restore(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double rOut, double rIn) {
  star(cr, cx, cy, rOut, rIn, 4, 0);
  setRgb(cr, pal::white, 0.95);
  cairo_fill(cr);
}

namespace {
// Builds the outline around the origin, so the caller must first move the origin to the star's
// centre. Each turn goes from one tip in to a notch at 0.3r, an eighth of a turn on, and out to
// the next tip. The tips lie at -90, 0, 90 and 180 degrees.
void shurikenPath(cairo_t* cr, double r) {
  // Four broad blades with concave edges between their tips.
  cairo_new_sub_path(cr);
  for (int i = 0; i < 4; ++i) {
    const double a = i * M_PI / 2 - M_PI / 2;
    const double na = a + M_PI / 4, a2 = a + M_PI / 2;
    const double wx = std::cos(na) * r * 0.3, wy = std::sin(na) * r * 0.3;
    // Only the first turn moves to its tip; later ones start where the previous curve ended. A
    // move on each turn would break the outline into four separate pieces.
    if (i == 0) cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
    cairo_curve_to(cr, std::cos(a + 0.12) * r * 0.72, std::sin(a + 0.12) * r * 0.72, std::cos(na - 0.35) * r * 0.42,
                   std::sin(na - 0.35) * r * 0.42, wx, wy);
    cairo_curve_to(cr, std::cos(na + 0.35) * r * 0.42, std::sin(na + 0.35) * r * 0.42, std::cos(a2 - 0.12) * r * 0.72,
                   std::sin(a2 - 0.12) * r * 0.72, std::cos(a2) * r, std::sin(a2) * r);
  }
  cairo_close_path(cr);
}
}  // namespace

void shurikenStar(cairo_t* cr, double cx, double cy, double r, double rot, bool shadow) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  if (shadow) softShadow(cr, [r](cairo_t* c) { shurikenPath(c, r); }, r * 0.05, r * 0.08, r * 0.12, 0.5);
  cairo_new_path(cr);
  shurikenPath(cr, r);
  setLinear(cr, -r, -r, r, r, {{0, hex(0xf4f8fc)}, {0.45, pal::steel}, {1, pal::steelDark}});
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  // Facets: the half of each blade away from the light is darker.
  cairo_new_path(cr);
  // Each triangle covers the half of a blade on the clockwise side of its axis. It reaches 1.2r,
  // past the tips, and leaves it to the clip to trim it to the star's edge.
  for (int i = 0; i < 4; ++i) {
    const double a = i * M_PI / 2 - M_PI / 2;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, std::cos(a) * r * 1.2, std::sin(a) * r * 1.2);
    cairo_line_to(cr, std::cos(a + M_PI / 4) * r * 1.2, std::sin(a + M_PI / 4) * r * 1.2);
    cairo_close_path(cr);
  }
  setRgb(cr, hex(0x1c2430), 0.25);
  cairo_fill(cr);
  cairo_restore(cr);
  outline(cr, std::max(0.8, r * 0.06));
  // Edge highlight lines along the blades.
  for (int i = 0; i < 4; ++i) {
    const double a = i * M_PI / 2 - M_PI / 2;
    cairo_move_to(cr, std::cos(a) * r * 0.3, std::sin(a) * r * 0.3);
    cairo_line_to(cr, std::cos(a) * r * 0.88, std::sin(a) * r * 0.88);
  }
  setRgb(cr, pal::white, 0.6);
  cairo_set_line_width(cr, std::max(0.5, r * 0.04));
  cairo_stroke(cr);
  // The centre ring with its hole.
  litDisc(cr, 0, 0, r * 0.2, hex(0x8a96a4), hex(0x2a323c), std::max(0.6, r * 0.04));
  circle(cr, 0, 0, r * 0.08);
  setRgb(cr, pal::ink);
  cairo_fill(cr);
  cairo_restore(cr);
}

// t scales the thickness and the fittings, while len places them along the sword. t must be above
// zero because the number of diamonds is found by dividing by it. For len 200 and t 10 the grip
// ends at 54 and the blade begins at 59.
void katana(cairo_t* cr, double x0, double y0, double x1, double y1, double t, bool sheathed) {
  // Drawn along +x in a local frame from the pommel (0) to the tip (len).
  const double len = std::hypot(x1 - x0, y1 - y0);
  cairo_save(cr);
  cairo_translate(cr, x0, y0);
  cairo_rotate(cr, std::atan2(y1 - y0, x1 - x0));
  const double grip = len * 0.27, guard = grip + t * 0.5;
  auto bladePath = [len, guard, t](cairo_t* c) {
    // Slight curve (sori): the back edge bows up, the tip is a sharp kissaki.
    cairo_move_to(c, guard, -t * 0.42);
    cairo_curve_to(c, guard + len * 0.3, -t * 0.55, len * 0.8, -t * 0.9, len, -t * 1.25);
    cairo_curve_to(c, len - t * 0.6, -t * 0.2, len - t * 1.4, t * 0.1, len - t * 1.8, t * 0.05);
    cairo_curve_to(c, len * 0.75, t * 0.25, guard + len * 0.3, t * 0.45, guard, t * 0.42);
    cairo_close_path(c);
  };
  auto all = [&](cairo_t* c) {
    bladePath(c);
    roundRect(c, Box{0, -t * 0.42, guard, t * 0.84}, t * 0.3);
  };
  softShadow(cr, all, t * 0.15, t * 0.35, t * 0.4, 0.45);
  cairo_new_path(cr);
  bladePath(cr);
  if (sheathed) {
    fillVertical(cr, -t, t, hex(0x4a2420), hex(0x140806));
    bladePath(cr);
  } else {
    setLinear(cr, 0, -t, 0, t * 0.6,
              {{0, hex(0xfdfeff)}, {0.45, hex(0xdfe6ee)}, {0.55, hex(0x9aa6b4)}, {1, hex(0x5c6672)}});
    cairo_fill_preserve(cr);
    // The temper line.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, guard, t * 0.05);
    for (int i = 1; i <= 24; ++i) {
      // The line starts level and climbs with the cube of the distance, so it follows the blade's
      // upward curve mainly near the tip: half way it has risen by about 0.06t, at the tip by
      // 0.5t. The sine adds a ripple of up to 0.08t either way.
      const double x = guard + (len - guard) * i / 24.0;
      cairo_line_to(cr, x, t * (0.08 - 0.5 * std::pow(i / 24.0, 3)) + t * 0.08 * std::sin(i * 1.7));
    }
    setRgb(cr, pal::white, 0.7);
    cairo_set_line_width(cr, std::max(0.5, t * 0.09));
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  outline(cr, std::max(0.7, t * 0.12));
  // Grip: dark wrap with diamonds, a gold pommel cap.
  const Box g{0, -t * 0.4, grip, t * 0.8};
  roundRect(cr, g, t * 0.3);
  fillVerticalPreserve(cr, g.y, g.b(), hex(0x3c2a5a), hex(0x120c1c));
  outline(cr, std::max(0.7, t * 0.12));
  // Grip length over 0.7t, rounded down, at least three: 54 over 7 gives 7. They share the grip
  // less 0.35t at each end, and a half width of 0.42 of a cell leaves a gap between neighbours.
  const int diamonds = std::max(3, static_cast<int>(grip / (t * 0.7)));
  for (int i = 0; i < diamonds; ++i) {
    const double dx = t * 0.35 + (grip - t * 0.7) * (i + 0.5) / diamonds;
    const double hw = (grip - t * 0.7) / diamonds * 0.42;
    cairo_move_to(cr, dx - hw, 0);
    cairo_line_to(cr, dx, -t * 0.28);
    cairo_line_to(cr, dx + hw, 0);
    cairo_line_to(cr, dx, t * 0.28);
    cairo_close_path(cr);
  }
  setRgb(cr, hex(0xe9dcc0));
  cairo_fill(cr);
  roundRect(cr, Box{-t * 0.1, -t * 0.45, t * 0.4, t * 0.9}, t * 0.15);
  fillVertical(cr, -t * 0.45, t * 0.45, pal::goldLight, pal::goldDark);
  // Guard (tsuba): an upright gold oval.
  ellipse(cr, grip + t * 0.2, 0, t * 0.32, t * 0.95);
  // Drawn last so that the oval hides the joint: for grip 54 and t 10 it spans 52.8 to 59.2, over
  // the end of the wrap and the start of the blade at 59.
  setLinear(cr, grip, -t, grip + t * 0.5, t, {{0, pal::goldLight}, {1, pal::goldDark}});
  cairo_fill_preserve(cr);
  outline(cr, std::max(0.7, t * 0.1));
  cairo_restore(cr);
}

void padlock(cairo_t* cr, Box b) {
  const double w = b.w, h = b.h;
  const Box body{b.x + w * 0.08, b.y + h * 0.42, w * 0.84, h * 0.54};
  auto shackle = [b, w, h](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_arc(c, b.cx(), b.y + h * 0.36, w * 0.27, M_PI, 2 * M_PI);
    cairo_line_to(c, b.cx() + w * 0.27, b.y + h * 0.5);
  };
  auto all = [&](cairo_t* c) { roundRect(c, body, w * 0.12); };
  softShadow(cr, all, 0, h * 0.03, h * 0.06, 0.5);
  // Shackle: steel tube, drawn as a wide dark stroke under a lighter one.
  cairo_new_path(cr);
  cairo_move_to(cr, b.cx() - w * 0.27, b.y + h * 0.5);
  shackle(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, w * 0.17);
  // The same path is stroked three times, each pass narrower: at a width of 100 the strokes are
  // 17, 11 and 3, which leaves 3 of ink on each side of the steel and a thin light line along its
  // middle.
  cairo_stroke_preserve(cr);
  setRgb(cr, hex(0x9aa4b0));
  cairo_set_line_width(cr, w * 0.11);
  cairo_stroke_preserve(cr);
  setRgb(cr, pal::white, 0.6);
  cairo_set_line_width(cr, w * 0.03);
  cairo_stroke(cr);
  // Filled after the shackle, so it covers the steel that runs below the body's top edge at 0.42
  // of the height.
  all(cr);
  setLinear(cr, body.x, body.y, body.r(), body.b(), {{0, pal::goldLight}, {0.45, pal::gold}, {1, pal::goldDark}});
  cairo_fill_preserve(cr);
  outline(cr, std::max(1.0, w * 0.05));
  gloss(cr, all, body, 0.4);
  // Keyhole.
  cairo_new_path(cr);
  circle(cr, body.cx(), body.y + body.h * 0.4, w * 0.08);
  cairo_move_to(cr, body.cx() - w * 0.05, body.y + body.h * 0.45);
  cairo_line_to(cr, body.cx() + w * 0.05, body.y + body.h * 0.45);
  cairo_line_to(cr, body.cx() + w * 0.07, body.y + body.h * 0.78);
  cairo_line_to(cr, body.cx() - w * 0.07, body.y + body.h * 0.78);
  cairo_close_path(cr);
  setRgb(cr, pal::ink);
  cairo_fill(cr);
}

void gear(cairo_t* cr, double cx, double cy, double r, Rgb body) {
  cairo_new_path(cr);
  const int teeth = 8;
  for (int i = 0; i < teeth; ++i) {
    const double a0 = i * 2 * M_PI / teeth;
    // Half the width of a tooth at its root, as an angle: about 12.4 degrees out of 22.5. The tip
    // uses 0.7 of it, about 8.7 degrees, which slopes the flanks. cairo_arc joins its start to the
    // previous point with a straight line, which closes the valleys between the teeth.
    const double hw = M_PI / teeth * 0.55;
    cairo_arc(cr, cx, cy, r * 0.78, a0 - M_PI / teeth + hw * 0.2, a0 - hw);
    cairo_line_to(cr, cx + r * std::cos(a0 - hw * 0.7), cy + r * std::sin(a0 - hw * 0.7));
    cairo_arc(cr, cx, cy, r, a0 - hw * 0.7, a0 + hw * 0.7);
    cairo_line_to(cr, cx + r * 0.78 * std::cos(a0 + hw), cy + r * 0.78 * std::sin(a0 + hw));
  }
  cairo_close_path(cr);
  circle(cr, cx, cy, r * 0.34);
  // The circle lies inside the toothed outline, so even-odd counts it out and leaves a hole. There
  // is no save in this function, so the rule is set back to cairo's default by hand after the
  // fill.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  fillRadial(cr, cx, cy, r, lighten(body, 0.3), darken(body, 0.25));
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void medal(cairo_t* cr, double cx, double cy, double r, Rgb metal, bool ribbon) {
  if (ribbon) {
    // The tails go first so that the disc hides their upper ends, which lie within a third of r of
    // its centre. s mirrors the one shape to the left and right, and the point at 1.32r between
    // those at 1.5r and 1.7r cuts the swallow-tail notch.
    for (int s = -1; s <= 1; s += 2) {
      cairo_new_path(cr);
      cairo_move_to(cr, cx + s * r * 0.15, cy - r * 0.2);
      cairo_line_to(cr, cx + s * r * 0.75, cy + r * 1.5);
      cairo_line_to(cr, cx + s * r * 0.45, cy + r * 1.32);
      cairo_line_to(cr, cx + s * r * 0.3, cy + r * 1.7);
      cairo_line_to(cr, cx - s * r * 0.25, cy + r * 0.2);
      cairo_close_path(cr);
      fillVerticalPreserve(cr, cy, cy + r * 1.7, pal::lacquerLight, pal::lacquerDark);
      outline(cr, std::max(0.8, r * 0.06));
    }
  }
  auto disc = [cx, cy, r](cairo_t* c) { circle(c, cx, cy, r); };
  castShadow(cr, disc, 0, r * 0.06, r * 0.12, 0.45);
  fillRadialPreserve(cr, cx, cy, r, lighten(metal, 0.55), darken(metal, 0.4));
  outline(cr, std::max(0.8, r * 0.07));
  circle(cr, cx, cy, r * 0.78);
  fillRadial(cr, cx, cy, r * 0.78, lighten(metal, 0.3), darken(metal, 0.2));
  circle(cr, cx, cy, r * 0.78);
  setRgb(cr, darken(metal, 0.5), 0.8);
  cairo_set_line_width(cr, std::max(0.6, r * 0.04));
  cairo_stroke(cr);
}

namespace {

// Takes the current path as the glyph's shape and draws it twice, first as a shifted shadow and
// then as the inked fill. A second call puts its shadow over the first result; Medal uses that to
// lay the coin over its ribbon.
void finishGlyph(cairo_t* cr, double s, Rgb fill) {
  // Cream fill with a dark rim and a small shadow: reads on any button colour.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_save(cr);
  // The copy holds user-space coordinates, so adding it back under this translate is what moves
  // the shadow: by 1.5 to the right and 4 down for s at 100.
  cairo_translate(cr, s * 0.015, s * 0.04);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  setRgb(cr, pal::ink, 0.45);
  cairo_set_line_width(cr, s * 0.09);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  inkedFill(cr, fill, s * 0.075);
  // cairo_copy_path hands ownership to its caller, so the copy must be freed on the way out.
  cairo_path_destroy(path);
}

}  // namespace

void glyph(cairo_t* cr, Glyph g, double cx, double cy, double s, Rgb fill) {
  cairo_save(cr);
  // From here a glyph lives in a square from 0 to s centred on (cx, cy), so the cases can be read
  // as shares of s. The save also confines the dash, cap, join and fill rule that some cases set.
  cairo_translate(cr, cx - s / 2, cy - s / 2);
  cairo_new_path(cr);
  switch (g) {
    case Glyph::Map: {
      // A folded map with a dashed route and a red mark.
      polygon(
          cr, 0, 0, s, s,
          {{0.1, 0.22}, {0.37, 0.14}, {0.63, 0.22}, {0.9, 0.14}, {0.9, 0.78}, {0.63, 0.86}, {0.37, 0.78}, {0.1, 0.86}});
      finishGlyph(cr, s, fill);
      cairo_move_to(cr, s * 0.37, s * 0.14);
      cairo_line_to(cr, s * 0.37, s * 0.78);
      cairo_move_to(cr, s * 0.63, s * 0.22);
      cairo_line_to(cr, s * 0.63, s * 0.86);
      setRgb(cr, darken(fill, 0.3));
      cairo_set_line_width(cr, s * 0.03);
      cairo_stroke(cr);
      cairo_rectangle(cr, s * 0.37, s * 0.14, s * 0.26, s * 0.72);
      setRgb(cr, darken(fill, 0.12), 0.6);
      cairo_fill(cr);
      // Strokes of 0.05s with gaps of 0.04s. The dash is switched off after the route, or the red
      // cross would be broken up too.
      const double dash[] = {s * 0.05, s * 0.04};
      cairo_set_dash(cr, dash, 2, 0);
      cairo_move_to(cr, s * 0.18, s * 0.72);
      cairo_curve_to(cr, s * 0.35, s * 0.5, s * 0.5, s * 0.75, s * 0.7, s * 0.42);
      setRgb(cr, pal::woodDark);
      cairo_set_line_width(cr, s * 0.035);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      crossPath(cr, s * 0.66, s * 0.3, s * 0.8, s * 0.44);
      setRgb(cr, pal::lacquer);
      cairo_set_line_width(cr, s * 0.05);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      break;
    }
    case Glyph::Trophy: {
      cairo_move_to(cr, s * 0.26, s * 0.14);
      cairo_line_to(cr, s * 0.74, s * 0.14);
      cairo_curve_to(cr, s * 0.74, s * 0.5, s * 0.64, s * 0.58, s * 0.55, s * 0.6);
      cairo_line_to(cr, s * 0.55, s * 0.72);
      cairo_line_to(cr, s * 0.68, s * 0.78);
      cairo_line_to(cr, s * 0.68, s * 0.88);
      cairo_line_to(cr, s * 0.32, s * 0.88);
      cairo_line_to(cr, s * 0.32, s * 0.78);
      cairo_line_to(cr, s * 0.45, s * 0.72);
      cairo_line_to(cr, s * 0.45, s * 0.6);
      cairo_curve_to(cr, s * 0.36, s * 0.58, s * 0.26, s * 0.5, s * 0.26, s * 0.14);
      cairo_close_path(cr);
      // Handles.
      cairo_new_sub_path(cr);
      // The handle is a band between two arcs, 0.13s and 0.07s in radius: the outer runs down the
      // left side and the inner comes back up. The right handle swaps the two arc directions,
      // which makes it bulge the other way.
      cairo_arc_negative(cr, s * 0.26, s * 0.3, s * 0.13, M_PI * 1.5, M_PI * 0.5);
      cairo_line_to(cr, s * 0.3, s * 0.38);
      cairo_arc(cr, s * 0.26, s * 0.3, s * 0.07, M_PI * 0.5, M_PI * 1.5);
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      cairo_arc(cr, s * 0.74, s * 0.3, s * 0.13, M_PI * 1.5, M_PI * 0.5);
      cairo_line_to(cr, s * 0.7, s * 0.38);
      cairo_arc_negative(cr, s * 0.74, s * 0.3, s * 0.07, M_PI * 0.5, M_PI * 1.5);
      cairo_close_path(cr);
      finishGlyph(cr, s, fill);
      star(cr, s * 0.5, s * 0.33, s * 0.11, s * 0.045, 5, 0);
      setRgb(cr, pal::lacquer);
      cairo_fill(cr);
      break;
    }
    case Glyph::Restart: {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      const double c = s * 0.5, r = s * 0.3;
      // The ring runs clockwise from -63 to 243 degrees, which leaves a gap of 54 degrees at the
      // top; its band reaches from 0.23s to 0.37s. The head below is placed from the -63 degree
      // end, on the middle radius of 0.3s.
      cairo_arc(cr, c, c + s * 0.03, r + s * 0.07, -M_PI * 0.35, M_PI * 1.35);
      cairo_arc_negative(cr, c, c + s * 0.03, r - s * 0.07, M_PI * 1.35, -M_PI * 0.35);
      cairo_close_path(cr);
      // Arrow head at the upper right end.
      const double a = -M_PI * 0.35;
      const double hx = c + r * std::cos(a), hy = c + s * 0.03 + r * std::sin(a);
      cairo_move_to(cr, hx - s * 0.2 * std::cos(a + 0.4), hy - s * 0.17);
      cairo_line_to(cr, hx + s * 0.2, hy - s * 0.12);
      cairo_line_to(cr, hx + s * 0.08, hy + s * 0.14);
      cairo_close_path(cr);
      finishGlyph(cr, s, fill);
      break;
    }
    case Glyph::Play: {
      cairo_move_to(cr, s * 0.32, s * 0.18);
      cairo_curve_to(cr, s * 0.3, s * 0.16, s * 0.27, s * 0.18, s * 0.27, s * 0.24);
      cairo_line_to(cr, s * 0.27, s * 0.76);
      cairo_curve_to(cr, s * 0.27, s * 0.82, s * 0.3, s * 0.84, s * 0.34, s * 0.82);
      cairo_line_to(cr, s * 0.8, s * 0.54);
      cairo_curve_to(cr, s * 0.84, s * 0.51, s * 0.84, s * 0.49, s * 0.8, s * 0.46);
      cairo_close_path(cr);
      finishGlyph(cr, s, fill);
      break;
    }
    case Glyph::Medal: {
      for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, s * (0.5 + k * 0.05), s * 0.52);
        cairo_line_to(cr, s * (0.5 + k * 0.3), s * 0.1);
        cairo_line_to(cr, s * (0.5 + k * 0.14), s * 0.1);
        cairo_line_to(cr, s * (0.5 - k * 0.06), s * 0.45);
        cairo_close_path(cr);
      }
      finishGlyph(cr, s, lighten(pal::lacquer, 0.15));
      circle(cr, s * 0.5, s * 0.62, s * 0.24);
      finishGlyph(cr, s, fill);
      star(cr, s * 0.5, s * 0.62, s * 0.14, s * 0.06, 5, 0);
      setRgb(cr, pal::goldDeep);
      cairo_fill(cr);
      break;
    }
    case Glyph::Gear: {
      const double c = s * 0.5, r = s * 0.4;
      const int teeth = 8;
      for (int i = 0; i < teeth; ++i) {
        const double a0 = i * 2 * M_PI / teeth;
        const double hw = M_PI / teeth * 0.5;
        cairo_arc(cr, c, c, r * 0.74, a0 - M_PI / teeth, a0 - hw);
        cairo_line_to(cr, c + r * std::cos(a0 - hw * 0.6), c + r * std::sin(a0 - hw * 0.6));
        cairo_arc(cr, c, c, r, a0 - hw * 0.6, a0 + hw * 0.6);
        cairo_line_to(cr, c + r * 0.74 * std::cos(a0 + hw), c + r * 0.74 * std::sin(a0 + hw));
      }
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      // Runs against the direction of the teeth, so under the winding rule the two cancel and the
      // hole stays open; gear gets the same result by even-odd. The new sub-path before it
      // prevents a line from the teeth to the hole.
      cairo_arc_negative(cr, c, c, r * 0.32, 2 * M_PI, 0);
      cairo_close_path(cr);
      finishGlyph(cr, s, fill);
      break;
    }
    case Glyph::Music: {
      // Two beamed eighth notes.
      ellipse(cr, s * 0.3, s * 0.74, s * 0.13, s * 0.1);
      ellipse(cr, s * 0.68, s * 0.66, s * 0.13, s * 0.1);
      cairo_rectangle(cr, s * 0.37, s * 0.24, s * 0.07, s * 0.5);
      cairo_rectangle(cr, s * 0.75, s * 0.16, s * 0.07, s * 0.5);
      polygon(cr, 0, 0, s, s, {{0.37, 0.24}, {0.82, 0.14}, {0.82, 0.27}, {0.37, 0.37}});
      // Union by filling in one go with the outline drawn under.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      finishGlyph(cr, s, fill);
      break;
    }
    case Glyph::Speaker: {
      polygon(cr, 0, 0, s, s, {{0.14, 0.38}, {0.3, 0.38}, {0.52, 0.18}, {0.52, 0.82}, {0.3, 0.62}, {0.14, 0.62}});
      finishGlyph(cr, s, fill);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      for (int k = 0; k < 2; ++k) {
        const double rr = s * (0.14 + k * 0.14);
        cairo_new_path(cr);
        // The waves are open arcs with radii of 0.14s and 0.28s, spread 0.8 radians up and down
        // from the right. They are stroked, since finishGlyph would fill them in to solid
        // segments.
        cairo_arc(cr, s * 0.54, s * 0.5, rr, -0.8, 0.8);
        inkedStroke(cr, fill, s * 0.13, s * 0.06);
      }
      break;
    }
    case Glyph::Cross: {
      const double a = s * 0.27, w = s * 0.11;
      cairo_translate(cr, s / 2, s / 2);
      // The cross is an upright plus turned by an eighth of a turn about the new origin. Winding
      // then keeps the middle filled where the two bars overlap.
      cairo_rotate(cr, M_PI / 4);
      roundRect(cr, Box{-a * 1.3, -w, a * 2.6, w * 2}, w * 0.6);
      roundRect(cr, Box{-w, -a * 1.3, w * 2, a * 2.6}, w * 0.6);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      inkedFill(cr, fill, s * 0.08);
      break;
    }
    case Glyph::Plus: {
      const double a = s * 0.33, w = s * 0.11;
      cairo_translate(cr, s / 2, s / 2);
      roundRect(cr, Box{-a, -w, a * 2, w * 2}, w * 0.5);
      roundRect(cr, Box{-w, -a, w * 2, a * 2}, w * 0.5);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      inkedFill(cr, fill, s * 0.08);
      break;
    }
    case Glyph::Back: {
      polygon(cr, 0, 0, s, s,
              {{0.12, 0.5}, {0.5, 0.14}, {0.5, 0.34}, {0.86, 0.34}, {0.86, 0.66}, {0.5, 0.66}, {0.5, 0.86}});
      finishGlyph(cr, s, fill);
      break;
    }
    case Glyph::Video: {
      roundRect(cr, Box{s * 0.08, s * 0.28, s * 0.58, s * 0.44}, s * 0.08);
      polygon(cr, 0, 0, s, s, {{0.66, 0.44}, {0.92, 0.3}, {0.92, 0.7}, {0.66, 0.56}});
      finishGlyph(cr, s, fill);
      cairo_move_to(cr, s * 0.29, s * 0.38);
      cairo_line_to(cr, s * 0.47, s * 0.5);
      cairo_line_to(cr, s * 0.29, s * 0.62);
      cairo_close_path(cr);
      setRgb(cr, pal::lacquer);
      cairo_fill(cr);
      break;
    }
  }
  // Restoring does not clear the path, so leftovers are dropped here before the caller goes on
  // drawing.
  cairo_new_path(cr);
  cairo_restore(cr);
}

void offSlash(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.38, cy - s * 0.38);
  cairo_line_to(cr, cx + s * 0.38, cy + s * 0.38);
  inkedStroke(cr, hex(0xe03a2a), s * 0.2, s * 0.12);
  cairo_restore(cr);
}

// Layers text as ink, rim and face. Strokes straddle the outline, so half of each width shows
// outside: with ink 10 and rim 6 the rim shows 3 and the ink 2 beyond it, so rim must be the
// smaller one to leave a dark border. The face fill covers the inner halves. text is added afresh
// for each pass and is not freed here; that stays with the caller.
void gild(cairo_t* cr, const cairo_path_t* text, Box b, const Gilding& g) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  cairo_append_path(cr, text);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, g.ink);
  cairo_stroke(cr);
  cairo_append_path(cr, text);
  setRgb(cr, g.rimColour);
  cairo_set_line_width(cr, g.rim);
  cairo_stroke(cr);
  cairo_append_path(cr, text);
  // The ramp follows faceTop and faceBottom rather than b, so it can be fitted to the letters; b
  // only sets the area of the sheen. lightAt has to lie between 0 and 0.55 to keep the colours in
  // this order.
  setLinear(cr, 0, g.faceTop, 0, g.faceBottom,
            {{0, g.glint}, {g.lightAt, pal::goldLight}, {0.55, pal::gold}, {1, pal::goldDeep}});
  cairo_fill(cr);
  cairo_save(cr);
  cairo_append_path(cr, text);
  cairo_clip(cr);
  cairo_rectangle(cr, b.x, b.y, b.w, b.h * g.sheen);
  setRgb(cr, pal::white, g.sheenAlpha);
  cairo_fill(cr);
  cairo_restore(cr);
}

void chevron(cairo_t* cr, Box b, int dir, Rgb body) {
  cairo_save(cr);
  cairo_translate(cr, b.cx(), b.cy());
  // dir is 1 for an arrow to the right and -1 for its mirror image. Zero would give a matrix that
  // cairo cannot invert and put the context into an error state.
  cairo_scale(cr, dir, 1);
  const double w = b.w / 2, h = b.h / 2;
  auto path = [w, h](cairo_t* c) {
    // A tall arrowhead with rounded corners and a notched back.
    const double r = w * 0.22;
    cairo_move_to(c, -w * 0.78 + r, -h * 0.9);
    cairo_line_to(c, w * 0.8, -h * 0.1);
    cairo_curve_to(c, w * 0.95, -h * 0.03, w * 0.95, h * 0.03, w * 0.8, h * 0.1);
    cairo_line_to(c, -w * 0.78 + r, h * 0.9);
    cairo_curve_to(c, -w * 0.9, h * 0.97, -w * 0.95, h * 0.9, -w * 0.9, h * 0.8);
    cairo_line_to(c, -w * 0.35, 0);
    cairo_line_to(c, -w * 0.9, -h * 0.8);
    cairo_curve_to(c, -w * 0.95, -h * 0.9, -w * 0.9, -h * 0.97, -w * 0.78 + r, -h * 0.9);
    cairo_close_path(c);
  };
  castShadow(cr, path, 0, h * 0.03, w * 0.15, 0.5);
  setLinear(cr, 0, -h, 0, h, {{0, lighten(body, 0.45)}, {0.5, body}, {1, darken(body, 0.4)}});
  cairo_fill_preserve(cr);
  outline(cr, std::max(1.0, w * 0.09));
  cairo_move_to(cr, -w * 0.5, -h * 0.72);
  cairo_line_to(cr, w * 0.62, -h * 0.08);
  setRgb(cr, pal::white, 0.55);
  cairo_set_line_width(cr, std::max(0.8, w * 0.08));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace assetgen::ui
