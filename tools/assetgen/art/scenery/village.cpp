// The village market: one street 2400 units long, cut into three frames, under a warm afternoon sky.
#include "tools/assetgen/art/scenery/common.h"

#include <string>

namespace assetgen::scenery {

namespace {

// Design height shared by the street, sky and bamboo frames. The cloud and stone frames set their
// own, 238 and 218.
constexpr double kH = 768;
// The slices in paintVillage must add up to this width with no gap or overlap: 500 + 1024 + 876 =
// 2400, starting at 0, 500 and 1524.
constexpr double kStreetW = 2400;
constexpr double kGround = 628;  // where the buildings stand on the street

// Mixed into the hills and the green trees behind the street so that they recede. The buildings
// use their colours unmixed.
const Rgb kHaze = hex(0xf7e3c0);
const Rgb kPlaster = hex(0xf2eadb), kPlasterShade = hex(0xcdbfa8);
const Rgb kWood = hex(0x6a432a), kWoodLight = hex(0xb07a4e), kWoodDark = hex(0x2e1c12);
const Rgb kTile = hex(0x56607a), kTileLight = hex(0xa8b3c9), kTileDark = hex(0x262b38);

// x is the centre line and y0 the top, so a post at 160 with width 18 covers 151 to 169.
void post(cairo_t* cr, double x, double y0, double y1, double w) {
  fillRectLinearH(cr, x - w / 2, y0, w, y1 - y0, {{0, kWoodLight}, {0.35, kWood}, {1, kWoodDark}});
}

// Unlike post, this takes edges rather than a centre: x0 and x1 are the ends and y is the top.
void beam(cairo_t* cr, double x0, double x1, double y, double h) {
  fillRectLinearV(cr, x0, y, x1 - x0, h, {{0, kWoodLight}, {0.4, kWood}, {1, kWoodDark}});
}

// A tiled roof seen from the front: the slope between ridge and eave, curved eaves lifted at the corners.
void roof(cairo_t* cr, double x0, double x1, double ridge, double eave, double overhang, Rgb base = kTile,
          Rgb light = kTileLight, Rgb dark = kTileDark) {
  // The eave has to lie below the ridge for h to be positive. The tailor's upper roof runs from 60
  // to 150, so h is 90 and the last argument of roofPath is 10.8.
  double h = eave - ridge;
  roofPath(cr, x0, x1, ridge, h, overhang, h * 0.12);
  cairo_save(cr);
  // Clipping uses up the roof outline as the path, so the tiles and shading that follow show only
  // inside it.
  cairo_clip(cr);
  // The tile field reaches 10 units past the overhang on both sides and 10 below the eave, so the
  // curved outline is filled right to its edge and the clip trims the rest.
  roofTiles(cr, x0 - overhang - 10, ridge, x1 - x0 + overhang * 2 + 20, h + 10, 22, base, light, dark);
  // A see-through wash over the finished tiles: light near the ridge, clear halfway down, dark
  // towards the eave.
  setLinear(cr, 0, ridge, 0, eave, {{0, light, 0.25}, {0.5, base, 0}, {1, dark, 0.4}});
  cairo_paint(cr);
  // The clip must be lifted here, because the ridge beam and its end pieces rise above the roof
  // outline and would be cut off.
  cairo_restore(cr);
  // ridge beam and eave line
  setLinear(cr, 0, ridge - 8, 0, ridge + 8, {{0, light}, {1, dark}});
  // The beam is inset by 6% of the roof width at each end, leaving 88%. The end pieces below use
  // the same 6%, so change both together.
  cairo_rectangle(cr, x0 + (x1 - x0) * 0.06, ridge - 8, (x1 - x0) * 0.88, 14);
  cairo_fill(cr);
  setLinear(cr, 0, ridge - 24, 0, ridge + 6, {{0, light}, {1, dark}});
  for (double ox : {x0 + (x1 - x0) * 0.06, x1 - (x1 - x0) * 0.06}) {
    ridgeEndPath(cr, ox, ridge + 6, ridge - 16, ridge - 24, 10, 8, 4);
    cairo_fill(cr);
  }
}

// Call this before roof with y at the eave: the roof then covers the hard top edge, and only the
// fade below it stays visible on the wall.
void eaveShadow(cairo_t* cr, double x0, double x1, double y) {
  fillRectLinearV(cr, x0, y, x1 - x0, 40, {{0, hex(0x000000), 0.45}, {1, hex(0x000000), 0}});
}

// The rectangle given is the paper; the dark frame lies 5 units outside it. When not glowing, the
// paper is dimmed to 0.82 at the top, as if shaded by the eave.
void lattice(cairo_t* cr, double x, double y, double w, double h, double bar, Rgb paper, bool glowing) {
  setRgb(cr, kWoodDark);
  cairo_rectangle(cr, x - 5, y - 5, w + 10, h + 10);
  cairo_fill(cr);
  fillRectLinearV(cr, x, y, w, h, {{0, scale(paper, glowing ? 1.0 : 0.82)}, {1, paper}});
  setRgb(cr, kWoodDark);
  // The margin of 1 keeps a bar from landing on the right edge. With x 60, w 80 and bar 14, bars
  // stand at 74, 88, 102, 116 and 130.
  for (double bx = x + bar; bx < x + w - 1; bx += bar) {
    cairo_rectangle(cr, bx - 1.5, y, 3, h);
    cairo_fill(cr);
  }
  // Rails at one third and two thirds of the height. The margin also absorbs rounding, which could
  // otherwise let a third rail through at the bottom edge.
  for (double by = y + h / 3; by < y + h - 1; by += h / 3) {
    cairo_rectangle(cr, x, by - 1.5, w, 3);
    cairo_fill(cr);
  }
}

void noren(cairo_t* cr, double x, double y, double w, double h, Rgb c, int panels) {
  setRgb(cr, kWoodDark);
  cairo_rectangle(cr, x - 6, y - 6, w + 12, 6);
  cairo_fill(cr);
  for (int i = 0; i < panels; ++i) {
    // Each panel gives up 2 units on both sides, which makes the slits. For w 300 and 4 panels the
    // pitch is 75 and the cloth 71 wide, with 4 units between neighbours.
    double px = x + i * w / panels + 2, pw = w / panels - 4;
    fillRectLinearH(cr, px, y, pw, h, {{0, scale(c, 1.15)}, {0.5, c}, {1, scale(c, 0.8)}});
  }
}

void signboard(cairo_t* cr, double cx, double cy, double w, double h) {
  fillRectLinearV(cr, cx - w / 2, cy - h / 2, w, h, {{0, hex(0x3a2414)}, {1, hex(0x1e120a)}});
  setRgb(cr, hex(0xd8b25a));
  // The stroke is centred on its path, so a 3 unit line inset by 5 leaves a rim of 3.5 units of
  // dark board around it.
  cairo_set_line_width(cr, 3);
  cairo_rectangle(cr, cx - w / 2 + 5, cy - h / 2 + 5, w - 10, h - 10);
  cairo_stroke(cr);
}

// x and y mark the centre of the lantern and s scales it. The glow goes under the paper body, and
// the two dark caps go on last to cover its top and bottom.
void hangingLantern(cairo_t* cr, double x, double y, double s, Rgb c) {
  setRgb(cr, kWoodDark);
  cairo_rectangle(cr, x - 1, y - 30 * s, 2, 12 * s);
  cairo_fill(cr);
  glow(cr, x, y, 40 * s, hex(0xffc070), 0.35);
  paperLantern(cr, x, y, 14 * s, 19 * s, c, 1.3);
  setRgb(cr, kWoodDark);
  cairo_rectangle(cr, x - 8 * s, y - 21 * s, 16 * s, 4 * s);
  cairo_rectangle(cr, x - 8 * s, y + 17 * s, 16 * s, 4 * s);
  cairo_fill(cr);
}

// ---- the four buildings ----

void tailor(cairo_t* cr, Rng& rng) {
  double x0 = 20, x1 = 440;
  setLinear(cr, 0, 120, 0, kGround, {{0, kPlasterShade}, {0.15, kPlaster}, {1, kPlaster}});
  cairo_rectangle(cr, x0, 150, x1 - x0, kGround - 150);
  cairo_fill(cr);
  // The posts at 160 and 300 leave a middle bay whose centre is 230, where the kimono hangs. The
  // windows sit in the bays on either side.
  for (double px : {x0 + 10, 160.0, 300.0, x1 - 10}) post(cr, px, 150, kGround, 18);
  beam(cr, x0, x1, 150, 18);
  beam(cr, x0, x1, 340, 16);
  lattice(cr, 60, 200, 80, 100, 14, hex(0xe9dcc0), false);
  lattice(cr, 330, 200, 80, 100, 14, hex(0xe9dcc0), false);
  // a kimono on a stand in the upper window
  cairo_save(cr);
  double kx = 230, ky = 190;
  setRgb(cr, kWoodDark);
  cairo_rectangle(cr, kx - 60, ky - 4, 120, 6);
  cairo_fill(cr);
  setLinear(cr, kx - 55, 0, kx + 55, 0, {{0, hex(0xd94a6a)}, {0.5, hex(0xb0304f)}, {1, hex(0x7a1f38)}});
  // One closed outline, clockwise from the left shoulder: wide sleeves down to 60 below the rail,
  // then the narrower body down to 130.
  cairo_move_to(cr, kx - 55, ky);
  cairo_line_to(cr, kx + 55, ky);
  cairo_line_to(cr, kx + 48, ky + 60);
  cairo_line_to(cr, kx + 26, ky + 60);
  cairo_line_to(cr, kx + 30, ky + 130);
  cairo_line_to(cr, kx - 30, ky + 130);
  cairo_line_to(cr, kx - 26, ky + 60);
  cairo_line_to(cr, kx - 48, ky + 60);
  cairo_close_path(cr);
  cairo_fill(cr);
  setRgb(cr, hex(0xf3d27a));
  cairo_rectangle(cr, kx - 30, ky + 66, 60, 12);
  cairo_fill(cr);
  setRgb(cr, hex(0xffe9f0), 0.8);
  for (int i = 0; i < 6; ++i) {
    cairo_arc(cr, kx + rng.uni(-40, 40), ky + rng.uni(10, 120), 3.5, 0, 2 * kPi);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  eaveShadow(cr, x0, x1, 150);
  roof(cr, x0 + 10, x1 - 10, 60, 150, 40);
  // shop floor: bolts of cloth behind the noren
  setRgb(cr, hex(0x2a1a12));
  cairo_rectangle(cr, 40, 380, 380, kGround - 380);
  cairo_fill(cr);
  Rgb bolts[] = {hex(0x3f6fb5), hex(0xd9a63a), hex(0x4f9a6a), hex(0xc0392b), hex(0x8a5ab0), hex(0xe8e0d0)};
  for (int i = 0; i < 12; ++i) {
    // Two rows of six: i % 6 picks column and colour, i / 6 the row by integer division. Bolt 7
    // lands at x 120, y 530, in the second colour.
    double bx = 60 + (i % 6) * 60, by = 470 + (i / 6) * 60;
    fillRectLinearV(cr, bx, by, 48, 44, {{0, scale(bolts[i % 6], 1.2)}, {1, scale(bolts[i % 6], 0.7)}});
  }
  // This roof must follow the shop interior, since its eave at 390 covers the top edge of the dark
  // opening at 380. The curtain below it ends at 462, just above the first row of bolts at 470.
  roof(cr, x0 - 10, x1 + 10, 340, 390, 30);
  noren(cr, 80, 392, 300, 70, hex(0x2f4f8f), 4);
  setRgb(cr, hex(0xffffff), 0.85);  // a needle and thread on the curtain
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, 205, 440);
  cairo_line_to(cr, 255, 410);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.6);
  // Stroking cleared the path, so the thread starts again from the lower end of the needle.
  cairo_move_to(cr, 205, 440);
  cairo_curve_to(cr, 190, 420, 230, 405, 240, 432);
  cairo_stroke(cr);
  hangingLantern(cr, 55, 420, 1.0, hex(0xd2452f));
  hangingLantern(cr, 405, 420, 1.0, hex(0xd2452f));
}

void bank(cairo_t* cr, Rng& rng) {
  // a white storehouse with a heavy tiled roof and a gold koban on its front
  double x0 = 800, x1 = 1155;
  fillRectLinearH(cr, x0, 270, x1 - x0, kGround - 270, {{0, kPlaster}, {0.7, kPlaster}, {1, kPlasterShade}});
  // black tiled skirting in a lattice pattern (namako walls)
  setRgb(cr, hex(0x2c313c));
  cairo_rectangle(cr, x0, 470, x1 - x0, kGround - 470);
  cairo_fill(cr);
  // The crosses are 160 wide and start well left of the wall so that its corners are filled too.
  // The clip keeps them off the street and the neighbouring fence.
  cairo_save(cr);
  cairo_rectangle(cr, x0, 470, x1 - x0, kGround - 470);
  cairo_clip(cr);
  setRgb(cr, hex(0xe8e4da));
  cairo_set_line_width(cr, 5);
  for (double d = -200; d < 600; d += 34) {
    crossPath(cr, x0 + d, 470, x0 + d + 160, kGround);
  }
  // A single stroke draws all the crosses gathered in the loop, so it has to come before the
  // restore that drops the clip.
  cairo_stroke(cr);
  cairo_restore(cr);
  eaveShadow(cr, x0, x1, 270);
  roof(cr, x0 - 10, x1 + 10, 185, 272, 38);
  // koban emblem
  double cx = (x0 + x1) / 2, cy = 350;
  glow(cr, cx, cy, 90, hex(0xfff0a0), 0.5);
  setLinear(cr, cx - 50, cy - 34, cx + 50, cy + 34, {{0, hex(0xfff3b0)}, {0.4, hex(0xf0c040)}, {1, hex(0xa87818)}});
  ellipse(cr, cx, cy, 52, 36);
  cairo_fill(cr);
  setRgb(cr, hex(0x8a5a10), 0.7);
  cairo_set_line_width(cr, 2);
  // Seven grooves, 11 units apart, shortened by 2 at each end per step from the middle to follow
  // the oval. The middle one is 44 long, the outermost 32.
  for (int i = -3; i <= 3; ++i) {
    cairo_move_to(cr, cx + i * 11, cy - 22 + std::abs(i) * 2);
    cairo_line_to(cr, cx + i * 11, cy + 22 - std::abs(i) * 2);
  }
  cairo_stroke(cr);
  // heavy door
  setRgb(cr, kWoodDark);
  cairo_rectangle(cr, cx - 60, 420, 120, kGround - 420);
  cairo_fill(cr);
  fillRectLinearH(cr, cx - 52, 428, 104, kGround - 428, {{0, kWoodLight}, {0.4, kWood}, {1, kWoodDark}});
  setRgb(cr, hex(0xd8b25a));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      cairo_arc(cr, cx - 36 + i * 36, 450 + j * 42, 3.5, 0, 2 * kPi);
      cairo_fill(cr);
    }
  // The door canopy comes last: its eave at 424 hides the top of the door frame at 420, and its
  // ridge at 390 stays just below the koban.
  roof(cr, cx - 80, cx + 80, 390, 424, 18);
  (void)rng;
}

