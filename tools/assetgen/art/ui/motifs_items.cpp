// Creatures and items: the hornet, boulders, weapons, powers and garments.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/art/ui/motifs.h"
#include "tools/assetgen/art/ui/widgets.h"

namespace assetgen::ui {

namespace {

// Paints items layer by layer onto the caller's cairo context, far parts first, with sizes taken
// mostly from one length or box. An outline needed more than once is kept in a lambda and
// replayed, because plain fills, clips and strokes use the path up. Boulders, trees and ground
// take their irregularity from the caller's Rng, so each call moves its sequence on. Of the
// functions here, tomoe alone paints nothing: it leaves a closed path for tomoeOrb to fill and
// ink.
void tomoe(cairo_t* cr, double cx, double cy, double r, double rot) {
  // A comma: a round head and a tail curling around the centre.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  cairo_new_path(cr);
  cairo_arc(cr, 0, -r * 0.5, r * 0.36, M_PI * 0.5, M_PI * 2.5);
  cairo_new_path(cr);
  // The right half of the round head runs from its top at -0.86r to its bottom at -0.14r, then two
  // curves sweep out to the tail's tip and back to that top. The tip lies about 1.1r from the
  // centre, farther than r, which the caller has to allow for.
  cairo_arc(cr, 0, -r * 0.5, r * 0.36, -M_PI * 0.5, M_PI * 0.5);
  cairo_curve_to(cr, -r * 0.25, -r * 0.05, -r * 0.65, -r * 0.1, -r * 0.95, -r * 0.55);
  cairo_curve_to(cr, -r * 0.65, -r * 0.75, -r * 0.4, -r * 0.86, 0, -r * 0.86);
  cairo_close_path(cr);
  cairo_restore(cr);
}

}  // namespace

// The hornet faces left and spans about 1.08 len, from -0.46 at the face to 0.62 at the stinger's
// tip. wingPhase counts whole beats, so 0 and 1 give the same picture. dead changes the eye and
// drops the brow; the wings still follow wingPhase, and the body is not turned over here.
void hornet(cairo_t* cr, double cx, double cy, double len, double wingPhase, bool dead) {
  const double L = len, ol = std::max(0.8, len * 0.02);
  const Rgb orange = hex(0xf29a1a), black = hex(0x1e150c), yellow = hex(0xffc629);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Legs under the thorax.
  for (int i = 0; i < 3; ++i) {
    const double x0 = -L * 0.16 + i * L * 0.08;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, L * 0.08);
    cairo_line_to(cr, x0 - L * 0.04 + i * L * 0.03, L * 0.2);
    cairo_line_to(cr, x0 - L * 0.08 + i * L * 0.07, L * 0.28);
    setRgb(cr, black);
    cairo_set_line_width(cr, L * 0.025);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  // Far wing.
  const double flap = std::sin(wingPhase * 2 * M_PI);
  auto wing = [&](double baseRot, double scale, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, -L * 0.1, -L * 0.1);
    // The origin is now the hinge on the thorax, so the wing swings about its root. A beat changes
    // angle and width together: at phase 0.25 flap is 1, and the far wing turns to -0.85 with a
    // width scale of 1.2; at 0.75 it turns to -1.55 with 0.6. The scale stays above 0, which keeps
    // the frame invertible.
    cairo_rotate(cr, baseRot + flap * 0.35);
    cairo_scale(cr, 1, 0.9 + 0.3 * flap);
    ellipse(cr, L * 0.2 * scale, -L * 0.02, L * 0.26 * scale, L * 0.1 * scale);
    // The path keeps its squashed shape, but the pen is back in the outer frame, so the wing's
    // outline has an even width.
    cairo_restore(cr);
    setRgb(cr, hex(0xdff2ff), alpha);
    cairo_fill_preserve(cr);
    setRgb(cr, hex(0x5a6a78), 0.8);
    cairo_set_line_width(cr, ol * 0.7);
    cairo_stroke(cr);
  };
  wing(-1.2, 0.9, 0.45);
  // Abdomen with stripes and a stinger.
  cairo_save(cr);
  cairo_translate(cr, L * 0.22, L * 0.05);
  cairo_rotate(cr, 0.28);
  cairo_new_path(cr);
  // The stinger's base starts inside the abdomen's 0.3L half-length, so the ellipse painted next
  // hides the joint.
  cairo_move_to(cr, L * 0.27, -L * 0.03);
  cairo_line_to(cr, L * 0.42, L * 0.02);
  cairo_line_to(cr, L * 0.26, L * 0.06);
  cairo_close_path(cr);
  setRgb(cr, black);
  cairo_fill(cr);
  ellipse(cr, 0, 0, L * 0.3, L * 0.17);
  fillVertical(cr, -L * 0.17, L * 0.17, yellow, orange);
  cairo_save(cr);
  ellipse(cr, 0, 0, L * 0.3, L * 0.17);
  cairo_clip(cr);
  for (int s = 0; s < 3; ++s) {
    // Stripes start at -0.12L, 0.01L and 0.14L and run to 0.2L above and below, past the 0.17L
    // half-height, so the clip gives them the abdomen's edge.
    const double x = -L * 0.12 + s * L * 0.13;
    cairo_move_to(cr, x, -L * 0.2);
    cairo_curve_to(cr, x + L * 0.04, -L * 0.05, x + L * 0.04, L * 0.05, x, L * 0.2);
    cairo_line_to(cr, x + L * 0.06, L * 0.2);
    cairo_curve_to(cr, x + L * 0.1, L * 0.05, x + L * 0.1, -L * 0.05, x + L * 0.06, -L * 0.2);
    cairo_close_path(cr);
  }
  setRgb(cr, black);
  cairo_fill(cr);
  ellipse(cr, -L * 0.06, -L * 0.08, L * 0.16, L * 0.05);
  setRgb(cr, pal::white, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  // Built again outside the clip, so that the ink keeps its full width and covers the stripes' cut
  // ends.
  ellipse(cr, 0, 0, L * 0.3, L * 0.17);
  outline(cr, ol);
  cairo_restore(cr);
  // Thorax.
  ellipse(cr, -L * 0.12, 0, L * 0.14, L * 0.12);
  fillRadialPreserve(cr, -L * 0.12, 0, L * 0.14, hex(0x6a4a2a), black);
  outline(cr, ol);
  // Head: big orange face, dark eyes, mandibles.
  const double hx = -L * 0.33, hy = L * 0.02, hr = L * 0.13;
  litDisc(cr, hx, hy, hr, hex(0xffc24a), hex(0xd86a0a), ol);
  ellipse(cr, hx - hr * 0.2, hy - hr * 0.2, hr * 0.42, hr * 0.55);
  setRgb(cr, black);
  cairo_fill(cr);
  if (dead) {
    crossPath(cr, hx - hr * 0.45, hy - hr * 0.5, hx + hr * 0.05, hy + hr * 0.1);
    setRgb(cr, pal::white);
    cairo_set_line_width(cr, ol);
    cairo_stroke(cr);
  } else {
    circle(cr, hx - hr * 0.32, hy - hr * 0.38, hr * 0.12);
    setRgb(cr, pal::white, 0.9);
    cairo_fill(cr);
    // Angry brow.
    cairo_move_to(cr, hx - hr * 0.7, hy - hr * 0.85);
    cairo_line_to(cr, hx + hr * 0.25, hy - hr * 0.6);
    setRgb(cr, black);
    cairo_set_line_width(cr, ol * 1.4);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, hx - hr * 0.7, hy + hr * 0.55);
  cairo_curve_to(cr, hx - hr * 1.1, hy + hr * 0.7, hx - hr * 1.0, hy + hr * 1.05, hx - hr * 0.6, hy + hr * 1.0);
  setRgb(cr, black);
  cairo_set_line_width(cr, ol * 1.3);
  cairo_stroke(cr);
  // Antennae.
  cairo_move_to(cr, hx - hr * 0.1, hy - hr * 0.9);
  cairo_curve_to(cr, hx - hr * 0.3, hy - hr * 1.6, hx - hr * 0.8, hy - hr * 1.8, hx - hr * 1.1, hy - hr * 1.6);
  cairo_move_to(cr, hx + hr * 0.3, hy - hr * 0.85);
  cairo_curve_to(cr, hx + hr * 0.3, hy - hr * 1.7, hx - hr * 0.1, hy - hr * 2.0, hx - hr * 0.4, hy - hr * 1.95);
  cairo_set_line_width(cr, ol);
  cairo_stroke(cr);
  // Near wing over the body.
  wing(-0.75, 1.0, 0.55);
  cairo_restore(cr);
}

// Takes 54 numbers from rng: 9 radii, 5 for each of 3 cracks and 3 for each of 10 specks. Changing
// a count shifts the values for whatever uses the same generator afterwards.
void boulder(cairo_t* cr, double cx, double cy, double r, Rng& rng) {
  const int n = 9;
  std::vector<double> rad(n);
  // The radii are fixed up front because path runs again for the clip and the ink; drawing them
  // inside it would give each pass a different outline.
  for (auto& v : rad) v = r * rng.range(0.82, 1.05);
  auto path = [&](cairo_t* c) {
    cairo_new_sub_path(c);
    // Runs one step past the last corner: i = 9 gives k = 0, so the closing side is curved like
    // the others.
    for (int i = 0; i <= n; ++i) {
      const int k = i % n;
      const double a = k * 2 * M_PI / n;
      const double x = cx + std::cos(a) * rad[k], y = cy + std::sin(a) * rad[k] * 0.9;
      if (i == 0) {
        cairo_move_to(c, x, y);
      } else {
        const int pk = (i - 1) % n;
        const double pa = pk * 2 * M_PI / n;
        const double px = cx + std::cos(pa) * rad[pk], py = cy + std::sin(pa) * rad[pk] * 0.9;
        const double t = 0.35;
        // The handles lie along the circle's tangent at both corners, 0.35 of the radius there.
        // The handle leaving a corner and the one arriving at it point opposite ways on the same
        // line, so the sides meet without a kink.
        cairo_curve_to(c, px - std::sin(pa) * rad[pk] * t, py + std::cos(pa) * rad[pk] * t * 0.9,
                       x + std::sin(a) * rad[k] * t, y - std::cos(a) * rad[k] * t * 0.9, x, y);
      }
    }
    cairo_close_path(c);
  };
  castShadow(cr, path, r * 0.05, r * 0.1, r * 0.15, 0.45);
  // No path is built here: the fill counts on castShadow leaving the outline current.
  fillRadial(cr, cx, cy, r, hex(0xb8aa98), hex(0x4e4438));
  cairo_save(cr);
  path(cr);
  cairo_clip(cr);
  for (int i = 0; i < 3; ++i) {
    const double a = rng.range(0, 2 * M_PI);
    const double x = cx + std::cos(a) * r * 0.3, y = cy + std::sin(a) * r * 0.3;
    cairo_move_to(cr, x, y);
    cairo_rel_line_to(cr, rng.range(-0.3, 0.3) * r, rng.range(0.15, 0.35) * r);
    cairo_rel_line_to(cr, rng.range(-0.2, 0.2) * r, rng.range(0.1, 0.25) * r);
  }
  setRgb(cr, hex(0x2e2820), 0.6);
  cairo_set_line_width(cr, std::max(0.7, r * 0.04));
  cairo_stroke(cr);
  for (int i = 0; i < 10; ++i) {
    // Offsets of up to 0.7r on both axes can land 0.99r from the centre, beyond the outline in
    // places, so the specks are drawn while the clip holds.
    circle(cr, cx + rng.range(-0.7, 0.7) * r, cy + rng.range(-0.7, 0.7) * r, rng.range(0.03, 0.07) * r);
    setRgb(cr, hex(0x3a3228), 0.35);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  path(cr);
  outline(cr, std::max(0.8, r * 0.05));
}

void bomb(cairo_t* cr, double cx, double cy, double r, bool lit) {
  const double ol = std::max(0.8, r * 0.06);
  auto body = [cx, cy, r](cairo_t* c) { circle(c, cx, cy, r); };
  softShadow(cr, body, r * 0.05, r * 0.1, r * 0.15, 0.45);
  // Fuse.
  cairo_new_path(cr);
  cairo_move_to(cr, cx + r * 0.35, cy - r * 1.0);
  cairo_curve_to(cr, cx + r * 0.55, cy - r * 1.35, cx + r * 0.9, cy - r * 1.2, cx + r * 0.95, cy - r * 1.45);
  inkedStroke(cr, hex(0xc8a070), r * 0.16, r * 0.09);
  body(cr);
  fillRadial(cr, cx, cy, r, hex(0x8a7a6a), hex(0x1e1a18));
  // Rope band of the clay pot grenade.
  cairo_save(cr);
  body(cr);
  cairo_clip(cr);
  // The rope's half-width of 1.1r exceeds the ball's radius, so the clip ends it at the rim. Both
  // arcs stay visible, at about -0.22r and 0.42r from the centre.
  ellipse(cr, cx, cy + r * 0.1, r * 1.1, r * 0.32);
  setRgb(cr, hex(0xa8804a));
  cairo_set_line_width(cr, r * 0.14);
  cairo_stroke(cr);
  cairo_restore(cr);
  body(cr);
  outline(cr, ol);
  // Neck cap.
  roundRect(cr, Box{cx - r * 0.22, cy - r * 1.12, r * 0.44, r * 0.3}, r * 0.06);
  fillVerticalPreserve(cr, cy - r * 1.12, cy - r * 0.82, hex(0x9a8a7a), hex(0x3a3430));
  outline(cr, ol * 0.8);
  ellipse(cr, cx - r * 0.35, cy - r * 0.4, r * 0.22, r * 0.16);
  setRgb(cr, pal::white, 0.5);
  cairo_fill(cr);
  if (lit) {
    // Just past the fuse's end at 0.95r, -1.45r; moving the fuse means moving this point too.
    const double sx = cx + r * 0.97, sy = cy - r * 1.5;
    glow(cr, [sx, sy, r](cairo_t* c) { circle(c, sx, sy, r * 0.3); }, r * 0.3, hex(0xffb020), 0.9);
    star(cr, sx, sy, r * 0.34, r * 0.12, 8, 0.2);
    setRgb(cr, hex(0xffe070));
    cairo_fill(cr);
    star(cr, sx, sy, r * 0.16, r * 0.06, 8, 0.0);
    setRgb(cr, pal::white);
    cairo_fill(cr);
  }
}

// Anchor points are fractions of the box, but thicknesses come from s, its shorter side, so in a
// stretched box the weapon grows longer without growing thicker.
void kusarigama(cairo_t* cr, Box b) {
  const double s = std::min(b.w, b.h), ol = std::max(0.8, s * 0.02);
  // Chain: links from the handle's end looping to a weight.
  const double hx0 = b.x + b.w * 0.3, hy0 = b.y + b.h * 0.92;
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i <= 14; ++i) {
    const double t = i / 14.0;
    const double x = hx0 + (b.x + b.w * 0.88 - hx0) * t;
    // A straight slope to the weight, less an arch, plus a small ripple. In a 100 by 100 box at
    // 0,0, t = 0.5 gives x = 59 and y = 92 - 5 - 10 - 1.5 = 75.5. At t = 1 the arch has faded out
    // and the end lies under the weight, which is painted afterwards.
    const double y = hy0 - std::sin(t * M_PI) * b.h * 0.05 + t * (b.y + b.h * 0.72 - hy0) + std::sin(t * 9) * s * 0.015;
    pts.push_back({x, y});
  }
  for (size_t i = 0; i < pts.size(); ++i) {
    const auto [x, y] = pts[i];
    // A link points at the one after it; the last has none and stays level.
    const double a = i + 1 < pts.size() ? std::atan2(pts[i + 1].second - y, pts[i + 1].first - x) : 0;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, a);
    ellipse(cr, 0, 0, s * 0.035, s * (i % 2 ? 0.012 : 0.022));
    cairo_restore(cr);
    inkedStroke(cr, pal::steel, s * 0.02, s * 0.01);
  }
  litDisc(cr, b.x + b.w * 0.9, b.y + b.h * 0.72, s * 0.07, hex(0xd0d8e0), hex(0x40464e), ol);
  // Handle, wrapped, at an angle.
  const double x0 = b.x + b.w * 0.28, y0 = b.y + b.h * 0.92, x1 = b.x + b.w * 0.45, y1 = b.y + b.h * 0.3;
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  inkedStroke(cr, hex(0x9a6434), s * 0.1, s * 0.07);
  for (int i = 1; i < 6; ++i) {
    const double t = i / 6.0;
    const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
    cairo_move_to(cr, x - s * 0.035, y - s * 0.005);
    cairo_line_to(cr, x + s * 0.035, y + s * 0.012);
  }
  setRgb(cr, hex(0x3a2414));
  cairo_set_line_width(cr, s * 0.02);
  cairo_stroke(cr);
  // Sickle blade curving forward from the top.
  auto blade = [&](cairo_t* c) {
    cairo_move_to(c, x1 - s * 0.03, y1 + s * 0.02);
    // The tip is tied to the box's right edge, while the other points lie multiples of s from the
    // handle's top, so a wider box stretches the end of the blade.
    cairo_curve_to(c, x1 + s * 0.1, y1 - s * 0.22, x1 + s * 0.45, y1 - s * 0.25, b.r() - s * 0.02, y1 + s * 0.08);
    cairo_curve_to(c, x1 + s * 0.42, y1 - s * 0.12, x1 + s * 0.15, y1 - s * 0.08, x1 + s * 0.05, y1 + s * 0.06);
    cairo_close_path(c);
  };
  blade(cr);
  fillVerticalPreserve(cr, y1 - s * 0.25, y1 + s * 0.08, hex(0xf4f8fc), hex(0x6a7480));
  outline(cr, ol);
  cairo_move_to(cr, x1 + s * 0.1, y1 - s * 0.1);
  cairo_curve_to(cr, x1 + s * 0.25, y1 - s * 0.19, x1 + s * 0.45, y1 - s * 0.17, b.r() - s * 0.08, y1 + s * 0.0);
  setRgb(cr, pal::white, 0.8);
  cairo_set_line_width(cr, ol * 0.8);
  cairo_stroke(cr);
}

