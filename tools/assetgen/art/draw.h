#pragma once
// Drawing helpers shared by the painters: seeded randomness, colours, gradients, periodic silhouettes,
// texture, and the recurring motifs of the game's look (foliage, clouds, bamboo, roof tiles, glows).
// Everything works in the context's user space, so a picture painted at scale 2 is the same picture.
#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace assetgen::draw {

// ---- randomness -------------------------------------------------------------------------------------

std::uint64_t hashName(std::string_view s);  // FNV-1a, stable across platforms

class Rng {
 public:
  explicit Rng(std::uint64_t seed);
  explicit Rng(std::string_view seed) : Rng(hashName(seed)) {}
  std::uint64_t next();
  double uni();                           // [0, 1)
  double uni(double lo, double hi);       // [lo, hi)
  int range(int lo, int hi);              // both ends included
  bool chance(double p) { return uni() < p; }
  double gauss();                         // mean 0, deviation about 1
  Rng fork(std::string_view salt) const;  // an independent stream, stable whatever was drawn before

 private:
  std::uint64_t s_;
};

// ---- colour -------------------------------------------------------------------------------------------

struct Rgb {
  double r = 0, g = 0, b = 0;
};
// 0xRRGGBB literal to a colour.
constexpr Rgb hex(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double k);  // k < 1 darkens, > 1 brightens (clamped)
void setRgb(cairo_t* cr, Rgb c, double alpha = 1.0);

struct Stop {
  double t;
  Rgb c;
  double a = 1.0;
};

// The pattern helpers set the source of cr; the caller fills or paints.
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<Stop>& stops);
void setRadial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops);
// Radial between two circles: (x0, y0, r0) at t = 0 and (x1, y1, r1) at t = 1.
void setRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
               std::initializer_list<Stop> stops);
// A rectangle filled with a gradient down it (V) or across it (H).
void fillRectLinearV(cairo_t* cr, double x, double y, double w, double h, std::initializer_list<Stop> stops);
void fillRectLinearH(cairo_t* cr, double x, double y, double w, double h, std::initializer_list<Stop> stops);

// Soft round light: a radial falloff from colour at alpha to nothing.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);
// Darkens the corners of the rectangle.
void vignette(cairo_t* cr, double w, double h, double strength, Rgb c = {0, 0, 0});

// An X: the two diagonals of the box from (x0, y0) to (x1, y1), as open lines for a stroke.
void crossPath(cairo_t* cr, double x0, double y0, double x1, double y1);
// An ellipse as a closed sub-path of its own (path only; nothing for a zero radius).
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// ---- one-dimensional periodic noise --------------------------------------------------------------------

// Fractal value noise over x that repeats exactly every `period` units, so that silhouettes drawn from it
// join seamlessly when the strips they are cut from are laid side by side in a loop.
class Ridge {
 public:
  Ridge(Rng& rng, double period, double wavelength, int octaves, double gain = 0.5);
  double at(double x) const;  // about -1 .. 1

 private:
  double period_;
  std::vector<std::vector<double>> oct_;
  std::vector<double> amp_;
};

// A closed path: the curve y = baseY - amp * f(x) from x0 to x1, closed along bottomY.
template <class F>
void curvePath(cairo_t* cr, double x0, double x1, double bottomY, double step, F&& f) {
  cairo_move_to(cr, x0, bottomY);
  for (double x = x0; x < x1 + step; x += step) cairo_line_to(cr, x, f(x < x1 ? x : x1));
  cairo_line_to(cr, x1, bottomY);
  cairo_close_path(cr);
}

// ---- texture ------------------------------------------------------------------------------------------

double deviceScale(cairo_t* cr);
// Fine paper grain over the rectangle (within the current clip), light and dark specks around mid grey.
void grain(cairo_t* cr, double x, double y, double w, double h, double amount, std::uint64_t seed,
           double originX = 0);
// Soft low-frequency blotches of colour: painted texture within the current clip.
void mottle(cairo_t* cr, double x, double y, double w, double h, double cell, Rgb c, double alpha,
            std::uint64_t seed, double originX = 0);