// This building spans 1365 to 1760, so the cut between two frames at 1524 runs through it, even
// through the forge mouth at 1400 to 1560. Both frames therefore have to paint it identically.
void blacksmith(cairo_t* cr, Rng& rng) {
  double x0 = 1365, x1 = 1760;
  fillRectLinearV(cr, x0, 320, x1 - x0, kGround - 320, {{0, hex(0x7a5a40)}, {1, hex(0x4a3220)}});
  for (double x = x0; x < x1; x += 24) {  // board walls
    fillRectLinearH(cr, x, 320, 24, kGround - 320, {{0, kWoodLight}, {0.2, kWood}, {0.9, kWood}, {1, kWoodDark}});
  }
  // chimney with smoke
  fillRectLinearH(cr, 1660, 190, 50, 140, {{0, hex(0xb0a89a)}, {1, hex(0x5a544a)}});
  for (int i = 0; i < 7; ++i) {
    // Dividing by 6.0 avoids integer division. As t goes from 0 to 1 the puffs rise, grow and
    // fade: at i = 3 the alpha is 0.25, the radius 31 and y is 105.
    double t = i / 6.0;
    setRgb(cr, hex(0xe8e2da), 0.5 * (1 - t));
    cairo_arc(cr, 1685 + std::sin(t * 3) * 30 + t * 40, 180 - t * 150, 16 + t * 30, 0, 2 * kPi);
    cairo_fill(cr);
  }
  eaveShadow(cr, x0, x1, 320);
  roof(cr, x0 - 5, x1 + 5, 240, 322, 36, hex(0x5a4a44), hex(0xa8968a), hex(0x2a201c));
  // open forge with its glow
  double fx = 1480;
  setRgb(cr, hex(0x1a0f0a));
  cairo_rectangle(cr, fx - 80, 400, 160, kGround - 400);
  cairo_fill(cr);
  glow(cr, fx, 560, 140, hex(0xff8a2a), 0.8);
  setRgb(cr, hex(0xffb040));
  cairo_rectangle(cr, fx - 40, 560, 80, 20);
  cairo_fill(cr);
  // Sparks stay within 50 units of the forge centre and above the coals at 560, so they always
  // fall inside the mouth, which is 80 units wide to each side.
  for (int i = 0; i < 14; ++i) {
    setRgb(cr, hex(0xffd080), rng.uni(0.5, 1));
    cairo_arc(cr, fx + rng.uni(-50, 50), rng.uni(470, 560), rng.uni(1, 2.2), 0, 2 * kPi);
    cairo_fill(cr);
  }
  // anvil and a rack of swords
  setLinear(cr, 0, 560, 0, 600, {{0, hex(0x8a96a4)}, {1, hex(0x2a3038)}});
  cairo_move_to(cr, 1600, 560);
  cairo_line_to(cr, 1690, 560);
  cairo_line_to(cr, 1700, 572);
  cairo_line_to(cr, 1668, 578);
  cairo_line_to(cr, 1660, kGround);
  cairo_line_to(cr, 1630, kGround);
  cairo_line_to(cr, 1622, 578);
  cairo_line_to(cr, 1590, 572);
  cairo_close_path(cr);
  cairo_fill(cr);
  setRgb(cr, kWoodDark);
  cairo_rectangle(cr, 1590, 410, 140, 10);
  cairo_fill(cr);
  // Swords hang point down at 1605, 1639, 1673 and 1707, with tips at 530, clear of the anvil top
  // at 560. The guard is painted last to cover the joint of blade and hilt.
  for (int i = 0; i < 4; ++i) {
    double sx = 1605 + i * 34;
    setLinear(cr, sx - 3, 0, sx + 3, 0, {{0, hex(0xf2f6fa)}, {1, hex(0x8a96a4)}});
    cairo_move_to(cr, sx - 3, 420);
    cairo_line_to(cr, sx + 3, 420);
    cairo_line_to(cr, sx + 2, 520);
    cairo_line_to(cr, sx, 530);
    cairo_line_to(cr, sx - 2, 520);
    cairo_close_path(cr);
    cairo_fill(cr);
    setRgb(cr, hex(0x2a1a2a));
    cairo_rectangle(cr, sx - 3, 396, 6, 22);
    cairo_fill(cr);
    setRgb(cr, hex(0xd8b25a));
    cairo_rectangle(cr, sx - 8, 416, 16, 4);
    cairo_fill(cr);
  }
  signboard(cr, 1560, 360, 120, 36);
  setRgb(cr, hex(0xd8b25a));  // crossed hammers on the sign
  cairo_set_line_width(cr, 4);
  crossPath(cr, 1540, 350, 1580, 372);
  cairo_stroke(cr);
}

