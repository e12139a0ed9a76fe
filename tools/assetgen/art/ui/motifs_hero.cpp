// The hero and the sensei, drawn from a few joints so that every picture of them shares one look.
#include <array>
#include <cmath>

#include "tools/assetgen/art/ui/motifs.h"

namespace assetgen::ui {

namespace {

// Draws two figures with cairo from fractions of their height, so one number scales a whole
// picture. For the ninja, a pose becomes limb angles, the angles become joints chained from the
// hip, and shared helpers paint limbs, torso and head over those joints. The sensei has a single
// front view built directly from curves. What hides what depends on the order of the calls, so
// moving a call changes the apparent depth. The ninja is drawn facing right, and the frame is
// mirrored for the other side.
constexpr Rgb kSkin = hex(0xf2c49b);

struct Pt {
  double x, y;
};

// Angle in degrees from straight down, positive towards the facing direction.
Pt step(Pt p, double deg, double len) {
  // The y axis points down, so cosine moves down and sine sideways: with length 10 from 0,0, 0
  // degrees ends at 0,10, 90 at 10,0 and 180 at 0,-10.
  const double a = deg * M_PI / 180.0;
  return {p.x + std::sin(a) * len, p.y + std::cos(a) * len};
}

// Angles of the upper and lower segment of an arm or leg. Both are measured from straight down,
// not from each other, so changing a1 moves the lower segment without turning it.
struct Limb {
  double a1, a2;
};
struct PoseDef {
  double lean;   // torso angle, degrees forward
  double hipY;   // in units of h above the feet line (negative up)
  Limb frontLeg, backLeg, frontArm, backArm;
};

// Values are matched to PoseDef by position, so reordering its limbs would change the poses
// without a compile error. Fallen shares the standing joints because ninja lays the figure down by
// rotating the frame.
PoseDef poseDef(Pose p) {
  switch (p) {
    case Pose::Run:
      // The front thigh at 62 and shin at 8 drop 0.094h + 0.198h from a hip at 0.37h, so that
      // ankle ends about 0.078h above the feet line.
      return {16, -0.37, {62, 8}, {-30, -85}, {-55, -15}, {60, 115}};
    case Pose::Jump:
      return {8, -0.42, {80, 15}, {15, -35}, {145, 165}, {-120, -150}};
    case Pose::Tuck:
      return {35, -0.34, {110, -20}, {95, -35}, {95, 30}, {80, 20}};
    case Pose::Throw:
      return {12, -0.36, {45, 5}, {-40, -20}, {95, 92}, {-60, -25}};
    case Pose::Meditate:
      return {0, -0.16, {80, -80}, {-80, 80}, {35, 80}, {-35, -80}};
    case Pose::Stand:
    case Pose::Fallen:
    default:
      return {0, -0.41, {7, 2}, {-7, -2}, {18, 8}, {-18, -8}};
  }
}

// Strokes one bent path with wide ink first and narrower colour on top, so ol of ink shows on both
// sides. Two separate segments would leave an ink line across the knee or elbow.
void limb(cairo_t* cr, Pt a, Pt b, Pt c, double w, Rgb col, double ol) {
  cairo_new_path(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_line_to(cr, c.x, c.y);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, w + 2 * ol);
  cairo_stroke_preserve(cr);
  setRgb(cr, col);
  cairo_set_line_width(cr, w);
  cairo_stroke_preserve(cr);
  // A soft light stripe along the limb.
  setRgb(cr, pal::white, 0.16);
  cairo_set_line_width(cr, w * 0.35);
  cairo_save(cr);
  cairo_translate(cr, -w * 0.15, -w * 0.18);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
}

// Cairo keeps the path when the state is restored, so the ellipse stays rotated while shading and
// outline run in the caller's frame. rot is in radians, unlike the degrees of the poses.
void blob(cairo_t* cr, Pt p, double rx, double ry, double rot, Rgb col, double ol) {
  cairo_save(cr);
  cairo_translate(cr, p.x, p.y);
  cairo_rotate(cr, rot);
  ellipse(cr, 0, 0, rx, ry);
  cairo_restore(cr);
  fillRadialPreserve(cr, p.x, p.y, std::max(rx, ry), lighten(col, 0.25), darken(col, 0.15));
  outline(cr, ol);
}

// The stem sits at x, y and the tip lies len away along rot, in radians; -1.57 points it straight
// up. The fill runs inside the rotated frame, so the shading turns with the leaf.
void leaf(cairo_t* cr, double x, double y, double len, double rot, Rgb col, double ol) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, rot);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, len * 0.3, -len * 0.35, len * 0.75, -len * 0.3, len, 0);
  cairo_curve_to(cr, len * 0.75, len * 0.3, len * 0.3, len * 0.35, 0, 0);
  cairo_close_path(cr);
  fillVerticalPreserve(cr, -len * 0.3, len * 0.3, lighten(col, 0.3), darken(col, 0.2));
  outline(cr, ol);
  cairo_move_to(cr, len * 0.1, 0);
  cairo_line_to(cr, len * 0.85, 0);
  setRgb(cr, darken(col, 0.4), 0.7);
  cairo_set_line_width(cr, ol * 0.6);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Draws the head facing right, with c as the centre of a hood of radius r. The headband tails