void tomoeOrb(cairo_t* cr, double cx, double cy, double r) {
  glow(cr, [cx, cy, r](cairo_t* c) { circle(c, cx, cy, r * 0.95); }, r * 0.35, hex(0x58c8ff), 0.9);
  circle(cr, cx, cy, r);
  // The small start circle sits 0.46r off centre, wholly inside the ball, so the gradient covers
  // the entire disc and puts the bright spot at the upper left.
  setRadial(cr, cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r,
            {{0, hex(0xe8fbff)}, {0.35, hex(0x7ad8ff)}, {0.8, hex(0x2a7ad8)}, {1, hex(0x163e8a)}});
  cairo_fill(cr);
  for (int k = 0; k < 3; ++k) {
    // The commas stand a third of a turn apart, with 0.3 added to tilt the group. At size 0.62r
    // their tails end about 0.68r from the centre, clear of the rim.
    tomoe(cr, cx, cy, r * 0.62, k * 2 * M_PI / 3 + 0.3);
    setRgb(cr, hex(0xfff6c8));
    cairo_fill_preserve(cr);
    setRgb(cr, hex(0x163e8a), 0.9);
    cairo_set_line_width(cr, std::max(0.6, r * 0.035));
    cairo_stroke(cr);
  }
  circle(cr, cx, cy, r);
  setRgb(cr, hex(0x0c2456));
  cairo_set_line_width(cr, std::max(0.8, r * 0.05));
  cairo_stroke(cr);
  ellipse(cr, cx - r * 0.35, cy - r * 0.5, r * 0.32, r * 0.18);
  setRgb(cr, pal::white, 0.55);
  cairo_fill(cr);
}

