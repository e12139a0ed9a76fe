// Illustrations: the tutorial scenes, the game-over, rating and welcome pictures, the hornet's frames.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/art/ui/motifs.h"
#include "tools/assetgen/art/ui/painters.h"
#include "tools/assetgen/art/ui/widgets.h"

namespace assetgen::ui {

namespace {

// A tutorial picture in a rounded vignette framed by a thin gold line: the sky, the scene clipped to the vignette,
// then what stands over its edge (taps, floating goods). The scene draws from a stream seeded by `seed`.
template <class Scene, class Over>
void tutorial(cairo_t* cr, Box b, const std::string& seed, Rgb skyTop, Rgb skyBottom, Scene&& scene, Over&& over) {
  // Both the corner radius and the drawing scale with the shorter side, so a 300 by 200 box gets
  // corners of 24.
  const double r = std::min(b.w, b.h) * 0.12;
  // The shadow, the clip, the inner shadow and the gold line share this one path, which keeps
  // their edges aligned. It captures by value and can be run again whenever a fill or clip has
  // used up the path.
  auto path = [b, r](cairo_t* c) { roundRect(c, b, r); };
  // Scenes take their random numbers from this one stream in drawing order, so adding, removing or
  // moving a random draw changes whatever is drawn from it afterwards.
  Rng rng(seed);
  castShadow(cr, path, 0, 2, 4, 0.35);
  // No path is built here: the fill works on the outline that castShadow leaves current, so the
  // two calls must stay together and in this order.
  fillVertical(cr, b.y, b.b(), skyTop, skyBottom);
  // A cairo clip can only shrink, so the save and restore around the scene are what let over()
  // draw past the vignette's edge.
  cairo_save(cr);
  path(cr);
  cairo_clip(cr);
  scene(rng);
  cairo_restore(cr);
  over();
  // The inner shadow and gold line come last, so they also lie over scene parts and overlay goods
  // that reach the edge.
  innerShadow(cr, path, 0, 2, 5, 0.4);
  goldStroke(cr, path, b, 2.2);
}

// Six pines along the ground line g, from x0 across the picture in steps of dx (fractions of its width).
void pineRow(cairo_t* cr, Box b, double g, double x0, double dx, Rng& rng) {
  // With x0 0.08 and dx 0.18 the sixth pine stands at 0.98 of the width, so part of it may fall
  // outside and is left to the caller's clip. Each tree takes one height from the stream before
  // pineTree gets the stream.
  for (int i = 0; i < 6; ++i) pineTree(cr, b.x + b.w * (x0 + i * dx), g, b.h * rng.range(0.45, 0.6), rng);
}

// The jump pictures' two grassy ledges on the ground line g: one from the left edge `left` wide, one from `right`
// `rightW` wide (fractions of the picture's width).
void ledges(cairo_t* cr, Box b, double g, double left, double right, double rightW, Rng& rng) {
  // Each strip runs from g down to the picture's bottom edge. The gap is what lies between left
  // and right: 0.46 and 0.64 leave 0.18 of the width open. For the second ledge to end at the
  // right edge, right plus rightW must be 1.
  groundStrip(cr, Box{b.x, g, b.w * left, b.b() - g}, hex(0x6ab84a), hex(0x7a5a3a), rng);
  groundStrip(cr, Box{b.x + b.w * right, g, b.w * rightW, b.b() - g}, hex(0x6ab84a), hex(0x7a5a3a), rng);
}

// Here peak is the y of both control points, not the height the curve reaches. Halfway along, y is
// an eighth of each end plus three quarters of peak: ends at 100 and a peak of 20 give 40. A peak
// slightly above the picture can therefore still keep the arc inside.
void dashedArc(cairo_t* cr, double x0, double y0, double x1, double y1, double peak) {
  // Round caps add half the line width to both ends of a dash, so 6 on and 5 off at width 2.5 show
  // as dashes of 8.5 with gaps of 2.5.
  const double dash[] = {6, 5};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_move_to(cr, x0, y0);
  cairo_curve_to(cr, x0 + (x1 - x0) * 0.25, peak, x0 + (x1 - x0) * 0.75, peak, x1, y1);
  setRgb(cr, pal::white, 0.9);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // The dash pattern belongs to the cairo state and outlasts the stroke; without this reset later
  // outlines would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void arrowRight(cairo_t* cr, double x, double y, double len, double s) {
  cairo_move_to(cr, x, y - s * 0.25);
  cairo_line_to(cr, x + len - s * 0.6, y - s * 0.25);
  cairo_line_to(cr, x + len - s * 0.6, y - s * 0.6);
  cairo_line_to(cr, x + len, y);
  cairo_line_to(cr, x + len - s * 0.6, y + s * 0.6);
  cairo_line_to(cr, x + len - s * 0.6, y + s * 0.25);
  cairo_line_to(cr, x, y + s * 0.25);
  cairo_close_path(cr);
  fillVerticalPreserve(cr, y - s * 0.6, y + s * 0.6, pal::goldLight, pal::goldDeep);
  outline(cr, std::max(1.0, s * 0.1));
}

// The jump button as it looks in the run, small.
void miniJumpButton(cairo_t* cr, double cx, double cy, double r, bool lit) {
  if (lit) glow(cr, [&](cairo_t* c) { circle(c, cx, cy, r); }, r * 0.3, hex(0xffd04a), 0.9);
  roundButton(cr, cx, cy, r, lit ? hex(0xe07a1a) : hex(0x2f7a8a));
  // The chevron is stroked twice along one preserved path: ink at 0.3 r, then white at 0.17 r,
  // which leaves an ink rim of 0.065 r on either side.
  cairo_move_to(cr, cx - r * 0.4, cy + r * 0.2);
  cairo_line_to(cr, cx, cy - r * 0.25);
  cairo_line_to(cr, cx + r * 0.4, cy + r * 0.2);
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, r * 0.3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setRgb(cr, pal::white);
  cairo_set_line_width(cr, r * 0.17);
  cairo_stroke(cr);
}

}  // namespace

void paintHelpJump1(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f).inset(3);
  tutorial(
      cr, b, f.name, hex(0x8fd0f0), hex(0xdff2e0),
      [&](Rng& rng) {
        // This ground line anchors the trees, the ledges and the running figures; moving it shifts
        // them together, while the jumping figure is placed from the top of the box.
        const double g = b.b() - b.h * 0.2;
        pineRow(cr, b, g, 0.08, 0.18, rng);
        // Two ledges with a gap: the hero runs, then one tap jumps the gap.
        ledges(cr, b, g, 0.46, 0.64, 0.36, rng);
        const double h = b.h * 0.48;
        ninja(cr, b.x + b.w * 0.22, g, h, Pose::Run, garb(1));
        motionLines(cr, b.x + b.w * 0.16, g - h * 0.55, b.w * 0.06, 3, h * 0.12);
        // The arc starts at 0.36, before the left ledge ends at 0.46, and comes down at 0.78, past
        // the right ledge's start at 0.64. Its middle lies about 0.21 of the height below the top,
        // well under the control height of 0.05.
        dashedArc(cr, b.x + b.w * 0.36, g - h * 0.2, b.x + b.w * 0.78, g - h * 0.2, b.y + b.h * 0.05);
        ninja(cr, b.x + b.w * 0.56, b.y + b.h * 0.55, h * 0.9, Pose::Jump, garb(1));
        ninja(cr, b.x + b.w * 0.84, g, h, Pose::Run, garb(1));
      },
      [&] {
        // One tap on the jump button.
        miniJumpButton(cr, b.r() - b.h * 0.2 - b.w * 0.0, b.y + b.h * 0.28, b.h * 0.16, true);
        tapHand(cr, b.r() - b.h * 0.16, b.y + b.h * 0.3, b.h * 0.5);
      });
}