// reach about 2.4r behind c, so a picture needs room there.
void head(cairo_t* cr, Pt c, double r, const Garb& g, double ol, bool dazed) {
  // Headband tails fly behind, drawn first.
  const Pt knot{c.x - r * 0.85, c.y - r * 0.28};
  for (int k = 0; k < 2; ++k) {
    const double spread = k == 0 ? -0.15 : 0.35;
    cairo_new_path(cr);
    cairo_move_to(cr, knot.x, knot.y - r * 0.08);
    cairo_curve_to(cr, knot.x - r * 0.6, knot.y - r * (0.3 + spread), knot.x - r * 0.9, knot.y + r * (0.1 + spread),
                   knot.x - r * (1.55 - k * 0.2), knot.y + r * (spread * 0.8 - 0.05));
    cairo_curve_to(cr, knot.x - r * 0.95, knot.y + r * (0.35 + spread), knot.x - r * 0.55, knot.y + r * (0.1 + spread),
                   knot.x, knot.y + r * 0.12);
    cairo_close_path(cr);
    setRgb(cr, darken(g.accent, k * 0.2));
    cairo_fill_preserve(cr);
    outline(cr, ol);
  }
  auto hood = [c, r](cairo_t* cc) { circle(cc, c.x, c.y, r); };
  hood(cr);
  fillRadial(cr, c.x, c.y, r, lighten(g.suit, 0.3), darken(g.suit, 0.25));
  // The slit and the band run past the head, out to 1.3r and 1.1r, and the clip cuts them at its
  // edge. It has to be lifted before the hood is inked, or the outer half of that line would be
  // lost.
  cairo_save(cr);
  hood(cr);
  cairo_clip(cr);
  // The eye slit shows the skin on the facing side.
  roundRect(cr, Box{c.x - r * 0.2, c.y - r * 0.02, r * 1.5, r * 0.5}, r * 0.22);
  fillVertical(cr, c.y - r * 0.02, c.y + r * 0.48, lighten(kSkin, 0.1), darken(kSkin, 0.1));
  roundRect(cr, Box{c.x - r * 0.2, c.y - r * 0.02, r * 1.5, r * 0.5}, r * 0.22);
  setRgb(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, ol * 0.8);
  cairo_stroke(cr);
  // Headband across the brow.
  cairo_rectangle(cr, c.x - r * 1.1, c.y - r * 0.42, r * 2.2, r * 0.3);
  fillVertical(cr, c.y - r * 0.42, c.y - r * 0.12, lighten(g.accent, 0.2), darken(g.accent, 0.2));
  cairo_move_to(cr, c.x - r * 1.1, c.y - r * 0.42);
  cairo_line_to(cr, c.x + r * 1.1, c.y - r * 0.42);
  cairo_move_to(cr, c.x - r * 1.1, c.y - r * 0.12);
  cairo_line_to(cr, c.x + r * 1.1, c.y - r * 0.12);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, ol * 0.7);
  cairo_stroke(cr);
  // A metal plate on the band.
  roundRect(cr, Box{c.x + r * 0.28, c.y - r * 0.4, r * 0.42, r * 0.26}, r * 0.05);
  fillVertical(cr, c.y - r * 0.4, c.y - r * 0.14, hex(0xe4eaf0), hex(0x7c8794));
  cairo_restore(cr);
  hood(cr);
  outline(cr, ol);
  // Eyes, looking ahead.
  for (int e = 0; e < 2; ++e) {
    // Eye centres at 0.3r and 0.72r both lie ahead of the middle, which turns the face towards the
    // facing side.
    const double ex = c.x + r * (0.3 + e * 0.42), ey = c.y + r * 0.22;
    if (dazed) {
      crossPath(cr, ex - r * 0.1, ey - r * 0.1, ex + r * 0.1, ey + r * 0.1);
      setRgb(cr, pal::ink);
      cairo_set_line_width(cr, ol);
      cairo_stroke(cr);
      continue;
    }
    ellipse(cr, ex, ey, r * 0.12, r * 0.15);
    setRgb(cr, pal::white);
    cairo_fill_preserve(cr);
    outline(cr, ol * 0.6);
    ellipse(cr, ex + r * 0.04, ey + r * 0.01, r * 0.065, r * 0.1);
    setRgb(cr, pal::ink);
    cairo_fill(cr);
    circle(cr, ex + r * 0.06, ey - r * 0.04, r * 0.025);
    setRgb(cr, pal::white);
    cairo_fill(cr);
    // Determined brows.
    cairo_move_to(cr, ex - r * 0.13, ey - r * 0.2);
    cairo_line_to(cr, ex + r * 0.12, ey - r * 0.12);
    setRgb(cr, pal::ink);
    cairo_set_line_width(cr, ol * 0.9);
    cairo_stroke(cr);
  }
  if (g.leaves) {
    leaf(cr, c.x - r * 0.1, c.y - r * 0.9, r * 0.75, -2.1, hex(0x7fc24a), ol * 0.7);
    leaf(cr, c.x + r * 0.1, c.y - r * 0.92, r * 0.65, -1.0, hex(0x5ea838), ol * 0.7);
    leaf(cr, c.x, c.y - r * 0.95, r * 0.55, -1.57, hex(0x9bd35a), ol * 0.7);
  }
}

}  // namespace

