// Buttons, switches, icons and small badges.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/art/ui/motifs.h"
#include "tools/assetgen/art/ui/painters.h"
#include "tools/assetgen/art/ui/widgets.h"

namespace assetgen::ui {

namespace {

// A round icon button filling the frame, with room for its shadow.
void iconButton(cairo_t* cr, const FrameSpec& f, Rgb body, Glyph g) {
  // The disc radius is 0.9 of half the shorter side, so a 100 by 80 frame gives r = 36 and leaves
  // 4 units to the nearer edges. The centre is lifted by 4% of r, and the glyph reuses that lifted
  // cy, so picture and disc stay concentric.
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.9;
  const double cy = b.cy() - r * 0.04;
  roundButton(cr, b.cx(), cy, r, body);
  glyph(cr, g, b.cx(), cy, r * 1.12);
}

// Paints a gold-rimmed tile from back to front: shadow, rim, coloured face, glyph, lamp. Both
// states use the same geometry, so an on and off pair with one glyph differs only in face colour,
// glyph tint, slash and lamp.
void switchTile(cairo_t* cr, const FrameSpec& f, Glyph g, bool on) {
  const Box b = frameBox(f);
  const double m = std::min(b.w, b.h) * 0.06;
  const Box tile = b.inset(m, m);
  const double r = tile.w * 0.28;
  const Rgb body = on ? pal::indigo : hex(0x4a4a54);
  // The shape is a function of a context, so a helper can replay it whenever it needs the outline.
  // It captures by value and holds no reference to the locals.
  auto path = [tile, r](cairo_t* c) { roundRect(c, tile, r); };
  castShadow(cr, path, 0, m * 0.6, m * 1.2, 0.5);
  setLinear(cr, tile.x, tile.y, tile.r(), tile.b(), {{0, pal::goldLight}, {0.5, pal::gold}, {1, pal::goldDark}});
  // No path is built between the shadow and this fill, so the fill relies on castShadow leaving
  // the tile as the current path. The preserving fill then keeps it for the outline.
  cairo_fill_preserve(cr);
  outline(cr, std::max(1.0, tile.w * 0.035));
  const Box in = tile.inset(tile.w * 0.09);
  // The smaller corner radius keeps the gold rim about even round the corners. A tile 100 wide has
  // r = 28 and an inset of 9; the inner radius is 19.6, close to 28 - 9 = 19.
  auto inner = [in, r](cairo_t* c) { roundRect(c, in, r * 0.7); };
  inner(cr);
  fillVertical(cr, in.y, in.b(), lighten(body, 0.3), darken(body, 0.4));
  innerShadow(cr, inner, 0, in.w * 0.05, in.w * 0.1, 0.5);
  gloss(cr, inner, in, 0.3);
  // Drops whatever path the shading helpers left, so that it can't be painted along with the
  // glyph.
  cairo_new_path(cr);
  // The glyph sits above the middle to leave a strip for the lamp. On a face of 100 by 100 its
  // centre is at 40, while the lamp is centred at 83 with radius 13 and so covers 70 to 96.
  const double gs = in.w * 0.82, gy = in.y + in.h * 0.4;
  glyph(cr, g, in.cx(), gy, gs, on ? pal::paper : hex(0xa8a8b0));
  // Must follow the glyph, because the slash has to cross over it.
  if (!on) offSlash(cr, in.cx(), gy, gs * 0.9);
  // A lamp telling the state.
  const double ly = in.b() - in.h * 0.17, lr = in.w * 0.13;
  const Rgb lamp = on ? hex(0x6ef05a) : hex(0xe0402a);
  // The halo goes down before the disc so that it shows only around the lamp. The off state has no
  // halo and a darker lower shade, which makes the lamp look unlit.
  if (on) glow(cr, [&](cairo_t* c) { circle(c, in.cx(), ly, lr); }, lr * 1.2, lamp, 0.9);
  litDisc(cr, in.cx(), ly, lr, lighten(lamp, 0.6), darken(lamp, on ? 0.2 : 0.45), std::max(0.8, lr * 0.2));
}

}  // namespace

// The round icons share iconButton, so they have the same size, lift and shadow room. Only the
// body colour and the glyph change; a change of proportions belongs in iconButton.
void paintMapIcon(cairo_t* cr, const FrameSpec& f) { iconButton(cr, f, hex(0x2f7a8a), Glyph::Map); }
void paintHighScoreIcon(cairo_t* cr, const FrameSpec& f) { iconButton(cr, f, pal::indigo, Glyph::Trophy); }
void paintRestartIcon(cairo_t* cr, const FrameSpec& f) { iconButton(cr, f, hex(0xd0701a), Glyph::Restart); }
void paintContinueIcon(cairo_t* cr, const FrameSpec& f) { iconButton(cr, f, pal::jade, Glyph::Play); }
void paintAchievementsIcon(cairo_t* cr, const FrameSpec& f) { iconButton(cr, f, pal::lacquer, Glyph::Medal); }
void paintSettingsIcon(cairo_t* cr, const FrameSpec& f) { iconButton(cr, f, hex(0x5a4a7a), Glyph::Gear); }
void paintPlusIcon(cairo_t* cr, const FrameSpec& f) { iconButton(cr, f, pal::jade, Glyph::Plus); }

// Uses the same radius rule as iconButton but keeps the disc exactly centred, with a slightly
// smaller glyph factor, 1.1 instead of 1.12.
void paintBackArrow(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.9;
  roundButton(cr, b.cx(), b.cy(), r, pal::lacquer);
  glyph(cr, Glyph::Back, b.cx(), b.cy(), r * 1.1);
}

void paintCloseIcon(cairo_t* cr, const FrameSpec& f) { closeButton(cr, frameBox(f).inset(frameBox(f).w * 0.02)); }

void paintBadge(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.88;
  auto disc = [&](cairo_t* c) { circle(c, b.cx(), b.cy(), r); };
  softShadow(cr, disc, 0, r * 0.08, r * 0.15, 0.5);
  litDisc(cr, b.cx(), b.cy(), r, hex(0xff7a5a), hex(0xb01a10), std::max(1.0, r * 0.14), pal::white);
  // A thin dark ring just outside the disc. With a half side of 50, r is 44 and the ring lies at
  // 47.08 with a line of 2.64, so it still ends inside the frame.
  circle(cr, b.cx(), b.cy(), r * 1.07);
  outline(cr, std::max(0.6, r * 0.06));
  // Exclamation mark.
  roundRect(cr, Box{b.cx() - r * 0.13, b.cy() - r * 0.6, r * 0.26, r * 0.7}, r * 0.12);
  // The dot is added to the path that already holds the bar, and one fill paints both. The bar
  // ends at 0.1r below the centre and the dot starts at 0.28r, which leaves a gap of 0.18r.
  circle(cr, b.cx(), b.cy() + r * 0.42, r * 0.14);
  setRgb(cr, pal::white);
  cairo_fill(cr);
}

void paintLock(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  padlock(cr, b.inset(b.w * 0.06, b.h * 0.04));
}

void paintMusicOn(cairo_t* cr, const FrameSpec& f) { switchTile(cr, f, Glyph::Music, true); }
void paintMusicOff(cairo_t* cr, const FrameSpec& f) { switchTile(cr, f, Glyph::Music, false); }
void paintSoundsOn(cairo_t* cr, const FrameSpec& f) { switchTile(cr, f, Glyph::Speaker, true); }
void paintSoundsOff(cairo_t* cr, const FrameSpec& f) { switchTile(cr, f, Glyph::Speaker, false); }

void paintPause(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.9;
  roundButton(cr, b.cx(), b.cy(), r, pal::indigo);
  // s takes the values -1 and 1, giving two mirrored bars. For s = 1 the bar runs from 0.10r to
  // 0.34r right of the centre, and for s = -1 from -0.34r to -0.10r, so the gap between them is
  // 0.2r.
  for (int s = -1; s <= 1; s += 2) {
    const Box bar{b.cx() + s * r * 0.22 - r * 0.12, b.cy() - r * 0.36, r * 0.24, r * 0.72};
    roundRect(cr, bar, r * 0.06);
    inkedFill(cr, pal::paper, r * 0.09);
  }
}

void paintKobanSingle(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The coin keeps a width of 0.72 of its height unless the frame is too narrow. At 100 by 100 ry
  // is 44 and rx 31.68; at 60 by 100 the width cap wins and rx is 25.2.
  const double ry = b.h * 0.44, rx = std::min(b.w * 0.42, ry * 0.72);
  koban(cr, b.cx(), b.cy(), rx, ry, 0.25);
}

void paintKobanPair(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double ry = b.h * 0.36, rx = ry * 0.7;
  // Painting order is depth here: the left coin, a little lower, goes first, and the right one
  // overlaps it. Both radii come from the frame height alone.
  koban(cr, b.cx() - rx * 0.45, b.cy() + ry * 0.12, rx, ry, -0.35);
  koban(cr, b.cx() + rx * 0.4, b.cy() - ry * 0.08, rx, ry, 0.2);
}

void paintKobanPile(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // Caps the scale for wide frames so the pile can't outgrow the height. A 300 by 100 frame gives
  // s = 120, hence ry = 36 and rx = 25.2.
  const double s = std::min(b.w, b.h * 1.2);
  const double ry = s * 0.3, rx = ry * 0.7;
  koban(cr, b.cx() - s * 0.24, b.cy() + s * 0.06, rx, ry, -0.55);
  koban(cr, b.cx() + s * 0.24, b.cy() + s * 0.06, rx, ry, 0.55);
  // The front coin is drawn last, 5% larger and nearly upright, so it covers the inner edges of
  // the two that lean apart.
  koban(cr, b.cx(), b.cy() - s * 0.04, rx * 1.05, ry * 1.05, 0.05);
  sparkle(cr, b.cx() + s * 0.16, b.cy() - s * 0.28, s * 0.09, s * 0.02);
}

void paintMarketTopButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // A little market stall on a round gold base, tall like a shop sign.
  const double r = b.w * 0.46;
  // The base ellipse has a half height of 0.42r and its centre is 0.55r above the frame's bottom,
  // so 0.13r is left under it for the shadow.
  const double by = b.b() - r * 0.55;
  ellipse(cr, b.cx(), by, r, r * 0.42);
  softShadow(cr, [&](cairo_t* c) { ellipse(c, b.cx(), by, r, r * 0.42); }, 0, r * 0.06, r * 0.12, 0.5);
  // The ellipse is built afresh so that the fill and outline don't depend on what softShadow
  // leaves as the current path.
  ellipse(cr, b.cx(), by, r, r * 0.42);
  fillVerticalPreserve(cr, by - r * 0.42, by + r * 0.42, pal::goldLight, pal::goldDark);
  outline(cr, std::max(1.0, r * 0.05));
  // The house ends 2% of the frame height below the ellipse centre, so it stands on the base
  // instead of behind it. At 100 by 150 the centre is at 124.7 and the house runs from 6 to 127.7.
  shopHouse(cr, Box{b.x + b.w * 0.04, b.y + b.h * 0.04, b.w * 0.92, by - b.y - b.h * 0.02}, pal::lacquer, 3);
}

void paintMarketWideButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // A hanging wooden signboard under a small tiled roof; the label sits on the board.
  const Box board{b.x + b.w * 0.05, b.y + b.h * 0.34, b.w * 0.9, b.h * 0.58};
  // Seeding from the frame name ties the wood grain to the picture itself, not to how many
  // pictures were painted before it.
  Rng rng(f.name);
  auto path = [board](cairo_t* c) { roundRect(c, board, board.h * 0.2); };
  castShadow(cr, path, 0, board.h * 0.06, board.h * 0.12, 0.5);
  fillVertical3(cr, board.y, board.b(), pal::woodLight, pal::wood, pal::woodDark);
  // The clip keeps the grain inside the rounded board. It has to be lifted by the restore before
  // the outline is drawn, or the outer half of that stroke would be cut away.
  cairo_save(cr);
  path(cr);
  cairo_clip(cr);
  woodGrain(cr, board, rng, pal::wood);
  cairo_restore(cr);
  // cairo_clip consumed the path and cairo_restore doesn't bring a path back, so the board is
  // built again for its outline.
  path(cr);
  outline(cr, std::max(1.2, b.h * 0.02));
  const Box face = board.inset(board.h * 0.12);
  well(cr, face, face.h * 0.2, hex(0x5a1712));
  goldStroke(cr, [face](cairo_t* c) { roundRect(c, face, face.h * 0.2); }, face, std::max(1.0, b.h * 0.018));
  // Roof with two koban ornaments.
  const double eave = board.y + b.h * 0.02, x0 = b.x + b.w * 0.16, x1 = b.r() - b.w * 0.16;
  // A trapezium with curved sides that flare out at the eaves. In a 200 by 100 frame the eave line
  // runs from 12 to 188 at height 36, and the ridge from 52 to 148 at height 8.
  auto roofPath = [&](cairo_t* c) {
    cairo_move_to(c, x0 - b.w * 0.1, eave);
    cairo_curve_to(c, x0, eave - b.h * 0.05, x0 + b.w * 0.05, eave - b.h * 0.2, x0 + b.w * 0.1, eave - b.h * 0.28);
    cairo_line_to(c, x1 - b.w * 0.1, eave - b.h * 0.28);
    cairo_curve_to(c, x1 - b.w * 0.05, eave - b.h * 0.2, x1, eave - b.h * 0.05, x1 + b.w * 0.1, eave);
    cairo_close_path(c);
  };
  castShadow(cr, roofPath, 0, b.h * 0.02, b.h * 0.04, 0.45);
  fillVertical(cr, eave - b.h * 0.28, eave, hex(0x6a7c9a), hex(0x2a3448));
  cairo_save(cr);
  roofPath(cr);
  cairo_clip(cr);
  // Eighteen seams divided by 17 put the first and last exactly on the two eave ends. The width is
  // a double multiplied by i before the division, so nothing is truncated; at a frame width of 200
  // the step is 176 / 17, about 10.35.
  for (int i = 0; i < 18; ++i) {
    const double xx = x0 - b.w * 0.1 + (x1 - x0 + b.w * 0.2) * i / 17;
    // Starts slightly above the ridge and lets the clip trim the line, so each seam meets the
    // sloping sides without working out where they cross.
    cairo_move_to(cr, xx, eave - b.h * 0.3);
    cairo_line_to(cr, xx, eave);
  }
  setRgb(cr, hex(0x1a2030), 0.5);
  cairo_set_line_width(cr, std::max(0.6, b.h * 0.01));
  cairo_stroke(cr);
  cairo_restore(cr);
  // Built again for the outline, since the clip used up the earlier path. Outlining after the
  // seams keeps the roof edge crisp over their ends.
  roofPath(cr);
  outline(cr, std::max(1.2, b.h * 0.02));
  koban(cr, b.x + b.w * 0.1, board.cy(), b.h * 0.1, b.h * 0.14, -0.3);
  koban(cr, b.r() - b.w * 0.1, board.cy(), b.h * 0.1, b.h * 0.14, 0.3);
}