// h runs from the horn tips to the chin at cy + 0.5h. w measures the face alone: the horns reach
// 0.62w to each side, which makes the mask about 0.89h wide.
void hannyaMask(cairo_t* cr, double cx, double cy, double h) {
  const double w = h * 0.72, ol = std::max(0.8, h * 0.022);
  const double top = cy - h * 0.5;
  // Horns.
  for (int s = -1; s <= 1; s += 2) {
    // s mirrors the x offsets, so one set of numbers draws both sides. The horns come before the
    // face, whose edge overlaps their roots.
    cairo_new_path(cr);
    cairo_move_to(cr, cx + s * w * 0.2, top + h * 0.2);
    cairo_curve_to(cr, cx + s * w * 0.35, top + h * 0.02, cx + s * w * 0.5, top - h * 0.02, cx + s * w * 0.62, top);
    cairo_curve_to(cr, cx + s * w * 0.5, top + h * 0.08, cx + s * w * 0.45, top + h * 0.18, cx + s * w * 0.42,
                   top + h * 0.28);
    cairo_close_path(cr);
    fillVerticalPreserve(cr, top, top + h * 0.28, hex(0xfff6da), hex(0xc8a860));
    outline(cr, ol);
  }
  auto face = [&](cairo_t* c) {
    cairo_move_to(c, cx, top + h * 0.12);
    cairo_curve_to(c, cx + w * 0.35, top + h * 0.1, cx + w * 0.52, top + h * 0.3, cx + w * 0.5, top + h * 0.52);
    cairo_curve_to(c, cx + w * 0.48, top + h * 0.78, cx + w * 0.25, top + h * 1.0, cx, top + h * 1.0);
    cairo_curve_to(c, cx - w * 0.25, top + h * 1.0, cx - w * 0.48, top + h * 0.78, cx - w * 0.5, top + h * 0.52);
    cairo_curve_to(c, cx - w * 0.52, top + h * 0.3, cx - w * 0.35, top + h * 0.1, cx, top + h * 0.12);
    cairo_close_path(c);
  };
  castShadow(cr, face, h * 0.01, h * 0.03, h * 0.05, 0.45);
  setRadial(cr, cx - w * 0.15, top + h * 0.35, h * 0.05, cx, top + h * 0.55, h * 0.6,
            {{0, hex(0xff6a50)}, {0.6, hex(0xc8241a)}, {1, hex(0x6a0c08)}});
  cairo_fill_preserve(cr);
  outline(cr, ol);
  // Furrowed brows and golden eyes.
  for (int s = -1; s <= 1; s += 2) {
    // The inner end at 0.36h lies lower than the outer one at 0.33h, which makes the brow frown.
    cairo_move_to(cr, cx + s * w * 0.05, top + h * 0.36);
    cairo_curve_to(cr, cx + s * w * 0.2, top + h * 0.26, cx + s * w * 0.32, top + h * 0.26, cx + s * w * 0.42,
                   top + h * 0.33);
    setRgb(cr, pal::ink);
    cairo_set_line_width(cr, h * 0.04);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, cx + s * w * 0.08, top + h * 0.42);
    cairo_line_to(cr, cx + s * w * 0.38, top + h * 0.38);
    cairo_curve_to(cr, cx + s * w * 0.36, top + h * 0.48, cx + s * w * 0.2, top + h * 0.5, cx + s * w * 0.08,
                   top + h * 0.42);
    cairo_close_path(cr);
    setRgb(cr, hex(0xffd23a));
    cairo_fill_preserve(cr);
    outline(cr, ol * 0.8);
    circle(cr, cx + s * w * 0.24, top + h * 0.435, h * 0.025);
    setRgb(cr, pal::ink);
    cairo_fill(cr);
  }
  // Open mouth with fangs.
  auto mouth = [&](cairo_t* c) {
    cairo_move_to(c, cx - w * 0.3, top + h * 0.68);
    cairo_curve_to(c, cx - w * 0.1, top + h * 0.62, cx + w * 0.1, top + h * 0.62, cx + w * 0.3, top + h * 0.68);
    cairo_curve_to(c, cx + w * 0.22, top + h * 0.88, cx - w * 0.22, top + h * 0.88, cx - w * 0.3, top + h * 0.68);
    cairo_close_path(c);
  };
  mouth(cr);
  setRgb(cr, hex(0x2a0604));
  cairo_fill(cr);
  cairo_save(cr);
  mouth(cr);
  cairo_clip(cr);
  // Upper fangs point down and lower ones up, both ending at 0.78h. Their bases lie beyond the
  // lips, at 0.64h and 0.9h, so the clip trims them to the mouth's edge.
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, cx + s * w * 0.24, top + h * 0.64);
    cairo_line_to(cr, cx + s * w * 0.16, top + h * 0.64);
    cairo_line_to(cr, cx + s * w * 0.2, top + h * 0.78);
    cairo_close_path(cr);
    cairo_move_to(cr, cx + s * w * 0.2, top + h * 0.9);
    cairo_line_to(cr, cx + s * w * 0.12, top + h * 0.9);
    cairo_line_to(cr, cx + s * w * 0.16, top + h * 0.78);
    cairo_close_path(cr);
  }
  setRgb(cr, pal::white);
  cairo_fill(cr);
  cairo_restore(cr);
  mouth(cr);
  outline(cr, ol);
  // Sheen on the brow.
  ellipse(cr, cx - w * 0.15, top + h * 0.22, w * 0.14, h * 0.05);
  setRgb(cr, pal::white, 0.4);
  cairo_fill(cr);
}