// Numbers without a case of their own, including 0, get the same colours as 1. Only 4 sets the
// last flag, which adds the leaves.
Garb garb(int n) {
  switch (n) {
    case 2:
      return {hex(0x6e4527), hex(0xe0b060), hex(0x3a2414), false};
    case 3:
      return {hex(0xe9e3d6), hex(0xb3221c), hex(0x2b2b2b), false};
    case 4:
      return {hex(0x3e7d39), hex(0x9bd35a), hex(0x5a3a1e), true};
    case 1:
    default:
      return {hex(0x2c3352), hex(0xd23a2c), hex(0x7a8296), false};
  }
}

void ninja(cairo_t* cr, double cx, double footY, double h, Pose pose, const Garb& g, double facing) {
  const PoseDef d = poseDef(pose);
  const double ol = std::max(0.8, h * 0.016);
  cairo_save(cr);
  cairo_translate(cr, cx, footY);
  if (pose == Pose::Fallen) {
    // Lying on his back, head to the right.
    cairo_translate(cr, -h * 0.05, -h * 0.1);
    // This turn lies outside the mirroring below, so its sign must follow facing; that way the
    // face points up for both directions.
    cairo_rotate(cr, -M_PI / 2 * facing);
  }
  cairo_scale(cr, facing, 1);
  const Pt hip{0, d.hipY * h};
  // 180 degrees is straight up, and subtracting the lean tilts forward: a lean of 16 puts the
  // shoulder 0.063h ahead of the hip and 0.221h above it. The head takes 60 percent of the lean
  // and stays more upright.
  const Pt shoulder = step(hip, 180 - d.lean, h * 0.23);
  const Pt headC = step(shoulder, 180 - d.lean * 0.6, h * 0.16);
  const double thigh = h * 0.2, shin = h * 0.2, upper = h * 0.14, fore = h * 0.14;
  const double legW = h * 0.085, armW = h * 0.068;
  const Rgb back = darken(g.suit, 0.22);

  auto legPts = [&](Limb l, double side) {
    const Pt a{hip.x + side * h * 0.02, hip.y};
    const Pt k = step(a, l.a1, thigh);
    return std::array<Pt, 3>{a, k, step(k, l.a2, shin)};
  };
  auto armPts = [&](Limb l) {
    const Pt e = step(shoulder, l.a1, upper);
    return std::array<Pt, 3>{shoulder, e, step(e, l.a2, fore)};
  };
  auto foot = [&](const std::array<Pt, 3>& p, Rgb col) {
    // Sets the foot at a right angle to the shin, toes forward. A shin pointing straight down
    // gives 0: a level foot, moved 0.025h ahead of the ankle.
    const double a = std::atan2(p[2].y - p[1].y, p[2].x - p[1].x) - M_PI / 2;
    blob(cr, Pt{p[2].x + h * 0.025 * std::cos(a), p[2].y + h * 0.025 * std::sin(a)}, h * 0.055, h * 0.032, a, col, ol);
  };

  const auto bl = legPts(d.backLeg, -1), fl = legPts(d.frontLeg, 1);
  const auto ba = armPts(d.backArm), fa = armPts(d.frontArm);
  // Back limbs.
  limb(cr, ba[0], ba[1], ba[2], armW, back, ol);
  blob(cr, ba[2], h * 0.036, h * 0.036, 0, darken(g.trim, 0.2), ol);
  limb(cr, bl[0], bl[1], bl[2], legW, back, ol);
  foot(bl, darken(g.trim, 0.2));
  // Torso: a tunic, wider at the shoulders, with a belt and a crossed collar.
  cairo_save(cr);
  cairo_translate(cr, hip.x, hip.y);
  // The hip becomes the origin and the torso points straight up in its own frame. The angle must
  // match the one used for the shoulder, or the arms would come away from the tunic.
  cairo_rotate(cr, d.lean * M_PI / 180.0);
  const double tl = hip.y - shoulder.y;
  const double len = std::hypot(shoulder.x - hip.x, tl);
  auto torso = [len, h](cairo_t* c) {
    cairo_move_to(c, -h * 0.085, h * 0.03);
    cairo_line_to(c, h * 0.085, h * 0.03);
    cairo_curve_to(c, h * 0.11, -len * 0.5, h * 0.12, -len * 0.8, h * 0.08, -len - h * 0.02);
    cairo_line_to(c, -h * 0.08, -len - h * 0.02);
    cairo_curve_to(c, -h * 0.12, -len * 0.8, -h * 0.11, -len * 0.5, -h * 0.085, h * 0.03);
    cairo_close_path(c);
  };
  // torso adds to the current path without clearing it, so leftovers have to go first.
  cairo_new_path(cr);
  torso(cr);
  setLinear(cr, -h * 0.1, 0, h * 0.1, 0, {{0, lighten(g.suit, 0.22)}, {1, darken(g.suit, 0.2)}});
  cairo_fill_preserve(cr);
  outline(cr, ol);
  cairo_save(cr);
  torso(cr);
  cairo_clip(cr);
  cairo_move_to(cr, -h * 0.06, -len);
  cairo_line_to(cr, h * 0.03, -len * 0.45);
  cairo_move_to(cr, h * 0.06, -len);
  cairo_line_to(cr, -h * 0.0, -len * 0.55);
  setRgb(cr, darken(g.suit, 0.45));
  cairo_set_line_width(cr, ol);
  cairo_stroke(cr);
  cairo_rectangle(cr, -h * 0.15, -len * 0.3, h * 0.3, h * 0.05);
  fillVertical(cr, -len * 0.3, -len * 0.3 + h * 0.05, lighten(g.accent, 0.15), darken(g.accent, 0.25));
  cairo_rectangle(cr, -h * 0.15, -len * 0.3, h * 0.3, h * 0.05);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, ol * 0.7);
  cairo_stroke(cr);
  cairo_restore(cr);
  if (g.leaves) leaf(cr, h * 0.02, -len * 0.62, h * 0.08, -0.4, hex(0x9bd35a), ol * 0.6);
  cairo_restore(cr);
  // Front leg, head, front arm.
  limb(cr, fl[0], fl[1], fl[2], legW, g.suit, ol);
  foot(fl, g.trim);
  head(cr, headC, h * 0.15, g, ol, pose == Pose::Fallen);
  limb(cr, fa[0], fa[1], fa[2], armW, g.suit, ol);
  blob(cr, fa[2], h * 0.038, h * 0.038, 0, g.trim, ol);
  cairo_restore(cr);
}

