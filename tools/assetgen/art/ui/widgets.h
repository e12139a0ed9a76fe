#pragma once
// The interface's building blocks: panels, buttons, plaques and the game's recurring objects.
#include "tools/assetgen/art/ui/kit.h"

namespace assetgen::ui {

// A lacquered wooden frame with gold trim around an inner field.
enum class Field { Paper, Lacquer, Night, None };
struct PanelStyle {
  double radius = 22;      // outer corner radius
  double frame = 16;       // width of the wooden frame
  Field field = Field::Paper;
  bool shadow = true;      // soft drop shadow (needs a margin around the box)
  bool cornerKnots = true; // gold corner fittings
  Rgb frameColour = pal::lacquer;
};
void panel(cairo_t* cr, Box b, Rng& rng, const PanelStyle& st);
// The field inside a panel's frame, and its corner radius.
struct PanelField {
  Box box;
  double radius;
};
PanelField panelField(Box b, const PanelStyle& st);
// A dim, see-through round socket with a deep gold rim ol wide: where a marker or a power sits.
void socket(cairo_t* cr, double cx, double cy, double r, Rgb top, Rgb bottom, double alpha, double ol);
// A plain paper card with a thin wooden edge (boxes inside panels).
void paperCard(cairo_t* cr, Box b, Rng& rng, double radius, Rgb edge = pal::wood, bool shadow = true);
// Inset well (a recessed field inside a panel).
void well(cairo_t* cr, Box b, double radius, Rgb fill, double alpha = 1.0);
// A dark lacquer plaque with a gold rim: the counters of the heads-up display.
void plaque(cairo_t* cr, Box b, double radius, Rgb body = pal::indigoDark);

// A round bevelled button: gold ring, coloured body, gloss. The icon goes on top.
void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb body);
// A rounded-rectangle button with a bevel, a rim and gloss; labels are drawn by the game.
void pillButton(cairo_t* cr, Box b, Rgb body, double radius = -1);
// A red lacquer button with a white cross.
void closeButton(cairo_t* cr, Box b);

// Objects.
void koban(cairo_t* cr, double cx, double cy, double rx, double ry, double rot = 0);
// A four-pointed white glint, rOut long and rIn thin, on gold.
void sparkle(cairo_t* cr, double cx, double cy, double rOut, double rIn);
void shurikenStar(cairo_t* cr, double cx, double cy, double r, double rot, bool shadow = true);
void katana(cairo_t* cr, double x0, double y0, double x1, double y1, double thick, bool sheathed = false);
void padlock(cairo_t* cr, Box b);
void gear(cairo_t* cr, double cx, double cy, double r, Rgb body);
void medal(cairo_t* cr, double cx, double cy, double r, Rgb metal, bool ribbon);

// Icon glyphs in cream with a dark outline, fitted in a square of side s centred on (cx, cy).
enum class Glyph { Map, Trophy, Restart, Play, Medal, Gear, Music, Speaker, Cross, Plus, Back, Video };
void glyph(cairo_t* cr, Glyph g, double cx, double cy, double s, Rgb fill = pal::paper);
// A red slash across a glyph (the "off" look of a switch).
void offSlash(cairo_t* cr, double cx, double cy, double s);

// Gold lettering along a text path: an ink rim, a coloured rim inside it, a gold face with a glint at its top,
// and a sheen over the upper part of the box.
struct Gilding {
  double ink, rim;  // widths of the ink and of the coloured rim
  Rgb rimColour;
  double faceTop, faceBottom;  // the face's gradient, glint at the top to deep gold at the bottom
  Rgb glint;
  double lightAt;            // where light gold follows the glint
  double sheen, sheenAlpha;  // height of the sheen from the top of the box, and its strength
};
void gild(cairo_t* cr, const cairo_path_t* text, Box b, const Gilding& g);

// A chevron arrow pointing right (dir = +1) or left (dir = -1).
void chevron(cairo_t* cr, Box b, int dir, Rgb body);

}  // namespace assetgen::ui
