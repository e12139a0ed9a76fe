// Popup panels, boxes, plaques, tab strips, the changing room's slot bases and frames.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/art/ui/motifs.h"
#include "tools/assetgen/art/ui/painters.h"
#include "tools/assetgen/art/ui/widgets.h"

namespace assetgen::ui {

namespace {

bool has(const FrameSpec& f, const char* s) { return f.name.find(s) != std::string::npos; }

// Room around a panel for its shadow.
Box panelBox(const FrameSpec& f) {
  const Box b = frameBox(f);
  const double m = std::max(3.0, std::min(b.w, b.h) * 0.012);
  return Box{b.x + m, b.y + m * 0.6, b.w - 2 * m, b.h - m * 2.2};
}

PanelStyle styleFor(const Box& b) {
  PanelStyle st;
  const double s = std::min(b.w, b.h);
  st.frame = std::clamp(s * 0.04, 8.0, 20.0);
  st.radius = st.frame * 1.5;
  return st;
}

// The dark wood of drawers and strips, without corner fittings.
PanelStyle plainWood(double frame, double radius, Field field) {
  PanelStyle st;
  st.frame = frame;
  st.radius = radius;
  st.field = field;
  st.cornerKnots = false;
  st.frameColour = pal::woodDark;
  return st;
}

// A darker band across the top of the field for the title and the balance.
void headerBand(cairo_t* cr, const Box& field, double h, double r) {
  cairo_save(cr);
  roundRect(cr, field, r);
  cairo_clip(cr);
  cairo_rectangle(cr, field.x, field.y, field.w, h);
  fillVertical(cr, field.y, field.y + h, hex(0xe6cf9c), hex(0xd8bc84));
  cairo_move_to(cr, field.x, field.y + h);
  cairo_line_to(cr, field.r(), field.y + h);
  setRgb(cr, pal::goldDeep);
  cairo_set_line_width(cr, std::max(1.5, h * 0.04));
  cairo_stroke(cr);
  cairo_move_to(cr, field.x, field.y + h + std::max(2.0, h * 0.06));
  cairo_line_to(cr, field.r(), field.y + h + std::max(2.0, h * 0.06));
  setRgb(cr, pal::white, 0.6);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Faint seigaiha waves in a corner of a paper field: texture that stays out of the text's way.
void waves(cairo_t* cr, const Box& field, double r, double scale, Rgb c, double alpha) {
  cairo_save(cr);
  roundRect(cr, field, r);
  cairo_clip(cr);
  const double s = scale;
  for (int row = 0; row < 4; ++row) {
    const double y = field.b() - row * s * 0.5;
    for (int col = -1; col < static_cast<int>(field.w / s) + 2; ++col) {
      const double x = field.x + col * s + (row % 2) * s * 0.5;
      const double fade = 1.0 - row / 4.0;
      for (int k = 0; k < 3; ++k) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, s * 0.5 * (1 - k * 0.3), M_PI, 2 * M_PI);
      }
      setRgb(cr, c, alpha * fade);
      cairo_set_line_width(cr, std::max(0.8, s * 0.04));
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

// A popup panel in the box, returning its paper field.
PanelField popup(cairo_t* cr, Box b, Rng& rng) {
  const PanelStyle st = styleFor(b);
  panel(cr, b, rng, st);
  return panelField(b, st);
}

void standardPanel(cairo_t* cr, const FrameSpec& f, double headerFrac, bool wavesOn) {
  Rng rng(f.name);
  const auto [field, fr] = popup(cr, panelBox(f), rng);
  if (wavesOn) waves(cr, field, fr, std::max(24.0, field.w / 18), pal::goldDeep, 0.12);
  if (headerFrac > 0) headerBand(cr, field, field.h * headerFrac, fr);
}

}  // namespace

void paintStorePanel(cairo_t* cr, const FrameSpec& f) { standardPanel(cr, f, 0.13, true); }
void paintHelpPanel(cairo_t* cr, const FrameSpec& f) { standardPanel(cr, f, 0.14, true); }
void paintHighScorePanel(cairo_t* cr, const FrameSpec& f) { standardPanel(cr, f, 0.0, true); }
void paintAchievementsPanel(cairo_t* cr, const FrameSpec& f) { standardPanel(cr, f, 0.14, false); }
void paintMessageBox(cairo_t* cr, const FrameSpec& f) { standardPanel(cr, f, 0.0, true); }

void paintGameOverPanel(cairo_t* cr, const FrameSpec& f) {
  Rng rng(f.name);
  const auto [field, fr] = popup(cr, panelBox(f), rng);
  // A faint setting sun behind the score side, and a tray along the bottom for the buttons.
  cairo_save(cr);
  roundRect(cr, field, fr);
  cairo_clip(cr);
  circle(cr, field.x + field.w * 0.76, field.y + field.h * 0.34, field.h * 0.3);
  setRgb(cr, hex(0xe0603a), 0.12);
  cairo_fill(cr);
  const Box tray{field.x, field.b() - field.h * 0.24, field.w, field.h * 0.24};
  cairo_rectangle(cr, tray.x, tray.y, tray.w, tray.h);
  fillVertical(cr, tray.y, tray.b(), hex(0xd9bf88), hex(0xc4a56a));
  woodGrain(cr, tray, rng, hex(0xc8a870));
  cairo_move_to(cr, tray.x, tray.y);
  cairo_line_to(cr, tray.r(), tray.y);
  setRgb(cr, pal::goldDeep);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
  waves(cr, Box{field.x, field.y, field.w, field.h * 0.76}, fr, std::max(24.0, field.w / 16), pal::goldDeep, 0.1);
}

void paintRevivePanel(cairo_t* cr, const FrameSpec& f) {
  const Box all = frameBox(f);
  const bool pocket = has(f, "withPocket");
  Rng rng(f.name);
  // The panel without the pocket is 383 of 439 high: keep that share so both look alike.
  const double mainH = pocket ? all.h * (383.0 / 439.0) : all.h;
  const double m = std::max(3.0, all.w * 0.012);
  if (pocket) {
    // A drawer below the panel for the video offer.
    const Box d{all.x + all.w * 0.05, all.y + mainH - all.h * 0.1, all.w * 0.9, all.h - mainH + all.h * 0.1 - m};
    const double frame = std::clamp(d.h * 0.14, 5.0, 10.0);
    panel(cr, d, rng, plainWood(frame, frame * 1.6, Field::Night));
  }
  const Box b{all.x + m, all.y + m * 0.6, all.w - 2 * m, mainH - m * (pocket ? 1.2 : 2.2)};
  const auto [field, fr] = popup(cr, b, rng);
  headerBand(cr, field, field.h * 0.14, fr);
  // A divider between the hero's half and the offer's half.
  cairo_move_to(cr, field.cx(), field.y + field.h * 0.22);
  cairo_line_to(cr, field.cx(), field.b() - field.h * 0.08);
  setRgb(cr, pal::goldDeep, 0.35);
  cairo_set_line_width(cr, 2);
  const double dash[] = {6, 5};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void paintInsideBottom(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f).inset(2);
  Rng rng(f.name);
  const double r = std::min(b.h * 0.2, 20.0);
  cairo_save(cr);
  roundRect(cr, b, r);
  fillVertical(cr, b.y, b.b(), hex(0xc9a468), hex(0xe0c48c));
  roundRect(cr, b, r);
  cairo_clip(cr);
  woodGrain(cr, b, rng, hex(0xc9a468));
  cairo_restore(cr);
  innerShadow(cr, [b, r](cairo_t* c) { roundRect(c, b, r); }, 0, 3, 7, 0.55);
  roundRect(cr, b, r);
  setRgb(cr, pal::goldDeep, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void paintCardBox(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  Rng rng(f.name);
  const Box c = b.inset(std::max(2.0, b.w * 0.02));
  paperCard(cr, c, rng, std::min(c.w, c.h) * 0.08, pal::wood);
  // A lacquer cap behind the item's name.
  const double e = std::max(3.0, std::min(c.w, c.h) * 0.035);
  const Box cap{c.x + e, c.y + e, c.w - 2 * e, c.h * 0.12};
  cairo_save(cr);
  roundRect(cr, c.inset(e), std::max(1.0, std::min(c.w, c.h) * 0.08 - e));
  cairo_clip(cr);
  cairo_rectangle(cr, cap.x, cap.y, cap.w, cap.h);
  fillVertical(cr, cap.y, cap.b(), pal::lacquerLight, pal::lacquer);
  cairo_move_to(cr, cap.x, cap.b());
  cairo_line_to(cr, cap.r(), cap.b());
  setRgb(cr, pal::gold);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void paintBankBox(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  Rng rng(f.name);
  paperCard(cr, b.inset(std::max(2.0, b.w * 0.015)), rng, b.h * 0.1, hex(0x8a5a2a));
}

void paintAchievementBox(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  Rng rng(f.name);
  const Box c = b.inset(std::max(2.0, b.h * 0.03));
  paperCard(cr, c, rng, c.h * 0.18, pal::wood);
  // A round recess at the left for the achievement's icon.
  const double r = c.h * 0.44;
  const double cx = c.x + c.h * 0.52, cy = c.cy();
  auto hole = [&](cairo_t* cc) { circle(cc, cx, cy, r); };
  hole(cr);
  fillVertical(cr, cy - r, cy + r, hex(0xc9ad78), hex(0xe8d6a8));
  innerShadow(cr, hole, 0, r * 0.06, r * 0.12, 0.5);
  goldStroke(cr, hole, Box{cx - r, cy - r, 2 * r, 2 * r}, std::max(1.2, r * 0.05));
}

void paintKobanSurround(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const Box p{b.x + b.h * 0.3, b.y + b.h * 0.12, b.w - b.h * 0.38, b.h * 0.76};
  plaque(cr, p, p.h * 0.45, pal::indigoDark);
  koban(cr, b.x + b.h * 0.44, b.cy(), b.h * 0.28, b.h * 0.4, -0.2);
}

void paintCoinsPlaque(cairo_t* cr, const FrameSpec& f) { paintKobanSurround(cr, f); }

void paintAdBox(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  Rng rng(f.name);
  paperCard(cr, b.inset(std::max(2.0, b.w * 0.02)), rng, std::min(b.w, b.h) * 0.1, pal::indigo);
  reviveHeart(cr, b.x + b.w * 0.2, b.cy(), std::min(b.w, b.h) * 0.22);
}

void paintTabStrip(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  Rng rng(f.name);
  const Box bar = b.inset(b.h * 0.04, b.h * 0.08);
  const PanelStyle st = plainWood(std::clamp(bar.h * 0.1, 4.0, 9.0), bar.h * 0.3, Field::Lacquer);
  panel(cr, bar, rng, st);
  // Five tab wells, one per level.
  const Box in = bar.inset(st.frame * 1.3);
  const double gap = in.w * 0.012, w = (in.w - gap * 4) / 5;
  for (int i = 0; i < 5; ++i) {
    const Box t{in.x + i * (w + gap), in.y, w, in.h};
    well(cr, t.inset(2), in.h * 0.2, hex(0x3a1410), 0.8);
    if (i > 0) {
      cairo_move_to(cr, t.x - gap / 2, in.y + 3);
      cairo_line_to(cr, t.x - gap / 2, in.b() - 3);
      setRgb(cr, pal::gold, 0.8);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
  }
  // Each well shows its level dimmed, so every tab can be told apart; the selected tab's own icon is
  // drawn over its well at full strength. Centres as the chart places the tab icons.
  const int sizes[5][2] = {{107, 97}, {134, 97}, {102, 97}, {74, 91}, {137, 97}};
  for (int i = 0; i < 5; ++i) {
    const FrameSpec icon{"", "", "qz_PopUp_HighScoreChart_Level" + std::to_string(i + 1) + "_Icon", sizes[i][0],
                         sizes[i][1]};
    cairo_save(cr);
    cairo_translate(cr, b.w / 5 * (i + 0.5) - icon.width / 2.0, b.h / 2 - icon.height / 2.0);
    cairo_push_group(cr);
    paintLevelIcon(cr, icon);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.45);
    cairo_restore(cr);
  }
}

void paintTabHighlight(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2;
  circle(cr, b.cx(), b.cy(), r);
  setRadial(cr, b.cx(), b.cy(), 0, b.cx(), b.cy(), r,
            {{0, hex(0xfff6c0), 0.95}, {0.55, hex(0xffd04a), 0.7}, {1, hex(0xffb020), 0.0}});
  cairo_fill(cr);
  circle(cr, b.cx(), b.cy(), r * 0.8);
  setRgb(cr, pal::gold, 0.9);
  cairo_set_line_width(cr, std::max(1.5, r * 0.05));
  cairo_stroke(cr);
}

void paintSlotBase(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.94;
  const double cx = b.cx(), cy = b.cy();
  Rgb body = pal::lacquer;
  Rgb inner = hex(0x3a0e0a);
  if (has(f, "POWERS")) {
    body = hex(0x3a4aa0);
    inner = hex(0x101a40);
  } else if (has(f, "WEAPONS")) {
    body = hex(0x5a6470);
    inner = hex(0x1a1e24);
  }
  // A turning seal: the ring's notches and petals show the rotation.
  auto disc = [&](cairo_t* c) { circle(c, cx, cy, r); };
  castShadow(cr, disc, 0, r * 0.03, r * 0.06, 0.5);
  setLinear(cr, cx - r, cy - r, cx + r, cy + r, {{0, pal::goldLight}, {0.5, pal::gold}, {1, pal::goldDark}});
  cairo_fill_preserve(cr);
  outline(cr, std::max(1.0, r * 0.02));
  for (int i = 0; i < 24; ++i) {
    const double a = i * M_PI / 12;
    circle(cr, cx + std::cos(a) * r * 0.93, cy + std::sin(a) * r * 0.93, r * 0.025);
  }
  setRgb(cr, pal::goldDark);
  cairo_fill(cr);
  circle(cr, cx, cy, r * 0.86);
  fillRadial(cr, cx, cy, r * 0.86, lighten(body, 0.3), darken(body, 0.35));
  // Petal ring.
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6;
    cairo_save(cr);
    cairo_translate(cr, cx + std::cos(a) * r * 0.68, cy + std::sin(a) * r * 0.68);
    cairo_rotate(cr, a);
    ellipse(cr, 0, 0, r * 0.14, r * 0.07);
    cairo_restore(cr);
    setRgb(cr, lighten(body, 0.35), 0.6);
    cairo_fill_preserve(cr);
    setRgb(cr, pal::gold, 0.9);
    cairo_set_line_width(cr, std::max(0.8, r * 0.012));
    cairo_stroke(cr);
  }
  circle(cr, cx, cy, r * 0.86);
  setRgb(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, std::max(0.8, r * 0.015));
  cairo_stroke(cr);
  // The dais where the item stands.
  auto dais = [&](cairo_t* c) { circle(c, cx, cy, r * 0.52); };
  dais(cr);
  setRadial(cr, cx, cy - r * 0.1, r * 0.05, cx, cy, r * 0.55, {{0, lighten(inner, 0.35)}, {1, inner}});
  cairo_fill(cr);
  innerShadow(cr, dais, 0, r * 0.03, r * 0.06, 0.6);
  goldStroke(cr, dais, Box{cx - r, cy - r, 2 * r, 2 * r}, std::max(1.2, r * 0.025));
  gloss(cr, disc, Box{cx - r, cy - r, 2 * r, 2 * r}, 0.18);
}

void paintSlotEmpty(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.5;
  const double cx = b.cx(), cy = b.cy();
  // Covers the dais: a dim glass with a dashed ring and a faint outline of what goes there.
  circle(cr, cx, cy, r);
  setRgb(cr, hex(0x0a0a14), 0.55);
  cairo_fill(cr);
  circle(cr, cx, cy, r * 0.86);
  const double dash[] = {r * 0.12, r * 0.08};
  cairo_set_dash(cr, dash, 2, 0);
  setRgb(cr, pal::paper, 0.55);
  cairo_set_line_width(cr, std::max(1.0, r * 0.04));
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_push_group(cr);
  if (has(f, "POWERS"))
    tomoeOrb(cr, cx, cy, r * 0.45);
  else
    shurikenStar(cr, cx, cy, r * 0.55, 0.2, false);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.25);
  glyph(cr, Glyph::Plus, cx + r * 0.55, cy + r * 0.55, r * 0.45, pal::paper);
}

void paintChangingRoomFrame(cairo_t* cr, const FrameSpec& f) {
  // Lies over the turning slot bases: an open frame, only its border and bands are painted.
  const Box b = panelBox(f);
  Rng rng(f.name);
  PanelStyle st = styleFor(b);
  st.field = Field::None;
  st.shadow = false;
  const double fw = st.frame;
  // Outer shadow only outside the frame.
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, f.width, f.height);
  roundRect(cr, b.inset(fw), st.radius - fw * 0.7);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  softShadow(cr, [b, st](cairo_t* c) { roundRect(c, b, st.radius); }, 0, fw * 0.3, fw * 0.6, 0.5);
  // Frame ring only.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  panel(cr, b, rng, st);
  cairo_restore(cr);
  const auto [field, fr] = panelField(b, st);
  // The top band (name and balance) and the bottom band (map icon and Play) are solid.
  const double band = field.h * 0.12;
  cairo_save(cr);
  roundRect(cr, field, fr);
  cairo_clip(cr);
  for (int k = 0; k < 2; ++k) {
    const Box bb{field.x, k == 0 ? field.y : field.b() - band * 1.25, field.w, k == 0 ? band : band * 1.25};
    cairo_rectangle(cr, bb.x, bb.y, bb.w, bb.h);
    fillVertical3(cr, bb.y, bb.b(), lighten(pal::lacquer, 0.1), pal::lacquer, pal::lacquerDark);
    woodGrain(cr, bb, rng, pal::lacquer);
    const double ly = k == 0 ? bb.b() : bb.y;
    cairo_move_to(cr, bb.x, ly);
    cairo_line_to(cr, bb.r(), ly);
    setRgb(cr, pal::ink);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, bb.x, ly);
    cairo_line_to(cr, bb.r(), ly);
    setRgb(cr, pal::gold);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // Hanging tassels at the top corners of the opening.
  for (int s = 0; s < 2; ++s) {
    const double x = s == 0 ? field.x + field.w * 0.04 : field.r() - field.w * 0.04, y = field.y + band;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + band * 0.5);
    setRgb(cr, pal::gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    polygon(cr, x, y, band, band, {{-0.12, 0.5}, {0.12, 0.5}, {0.18, 1.1}, {-0.18, 1.1}});
    fillVertical(cr, y + band * 0.5, y + band * 1.1, pal::lacquerLight, pal::lacquerDark);
  }
}

void paintShopWindowFrame(cairo_t* cr, const FrameSpec& f) {
  const Box b = panelBox(f);
  Rng rng(f.name);
  PanelStyle st = styleFor(b);
  st.field = Field::Night;
  panel(cr, b, rng, st);
  // The close area is invisible: the frame shows its cross.
  const double s = std::min(44.0, b.h * 0.1);
  closeButton(cr, Box{b.r() - s - st.frame * 0.2, b.y + st.frame * 0.2, s, s});
}

namespace {
void nineSlice(cairo_t* cr, const FrameSpec& f, Rgb frameColour, bool seal) {
  // 3 x 3 cells: every ornament stays inside the corners, the edges are uniform along their length,
  // and the middle is a flat field, so any stretch keeps the joins invisible.
  const Box b = frameBox(f);
  const double cell = b.w / 3;
  const double m = cell * 0.06;
  const Box o{b.x + m, b.y + m * 0.7, b.w - 2 * m, b.h - m * 2};
  const double fw = cell * 0.24, r = cell * 0.36;
  auto outer = [o, r](cairo_t* c) { roundRect(c, o, r); };
  castShadow(cr, outer, 0, m * 0.5, m * 0.8, 0.5);
  setRgb(cr, frameColour);
  cairo_fill(cr);
  // Bevel: light top and left, dark bottom and right, both uniform along the edges.
  cairo_save(cr);
  outer(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, o.x, o.y, o.w, fw * 0.35);
  setRgb(cr, pal::white, 0.18);
  cairo_fill(cr);
  cairo_rectangle(cr, o.x, o.b() - fw * 0.35, o.w, fw * 0.35);
  setRgb(cr, pal::ink, 0.25);
  cairo_fill(cr);
  cairo_restore(cr);
  outer(cr);
  outline(cr, std::max(1.2, fw * 0.12));
  const Box field = o.inset(fw);
  const double fr = r - fw * 0.6;
  auto fpath = [field, fr](cairo_t* c) { roundRect(c, field, fr); };
  fpath(cr);
  setRgb(cr, pal::paper);
  cairo_fill(cr);
  innerShadow(cr, fpath, 0, fw * 0.2, fw * 0.4, 0.4);
  // Gold trim in flat colours: a gradient would change along the edges, and the edges get stretched.
  const Box trim = o.inset(fw * 0.78);
  const double tw = std::max(1.2, fw * 0.18);
  roundRect(cr, trim, fr + 2);
  setRgb(cr, pal::goldDark);
  cairo_set_line_width(cr, tw * 1.5);
  cairo_stroke_preserve(cr);
  setRgb(cr, pal::gold);
  cairo_set_line_width(cr, tw);
  cairo_stroke_preserve(cr);
  setRgb(cr, pal::goldLight, 0.8);
  cairo_set_line_width(cr, tw * 0.25);
  cairo_stroke(cr);
  // Corner fittings, small enough to stay in their cell.
  for (int k = 0; k < 4; ++k) {
    const double x = (k % 2) ? o.r() - fw * 0.5 : o.x + fw * 0.5;
    const double y = (k / 2) ? o.b() - fw * 0.5 : o.y + fw * 0.5;
    if (seal) {
      star(cr, x, y, fw * 0.42, fw * 0.18, 4, M_PI / 4);
    } else {
      circle(cr, x, y, fw * 0.3);
    }
    fillRadial(cr, x, y, fw * 0.42, pal::goldLight, pal::goldDark);
    if (seal)
      star(cr, x, y, fw * 0.42, fw * 0.18, 4, M_PI / 4);
    else
      circle(cr, x, y, fw * 0.3);
    outline(cr, std::max(0.8, fw * 0.06), pal::goldDark);
  }
}
}  // namespace

void paintNineSlice(cairo_t* cr, const FrameSpec& f) { nineSlice(cr, f, pal::lacquer, false); }
void paintNineSlice2(cairo_t* cr, const FrameSpec& f) { nineSlice(cr, f, hex(0x2a4a6a), true); }

}  // namespace assetgen::ui