void paintHelpJump2(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f).inset(3);
  tutorial(
      cr, b, f.name, hex(0x8fd0f0), hex(0xdff2e0),
      [&](Rng& rng) {
        const double g = b.b() - b.h * 0.18;
        pineRow(cr, b, g, 0.05, 0.19, rng);
        // The gap here runs from 0.3 to 0.74, or 0.44 of the width against 0.18 in the single-jump
        // picture.
        ledges(cr, b, g, 0.3, 0.74, 0.26, rng);
        const double h = b.h * 0.42;
        // Jump, then a second jump in the air, which carries him over the wide gap.
        ninja(cr, b.x + b.w * 0.14, g, h, Pose::Run, garb(1));
        dashedArc(cr, b.x + b.w * 0.2, g - h * 0.3, b.x + b.w * 0.44, b.y + b.h * 0.42, b.y + b.h * 0.1);
        ninja(cr, b.x + b.w * 0.42, b.y + b.h * 0.7, h * 0.85, Pose::Tuck, garb(1));
        // The second arc picks up just beside the first one's end. Its control height is above the
        // picture, but its middle works out at about 0.13 of the height below the top, so the clip
        // does not cut it.
        dashedArc(cr, b.x + b.w * 0.46, b.y + b.h * 0.4, b.x + b.w * 0.82, g - h * 0.2, b.y - b.h * 0.02);
        // Swirl of the air jump.
        for (int k = 0; k < 2; ++k) {
          // The second ring is 4 units lower and smaller, 0.11 by 0.035 of the height against 0.16
          // by 0.05, so the swirl narrows downwards.
          ellipse(cr, b.x + b.w * 0.46, b.y + b.h * 0.74 + k * 4, b.h * (0.16 - k * 0.05), b.h * (0.05 - k * 0.015));
          setRgb(cr, pal::white, 0.8);
          cairo_set_line_width(cr, 2);
          cairo_stroke(cr);
        }
        ninja(cr, b.x + b.w * 0.84, g, h, Pose::Stand, garb(1));
      },
      [&] {
        // Two taps.
        miniJumpButton(cr, b.x + b.w * 0.6, b.y + b.h * 0.64, b.h * 0.15, true);
        tapHand(cr, b.x + b.w * 0.6 + b.h * 0.04, b.y + b.h * 0.66, b.h * 0.45);
        for (int k = 0; k < 2; ++k) {
          // The dots are 0.1 of the height apart with a radius of 0.035, which leaves a gap of
          // 0.03 between them before their outlines.
          circle(cr, b.x + b.w * 0.6 - b.h * 0.28 + k * b.h * 0.1, b.y + b.h * 0.36, b.h * 0.035);
          setRgb(cr, pal::white);
          cairo_fill_preserve(cr);
          outline(cr, 1.2);
        }
      });
}

