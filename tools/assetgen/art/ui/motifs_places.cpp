// Places in miniature: the market's shop fronts and the emblems of the five levels.
#include <cmath>

#include "tools/assetgen/art/ui/motifs.h"
#include "tools/assetgen/art/ui/widgets.h"

namespace assetgen::ui {

namespace {

// A curved tiled roof spanning x0..x1 with its eaves at y and ridge at y - h.
void roof(cairo_t* cr, double x0, double x1, double y, double h, Rgb tile, double ol) {
  // The tile body reaches 6% of this width past x0 and x1 at its tips, so callers need room
  // outside the span they pass.
  const double w = x1 - x0;
  auto path = [=](cairo_t* c) {
    cairo_move_to(c, x0 - w * 0.06, y - h * 0.05);
    cairo_curve_to(c, x0 + w * 0.12, y - h * 0.1, x0 + w * 0.22, y - h * 0.55, x0 + w * 0.28, y - h);
    cairo_line_to(c, x1 - w * 0.28, y - h);
    cairo_curve_to(c, x1 - w * 0.22, y - h * 0.55, x1 - w * 0.12, y - h * 0.1, x1 + w * 0.06, y - h * 0.05);
    cairo_line_to(c, x1 + w * 0.02, y + h * 0.12);
    cairo_line_to(c, x0 - w * 0.02, y + h * 0.12);
    cairo_close_path(c);
  };
  castShadow(cr, path, 0, h * 0.1, h * 0.15, 0.4);
  // This fills the path left current by castShadow, as no path is rebuilt in between.
  fillVertical(cr, y - h, y + h * 0.12, lighten(tile, 0.25), darken(tile, 0.35));
  cairo_save(cr);
  path(cr);
  cairo_clip(cr);
  const int rows = 4;
  for (int i = 1; i < rows; ++i) {
    // The rows fall at 0.725h, 0.45h and 0.175h above the eaves. They run past both ends, and the
    // clip trims them to the curved edge.
    const double yy = y - h + h * 1.1 * i / rows;
    cairo_move_to(cr, x0 - w * 0.1, yy);
    cairo_line_to(cr, x1 + w * 0.1, yy);
  }
  for (int i = 0; i < 14; ++i) {
    const double xx = x0 - w * 0.06 + (w * 1.12) * i / 13;
    cairo_move_to(cr, xx, y - h);
    // The foot of each line moves outward by 15% of its distance from the centre, so the tiles fan
    // out: nothing at the middle, about 0.084w at the tips.
    cairo_line_to(cr, xx + (xx - (x0 + x1) / 2) * 0.15, y + h * 0.12);
  }
  // Rows and columns share one path and one stroke, so the translucent lines do not darken where
  // they cross.
  setRgb(cr, darken(tile, 0.5), 0.45);
  cairo_set_line_width(cr, std::max(0.5, ol * 0.6));
  cairo_stroke(cr);
  cairo_restore(cr);
  // The clip has to be gone by now, or it would cut off the outer half of the outline.
  path(cr);
  outline(cr, ol);
  // Ridge beam.
  roundRect(cr, Box{x0 + w * 0.24, y - h * 1.12, w * 0.52, h * 0.16}, h * 0.06);
  // The beam runs from 24% to 76% of the span, a little past the flat top at 28% to 72%, and
  // covers its edge.
  fillVerticalPreserve(cr, y - h * 1.12, y - h * 0.96, lighten(tile, 0.1), darken(tile, 0.4));
  outline(cr, ol);
}

// Drawn about a local origin just below the head, so rot swings the whole tool around (cx, cy).
// The handle goes first because the head overlaps its top by 0.02s.
void hammer(cairo_t* cr, double cx, double cy, double s, double rot) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  roundRect(cr, Box{-s * 0.05, -s * 0.1, s * 0.1, s * 0.6}, s * 0.03);
  setRgb(cr, hex(0xc89a5a));
  cairo_fill_preserve(cr);
  outline(cr, s * 0.035);
  roundRect(cr, Box{-s * 0.24, -s * 0.28, s * 0.48, s * 0.2}, s * 0.04);
  fillVerticalPreserve(cr, -s * 0.28, -s * 0.08, hex(0xdfe6ee), hex(0x5c6672));
  outline(cr, s * 0.035);
  cairo_restore(cr);
}

}  // namespace