// Points are fractions of the box on each axis, so the head, which faces right, stretches with it,
// while line widths follow the height.
void dragonHead(cairo_t* cr, Box b) {
  const double s = b.h, ol = std::max(0.8, s * 0.02);
  const double x = b.x, y = b.y, w = b.w;
  const Rgb body = hex(0x2f9a6a), bodyDark = hex(0x145a3a);
  // Flowing mane and body curl behind the head.
  cairo_new_path(cr);
  cairo_move_to(cr, x + w * 0.05, y + s * 0.75);
  cairo_curve_to(cr, x + w * 0.1, y + s * 0.3, x + w * 0.35, y + s * 0.15, x + w * 0.45, y + s * 0.35);
  cairo_curve_to(cr, x + w * 0.4, y + s * 0.55, x + w * 0.22, y + s * 0.6, x + w * 0.2, y + s * 0.9);
  cairo_close_path(cr);
  fillVerticalPreserve(cr, y, y + s, hex(0xffd45a), hex(0xd8801a));
  outline(cr, ol);
  // Head: long snout to the right, open jaw.
  auto headPath = [&](cairo_t* c) {
    cairo_move_to(c, x + w * 0.25, y + s * 0.35);
    cairo_curve_to(c, x + w * 0.4, y + s * 0.18, x + w * 0.6, y + s * 0.22, x + w * 0.75, y + s * 0.3);
    cairo_curve_to(c, x + w * 0.88, y + s * 0.32, x + w * 0.97, y + s * 0.38, x + w * 0.96, y + s * 0.48);
    // Both jaws belong to one outline: it runs back from the nose to 0.68w and out again along the
    // lower jaw, so the open mouth is a gap that shows the background.
    cairo_line_to(c, x + w * 0.68, y + s * 0.55);
    cairo_line_to(c, x + w * 0.9, y + s * 0.68);
    cairo_curve_to(c, x + w * 0.8, y + s * 0.8, x + w * 0.55, y + s * 0.82, x + w * 0.4, y + s * 0.75);
    cairo_curve_to(c, x + w * 0.28, y + s * 0.7, x + w * 0.2, y + s * 0.55, x + w * 0.25, y + s * 0.35);
    cairo_close_path(c);
  };
  castShadow(cr, headPath, s * 0.01, s * 0.03, s * 0.05, 0.4);
  fillVertical(cr, y + s * 0.2, y + s * 0.82, lighten(body, 0.3), bodyDark);
  // Belly scales on the jaw.
  cairo_save(cr);
  headPath(cr);
  cairo_clip(cr);
  // The ellipse extends below the jaw, and the clip keeps the part inside it as a pale band along
  // the chin.
  ellipse(cr, x + w * 0.6, y + s * 0.78, w * 0.28, s * 0.1);
  setRgb(cr, hex(0xf2e0a0));
  cairo_fill(cr);
  cairo_restore(cr);
  headPath(cr);
  outline(cr, ol);
  // Teeth in the open mouth.
  for (int i = 0; i < 3; ++i) {
    // Each tooth sits 0.01s higher than the one before, following the lip as it climbs towards the
    // nose. The bases lie slightly above the lip line, so no gap shows.
    const double tx = x + w * (0.74 + i * 0.065);
    cairo_move_to(cr, tx, y + s * (0.52 - i * 0.01));
    cairo_line_to(cr, tx + w * 0.02, y + s * (0.6 - i * 0.01));
    cairo_line_to(cr, tx + w * 0.04, y + s * (0.51 - i * 0.01));
    cairo_close_path(cr);
  }
  setRgb(cr, pal::white);
  cairo_fill(cr);
  // Horns.
  for (int k = 0; k < 2; ++k) {
    // k moves the root by 0.08w but the tip by 0.12w, so the second horn is shorter, and it is
    // painted over the first.
    const double hx = x + w * (0.38 + k * 0.08), hy = y + s * 0.24;
    cairo_move_to(cr, hx, hy);
    cairo_curve_to(cr, hx - w * 0.05, hy - s * 0.15, hx - w * 0.15, hy - s * 0.2, hx - w * (0.25 - k * 0.04),
                   hy - s * 0.2);
    cairo_curve_to(cr, hx - w * 0.1, hy - s * 0.1, hx - w * 0.02, hy - s * 0.02, hx + w * 0.05, hy + s * 0.02);
    cairo_close_path(cr);
    fillVerticalPreserve(cr, hy - s * 0.2, hy, hex(0xfff2c0), hex(0xc8a050));
    outline(cr, ol * 0.8);
  }
  // Eye and brow ridge.
  ellipse(cr, x + w * 0.58, y + s * 0.35, w * 0.045, s * 0.05);
  setRgb(cr, hex(0xffe23a));
  cairo_fill_preserve(cr);
  outline(cr, ol * 0.8);
  ellipse(cr, x + w * 0.59, y + s * 0.35, w * 0.012, s * 0.04);
  setRgb(cr, pal::ink);
  cairo_fill(cr);
  cairo_move_to(cr, x + w * 0.5, y + s * 0.3);
  cairo_curve_to(cr, x + w * 0.56, y + s * 0.24, x + w * 0.63, y + s * 0.25, x + w * 0.67, y + s * 0.3);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, ol * 1.5);
  cairo_stroke(cr);
  // Long whiskers.
  cairo_move_to(cr, x + w * 0.9, y + s * 0.38);
  cairo_curve_to(cr, x + w * 1.0, y + s * 0.2, x + w * 0.85, y + s * 0.05, x + w * 0.98, y + s * 0.02);
  cairo_move_to(cr, x + w * 0.82, y + s * 0.7);
  cairo_curve_to(cr, x + w * 0.9, y + s * 0.9, x + w * 0.75, y + s * 0.95, x + w * 0.85, y + s * 1.0);
  setRgb(cr, hex(0xffd45a));
  cairo_set_line_width(cr, ol * 1.4);
  cairo_stroke(cr);
  // Nostril.
  circle(cr, x + w * 0.9, y + s * 0.36, s * 0.015);
  setRgb(cr, pal::ink);
  cairo_fill(cr);
}

