#pragma once
// Drawing kit shared by the interface painters: colours, paths, gradients, soft shadows, textures.
// Everything works in the context's user space, so a painter is the same at base size and on the twin.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "tools/assetgen/art/draw.h"

namespace assetgen::ui {

// Colours, gradients and the simple paths are the ones the scenery painters use.
using draw::crossPath;
using draw::ellipse;
using draw::hex;
using draw::mix;
using draw::Rgb;
using draw::setLinear;
using draw::setRadial;
using draw::setRgb;
using draw::Stop;

Rgb lighten(Rgb c, double t);  // towards white
Rgb darken(Rgb c, double t);   // towards black
Rgb grey(Rgb c);               // luminance grey, for disabled looks

// The one palette: light comes from the top left.
namespace pal {
inline constexpr Rgb ink = hex(0x24140e);         // outlines
inline constexpr Rgb lacquer = hex(0xa3221b);     // red lacquer
inline constexpr Rgb lacquerDark = hex(0x5e0f0c);
inline constexpr Rgb lacquerLight = hex(0xd8483a);
inline constexpr Rgb woodDark = hex(0x4a2815);
inline constexpr Rgb wood = hex(0x8a5530);
inline constexpr Rgb woodLight = hex(0xc08552);
inline constexpr Rgb paper = hex(0xf6ead0);
inline constexpr Rgb paperShade = hex(0xe2cda2);
inline constexpr Rgb goldLight = hex(0xfff0a8);
inline constexpr Rgb gold = hex(0xf2c23a);
inline constexpr Rgb goldDeep = hex(0xc48a17);
inline constexpr Rgb goldDark = hex(0x7a4e08);
inline constexpr Rgb jade = hex(0x4fa83d);
inline constexpr Rgb jadeLight = hex(0x9be36a);
inline constexpr Rgb jadeDark = hex(0x1f5a1c);
inline constexpr Rgb indigo = hex(0x23335e);
inline constexpr Rgb indigoDark = hex(0x111a33);
inline constexpr Rgb indigoLight = hex(0x4a66a8);
inline constexpr Rgb steel = hex(0xc9d2dc);
inline constexpr Rgb steelDark = hex(0x56606c);
inline constexpr Rgb sakura = hex(0xf4a7b9);
inline constexpr Rgb sky = hex(0x7cc3ea);
inline constexpr Rgb white = hex(0xffffff);
}  // namespace pal

// Deterministic generator seeded from a text (a frame name), so a picture never changes between builds.
class Rng {
 public:
  explicit Rng(std::string_view seed);
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next();
  double uniform();                     // [0, 1)
  double range(double lo, double hi);   // [lo, hi)

 private:
  std::uint64_t s_;
};

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
  double r() const { return x + w; }
  double b() const { return y + h; }
  Box inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  Box inset(double dx, double dy) const { return {x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
};

using PathFn = std::function<void(cairo_t*)>;

// Paths (they only build the path).
void roundRect(cairo_t* cr, Box b, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rot);
// A closed polygon through (x + sx * u, y + sy * v) for each corner (u, v): a shape laid out in fractions of a size.
struct UV {
  double u, v;
};
void polygon(cairo_t* cr, double x, double y, double sx, double sy, std::initializer_list<UV> corners);

// A disc lit from the top left, inked round its edge.
void litDisc(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double ol, Rgb olColour = pal::ink);

// Fills the current path with a vertical gradient between y0 and y1 (keeps nothing).
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0);
void fillVertical3(cairo_t* cr, double y0, double y1, Rgb top, Rgb mid, Rgb bottom);
// Radial fill from a highlight point at the top left of a round body.
void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double alpha = 1.0);
// The same fills keeping the path, for the outline that usually follows.
void fillVerticalPreserve(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0);
void fillVertical3Preserve(cairo_t* cr, double y0, double y1, Rgb top, Rgb mid, Rgb bottom);
void fillRadialPreserve(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double alpha = 1.0);

// Soft drop shadow of a shape, blurred in device pixels.
void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, double alpha,
                Rgb colour = pal::ink);
// The shape's soft shadow, after which the shape's path is left current for its fill.
void castShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, double alpha);
// Soft glow: the blurred shape in a colour, drawn additively-looking (over).
void glow(cairo_t* cr, const PathFn& path, double blur, Rgb colour, double alpha);
// Inner shadow along the top-left edges of a shape (a pressed-in look).
void innerShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, double alpha);

// Inks the current path's outline with a width in user units; the path is used up.
void outline(cairo_t* cr, double width, Rgb c = pal::ink, double alpha = 1.0);

// The current path in a colour over a dark ink edge inkWidth wide: stroked width wide, or filled. Uses the path up.
void inkedStroke(cairo_t* cr, Rgb c, double inkWidth, double width);
void inkedFill(cairo_t* cr, Rgb c, double inkWidth, double alpha = 1.0);

// Glossy highlight band over the top part of a shape (clipped to the shape).
void gloss(cairo_t* cr, const PathFn& path, Box b, double strength = 0.45);

// Textures clipped to the current clip: paper fibres, wood grain, lacquer sheen.
void paperFibres(cairo_t* cr, Box b, Rng& rng, double density = 1.0);
void woodGrain(cairo_t* cr, Box b, Rng& rng, Rgb base, bool vertical = false);

// Gold band along a path: dark rim, gold gradient, thin light line.
void goldStroke(cairo_t* cr, const PathFn& path, Box b, double width);

// Text path in a deterministic installed font, centred on (cx, cy) by its ink extents.
void centredTextPath(cairo_t* cr, std::string_view text, const char* family, bool bold, double size, double cx,
                     double cy);

}  // namespace assetgen::ui
