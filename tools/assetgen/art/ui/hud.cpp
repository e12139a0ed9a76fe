// The run's heads-up display: koban and shuriken pickups, jump button, counters, countdown, revive lights.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/art/ui/motifs.h"
#include "tools/assetgen/art/ui/painters.h"
#include "tools/assetgen/art/ui/widgets.h"

namespace assetgen::ui {

namespace {
// Case-sensitive search anywhere in the name, so a short mark such as "_1" also matches inside
// "_10".
bool has(const FrameSpec& f, const char* s) { return f.name.find(s) != std::string::npos; }

// Gathers n wedges round the origin in one path and fills them once with a gradient that fades to
// nothing at r, so the rays have no hard outer ends.
void rays(cairo_t* cr, double cx, double cy, double r, int n, Rgb c, double alpha, double rot) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  for (int i = 0; i < n; ++i) {
    // hw is half a wedge's angle, so a wedge takes 45% of its slot. With n = 12 the slots are 30
    // degrees, the rays 13.5 and the gaps 16.5.
    const double a = i * 2 * M_PI / n, hw = M_PI / n * 0.45;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, std::cos(a - hw) * r, std::sin(a - hw) * r);
    cairo_line_to(cr, std::cos(a + hw) * r, std::sin(a + hw) * r);
    cairo_close_path(cr);
  }
  setRadial(cr, 0, 0, 0, 0, 0, r, {{0, c, alpha}, {1, c, 0}});
  cairo_fill(cr);
  cairo_restore(cr);
}

void softDisc(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  circle(cr, cx, cy, r);
  // The last stop has alpha 0 at the same radius as the circle, so the disc melts into the
  // background without a visible edge.
  setRadial(cr, cx, cy, 0, cx, cy, r, {{0, c, alpha}, {0.5, c, alpha * 0.5}, {1, c, 0}});
  cairo_fill(cr);
}
}  // namespace

void paintCoin(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The same proportion as the single koban picture, here upright: a 100 by 100 frame gives ry =
  // 43 and rx = 30.96, and the width cap counts only in narrow frames.
  const double ry = b.h * 0.43, rx = std::min(b.w * 0.4, ry * 0.72);
  koban(cr, b.cx(), b.cy(), rx, ry, 0.0);
  sparkle(cr, b.cx() + rx * 0.55, b.cy() - ry * 0.62, rx * 0.35, rx * 0.07);
}

void paintShuriken(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.88;
  // Only the angle tells the frames apart: a name with "_0" gets an eighth of a turn, others 0.12
  // radians. Size and centre stay fixed, so the star doesn't shift between them.
  shurikenStar(cr, b.cx(), b.cy(), r, has(f, "_0") ? M_PI / 4 : 0.12);
}

void paintJumpButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // "_1" is the lit (pressed) state; "backward"/"foreward" rock the arrow for the jump's swing.
  const bool lit = f.name.find("button_1") != std::string::npos;
  // "backward" is tested first, and a name with neither word leaves the arrow upright.
  const double tilt = has(f, "backward") ? -0.22 : (has(f, "foreward") ? 0.22 : 0.0);
  const double r = std::min(b.w, b.h) / 2 * 0.86;
  const double cx = b.cx(), cy = b.cy();
  if (lit) glow(cr, [&](cairo_t* c) { circle(c, cx, cy, r); }, r * 0.25, hex(0xffd04a), 0.9);
  roundButton(cr, cx, cy, r, lit ? hex(0xe07a1a) : hex(0x2f7a8a));
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, tilt);
  // This shift comes after the rotation, so the lit arrow moves along its own tilted axis and not
  // straight up the frame. With r = 50 it rises by 4 units.
  cairo_translate(cr, 0, lit ? -r * 0.08 : 0);
  // A double chevron pointing up.
  for (int k = 0; k < 2; ++k) {
    // The tips lie 0.36r apart and each chevron is 0.17r thick, so they don't touch. With r = 100
    // the tips are at -32 and 4, and the arms fall 33 units from there.
    const double y = -r * 0.32 + k * r * 0.36, w = r * 0.44, t = r * 0.17;
    cairo_new_path(cr);
    cairo_move_to(cr, -w, y + w * 0.75);
    cairo_line_to(cr, 0, y);
    cairo_line_to(cr, w, y + w * 0.75);
    cairo_line_to(cr, w, y + w * 0.75 + t);
    cairo_line_to(cr, 0, y + t);
    cairo_line_to(cr, -w, y + w * 0.75 + t);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    inkedFill(cr, k == 0 ? pal::white : (lit ? hex(0xfff0a0) : pal::paper), r * 0.07, k == 0 ? 1.0 : 0.85);
  }
  cairo_restore(cr);
}