void paintComingSoonBanner(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // A ribbon with folded tails; the text sits on the middle band.
  const double t = b.h * 0.14, tail = b.w * 0.09;
  auto tails = [&](cairo_t* c) {
    for (int s = -1; s <= 1; s += 2) {
      // The tails reach 1.6 tail widths inwards while the band starts at one, so the band hides
      // their inner ends. At a width of 200, tail is 18: the left one runs to 28.8 and the band
      // begins at 18.
      const double xe = s < 0 ? b.x : b.r(), xi = s < 0 ? b.x + tail * 1.6 : b.r() - tail * 1.6;
      cairo_move_to(c, xi, b.y + t * 1.8);
      cairo_line_to(c, xe, b.y + t * 1.8);
      // This point lies inwards from the outer edge and makes the swallowtail notch; the sign
      // flips so that both notches point to the middle.
      cairo_line_to(c, xe + (s < 0 ? tail * 0.6 : -tail * 0.6), b.cy() + t * 0.5);
      cairo_line_to(c, xe, b.b() - t * 0.2);
      cairo_line_to(c, xi, b.b() - t * 0.2);
      cairo_close_path(c);
    }
  };
  // Both tails go into one path, so a single fill and outline serve them. They must be painted
  // before the band, which overlaps them.
  tails(cr);
  fillVerticalPreserve(cr, b.y, b.b(), pal::lacquerDark, darken(pal::lacquerDark, 0.3));
  outline(cr, std::max(0.8, b.h * 0.04));
  // The band sits higher than the tails, which makes them look folded behind it. At a height of
  // 100, t is 14: the band covers 4.2 to 81.8 and the tails 25.2 to 97.2.
  const Box band{b.x + tail, b.y + t * 0.3, b.w - 2 * tail, b.h - t * 1.6};
  auto bandPath = [band](cairo_t* c) { roundRect(c, band, band.h * 0.12); };
  castShadow(cr, bandPath, 0, b.h * 0.05, b.h * 0.1, 0.5);
  fillVertical3Preserve(cr, band.y, band.b(), pal::lacquerLight, pal::lacquer, pal::lacquerDark);
  outline(cr, std::max(0.8, b.h * 0.04));
  for (double y : {band.y + band.h * 0.14, band.b() - band.h * 0.14}) {
    cairo_move_to(cr, band.x + band.h * 0.1, y);
    cairo_line_to(cr, band.r() - band.h * 0.1, y);
  }
  setRgb(cr, pal::gold);
  cairo_set_line_width(cr, std::max(0.7, b.h * 0.04));
  cairo_stroke(cr);
}

void paintGoldenButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // The three pill buttons use the same inset, so their plates match in frames of equal size.
  // Change it in all of them together.
  pillButton(cr, b.inset(b.w * 0.015, b.h * 0.06), hex(0xe8a81e));
}

void paintGreenButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  pillButton(cr, b.inset(b.w * 0.015, b.h * 0.06), pal::jade);
}

void paintBlueKobanButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const Box in = b.inset(b.w * 0.015, b.h * 0.06);
  pillButton(cr, in, hex(0x3a64b8));
  // The coin's centre is half a plate height from the left end, so its place follows the height
  // and not the length. On a plate 40 high it is 20 in, with a half width of 8.8.
  koban(cr, in.x + in.h * 0.5, in.cy() - in.h * 0.04, in.h * 0.22, in.h * 0.32, -0.2);
}

void paintTextField(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // A dark lacquer field framed in gold: the typed name shows in white on it.
  const Box o = b.inset(b.h * 0.05, b.h * 0.06);
  const double r = o.h * 0.3;
  auto path = [o, r](cairo_t* c) { roundRect(c, o, r); };
  castShadow(cr, path, 0, o.h * 0.05, o.h * 0.1, 0.5);
  // Both x values are 0, so the gradient changes only from top to bottom and its horizontal
  // position doesn't matter.
  setLinear(cr, 0, o.y, 0, o.b(), {{0, pal::goldLight}, {0.5, pal::gold}, {1, pal::goldDark}});
  cairo_fill_preserve(cr);
  outline(cr, std::max(1.0, o.h * 0.035));
  const Box in = o.inset(o.h * 0.1);
  well(cr, in, r * 0.7, hex(0x2a1a2a));
  // Faint brush wave along the bottom of the field.
  cairo_save(cr);
  roundRect(cr, in, r * 0.7);
  cairo_clip(cr);
  // This is the wave's point for i = 0, where the sine is 0, so the loop can start at 1 without a
  // jump.
  cairo_move_to(cr, in.x, in.b() - in.h * 0.18);
  for (int i = 1; i <= 12; ++i)
    cairo_line_to(cr, in.x + in.w * i / 12, in.b() - in.h * (0.18 + 0.05 * std::sin(i * 1.3)));
  // The sine moves the centre line between 13% and 23% of the field height above the bottom. The
  // thick line reaches into the rounded corners, where the clip cuts it off.
  setRgb(cr, pal::white, 0.06);
  cairo_set_line_width(cr, in.h * 0.12);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Next and previous share one inset and colour and differ only in the direction sign, so they stay
// a matching pair.
void paintNextArrow(cairo_t* cr, const FrameSpec& f) { chevron(cr, frameBox(f).inset(frameBox(f).w * 0.08), 1, pal::gold); }
void paintPrevArrow(cairo_t* cr, const FrameSpec& f) {
  chevron(cr, frameBox(f).inset(frameBox(f).w * 0.08), -1, pal::gold);
}

void paintPageDotOn(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.72;
  glow(cr, [&](cairo_t* c) { circle(c, b.cx(), b.cy(), r); }, r * 0.5, pal::gold, 0.8);
  litDisc(cr, b.cx(), b.cy(), r, pal::goldLight, pal::goldDeep, std::max(1.0, r * 0.15));
  // A highlight towards the upper left. Its farthest point is about 0.67r from the centre, well
  // within the disc.
  circle(cr, b.cx() - r * 0.3, b.cy() - r * 0.3, r * 0.25);
  setRgb(cr, pal::white, 0.8);
  cairo_fill(cr);
}

void paintPageDotOff(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // Smaller than the lit dot, 0.6 against 0.72 of the half side, so the active page stands out by
  // size as well as by colour.
  const double r = std::min(b.w, b.h) / 2 * 0.6;
  socket(cr, b.cx(), b.cy(), r, hex(0x3a2a24), hex(0x6a5a50), 0.8, std::max(1.0, r * 0.16));
}

void paintPageDots(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // A small holder bar for two page markers.
  const Box bar = b.inset(b.w * 0.04, b.h * 0.2);
  plaque(cr, bar, bar.h / 2, hex(0x3a2418));
  for (int k = 0; k < 2; ++k) {
    // Places the markers at 30% and 70% of the bar, even about its middle. Each is filled inside
    // the loop because the colours differ; the first is the gold one.
    const double cx = bar.x + bar.w * (0.3 + k * 0.4);
    circle(cr, cx, bar.cy(), bar.h * 0.22);
    setRgb(cr, k == 0 ? pal::gold : hex(0x6a5a50));
    cairo_fill(cr);
  }
}

namespace {
// Draws the button plain and then mirrors only the symbol, so light and shadow on the disc stay
// the same for both directions. dir must be 1 or -1: a scale of 0 would put the cairo context into
// an error state.
void turnArrow(cairo_t* cr, const FrameSpec& f, int dir) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.9;
  roundButton(cr, b.cx(), b.cy(), r, hex(0x2f7a8a));
  // A curved arrow that turns the card over.
  cairo_save(cr);
  // The origin moves to the button's centre first, so the mirroring turns about that centre and
  // the symbol isn't thrown out of the frame.
  cairo_translate(cr, b.cx(), b.cy());
  cairo_scale(cr, dir, 1);
  const double rr = r * 0.42;
  cairo_new_path(cr);
  // With y pointing down, angles from 1.05 pi to 1.95 pi pass over the top. The second arc returns
  // at a smaller radius, and closing the path gives a curved band 0.16r thick.
  cairo_arc(cr, 0, r * 0.05, rr + r * 0.08, M_PI * 1.05, M_PI * 1.95);
  cairo_arc_negative(cr, 0, r * 0.05, rr - r * 0.08, M_PI * 1.95, M_PI * 1.05);
  cairo_close_path(cr);
  // The end of the band's middle line, where the arrowhead is attached: about 0.415r to the right
  // and 0.016r above the centre. The head is 0.4r wide, so it covers the band's end, and it points
  // down.
  const double ax = (rr)*std::cos(M_PI * 1.95), ay = r * 0.05 + rr * std::sin(M_PI * 1.95);
  cairo_move_to(cr, ax - r * 0.2, ay - r * 0.02);
  cairo_line_to(cr, ax + r * 0.2, ay - r * 0.02);
  cairo_line_to(cr, ax, ay + r * 0.26);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  inkedFill(cr, pal::paper, r * 0.09);
  // A card outline under the arrow.
  roundRect(cr, Box{-r * 0.22, r * 0.05, r * 0.44, r * 0.42}, r * 0.06);
  inkedFill(cr, pal::paper, r * 0.08);
  cairo_restore(cr);
}
}  // namespace