// The feather lies along rot, in radians, with the quill at the -len/2 end. The shaft runs on
// 0.15L past the vane, so the whole is about 1.075 len long. Shading is set in the rotated frame
// and turns with it.
void feather(cairo_t* cr, double cx, double cy, double len, double rot) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  const double L = len / 2, W = len * 0.16, ol = std::max(0.7, len * 0.015);
  glow(cr, [L, W](cairo_t* c) { ellipse(c, 0, 0, L, W); }, len * 0.12, hex(0xa8e8ff), 0.9);
  auto vane = [L, W](cairo_t* c) {
    cairo_move_to(c, -L, 0);
    cairo_curve_to(c, -L * 0.6, -W * 1.2, L * 0.5, -W * 1.3, L, -W * 0.1);
    // This curve and the next meet in a corner at 0.2L, which looks like a split in the vane; the
    // upper edge is one smooth curve.
    cairo_curve_to(c, L * 0.55, W * 0.6, L * 0.3, W * 0.45, L * 0.2, W * 0.9);
    cairo_curve_to(c, -L * 0.1, W * 0.85, -L * 0.3, W * 1.1, -L * 0.45, W * 0.75);
    cairo_curve_to(c, -L * 0.6, W * 0.6, -L * 0.8, W * 0.4, -L, 0);
    cairo_close_path(c);
  };
  vane(cr);
  setLinear(cr, 0, -W, 0, W, {{0, hex(0xffffff)}, {1, hex(0xb8d8f0)}});
  cairo_fill_preserve(cr);
  outline(cr, ol);
  // Barbs.
  for (int i = 0; i < 9; ++i) {
    // The nine pairs start between -0.7L and 0.66L and slant towards the tip.
    const double t = -L * 0.7 + i * L * 0.17;
    cairo_move_to(cr, t, 0);
    cairo_line_to(cr, t + L * 0.14, -W * 0.8);
    cairo_move_to(cr, t, 0);
    cairo_line_to(cr, t + L * 0.1, W * 0.6);
  }
  setRgb(cr, hex(0x7aa8cc), 0.7);
  cairo_set_line_width(cr, ol * 0.6);
  cairo_stroke(cr);
  cairo_move_to(cr, -L * 1.15, W * 0.1);
  cairo_curve_to(cr, -L * 0.5, 0, L * 0.3, -W * 0.05, L, -W * 0.1);
  setRgb(cr, hex(0x5a7a9a));
  cairo_set_line_width(cr, ol * 1.3);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// dark greys and dims the fill colours through fix and leaves out the glow; the ink and the white