void paintHelpPowers(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f).inset(3);
  // The button radius and centre height are set outside the lambdas because the scene draws the
  // buttons and the overlay puts hands on them. The lambdas capture by reference, which works
  // because tutorial runs both before it returns.
  const double r = b.h * 0.26;
  const double cy = b.y + b.h * 0.38;
  tutorial(
      cr, b, f.name, hex(0x2c3f6e), hex(0x5a6aa0),
      [&](Rng& rng) {
        // Three stations, each over a free band for its label: the power, the hero, the weapon.
        const double g = b.b() - b.h * 0.26;
        groundStrip(cr, Box{b.x, g, b.w, b.b() - g}, hex(0x5a8a4a), hex(0x4a3a2a), rng);
        roundButton(cr, b.x + b.w * 0.16, cy, r, pal::indigo);
        tomoeOrb(cr, b.x + b.w * 0.16, cy, r * 0.55);
        // The hero in the middle, shielded by the energy ball, katana drawn.
        const double hx = b.cx();
        // The ball is centred 0.3 of the height above the ground with radius 0.32, so it reaches
        // from 0.62 above to 0.02 below and encloses the hero's 0.55. Glow, tint and rim precede
        // the hero, so the translucent fill does not colour him.
        glow(
            cr, [&](cairo_t* c) { circle(c, hx, g - b.h * 0.3, b.h * 0.32); }, b.h * 0.08, hex(0x7ad8ff), 0.6);
        circle(cr, hx, g - b.h * 0.3, b.h * 0.32);
        setRgb(cr, hex(0x9ae0ff), 0.25);
        cairo_fill_preserve(cr);
        setRgb(cr, hex(0xc8f0ff), 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        ninja(cr, hx, g, b.h * 0.55, Pose::Throw, garb(1));
        roundButton(cr, b.r() - b.w * 0.16, cy, r, pal::indigo);
        shurikenStar(cr, b.r() - b.w * 0.16, cy, r * 0.6, 0.2);
      },
      [&] {
        // Tap marks on the two buttons.
        for (double x : {b.x + b.w * 0.16, b.r() - b.w * 0.16}) tapHand(cr, x + r * 0.3, cy + r * 0.2, b.h * 0.4);
      });
}