// Needs more room than the body suggests: the staff's knob reaches 0.405h to the left of cx and
// 1.01h above footY, while the top knot ends near 0.91h.
void sensei(cairo_t* cr, double cx, double footY, double h) {
  const double ol = std::max(0.8, h * 0.012);
  cairo_save(cr);
  cairo_translate(cr, cx, footY);
  // Staff behind him.
  cairo_new_path(cr);
  cairo_move_to(cr, -h * 0.3, 0);
  cairo_line_to(cr, -h * 0.36, -h * 0.95);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  inkedStroke(cr, hex(0x8a5a2e), h * 0.045, h * 0.03);
  circle(cr, -h * 0.365, -h * 0.97, h * 0.04);
  fillRadial(cr, -h * 0.365, -h * 0.97, h * 0.04, hex(0xc08a50), hex(0x5a3418));
  // Robe: a wide kimono with long sleeves.
  auto robe = [h](cairo_t* c) {
    cairo_move_to(c, -h * 0.22, 0);
    cairo_curve_to(c, -h * 0.26, -h * 0.3, -h * 0.2, -h * 0.55, -h * 0.13, -h * 0.62);
    cairo_line_to(c, h * 0.13, -h * 0.62);
    cairo_curve_to(c, h * 0.2, -h * 0.55, h * 0.26, -h * 0.3, h * 0.22, 0);
    cairo_close_path(c);
  };
  // The fill and outline below build no path, so they count on castShadow leaving the robe as the
  // current one.
  castShadow(cr, robe, h * 0.01, h * 0.015, h * 0.03, 0.35);
  setLinear(cr, -h * 0.25, 0, h * 0.25, 0, {{0, hex(0x7c8aa8)}, {1, hex(0x3a4664)}});
  cairo_fill_preserve(cr);
  outline(cr, ol);
  // Sash and collar.
  cairo_rectangle(cr, -h * 0.2, -h * 0.36, h * 0.4, h * 0.06);
  fillVertical(cr, -h * 0.36, -h * 0.3, hex(0x8a2a22), hex(0x4a1410));
  cairo_move_to(cr, -h * 0.1, -h * 0.62);
  cairo_line_to(cr, h * 0.04, -h * 0.38);
  cairo_move_to(cr, h * 0.1, -h * 0.62);
  cairo_line_to(cr, -h * 0.02, -h * 0.45);
  setRgb(cr, hex(0xe8e0cc));
  cairo_set_line_width(cr, h * 0.025);
  cairo_stroke(cr);
  // Sleeves folded in front, hands hidden.
  auto sleeve = [h](cairo_t* c) {
    cairo_move_to(c, -h * 0.17, -h * 0.58);
    cairo_curve_to(c, -h * 0.3, -h * 0.45, -h * 0.28, -h * 0.3, -h * 0.12, -h * 0.34);
    cairo_line_to(c, h * 0.12, -h * 0.34);
    cairo_curve_to(c, h * 0.28, -h * 0.3, h * 0.3, -h * 0.45, h * 0.17, -h * 0.58);
    cairo_close_path(c);
  };
  sleeve(cr);
  fillVerticalPreserve(cr, -h * 0.58, -h * 0.32, hex(0x6c7a98), hex(0x34405c));
  outline(cr, ol);
  // Head: bald, with a top knot, kind eyes, big white eyebrows and a long beard.
  const Pt c{0, -h * 0.74};
  const double r = h * 0.13;
  litDisc(cr, c.x, c.y - r * 1.05, r * 0.28, hex(0xffffff), hex(0xb8b8c0), ol);
  litDisc(cr, c.x, c.y, r, lighten(kSkin, 0.2), darken(kSkin, 0.15), ol);
  for (int s = -1; s <= 1; s += 2) {
    // With y pointing down, 1.1 pi to 1.9 pi passes over the top of the circle, giving a closed,
    // smiling eye.
    cairo_arc(cr, c.x + s * r * 0.4, c.y + r * 0.05, r * 0.14, M_PI * 1.1, M_PI * 1.9);
    setRgb(cr, pal::ink);
    cairo_set_line_width(cr, ol * 1.1);
    cairo_stroke(cr);
    cairo_move_to(cr, c.x + s * r * 0.15, c.y - r * 0.2);
    cairo_curve_to(cr, c.x + s * r * 0.5, c.y - r * 0.35, c.x + s * r * 0.8, c.y - r * 0.2, c.x + s * r * 1.05,
                   c.y - r * 0.02);
    setRgb(cr, pal::white);
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
  }
  // Reaches 2.6r below the head's centre, to about 0.40h above the ground, and is painted last so
  // that it hangs over collar and sleeves.
  auto beard = [c, r](cairo_t* cc) {
    cairo_move_to(cc, c.x - r * 0.75, c.y + r * 0.3);
    cairo_curve_to(cc, c.x - r * 0.7, c.y + r * 1.4, c.x - r * 0.2, c.y + r * 2.0, c.x + r * 0.05, c.y + r * 2.6);
    cairo_curve_to(cc, c.x + r * 0.25, c.y + r * 1.9, c.x + r * 0.75, c.y + r * 1.4, c.x + r * 0.75, c.y + r * 0.3);
    cairo_curve_to(cc, c.x + r * 0.3, c.y + r * 0.6, c.x - r * 0.3, c.y + r * 0.6, c.x - r * 0.75, c.y + r * 0.3);
    cairo_close_path(cc);
  };
  beard(cr);
  fillVerticalPreserve(cr, c.y, c.y + r * 2.6, hex(0xffffff), hex(0xc9ccd6));
  outline(cr, ol);
  cairo_restore(cr);
}

}  // namespace assetgen::ui