void paintFlipArrow(cairo_t* cr, const FrameSpec& f) { turnArrow(cr, f, 1); }
void paintFlipBackArrow(cairo_t* cr, const FrameSpec& f) { turnArrow(cr, f, -1); }

void paintGreenTick(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double s = std::min(b.w, b.h);
  // Points are fractions of the shorter side, measured from the top left corner. In a frame of 120
  // by 100 the tick therefore fills the left 100 units and isn't centred.
  auto tick = [&](cairo_t* c) {
    cairo_move_to(c, b.x + s * 0.1, b.y + s * 0.55);
    cairo_curve_to(c, b.x + s * 0.18, b.y + s * 0.46, b.x + s * 0.26, b.y + s * 0.46, b.x + s * 0.4, b.y + s * 0.6);
    cairo_curve_to(c, b.x + s * 0.55, b.y + s * 0.35, b.x + s * 0.7, b.y + s * 0.18, b.x + s * 0.9, b.y + s * 0.08);
    cairo_curve_to(c, b.x + s * 0.93, b.y + s * 0.12, b.x + s * 0.93, b.y + s * 0.16, b.x + s * 0.9, b.y + s * 0.2);
    cairo_curve_to(c, b.x + s * 0.72, b.y + s * 0.38, b.x + s * 0.58, b.y + s * 0.6, b.x + s * 0.45, b.y + s * 0.88);
    cairo_curve_to(c, b.x + s * 0.42, b.y + s * 0.93, b.x + s * 0.37, b.y + s * 0.93, b.x + s * 0.34, b.y + s * 0.88);
    cairo_curve_to(c, b.x + s * 0.28, b.y + s * 0.76, b.x + s * 0.2, b.y + s * 0.66, b.x + s * 0.1, b.y + s * 0.55);
    cairo_close_path(c);
  };
  castShadow(cr, tick, s * 0.01, s * 0.03, s * 0.05, 0.5);
  // The gradient spans s, like the shape, and not the frame height, so the colours lie the same
  // way on the tick in tall frames.
  fillVerticalPreserve(cr, b.y, b.y + s, pal::jadeLight, pal::jadeDark);
  outline(cr, std::max(1.0, s * 0.03));
  cairo_move_to(cr, b.x + s * 0.52, b.y + s * 0.48);
  cairo_curve_to(cr, b.x + s * 0.62, b.y + s * 0.32, b.x + s * 0.74, b.y + s * 0.2, b.x + s * 0.86, b.y + s * 0.13);
  setRgb(cr, pal::white, 0.6);
  cairo_set_line_width(cr, s * 0.025);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void paintTrophyIcon(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double s = std::min(b.w, b.h);
  const double cx = b.cx(), top = b.y + b.h * 0.08;
  auto cup = [&](cairo_t* c) {
    cairo_move_to(c, cx - s * 0.32, top);
    cairo_line_to(c, cx + s * 0.32, top);
    cairo_curve_to(c, cx + s * 0.32, top + s * 0.42, cx + s * 0.18, top + s * 0.52, cx + s * 0.07, top + s * 0.55);
    cairo_line_to(c, cx + s * 0.07, top + s * 0.66);
    cairo_line_to(c, cx + s * 0.22, top + s * 0.72);
    cairo_line_to(c, cx + s * 0.22, top + s * 0.84);
    cairo_line_to(c, cx - s * 0.22, top + s * 0.84);
    cairo_line_to(c, cx - s * 0.22, top + s * 0.72);
    cairo_line_to(c, cx - s * 0.07, top + s * 0.66);
    cairo_line_to(c, cx - s * 0.07, top + s * 0.55);
    cairo_curve_to(c, cx - s * 0.18, top + s * 0.52, cx - s * 0.32, top + s * 0.42, cx - s * 0.32, top);
    cairo_close_path(c);
  };
  // Handles.
  for (int k = -1; k <= 1; k += 2) {
    cairo_new_path(cr);
    cairo_arc(cr, cx + k * s * 0.32, top + s * 0.18, s * 0.13, 0, 2 * M_PI);
    inkedStroke(cr, pal::goldDeep, s * 0.09, s * 0.05);
  }
  castShadow(cr, cup, 0, s * 0.03, s * 0.05, 0.5);
  // A sideways gradient with its brightest stop left of the middle, at cx - 0.128s, makes the flat
  // outline read as round metal.
  setLinear(cr, cx - s * 0.32, 0, cx + s * 0.32, 0,
            {{0, pal::goldDeep}, {0.3, pal::goldLight}, {0.6, pal::gold}, {1, pal::goldDark}});
  cairo_fill_preserve(cr);
  outline(cr, std::max(1.0, s * 0.035));
  star(cr, cx, top + s * 0.25, s * 0.13, s * 0.055, 5, 0);
  setRgb(cr, pal::lacquer);
  cairo_fill_preserve(cr);
  outline(cr, std::max(0.6, s * 0.015));
  // The plinth starts 0.02s above the cup's lower edge and is painted over it, which hides the
  // seam.
  roundRect(cr, Box{cx - s * 0.3, top + s * 0.82, s * 0.6, s * 0.1}, s * 0.02);
  fillVerticalPreserve(cr, top + s * 0.82, top + s * 0.92, pal::wood, pal::woodDark);
  outline(cr, std::max(1.0, s * 0.03));
}

void paintShopIcon(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  int kind = 3;
  Rgb noren = hex(0x2a4a8a);
  // The frame name picks the house kind and the cloth colour together. The tests are case
  // sensitive and the first match wins; a name with none of the three words keeps kind 3 and gets
  // the green cloth.
  if (f.name.find("Tailor") != std::string::npos) {
    kind = 0;
    noren = hex(0x3a5aa8);
  } else if (f.name.find("Blacksmith") != std::string::npos) {
    kind = 1;
    noren = hex(0x3a3a40);
  } else if (f.name.find("Temple") != std::string::npos) {
    kind = 2;
    noren = hex(0xf2ece0);
  } else {
    noren = hex(0x2e6a3a);
  }
  shopHouse(cr, b.inset(b.w * 0.02, b.h * 0.02), noren, kind);
}

}  // namespace assetgen::ui