// highlight stay as they are. The wings reach 1.55r to each side, about twice as far as the heart.
void reviveHeart(cairo_t* cr, double cx, double cy, double r, bool dark) {
  auto fix = [dark](Rgb c) { return dark ? darken(grey(c), 0.25) : c; };
  const double ol = std::max(0.8, r * 0.06);
  if (!dark) glow(cr, [cx, cy, r](cairo_t* c) { circle(c, cx, cy, r * 0.9); }, r * 0.4, hex(0xffe08a), 0.8);
  // Wings.
  for (int s = -1; s <= 1; s += 2) {
    for (int k = 0; k < 3; ++k) {
      // Feathers get shorter going down: 1.1r, 0.88r and 0.66r, each starting 0.28r below the one
      // before. The heart is painted afterwards to hide their roots at 0.4r.
      const double len = r * (1.1 - k * 0.22);
      const double ay = cy - r * 0.3 + k * r * 0.28;
      cairo_new_path(cr);
      cairo_move_to(cr, cx + s * r * 0.4, ay);
      cairo_curve_to(cr, cx + s * (r * 0.6 + len * 0.4), ay - r * 0.35, cx + s * (r * 0.4 + len), ay - r * 0.3,
                     cx + s * (r * 0.45 + len), ay - r * 0.45);
      cairo_curve_to(cr, cx + s * (r * 0.5 + len * 0.8), ay + r * 0.05, cx + s * (r * 0.6), ay + r * 0.2,
                     cx + s * r * 0.4, ay + r * 0.18);
      cairo_close_path(cr);
      fillVerticalPreserve(cr, ay - r * 0.45, ay + r * 0.2, fix(hex(0xfff6d0)), fix(hex(0xe0b040)));
      outline(cr, ol * 0.8);
    }
  }
  auto heart = [cx, cy, r](cairo_t* c) {
    cairo_move_to(c, cx, cy + r * 0.75);
    cairo_curve_to(c, cx - r * 0.3, cy + r * 0.5, cx - r * 0.8, cy + r * 0.15, cx - r * 0.78, cy - r * 0.25);
    cairo_curve_to(c, cx - r * 0.76, cy - r * 0.7, cx - r * 0.15, cy - r * 0.8, cx, cy - r * 0.38);
    cairo_curve_to(c, cx + r * 0.15, cy - r * 0.8, cx + r * 0.76, cy - r * 0.7, cx + r * 0.78, cy - r * 0.25);
    cairo_curve_to(c, cx + r * 0.8, cy + r * 0.15, cx + r * 0.3, cy + r * 0.5, cx, cy + r * 0.75);
    cairo_close_path(c);
  };
  castShadow(cr, heart, 0, r * 0.06, r * 0.12, 0.45);
  setRadial(cr, cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r,
            {{0, fix(hex(0xff9a8a))}, {0.5, fix(hex(0xe02a22))}, {1, fix(hex(0x7a0a08))}});
  cairo_fill_preserve(cr);
  outline(cr, ol);
  ellipse(cr, cx - r * 0.38, cy - r * 0.32, r * 0.18, r * 0.12);
  setRgb(cr, pal::white, 0.7);
  cairo_fill(cr);
}