void paintHelpHornet(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f).inset(3);
  tutorial(
      cr, b, f.name, hex(0xf2c88a), hex(0xf8ecd0),
      [&](Rng& rng) {
        const double g = b.b() - b.h * 0.18;
        pineRow(cr, b, g, 0.05, 0.19, rng);
        groundStrip(cr, Box{b.x, g, b.w, b.b() - g}, hex(0x8ab84a), hex(0x7a5a3a), rng);
        const double h = b.h * 0.55;
        ninja(cr, b.x + b.w * 0.16, g, h, Pose::Throw, garb(1));
        // The shuriken's flight: spinning stars with a trail.
        const double y = g - h * 0.56;
        for (int k = 0; k < 3; ++k) {
          // The stars sit at 0.32, 0.44 and 0.56 of the width and grow more opaque towards the
          // hornet, at 0.35, 0.65 and 0.95.
          const double x = b.x + b.w * (0.32 + k * 0.12);
          cairo_move_to(cr, x - b.w * 0.07, y);
          // The trail ends at the star's left edge, one star radius from its centre. It lies
          // behind the star only while 0.07 of the width exceeds 0.08 of the height.
          cairo_line_to(cr, x - b.h * 0.08, y);
          setRgb(cr, pal::white, 0.35 + 0.2 * k);
          cairo_set_line_width(cr, 2.5);
          cairo_stroke(cr);
          // Drawing the star into a group and painting that once fades it as a whole; fading its
          // parts separately would let overlapping shapes show through. Each push needs its
          // matching pop.
          cairo_push_group(cr);
          shurikenStar(cr, x, y, b.h * 0.08, k * 0.5, false);
          cairo_pop_group_to_source(cr);
          cairo_paint_with_alpha(cr, 0.35 + 0.3 * k);
        }
        // Impact burst on the hornet.
        const double hx = b.x + b.w * 0.76, hy = y - b.h * 0.02;
        // The burst is centred left of the hornet, on the side the shuriken comes from, and is
        // drawn first so that the hornet covers part of it.
        star(cr, hx - b.h * 0.15, hy, b.h * 0.2, b.h * 0.09, 9, 0.2);
        setRgb(cr, hex(0xfff2a0));
        cairo_fill_preserve(cr);
        outline(cr, 1.5, hex(0xe07a1a));
        hornet(cr, hx, hy, b.h * 0.75, 0.2);
      },
      [] {});
}