void temple(cairo_t* cr, Rng& rng) {
  double cx = 2056;
  // stone steps and platform
  Shade st{hex(0x6a665e), hex(0xa8a49a), hex(0xe8e4da)};
  // Steps are stacked upwards from the ground, each 14 high and 20 narrower than the one below:
  // the lowest is 300 wide, the fifth 220.
  for (int i = 0; i < 5; ++i) {
    double w = 300 - i * 20, y = kGround - (i + 1) * 14;
    fillRectLinearV(cr, cx - w / 2, y, w, 14, {{0, st.light}, {0.3, st.mid}, {1, st.dark}});
  }
  // The top of the fifth step, 5 * 14 = 70 above the ground. Change it together with the number or
  // height of the steps, or the hall will float or sink.
  double base = kGround - 70;
  // hall
  setRgb(cr, hex(0x8a2a1e));
  cairo_rectangle(cr, cx - 130, 330, 260, base - 330);
  cairo_fill(cr);
  // The bound is one unit past the last column so that it is included: five columns, from cx - 120
  // to cx + 120.
  for (double px = cx - 120; px <= cx + 121; px += 60) {
    fillRectLinearH(cr, px - 9, 330, 18, base - 330, {{0, hex(0xe0604a)}, {0.4, hex(0xb83a28)}, {1, hex(0x5a160e)}});
  }
  for (double px = cx - 90; px < cx + 90; px += 60) lattice(cr, px - 18, 380, 36, 120, 9, hex(0xf0e0c0), false);
  eaveShadow(cr, cx - 140, cx + 140, 330);
  // The lower roof goes first. The upper one has its eave at 250, exactly on the lower ridge, and
  // must cover that ridge beam.
  roof(cr, cx - 150, cx + 150, 250, 332, 60);
  roof(cr, cx - 90, cx + 90, 160, 250, 44);
  // bell on the left, a stone lantern on the right
  setRgb(cr, kWoodDark);
  cairo_rectangle(cr, cx - 150, 460, 6, base - 460);
  cairo_fill(cr);
  setLinear(cr, cx - 175, 0, cx - 125, 0, {{0, hex(0xe0c070)}, {1, hex(0x7a5a20)}});
  cairo_move_to(cr, cx - 165, 470);
  cairo_curve_to(cr, cx - 165, 450, cx - 135, 450, cx - 135, 470);
  cairo_line_to(cr, cx - 130, 500);
  cairo_line_to(cr, cx - 170, 500);
  cairo_close_path(cr);
  cairo_fill(cr);
  double lx = cx + 175;
  setLinear(cr, lx - 20, 0, lx + 20, 0, {{0, st.light}, {0.4, st.mid}, {1, st.dark}});
  cairo_rectangle(cr, lx - 18, kGround - 14, 36, 14);
  cairo_rectangle(cr, lx - 6, kGround - 70, 12, 56);
  cairo_rectangle(cr, lx - 16, kGround - 92, 32, 24);
  cairo_fill(cr);
  roofPath(cr, lx - 14, lx + 14, kGround - 112, 18, 10, 3);
  cairo_fill(cr);
  glow(cr, lx, kGround - 80, 24, hex(0xffe7a0), 0.6);
  (void)rng;
}