// The size s is limited by the width as well as the height: a 130 by 200 box gives 100. The tunic
// is placed from cx and top, but the hood from the box's lower right corner, so they move apart
// when the box grows.
void garmentDisplay(cairo_t* cr, Box b, const Garb& g) {
  // A tunic on a bamboo hanger, the hood and headband folded beside it.
  const double s = std::min(b.w / 1.3, b.h), ol = std::max(0.8, s * 0.016);
  const double cx = b.cx() - b.w * 0.08, top = b.y + b.h * 0.12;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.62, top + s * 0.05);
  cairo_line_to(cr, cx + s * 0.62, top + s * 0.05);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  inkedStroke(cr, hex(0xc8b060), s * 0.06, s * 0.035);
  auto tunic = [&](cairo_t* c) {
    polygon(c, cx, top, s, s,
            {{-0.14, 0.03},
             {-0.56, 0.08},
             {-0.6, 0.42},
             {-0.3, 0.44},
             {-0.3, 0.82},
             {0.3, 0.82},
             {0.3, 0.44},
             {0.6, 0.42},
             {0.56, 0.08},
             {0.14, 0.03}});
  };
  castShadow(cr, tunic, s * 0.02, s * 0.04, s * 0.06, 0.45);
  setLinear(cr, cx - s * 0.6, top, cx + s * 0.6, top + s * 0.8, {{0, lighten(g.suit, 0.28)}, {1, darken(g.suit, 0.3)}});
  cairo_fill_preserve(cr);
  outline(cr, ol);
  cairo_save(cr);
  tunic(cr);
  cairo_clip(cr);
  // Sleeve folds, crossed collar, belt, wrist bands.
  cairo_move_to(cr, cx - s * 0.3, top + s * 0.12);
  cairo_line_to(cr, cx - s * 0.3, top + s * 0.44);
  cairo_move_to(cr, cx + s * 0.3, top + s * 0.12);
  cairo_line_to(cr, cx + s * 0.3, top + s * 0.44);
  setRgb(cr, darken(g.suit, 0.45), 0.8);
  cairo_set_line_width(cr, ol);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - s * 0.14, top + s * 0.03);
  cairo_line_to(cr, cx + s * 0.12, top + s * 0.48);
  cairo_move_to(cr, cx + s * 0.14, top + s * 0.03);
  cairo_line_to(cr, cx - s * 0.02, top + s * 0.3);
  setRgb(cr, lighten(g.trim, 0.2));
  cairo_set_line_width(cr, s * 0.05);
  cairo_stroke(cr);
  // The belt is 0.8s wide over a body of 0.6s, and the wrist bands reach 0.7s out on sleeves that
  // end at 0.6s; the clip cuts both to the cloth.
  cairo_rectangle(cr, cx - s * 0.4, top + s * 0.5, s * 0.8, s * 0.1);
  fillVertical(cr, top + s * 0.5, top + s * 0.6, lighten(g.accent, 0.2), darken(g.accent, 0.3));
  cairo_rectangle(cr, cx - s * 0.7, top + s * 0.34, s * 0.22, s * 0.1);
  cairo_rectangle(cr, cx + s * 0.48, top + s * 0.34, s * 0.22, s * 0.1);
  setRgb(cr, g.trim);
  cairo_fill(cr);
  // The knot has an outline of its own over the cloth, so it is drawn with the clip lifted.
  cairo_restore(cr);
  // Belt knot hanging.
  polygon(cr, cx, top, s, s, {{0.1, 0.58}, {0.16, 0.78}, {0.22, 0.76}, {0.16, 0.58}});
  setRgb(cr, g.accent);
  cairo_fill_preserve(cr);
  outline(cr, ol * 0.8);
  // Folded hood on the right.
  const double hx = b.r() - s * 0.26, hy = b.b() - s * 0.22;
  ellipse(cr, hx, hy, s * 0.22, s * 0.14);
  fillRadialPreserve(cr, hx, hy, s * 0.22, lighten(g.suit, 0.3), darken(g.suit, 0.3));
  outline(cr, ol);
  cairo_rectangle(cr, hx - s * 0.22, hy - s * 0.03, s * 0.44, s * 0.06);
  cairo_save(cr);
  ellipse(cr, hx, hy, s * 0.22, s * 0.14);
  cairo_clip(cr);
  setRgb(cr, g.accent);
  cairo_rectangle(cr, hx - s * 0.22, hy - s * 0.03, s * 0.44, s * 0.06);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  if (g.leaves) {
    for (int k = 0; k < 3; ++k) {
      // k % 2 is 1 for the middle leaf alone, which puts it 0.18s lower than its neighbours.
      const double lx = cx - s * 0.35 + k * s * 0.3, ly = top + s * 0.12 + (k % 2) * s * 0.18;
      cairo_save(cr);
      cairo_translate(cr, lx, ly);
      cairo_rotate(cr, -0.6 + k * 0.5);
      ellipse(cr, 0, 0, s * 0.07, s * 0.035);
      cairo_restore(cr);
      setRgb(cr, hex(0x9bd35a));
      cairo_fill_preserve(cr);
      outline(cr, ol * 0.6);
    }
  }
}