void paintHelpRocks(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f).inset(4);
  tutorial(
      cr, b, f.name, hex(0x9aa8c0), hex(0xd8dce8),
      [&](Rng& rng) {
        // The rock roof along the top.
        cairo_move_to(cr, b.x, b.y);
        cairo_line_to(cr, b.r(), b.y);
        cairo_line_to(cr, b.r(), b.y + b.h * 0.12);
        // The path stands at the right edge, so the jagged underside runs back from right to left;
        // the other direction would make it cross itself. Its 13 points hang 0.1 to 0.2 of the
        // height down, and the gradient ends at that lowest depth.
        for (int i = 12; i >= 0; --i) cairo_line_to(cr, b.x + b.w * i / 12.0, b.y + b.h * (0.1 + rng.range(0.0, 0.1)));
        cairo_close_path(cr);
        fillVertical(cr, b.y, b.y + b.h * 0.2, hex(0x4a4038), hex(0x7a6a5a));
        const double g = b.b() - b.h * 0.16;
        groundStrip(cr, Box{b.x, g, b.w, b.b() - g}, hex(0x8a8070), hex(0x5a5046), rng);
        // Falling rocks with their trails and warning shadows on the ground.
        const double xs[] = {0.25, 0.55, 0.8}, ys[] = {0.3, 0.5, 0.24}, rs[] = {0.09, 0.11, 0.08};
        for (int k = 0; k < 3; ++k) {
          const double x = b.x + b.w * xs[k], y = b.y + b.h * ys[k], r = b.w * rs[k];
          ellipse(cr, x, g + 2, r * 0.9, r * 0.2);
          setRgb(cr, pal::ink, 0.3);
          cairo_fill(cr);
          for (int t = 1; t <= 3; ++t) {
            // For t from 1 to 3 the lines stand at -0.25 r, 0 and 0.25 r from the rock's centre
            // and are 0.5 r, r and 1.5 r long. They start 1.1 r above the centre, just clear of
            // the rock, and share one stroke.
            cairo_move_to(cr, x - r * 0.5 + t * r * 0.25, y - r * 1.1);
            cairo_line_to(cr, x - r * 0.5 + t * r * 0.25, y - r * (1.1 + 0.5 * t));
          }
          setRgb(cr, pal::white, 0.8);
          cairo_set_line_width(cr, 2);
          cairo_stroke(cr);
          boulder(cr, x, y, r, rng);
        }
        ninja(cr, b.x + b.w * 0.42, g, b.h * 0.38, Pose::Run, garb(1));
        motionLines(cr, b.x + b.w * 0.34, g - b.h * 0.24, b.w * 0.1, 3, b.h * 0.04);
      },
      [] {});
}

void paintHelpKobans(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f).inset(4);
  tutorial(
      cr, b, f.name, hex(0xf6d8a0), hex(0xfaf0dc),
      [&](Rng& rng) {
        const double g = b.b() - b.h * 0.14;
        groundStrip(cr, Box{b.x, g, b.w, b.b() - g}, hex(0x8ab84a), hex(0x7a5a3a), rng);
        // Left: the hero runs along a line of kobans. Right: the market, where they buy items.
        ninja(cr, b.x + b.w * 0.1, g, b.h * 0.36, Pose::Run, garb(1));
        for (int k = 0; k < 4; ++k) {
          // The sine makes the row wavy: the four coins float about 0.23, 0.26, 0.21 and 0.15 of
          // the height above the ground.
          const double x = b.x + b.w * (0.2 + k * 0.065), y = g - b.h * (0.2 + 0.06 * std::sin(k * 1.2 + 0.5));
          koban(cr, x, y, b.h * 0.035, b.h * 0.05);
        }
        arrowRight(cr, b.x + b.w * 0.47, b.y + b.h * 0.52, b.w * 0.1, b.h * 0.08);
        // The box starts 0.12 of the height below the top but is only 0.1 shorter than the space
        // above the ground, so its base sinks 0.02 below the ground line and no gap shows.
        shopHouse(cr, Box{b.x + b.w * 0.6, b.y + b.h * 0.12, b.w * 0.34, g - b.y - b.h * 0.1}, pal::lacquer, 3);
      },
      [&] {
        // The goods on offer, floating over the market.
        const double iy = b.y + b.h * 0.2;
        shurikenStar(cr, b.x + b.w * 0.58, iy, b.h * 0.07, 0.3);
        tomoeOrb(cr, b.r() - b.w * 0.05, iy + b.h * 0.05, b.h * 0.06);
        // This larger coin hangs over the hero's line of kobans in the left half, at size 0.06
        // against their 0.035.
        koban(cr, b.x + b.w * 0.3, b.y + b.h * 0.22, b.h * 0.06, b.h * 0.085, 0.2);
      });
}