// Painted before the street and buildings, so trees may be scattered over the full width; whatever
// stands in front hides them.
void scenery(cairo_t* cr, Rng& rng) {
  // far hills and trees between the buildings, warm haze over them
  Ridge r(rng, kStreetW * 2, 300, 4);
  setRgb(cr, mix(hex(0x7f9aa8), kHaze, 0.55));
  curvePath(cr, -10, kStreetW + 10, kGround, 6, [&](double x) { return 470 - 50 * r.at(x); });
  cairo_fill(cr);
  // The trees take less haze than the hills, 0.35 against 0.55, which places them nearer.
  Shade trees{mix(hex(0x2f5a3a), kHaze, 0.35), mix(hex(0x4f7f4a), kHaze, 0.35), mix(hex(0xc8e08a), kHaze, 0.2)};
  for (int i = 0; i < 26; ++i) {
    double x = rng.uni(0, kStreetW), rx = rng.uni(50, 90);
    foliageClump(cr, rng, x, kGround - rng.uni(90, 140), rx, rx * 0.7, trees, 12);
    setRgb(cr, mix(kWoodDark, kHaze, 0.3));
    cairo_rectangle(cr, x - 5, kGround - 110, 10, 110);
    cairo_fill(cr);
  }
  // cherry trees in bloom
  Shade blossom{hex(0xc9789a), hex(0xeaa4c0), hex(0xffe2ee)};
  // Fixed places rather than random ones, so the blossom shows in the gaps: 560 and 1270 between
  // buildings, 2330 to the right of the temple.
  for (double x : {560.0, 1270.0, 2330.0}) {
    setRgb(cr, hex(0x4a2e24));
    cairo_move_to(cr, x - 10, kGround);
    cairo_curve_to(cr, x - 6, kGround - 80, x + 20, kGround - 130, x + 10, kGround - 200);
    cairo_line_to(cr, x + 22, kGround - 200);
    cairo_curve_to(cr, x + 34, kGround - 130, x + 10, kGround - 80, x + 12, kGround);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (int k = 0; k < 5; ++k)
      foliageClump(cr, rng, x + rng.uni(-70, 70), kGround - rng.uni(190, 260), rng.uni(50, 80), 45, blossom, 12);
  }
  // wooden fences linking the buildings
  for (auto [a, b] : {std::pair{440.0, 800.0}, std::pair{1155.0, 1365.0}, std::pair{1760.0, 1900.0}}) {
    for (double x = a; x < b; x += 30) post(cr, x, kGround - 70, kGround, 8);
    beam(cr, a, b, kGround - 64, 8);
    beam(cr, a, b, kGround - 34, 8);
  }
}