// The top tier starts 0.69h up and is 0.36h tall, so the tree ends 1.05h above groundY. The trunk
// is added to whatever path is current, so the context must come in with an empty one.
void pineTree(cairo_t* cr, double x, double groundY, double h, Rng& rng) {
  const double ol = std::max(0.6, h * 0.015);
  cairo_rectangle(cr, x - h * 0.04, groundY - h * 0.35, h * 0.08, h * 0.35);
  fillVerticalPreserve(cr, groundY - h * 0.35, groundY, hex(0x7a4a28), hex(0x3a2210));
  outline(cr, ol);
  for (int k = 0; k < 3; ++k) {
    // Bases lie 0.22h apart but tiers are 0.36h tall, so each tier covers the top 0.14h of the one
    // below. The width factor takes one number from rng per tier.
    const double base = groundY - h * (0.25 + k * 0.22), w = h * (0.36 - k * 0.08) * rng.range(0.9, 1.1);
    cairo_move_to(cr, x - w, base);
    cairo_curve_to(cr, x - w * 0.5, base - h * 0.05, x - w * 0.2, base - h * 0.3, x, base - h * 0.36);
    cairo_curve_to(cr, x + w * 0.2, base - h * 0.3, x + w * 0.5, base - h * 0.05, x + w, base);
    cairo_close_path(cr);
    fillVerticalPreserve(cr, base - h * 0.36, base, hex(0x5aa848), hex(0x1e5a28));
    outline(cr, ol);
  }
}

// Roughness and grass use fixed units instead of fractions of the box, so they look alike on
// strips of different widths.
void groundStrip(cairo_t* cr, Box b, Rgb top, Rgb body, Rng& rng) {
  cairo_new_path(cr);
  cairo_move_to(cr, b.x, b.b());
  cairo_line_to(cr, b.x, b.y + 2);
  // About one point per 14 units, and at least 4: a width of 280 gives 20, while 30 would give 2
  // and gets 4. It is also how many numbers are taken from rng.
  const int n = std::max(4, static_cast<int>(b.w / 14));
  for (int i = 1; i <= n; ++i) cairo_line_to(cr, b.x + b.w * i / n, b.y + rng.range(-1.5, 2.5));
  cairo_line_to(cr, b.r(), b.b());
  cairo_close_path(cr);
  fillVertical(cr, b.y, b.b(), body, darken(body, 0.4));
  // The band runs from 2 above b.y to 5 below it, which covers the rough edge's range of -1.5 to
  // 2.5. On a strip thinner than 7 it shrinks with the height and still ends above the bottom.
  cairo_rectangle(cr, b.x, b.y - 2, b.w, std::min(b.h, 7.0));
  fillVertical(cr, b.y - 2, b.y + 5, lighten(top, 0.2), top);
  cairo_move_to(cr, b.x, b.y - 2);
  cairo_line_to(cr, b.r(), b.y - 2);
  setRgb(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// Lines trail to the left of x and stack downwards from y, odd ones at three quarters of the
// length: a len of 40 gives 40, 30, 40. An n of 0 draws nothing but still sets round caps, which
// stay on the context.
void motionLines(cairo_t* cr, double x, double y, double len, int n, double gap) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < n; ++i) {
    const double l = len * (1 - 0.25 * (i % 2));
    cairo_move_to(cr, x, y + i * gap);
    cairo_line_to(cr, x - l, y + i * gap);
    setRgb(cr, pal::white, 0.85);
    cairo_set_line_width(cr, std::max(1.0, gap * 0.35));
    cairo_stroke(cr);
  }
}

// cx, cy is the spot being touched, not the middle of the hand: the fingertip sits there, and the
// rest hangs less than 0.9s below it.
void tapHand(cairo_t* cr, double cx, double cy, double s) {
  const double ol = std::max(0.8, s * 0.035);
  // Ripples where the fingertip touches.
  for (int k = 1; k <= 2; ++k) {
    ellipse(cr, cx, cy, s * 0.18 * k, s * 0.08 * k);
    // Alpha falls from 0.5 to 0.2. A third ring would get -0.1, so adding rings needs a gentler
    // slope.
    setRgb(cr, pal::white, 0.8 - 0.3 * k);
    cairo_set_line_width(cr, s * 0.035);
    cairo_stroke(cr);
  }
  auto hand = [cx, cy, s](cairo_t* c) {
    cairo_move_to(c, cx - s * 0.06, cy + s * 0.02);
    cairo_curve_to(c, cx - s * 0.07, cy - s * 0.08, cx + s * 0.07, cy - s * 0.08, cx + s * 0.07, cy + s * 0.02);
    cairo_line_to(c, cx + s * 0.07, cy + s * 0.3);
    cairo_curve_to(c, cx + s * 0.2, cy + s * 0.26, cx + s * 0.32, cy + s * 0.32, cx + s * 0.32, cy + s * 0.45);
    cairo_line_to(c, cx + s * 0.3, cy + s * 0.75);
    cairo_curve_to(c, cx + s * 0.28, cy + s * 0.85, cx - s * 0.05, cy + s * 0.9, cx - s * 0.12, cy + s * 0.75);
    cairo_line_to(c, cx - s * 0.25, cy + s * 0.5);
    cairo_curve_to(c, cx - s * 0.3, cy + s * 0.4, cx - s * 0.16, cy + s * 0.34, cx - s * 0.06, cy + s * 0.45);
    cairo_close_path(c);
  };
  castShadow(cr, hand, s * 0.02, s * 0.04, s * 0.05, 0.4);
  fillVerticalPreserve(cr, cy, cy + s * 0.9, pal::white, hex(0xdad0c8));
  outline(cr, ol);
  // The first crease carries the finger's right edge on into the hand, which sets the pointing
  // finger apart from the folded ones.
  cairo_move_to(cr, cx + s * 0.07, cy + s * 0.3);
  cairo_line_to(cr, cx + s * 0.07, cy + s * 0.45);
  cairo_move_to(cr, cx + s * 0.19, cy + s * 0.29);
  cairo_line_to(cr, cx + s * 0.19, cy + s * 0.45);
  setRgb(cr, pal::ink, 0.6);
  cairo_set_line_width(cr, ol * 0.7);
  cairo_stroke(cr);
}

}  // namespace assetgen::ui