void paintGameOverPicture(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // This picture does not go through tutorial, so it seeds its own stream and does its own shadow,
  // clip and rim.
  Rng rng(f.name);
  // An ink-wash disc at dusk: the hero knocked flat, the hornet buzzing off in triumph.
  const double r = std::min(b.w, b.h) * 0.47;
  const double cx = b.cx(), cy = b.cy();
  auto disc = [&](cairo_t* c) { circle(c, cx, cy, r); };
  castShadow(cr, disc, 0, r * 0.02, r * 0.05, 0.45);
  fillVertical3(cr, cy - r, cy + r, hex(0x4a3a78), hex(0xe0785a), hex(0xf8c070));
  cairo_save(cr);
  // The disc is traced again because the gradient fill used up the path, and the clip needs one.
  disc(cr);
  cairo_clip(cr);
  circle(cr, cx + r * 0.2, cy + r * 0.15, r * 0.34);
  setRgb(cr, hex(0xffe0a0), 0.8);
  cairo_fill(cr);
  // Hills and a ground.
  cairo_move_to(cr, cx - r, cy + r * 0.3);
  cairo_curve_to(cr, cx - r * 0.4, cy + r * 0.05, cx + r * 0.1, cy + r * 0.35, cx + r, cy + r * 0.15);
  cairo_line_to(cr, cx + r, cy + r);
  cairo_line_to(cr, cx - r, cy + r);
  cairo_close_path(cr);
  setRgb(cr, hex(0x5a3a5a));
  cairo_fill(cr);
  const double g = cy + r * 0.52;
  // The strip is as wide as the full disc and reaches below it; the round clip trims the excess.
  groundStrip(cr, Box{cx - r, g, 2 * r, r}, hex(0x6a8a4a), hex(0x4a3a2a), rng);
  for (int i = 0; i < 4; ++i)
    pineTree(cr, cx - r * 0.85 + i * r * 0.5, cy + r * 0.32, r * rng.range(0.35, 0.5), rng);
  const double h = r * 0.78;
  ninja(cr, cx + r * 0.05, g + h * 0.02, h, Pose::Fallen, garb(1));
  // Stars circling his head.
  for (int k = 0; k < 3; ++k) {
    const double a = k * 2 * M_PI / 3 + 0.4;
    // The head lies 0.85 h left of the figure's anchor. The stars follow a circle flattened to
    // 0.16 r by 0.05 r, so it looks seen from the side, and stand 120 degrees apart.
    const double sx = cx + r * 0.05 - h * 0.85 + std::cos(a) * r * 0.16, sy = g - h * 0.34 + std::sin(a) * r * 0.05;
    star(cr, sx, sy, r * 0.06, r * 0.025, 5, a);
    setRgb(cr, hex(0xffe23a));
    cairo_fill_preserve(cr);
    outline(cr, std::max(0.8, r * 0.01));
  }
  hornet(cr, cx - r * 0.35, cy - r * 0.42, r * 0.5, 0.3);
  // The clip must go before the rim is stroked, or the outer half of the ink line would be cut
  // away.
  cairo_restore(cr);
  disc(cr);
  cairo_set_line_width(cr, std::max(2.0, r * 0.03));
  setRgb(cr, pal::ink);
  cairo_stroke(cr);
  // Gold sits slightly inside the ink. With r at 200 the ink covers 197 to 203 and the gold, 5
  // wide around 197, ends at 199.5, so a dark edge remains outside.
  goldStroke(cr, [&](cairo_t* c) { circle(c, cx, cy, r * 0.985); }, Box{cx - r, cy - r, 2 * r, 2 * r},
             std::max(2.0, r * 0.025));
}