void street(cairo_t* cr, Rng& rng) {
  fillRectLinearV(cr, -10, kGround, kStreetW + 20, kH - kGround, {{0, hex(0xcdb28a)}, {1, hex(0x9a7c56)}});
  // flagstones in rows that widen towards the viewer
  double y = kGround + 4;
  int row = 0;
  while (y < kH) {
    // Rows are 14, 23, 32, 41 and 50 high. Starting at 632, the fifth begins at 742 and runs past
    // the frame bottom at 768, where the clip ends it.
    double h = 14 + row * 9;
    // A random start left of the street staggers the joints from row to row.
    double x = -rng.uni(0, 60);
    while (x < kStreetW + 10) {
      double w = h * rng.uni(2.0, 3.2);
      setRgb(cr, mix(hex(0xb8a17e), hex(0xe6d6b4), rng.uni(0, 1)), 0.6);
      cairo_rectangle(cr, x + 2, y + 2, w - 4, h - 4);
      cairo_fill(cr);
      x += w;
    }
    y += h;
    ++row;
  }
  // Laid over the finished stones, so that the shade at the foot of the buildings darkens them as
  // well.
  fillRectLinearV(cr, -10, kGround, kStreetW + 20, 30, {{0, hex(0x000000), 0.3}, {1, hex(0x000000), 0}});
}