// Semi-transparent tapered stroke along a gentle curve.
void brushStroke(cairo_t* cr, double x0, double y0, double x1, double y1, double width, double bend);

// ---- motifs ---------------------------------------------------------------------------------------------

// Lighting of a rounded mass: dark underside, lit top, a thin rim on the side facing the light.
struct Shade {
  Rgb dark, mid, light;
};

// A clump of leaves or bush: overlapping lobes, rim-lit from the upper left.
void foliageClump(cairo_t* cr, Rng& rng, double cx, double cy, double rx, double ry, const Shade& s,
                  int lobes = 14);
// A cloud bank: puffs with lit tops and shaded bases, inside the box.
void cloud(cairo_t* cr, Rng& rng, double cx, double cy, double w, double h, Rgb lit, Rgb shade,
           double alpha = 1.0);
// One bamboo culm from top to bottom, nodes every `node` units, lit on its left.
void bambooStalk(cairo_t* cr, Rng& rng, double x, double top, double bottom, double width, const Shade& s,
                 double node);
// A spray of bamboo leaves from a point.
void bambooLeaves(cairo_t* cr, Rng& rng, double x, double y, double size, Rgb c, double alpha, double dir);
// A tapered leaf or blade from its base.
void leaf(cairo_t* cr, double x, double y, double len, double width, double angle);
// A tiered conifer silhouette standing on (x, baseY).
void pine(cairo_t* cr, Rng& rng, double x, double baseY, double h, double w);
// Rows of roof tiles (round-tile look) inside the rectangle, phase-locked to x = 0 with the given pitch.
void roofTiles(cairo_t* cr, double x, double y, double w, double h, double pitch, Rgb base, Rgb light,
               Rgb dark);
// Stars: seeded points of light with a few glints.
void stars(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count, double alpha);
// A grass tuft of blades standing on (x, y).
void grassTuft(cairo_t* cr, Rng& rng, double x, double y, double h, double spread, int blades, Rgb c,
               double alpha = 1.0);
// A rough rock: irregular polygon rim-lit from the upper left with strata strokes.
void rock(cairo_t* cr, Rng& rng, double cx, double cy, double rx, double ry, const Shade& s);
// Irregular closed blob around a centre (for rocks and mossy masses); path only.
void blobPath(cairo_t* cr, Rng& rng, double cx, double cy, double rx, double ry, int points, double rough);

// A wall of dressed stone blocks in courses, mortar dark, block tops lit, with seeded wear.
void stoneWall(cairo_t* cr, Rng& rng, double x, double y, double w, double h, double rowH, const Shade& s,
               Rgb mortar);
// A vine hanging from (x, y), swaying, with small leaves; `len` long.
void hangingVine(cairo_t* cr, Rng& rng, double x, double y, double len, double width, Rgb stem, Rgb leafC,
                 double alpha = 1.0);
// The round body of a paper lantern in colour c, lit on its left (c brightened by `lit`) and shaded on its right.
void paperLantern(cairo_t* cr, double x, double y, double rx, double ry, Rgb c, double lit);
// Silhouette paths (the caller fills): a pagoda of `tiers` roofs standing on (x, baseY), a torii gate.
void pagodaPath(cairo_t* cr, double x, double baseY, double w, double h, int tiers);
void toriiPath(cairo_t* cr, double x, double baseY, double w, double h);
// A ridge-end tile (onigawara) on x: straight sides from its foot up to its shoulders, a round crown between them;
// the half widths of the foot, the shoulders and the crown's curve.
void ridgeEndPath(cairo_t* cr, double x, double footY, double shoulderY, double crownY, double foot, double shoulder,
                  double crown);
// A curved Japanese roof (eaves lifted at both ends) as a path, ridge at y, eaves at y + h.
void roofPath(cairo_t* cr, double x0, double x1, double y, double h, double overhang, double lift);

}  // namespace assetgen::draw