// Paints back to front: walls, posts, doorway, curtain, sign, roof, board, step. Each layer hides
// the raw edges of the one before, so the order matters. Kinds 0, 1 and 2 have their own signs;
// any other value gets the coin sign, and 3 also has its own wall and tile colours.
void shopHouse(cairo_t* cr, Box b, Rgb noren, int kind) {
  // Details scale with s, so a wide box does not fatten them: 300 by 300 gives s = 225 and a line
  // of 4.5. The floor of 0.8 keeps outlines visible on tiny icons.
  const double s = std::min(b.w, b.h * 0.75), ol = std::max(0.8, s * 0.02);
  const double x0 = b.x + b.w * 0.1, x1 = b.r() - b.w * 0.1;
  const double eave = b.y + b.h * 0.34, floor = b.b() - b.h * 0.04;
  const Rgb tile = kind == 2 ? hex(0x3a4a5a) : (kind == 3 ? hex(0x2e2e3a) : hex(0x46536a));
  // Walls.
  const Rgb wall = kind == 3 ? hex(0xf2ece0) : (kind == 2 ? pal::lacquer : hex(0xc89660));
  cairo_rectangle(cr, x0, eave, x1 - x0, floor - eave);
  fillVerticalPreserve(cr, eave, floor, lighten(wall, 0.1), darken(wall, 0.25));
  outline(cr, ol);
  // Posts.
  for (double px : {x0, x1 - s * 0.07}) {
    cairo_rectangle(cr, px, eave, s * 0.07, floor - eave);
    fillVerticalPreserve(cr, eave, floor, hex(0x6a4024), hex(0x3a2010));
    outline(cr, ol * 0.8);
  }
  // Doorway with the noren curtain (split in panels), or temple doors.
  const double dx0 = x0 + (x1 - x0) * 0.18, dx1 = x1 - (x1 - x0) * 0.18;
  // The opening starts 12% down the wall and ends at the floor. The curtain starts at 10% and ends
  // at 60%, so it hides the top edge and leaves the lower part open.
  cairo_rectangle(cr, dx0, eave + (floor - eave) * 0.12, dx1 - dx0, (floor - eave) * 0.88);
  setRgb(cr, hex(0x1e140e));
  cairo_fill(cr);
  if (kind == 1) {
    // The forge glows through the doorway.
    const double gx = (dx0 + dx1) / 2, gy = floor - (floor - eave) * 0.2;
    // Centred 80% of the way down the wall, below the curtain's hem, and painted before the
    // curtain so that the cloth covers any light reaching up.
    glow(cr, [gx, gy, s](cairo_t* c) { ellipse(c, gx, gy, s * 0.22, s * 0.12); }, s * 0.12, hex(0xff8a1a), 1.0);
  }
  const int panels = 3;
  const double nh = (floor - eave) * 0.5;
  for (int i = 0; i < panels; ++i) {
    // One unit is taken off each side of a panel, leaving a two-unit slit between neighbours
    // whatever the box size. For a box 300 wide each panel is 49.2 wide.
    const double px = dx0 + (dx1 - dx0) * i / panels + 1;
    const double pw = (dx1 - dx0) / panels - 2;
    cairo_rectangle(cr, px, eave + (floor - eave) * 0.1, pw, nh);
    fillVerticalPreserve(cr, eave, eave + nh, lighten(noren, 0.15), darken(noren, 0.3));
    outline(cr, ol * 0.7);
  }
  // The shop's sign on the curtain.
  const double mx = (dx0 + dx1) / 2, my = eave + (floor - eave) * 0.1 + nh * 0.5, ms = nh * 0.8;
  switch (kind) {
    case 0: {
      // Tailor: a spool of thread and a needle.
      roundRect(cr, Box{mx - ms * 0.22, my - ms * 0.32, ms * 0.44, ms * 0.64}, ms * 0.05);
      setRgb(cr, pal::paper);
      cairo_fill_preserve(cr);
      outline(cr, ol * 0.8);
      cairo_rectangle(cr, mx - ms * 0.16, my - ms * 0.22, ms * 0.32, ms * 0.44);
      setRgb(cr, pal::lacquer);
      cairo_fill(cr);
      cairo_move_to(cr, mx + ms * 0.36, my - ms * 0.42);
      cairo_line_to(cr, mx - ms * 0.3, my + ms * 0.44);
      setRgb(cr, pal::steel);
      cairo_set_line_width(cr, ms * 0.06);
      cairo_stroke(cr);
      break;
    }
    case 1:
      hammer(cr, mx, my, ms * 0.9, -0.6);
      break;
    case 2: {
      // Temple: a white circle crest.
      circle(cr, mx, my, ms * 0.3);
      setRgb(cr, pal::paper);
      cairo_fill_preserve(cr);
      outline(cr, ol * 0.8);
      star(cr, mx, my, ms * 0.2, ms * 0.08, 8, 0);
      setRgb(cr, pal::lacquer);
      cairo_fill(cr);
      break;
    }
    default:
      koban(cr, mx, my, ms * 0.22, ms * 0.32);
      break;
  }
  roof(cr, x0, x1, eave, b.h * 0.2, tile, ol);
  // The temple's second tier rests its eaves on the lower ridge, at 14% of the box height, and
  // rises to 1%.
  if (kind == 2) roof(cr, x0 + (x1 - x0) * 0.18, x1 - (x1 - x0) * 0.18, eave - b.h * 0.2, b.h * 0.13, tile, ol);
  // A hanging sign board.
  const Box sign{b.cx() - s * 0.16, b.y + b.h * 0.02, s * 0.32, b.h * 0.13};
  // The board fills 2% to 15% of the height, where the temple has its upper roof, so kind 2 goes
  // without.
  if (kind != 2) {
    roundRect(cr, sign, s * 0.03);
    fillVerticalPreserve(cr, sign.y, sign.b(), hex(0x5a3420), hex(0x2a160c));
    outline(cr, ol * 0.8);
    roundRect(cr, sign.inset(s * 0.025), s * 0.02);
    setRgb(cr, pal::gold, 0.9);
    cairo_set_line_width(cr, ol * 0.6);
    cairo_stroke(cr);
  }
  // Stone step.
  roundRect(cr, Box{x0 - s * 0.04, floor - s * 0.02, x1 - x0 + s * 0.08, s * 0.06}, s * 0.02);
  // Painted last to cover the feet of walls and posts. Its bottom is at most 3% of the box height
  // below the floor, inside the 4% margin left there.
  fillVerticalPreserve(cr, floor - s * 0.02, floor + s * 0.04, hex(0xb0aaa0), hex(0x6a645c));
  outline(cr, ol * 0.8);
}