// Paints the whole street every time and lets the clip keep the part from ox to ox + w. After the
// translation, all painters work in street coordinates.
void streetSlice(cairo_t* cr, const FrameSpec& f, double ox, double w) {
  fitDesign(cr, f, w, kH);
  cairo_translate(cr, -ox, 0);
  cairo_rectangle(cr, ox, 0, w, kH);
  cairo_clip(cr);
  // The seed is a fixed name, not f.name, so all three frames make the same draws and shapes
  // continue across the cuts. Skipping a shape outside the slice would shift the later draws and
  // break the seams.
  Rng rng("market_street");
  Rng sc = rng.fork("scenery");
  scenery(cr, sc);
  Rng st = rng.fork("street");
  street(cr, st);
  Rng b = rng.fork("buildings");
  Rng t1 = b.fork("tailor"), t2 = b.fork("bank"), t3 = b.fork("smith"), t4 = b.fork("temple");
  tailor(cr, t1);
  bank(cr, t2);
  blacksmith(cr, t3);
  temple(cr, t4);
  mottle(cr, ox, 0, w, kH, 30, hex(0xffffff), 0.06, 61);
  grain(cr, ox, 0, w, kH, 0.05, 62);
}

void sky(cairo_t* cr, const FrameSpec& f) {
  fitDesign(cr, f, 8, kH);
  // The colour changes only from top to bottom, so a strip 8 units wide is enough.
  fillRectLinearV(cr, 0, 0, 8, kH,
                  {{0, hex(0x5aa6e0)}, {0.4, hex(0xa8d4ee)}, {0.7, hex(0xf3e6cc)}, {1, hex(0xf7d6a8)}});
}