void paintRatingPicture(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The hero with five stars arching over him.
  const double cx = b.cx();
  glow(cr, [&](cairo_t* c) { ellipse(c, cx, b.cy(), b.w * 0.35, b.h * 0.35); }, b.w * 0.1, hex(0xffe08a), 0.7);
  for (int k = 0; k < 5; ++k) {
    // Angles run from 198 to 342 degrees in steps of 36. Since y grows downwards, their negative
    // sines lift the stars: the middle one, at 270 degrees, sits 0.12 of the height from the top
    // and the outer ones about 0.3.
    const double a = M_PI * (1.1 + k * 0.2);
    const double sx = cx + std::cos(a) * b.w * 0.38, sy = b.y + b.h * 0.38 + std::sin(a) * b.h * 0.26;
    const double sr = b.w * (k == 2 ? 0.1 : 0.08);
    softShadow(cr, [&](cairo_t* c) { star(c, sx, sy, sr, sr * 0.45, 5, 0); }, 0, 2, 3, 0.4);
    // The star is traced again for the fill; unlike castShadow above, softShadow is not relied on
    // to leave a path.
    star(cr, sx, sy, sr, sr * 0.45, 5, 0);
    fillRadialPreserve(cr, sx, sy, sr, pal::goldLight, pal::goldDeep);
    outline(cr, std::max(1.0, sr * 0.1));
  }
  // The ground shadow shares the hero's anchor height and is drawn before him, so he stands in
  // front of it.
  ellipse(cr, cx, b.b() - b.h * 0.05, b.w * 0.25, b.h * 0.03);
  setRgb(cr, pal::ink, 0.3);
  cairo_fill(cr);
  ninja(cr, cx, b.b() - b.h * 0.05, b.h * 0.55, Pose::Jump, garb(1));
}

void paintSenseiPicture(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The sensei before a hanging scroll with a red sun.
  const Box scroll{b.x + b.w * 0.12, b.y + b.h * 0.03, b.w * 0.76, b.h * 0.7};
  auto sp = [scroll](cairo_t* c) { cairo_rectangle(c, scroll.x, scroll.y, scroll.w, scroll.h); };
  castShadow(cr, sp, 2, 3, 5, 0.4);
  fillVertical(cr, scroll.y, scroll.b(), pal::paper, pal::paperShade);
  circle(cr, scroll.cx(), scroll.y + scroll.h * 0.3, scroll.w * 0.22);
  setRgb(cr, hex(0xd8402a), 0.85);
  cairo_fill(cr);
  // Brush mountains on the scroll.
  cairo_move_to(cr, scroll.x, scroll.y + scroll.h * 0.7);
  cairo_line_to(cr, scroll.x + scroll.w * 0.3, scroll.y + scroll.h * 0.45);
  cairo_line_to(cr, scroll.x + scroll.w * 0.5, scroll.y + scroll.h * 0.6);
  cairo_line_to(cr, scroll.x + scroll.w * 0.75, scroll.y + scroll.h * 0.4);
  cairo_line_to(cr, scroll.r(), scroll.y + scroll.h * 0.65);
  // The ridge is closed through the scroll's bottom corners. Its points stay within the scroll, so
  // no clip is needed.
  cairo_line_to(cr, scroll.r(), scroll.b());
  cairo_line_to(cr, scroll.x, scroll.b());
  cairo_close_path(cr);
  setRgb(cr, hex(0x3a3a4a), 0.3);
  cairo_fill(cr);
  sp(cr);
  outline(cr, 1.5, pal::woodDark);
  // The rods are centred on the scroll's top and bottom edges and overhang it by 0.04 of the width
  // per side. They follow the outline so that they cover it there.
  for (double y : {scroll.y, scroll.b()}) {
    roundRect(cr, Box{scroll.x - b.w * 0.04, y - b.h * 0.015, scroll.w + b.w * 0.08, b.h * 0.03}, b.h * 0.012);
    fillVertical(cr, y - b.h * 0.015, y + b.h * 0.015, pal::woodLight, pal::woodDark);
  }
  sensei(cr, b.cx(), b.b() - b.h * 0.03, b.h * 0.8);
}

void paintHornetFrame(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The smaller limit sets the size: a 100 by 100 frame gives 90 from its width, a 200 by 100
  // frame gives 130 from its height. The centre is moved slightly right and down within the frame.
  hornet(cr, b.cx() + b.w * 0.02, b.cy() + b.h * 0.05, std::min(b.w * 0.9, b.h * 1.3), 0.25);
}

}  // namespace assetgen::ui