// Levels 1 to 4 have their own scenes; 5 and any other number fall through to the village.
void levelEmblem(cairo_t* cr, Box b, int level) {
  const double s = std::min(b.w, b.h), ol = std::max(0.8, s * 0.025);
  // The seed depends on the level alone, so box size does not change it. Level 4 and the village
  // draw nothing from it.
  Rng rng(static_cast<std::uint64_t>(level * 7919));
  const double ground = b.b() - b.h * 0.12;
  // Called after the scenery so that the mound buries the bases of trees, pillars and boulder.
  // With both control points at 0.12 above ground, the curve peaks at three quarters of the rise,
  // about 0.07 of the box height above ground.
  auto hill = [&](Rgb top, Rgb bot) {
    cairo_move_to(cr, b.x + b.w * 0.04, ground + b.h * 0.08);
    cairo_curve_to(cr, b.x + b.w * 0.25, ground - b.h * 0.12, b.x + b.w * 0.75, ground - b.h * 0.12, b.r() - b.w * 0.04,
                   ground + b.h * 0.08);
    cairo_close_path(cr);
    fillVerticalPreserve(cr, ground - b.h * 0.12, ground + b.h * 0.08, top, bot);
    outline(cr, ol);
  };
  switch (level) {
    case 1: {
      pineTree(cr, b.x + b.w * 0.3, ground, b.h * 0.62, rng);
      pineTree(cr, b.x + b.w * 0.7, ground, b.h * 0.7, rng);
      pineTree(cr, b.cx(), ground + b.h * 0.02, b.h * 0.85, rng);
      hill(hex(0x6ab84a), hex(0x2e6a2a));
      break;
    }
    case 2: {
      // Ruins: a broken stone gate and fallen blocks.
      const Rgb stone = hex(0xa89e8a);
      for (int k = 0; k < 2; ++k) {
        // The left pillar is 62% of the box height and the right one 45%, so the gate looks
        // collapsed on one side.
        const double px = b.x + b.w * (0.28 + k * 0.36), ph = b.h * (k == 0 ? 0.62 : 0.45);
        cairo_rectangle(cr, px - s * 0.07, ground - ph, s * 0.14, ph);
        fillVerticalPreserve(cr, ground - ph, ground, lighten(stone, 0.2), darken(stone, 0.35));
        outline(cr, ol);
      }
      // The tilted beam ends at 56% of the width, while the right pillar starts at 57% or later,
      // so it rests on the left pillar alone.
      cairo_move_to(cr, b.x + b.w * 0.14, ground - b.h * 0.62);
      cairo_line_to(cr, b.x + b.w * 0.56, ground - b.h * 0.7);
      cairo_line_to(cr, b.x + b.w * 0.52, ground - b.h * 0.58);
      cairo_line_to(cr, b.x + b.w * 0.16, ground - b.h * 0.52);
      cairo_close_path(cr);
      fillVerticalPreserve(cr, ground - b.h * 0.7, ground - b.h * 0.52, hex(0xc84a32), hex(0x7a2214));
      outline(cr, ol);
      boulder(cr, b.x + b.w * 0.82, ground - s * 0.08, s * 0.11, rng);
      hill(hex(0x9aa06a), hex(0x5a5a3a));
      break;
    }
    case 3: {
      // Mountain with a snow cap.
      auto mount = [&](cairo_t* c) {
        cairo_move_to(c, b.x + b.w * 0.02, ground + b.h * 0.05);
        cairo_line_to(c, b.x + b.w * 0.42, b.y + b.h * 0.1);
        cairo_line_to(c, b.x + b.w * 0.58, b.y + b.h * 0.3);
        cairo_line_to(c, b.x + b.w * 0.68, b.y + b.h * 0.22);
        cairo_line_to(c, b.r() - b.w * 0.02, ground + b.h * 0.05);
        cairo_close_path(c);
      };
      // The outline is rebuilt for the fill, the clip and the final stroke, because each of them
      // uses up the path.
      mount(cr);
      fillVertical(cr, b.y, ground, hex(0x8a8aa0), hex(0x3e3e52));
      cairo_save(cr);
      mount(cr);
      cairo_clip(cr);
      // The snow is a slab across the whole box with a jagged lower edge between 30% and 40% of
      // the height. The clip cuts it to the slopes, and it dips just below the saddle at 30%, so
      // both peaks join in white.
      cairo_move_to(cr, b.x, b.y + b.h * 0.36);
      cairo_line_to(cr, b.x + b.w * 0.3, b.y + b.h * 0.3);
      cairo_line_to(cr, b.x + b.w * 0.42, b.y + b.h * 0.4);
      cairo_line_to(cr, b.x + b.w * 0.55, b.y + b.h * 0.32);
      cairo_line_to(cr, b.x + b.w * 0.7, b.y + b.h * 0.4);
      cairo_line_to(cr, b.r(), b.y + b.h * 0.3);
      cairo_line_to(cr, b.r(), b.y);
      cairo_line_to(cr, b.x, b.y);
      cairo_close_path(cr);
      setRgb(cr, hex(0xf4f8ff));
      cairo_fill(cr);
      cairo_restore(cr);
      mount(cr);
      outline(cr, ol);
      boulder(cr, b.x + b.w * 0.25, ground - s * 0.04, s * 0.1, rng);
      break;
    }
    case 4: {
      for (int k = 0; k < 3; ++k) {
        const double x = b.x + b.w * (0.22 + k * 0.28), top = b.y + b.h * (0.06 + (k % 2) * 0.08);
        const double w = s * 0.12;
        cairo_rectangle(cr, x - w / 2, top, w, ground - top);
        // Shading across the width instead of down the height makes the flat rectangle look like a
        // round stem.
        setLinear(cr, x - w / 2, 0, x + w / 2, 0, {{0, hex(0x9ad86a)}, {1, hex(0x3a7a2a)}});
        cairo_fill(cr);
        cairo_rectangle(cr, x - w / 2, top, w, ground - top);
        outline(cr, ol);
        for (int n = 1; n < 4; ++n) {
          const double ny = top + (ground - top) * n / 4;
          cairo_move_to(cr, x - w / 2, ny);
          cairo_line_to(cr, x + w / 2, ny);
        }
        setRgb(cr, pal::ink);
        cairo_set_line_width(cr, ol);
        cairo_stroke(cr);
        cairo_save(cr);
        // The leaf grows from the right edge at the first joint, a quarter of the way down. Its
        // angle goes from -0.5 to -0.2 to 0.1 radians over the three stems.
        cairo_translate(cr, x + w / 2, top + (ground - top) * 0.25);
        cairo_rotate(cr, -0.5 + k * 0.3);
        ellipse(cr, s * 0.12, 0, s * 0.13, s * 0.04);
        // Cairo keeps the current path across a restore, so the leaf stays rotated while its fill
        // and outline use the plain coordinates again.
        cairo_restore(cr);
        setRgb(cr, hex(0x6ab84a));
        cairo_fill_preserve(cr);
        outline(cr, ol * 0.8);
      }
      break;
    }
    default: {
      // Village roofs under a big moon.
      const double mr = s * 0.2;
      glow(cr, [&](cairo_t* c) { circle(c, b.r() - b.w * 0.22, b.y + b.h * 0.25, mr); }, mr * 0.6, hex(0xfff0b0), 0.8);
      litDisc(cr, b.r() - b.w * 0.22, b.y + b.h * 0.25, mr, hex(0xfffbe0), hex(0xf0c860), ol);
      for (int k = 0; k < 2; ++k) {
        // The houses stand side by side, from 6% to 50% and from 50% to 94% of the width, the
        // second with higher eaves.
        const double x0 = b.x + b.w * (0.06 + k * 0.44), x1 = x0 + b.w * 0.44;
        const double eave = ground - b.h * (0.28 + k * 0.08);
        cairo_rectangle(cr, x0 + b.w * 0.04, eave, x1 - x0 - b.w * 0.08, ground - eave);
        fillVerticalPreserve(cr, eave, ground, hex(0xe8dcc0), hex(0xa89870));
        outline(cr, ol);
        cairo_rectangle(cr, (x0 + x1) / 2 - b.w * 0.05, eave + (ground - eave) * 0.3, b.w * 0.1, (ground - eave) * 0.5);
        setRgb(cr, hex(0xffc850));
        cairo_fill_preserve(cr);
        outline(cr, ol * 0.8);
        // The roof comes after the wall so that its lower edge covers the wall's top line.
        roof(cr, x0 + b.w * 0.02, x1 - b.w * 0.02, eave, b.h * 0.16, hex(0x3a4a6a), ol);
      }
      break;
    }
  }
}

}  // namespace assetgen::ui