void marketClouds(cairo_t* cr, const FrameSpec& f, double W) {
  constexpr double H = 238;
  fitDesign(cr, f, W, H);
  // Seeded by the frame name, so the two cloud frames get different skies.
  Rng rng(f.name);
  int n = W > 900 ? 3 : 2;
  for (int i = 0; i < n; ++i) {
    double cw = rng.uni(220, 300), ch = rng.uni(80, 110);
    // Spreads the centres evenly while keeping 20 units free at both sides. With W 1024 and cw 240
    // throughout, they would be at 140, 512 and 884. The test for n == 1 guards the division by n
    // - 1.
    double cx = cw / 2 + 20 + (W - cw - 40) * (n == 1 ? 0.5 : static_cast<double>(i) / (n - 1));
    cloud(cr, rng, cx, rng.uni(ch, H - ch * 0.6), cw, ch, hex(0xffffff), hex(0xe8cdb0), 0.92);
  }
}

void fgBamboos(cairo_t* cr, const FrameSpec& f) {
  constexpr double W = 90;
  fitDesign(cr, f, W, kH);
  Rng rng(f.name);
  Shade s{hex(0x1e3a1e), hex(0x3f6a32), hex(0x8fba6a)};
  // Both stalks run from 10 above the frame to 10 below it, so no cut end shows.
  bambooStalk(cr, rng, 28, -10, kH + 10, 24, s, 130);
  bambooStalk(cr, rng, 64, -10, kH + 10, 20, s, 115);
  // The two angles mirror each other, so a spray leans to one side or the other with equal chance.
  for (int i = 0; i < 6; ++i)
    bambooLeaves(cr, rng, rng.uni(20, 70), rng.uni(40, 500), 44, hex(0x2f5a2a), 1.0, rng.chance(0.5) ? 0.4 : kPi - 0.4);
}