void paintCountDown(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The marks are tried in order, and a name with neither "_1" nor "_2" shows 3.
  const char* digit = has(f, "_1") ? "1" : (has(f, "_2") ? "2" : "3");
  const double size = b.h * 1.0;
  const char* font = "Noto Serif CJK JP";
  // Thick ink rim, a red lacquer rim, then the gold face with a highlight.
  cairo_new_path(cr);
  centredTextPath(cr, digit, font, true, size, b.cx(), b.cy());
  // The glyph outline is copied because the shadow and the gilding both replay it. The copy
  // belongs to this function and must be released.
  cairo_path_t* p = cairo_copy_path(cr);
  // Clears the text path from the context, so the shadow works only on what the callback appends.
  cairo_new_path(cr);
  softShadow(cr, [p](cairo_t* c) { cairo_append_path(c, p); }, 0, b.h * 0.02, b.h * 0.04, 0.6);
  gild(cr, p, b, Gilding{b.h * 0.09, b.h * 0.055, pal::lacquer, b.y, b.b(), hex(0xfffbe0), 0.35, 0.42, 0.25});
  // Released only now: the shadow's callback holds just the pointer, and gild reads the same copy.
  cairo_path_destroy(p);
}

void paintHintBalloon(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // Natural picture: tail at the top left (the game mirrors it so the tail points down to the jump button).
  const double tailH = b.h * 0.16;
  const Box body{b.x + b.w * 0.03, b.y + tailH, b.w * 0.94, b.h - tailH - b.h * 0.05};
  const double r = body.h * 0.3;
  // Body and tail are two subpaths that overlap by 2 units, which leaves no gap between them. At a
  // frame height of 100 the body runs from 16 to 95 and the tail's tip is at 1.
  auto path = [&](cairo_t* c) {
    roundRect(c, body, r);
    cairo_new_sub_path(c);
    cairo_move_to(c, body.x + body.w * 0.14, body.y + 2);
    cairo_line_to(c, body.x + body.w * 0.1, b.y + b.h * 0.01);
    cairo_line_to(c, body.x + body.w * 0.3, body.y + 2);
    cairo_close_path(c);
  };
  castShadow(cr, path, 0, b.h * 0.015, b.h * 0.035, 0.45);
  // The strip where tail and body overlap must count as inside. The winding rule does that when
  // both subpaths turn the same way; even-odd would leave a hole there.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  setRgb(cr, pal::paper);
  cairo_fill_preserve(cr);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, std::max(1.5, b.h * 0.018));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // Cover the seam between the tail and the body.
  cairo_move_to(cr, body.x + body.w * 0.14 + 2, body.y + b.h * 0.012);
  // The patch stays a few units inside the tail's base at both ends, so the inked slanted sides
  // aren't painted over.
  cairo_line_to(cr, body.x + body.w * 0.3 - 3, body.y + b.h * 0.012);
  setRgb(cr, pal::paper);
  cairo_set_line_width(cr, b.h * 0.03);
  cairo_stroke(cr);
  // A gold inner line keeps it in the family of the panels.
  roundRect(cr, body.inset(body.h * 0.07), r * 0.75);
  setRgb(cr, pal::goldDeep, 0.7);
  cairo_set_line_width(cr, std::max(1.0, b.h * 0.01));
  cairo_stroke(cr);
}

void paintRoundBackdrop(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.9;
  // The ring of the weapon and power buttons; a translucent centre keeps the run visible.
  auto disc = [&](cairo_t* c) { circle(c, b.cx(), b.cy(), r); };
  softShadow(cr, disc, 0, r * 0.05, r * 0.1, 0.45);
  cairo_new_path(cr);
  circle(cr, b.cx(), b.cy(), r * 0.82);
  // The inner circle of the gradient is raised by 0.3r, so the lighter blue sits above the middle
  // as if lit from the top.
  setRadial(cr, b.cx(), b.cy() - r * 0.3, r * 0.1, b.cx(), b.cy(), r * 0.85,
            {{0, hex(0x4a66a8), 0.75}, {1, hex(0x111a33), 0.85}});
  cairo_fill(cr);
  cairo_new_path(cr);
  circle(cr, b.cx(), b.cy(), r * 0.91);
  setRgb(cr, pal::ink);
  // The ring is stroked twice on one radius. Ink covers 0.81r to 1.01r and so overlaps the centre
  // disc, which ends at 0.82r; the gold covers 0.84r to 0.98r and leaves a dark line on both
  // sides.
  cairo_set_line_width(cr, r * 0.2);
  cairo_stroke(cr);
  circle(cr, b.cx(), b.cy(), r * 0.91);
  setLinear(cr, b.x, b.y, b.r(), b.b(), {{0, pal::goldLight}, {0.5, pal::gold}, {1, pal::goldDark}});
  cairo_set_line_width(cr, r * 0.14);
  cairo_stroke(cr);
  // Notches on the ring like a sword guard.
  for (int i = 0; i < 8; ++i) {
    // The offset of 22.5 degrees puts the eight notches between the main axes, so none falls
    // exactly at the top, bottom or sides.
    const double a = i * M_PI / 4 + M_PI / 8;
    circle(cr, b.cx() + std::cos(a) * r * 0.91, b.cy() + std::sin(a) * r * 0.91, r * 0.03);
  }
  setRgb(cr, pal::goldDark);
  cairo_fill(cr);
  gloss(cr, disc, Box{b.cx() - r, b.cy() - r, 2 * r, 2 * r}, 0.25);
}

void paintShurikenButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // Paints the star alone, without a disc or ring behind it.
  shurikenStar(cr, b.cx(), b.cy(), std::min(b.w, b.h) * 0.33, 0.2);
}

void paintKatanaButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double t = b.w * 0.14;
  katana(cr, b.cx() - b.w * 0.12, b.b() - b.h * 0.06, b.cx() + b.w * 0.16, b.y + b.h * 0.05, t);
}

void paintMiniPlaque(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  plaque(cr, b.inset(b.h * 0.06), b.h * 0.4, hex(0x3a1410));
}

void paintTimePlaque(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // This plaque is stretched to twice its width on screen: draw it squeezed so the ends come out round.
  cairo_save(cr);
  cairo_scale(cr, 0.5, 1);
  // Doubling x and width cancels the scale of 0.5, so the plaque still fills the frame: 100 wide
  // becomes 200 here and 100 again when drawn. Only the ends are squeezed, and the later stretch
  // rounds them out.
  const Box w{b.x * 2, b.y, b.w * 2, b.h};
  plaque(cr, w.inset(b.h * 0.08, b.h * 0.08), b.h * 0.42, pal::indigoDark);
  cairo_restore(cr);
}

void paintScorePlaque(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The koban counter: a plaque with a koban at its left; the number is right-aligned on it.
  const Box p{b.x + b.h * 0.28, b.y + b.h * 0.2, b.w - b.h * 0.36, b.h * 0.58};
  plaque(cr, p, p.h * 0.45, pal::indigoDark);
  // Drawn after the plaque so that it overhangs the left end. At a frame height of 100 the plaque
  // starts at 28 and the upright coin would cover 15 to 69; sizes follow the height, so a longer
  // plaque keeps the same coin.
  koban(cr, b.x + b.h * 0.42, b.cy(), b.h * 0.27, b.h * 0.38, -0.2);
}

void paintReviveLeftLight(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The rays take the longer side and the disc the shorter one. In a 200 by 100 frame the rays
  // reach 124 from the centre, past the ends, while the disc stops at 50.
  const double r = std::max(b.w, b.h) * 0.62;
  softDisc(cr, b.cx(), b.cy(), std::min(b.w, b.h) * 0.5, hex(0x8ab8ff), 0.55);
  rays(cr, b.cx(), b.cy(), r, 16, hex(0xd8e8ff), 0.55, 0.1);
}

void paintReviveIconLight(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // Disc and rays share one radius of half the shorter side, so this light fades out before it
  // meets the frame's edge.
  const double r = std::min(b.w, b.h) * 0.5;
  softDisc(cr, b.cx(), b.cy(), r, hex(0xffe08a), 0.8);
  rays(cr, b.cx(), b.cy(), r, 12, hex(0xfff2c0), 0.7, 0.0);
}

void paintVideoRevive(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double s = std::min(b.w, b.h);
  // The heart is moved up and left to make room for the badge, which is painted over it. The badge
  // keeps 0.06s free on the right and 0.04s below.
  reviveHeart(cr, b.cx() - s * 0.08, b.cy() - s * 0.05, s * 0.34);
  // A film badge at the lower right.
  const double bx = b.r() - s * 0.28, by = b.b() - s * 0.26, br = s * 0.22;
  roundButton(cr, bx, by, br, pal::indigo);
  glyph(cr, Glyph::Video, bx, by, br * 1.3);
}

void paintHeroPower(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The sword is the default; only a name containing "noKatana" leaves it out.
  const bool withKatana = f.name.find("noKatana") == std::string::npos;
  const double h = b.h * 0.8;
  glow(cr, [&](cairo_t* c) { ellipse(c, b.cx(), b.cy(), b.w * 0.32, b.h * 0.42); }, b.w * 0.1, hex(0x7ad8ff), 0.7);
  // Comes before the figure so that the sword passes behind the body.
  if (withKatana)
    katana(cr, b.cx() - h * 0.25, b.cy() + h * 0.2, b.cx() + h * 0.45, b.cy() - h * 0.42, h * 0.045);
  ninja(cr, b.cx(), b.b() - b.h * 0.08, h, Pose::Stand, garb(1));
}

}  // namespace assetgen::ui