// The rock is painted first, and ferns, grass and flowers are laid over it to hide where it meets
// the ground.
void fgStone(cairo_t* cr, const FrameSpec& f) {
  constexpr double W = 342, H = 218;
  fitDesign(cr, f, W, H);
  Rng rng(f.name);
  rock(cr, rng, W * 0.45, H * 0.72, W * 0.34, H * 0.28, Shade{hex(0x3a3a38), hex(0x7a7870), hex(0xd8d4c8)});
  Shade ferns{hex(0x1f3a1e), hex(0x3f6a32), hex(0x9fc870)};
  for (int i = 0; i < 4; ++i)
    foliageClump(cr, rng, rng.uni(W * 0.1, W * 0.9), H * rng.uni(0.8, 0.95), W * rng.uni(0.1, 0.16), H * 0.12, ferns, 9);
  for (int i = 0; i < 6; ++i) grassTuft(cr, rng, rng.uni(10, W - 10), H, rng.uni(40, 80), 16, 8, hex(0x3f6a32));
  // a small flowering plant
  for (int i = 0; i < 7; ++i) {
    double x = W * 0.8 + rng.uni(-20, 20), y = H * 0.55 + rng.uni(-25, 15);
    setRgb(cr, hex(0xf2b8d0));
    cairo_arc(cr, x, y, 5, 0, 2 * kPi);
    cairo_fill(cr);
    setRgb(cr, hex(0xffe9a0));
    cairo_arc(cr, x, y, 1.8, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

}  // namespace

// Returns true once a frame is painted, and false with nothing drawn when the name is not one of
// these. The painters return void, so the comma operator supplies the true.
bool paintVillage(cairo_t* cr, const FrameSpec& f) {
  const std::string& n = f.name;
  if (n == "qz_prop_MarketSky") return sky(cr, f), true;
  if (n == "qz_prop_MarketBuildings_0") return streetSlice(cr, f, 0, 500), true;
  if (n == "qz_prop_MarketBuildings_1") return streetSlice(cr, f, 500, 1024), true;
  if (n == "qz_prop_MarketBuildings_2") return streetSlice(cr, f, 1524, 876), true;
  // The cloud widths repeat those of street slices 1 and 2.
  if (n == "qz_prop_MarketClouds_1") return marketClouds(cr, f, 1024), true;
  if (n == "qz_prop_MarketClouds_2") return marketClouds(cr, f, 876), true;
  if (n == "qz_prop_Market_fg_Bamboos") return fgBamboos(cr, f), true;
  if (n == "qz_prop_Market_fg_StoneAndPlant") return fgStone(cr, f), true;
  return false;
}

}  // namespace assetgen::scenery
