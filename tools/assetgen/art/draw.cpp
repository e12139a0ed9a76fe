/*
 * Paints with cairo: seeded random numbers, colours and gradients, wrapping noise, textures, and
 * motifs such as foliage, clouds, roofs and walls built on them. Some functions paint at once,
 * while ellipse, leaf, pine and the ...Path functions just append to the current path and leave
 * the fill or stroke to the caller. The colour and gradient setters leave their source in the
 * context for the next paint. Random motifs draw from the caller's Rng, so the same seed and order
 * of calls give the same picture, and adding or dropping one draw changes what comes after it.
 */
#include "tools/assetgen/art/draw.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace assetgen::draw {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Scrambles 64 bits with shifts and wrapping odd multipliers. Each step can be undone, so
// different inputs never collide, but zero stays zero.
std::uint64_t mix64(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// A value in [0, 1) fixed by seed and lattice position, with no state. Negative positions wrap to
// large unsigned numbers, which is well defined. The top 53 bits over 2^53 fit a double exactly,
// so 1.0 can't come out.
double hash01(std::uint64_t seed, std::int64_t i, std::int64_t j) {
  std::uint64_t h = mix64(seed ^ mix64(static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL +
                                       static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4FULL));
  return static_cast<double>(h >> 11) / 9007199254740992.0;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct PatternDeleter {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

void addStops(cairo_pattern_t* p, const Stop* b, const Stop* e) {
  for (const Stop* s = b; s != e; ++s) cairo_pattern_add_color_stop_rgba(p, s->t, s->c.r, s->c.g, s->c.b, s->a);
}

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// An ARGB32 image of w x h whose pixel (i, j) is px(i, j), premultiplied 0xAARRGGBB.
template <class Px>
SurfacePtr pixels(int w, int h, Px&& px) {
  SurfacePtr img(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  // Cairo has to be flushed before its pixels are written directly and told afterwards that they
  // changed, or it may draw from stale contents. Rows are stepped by stride because they may be
  // padded.
  cairo_surface_flush(img.get());
  unsigned char* data = cairo_image_surface_get_data(img.get());
  int stride = cairo_image_surface_get_stride(img.get());
  for (int j = 0; j < h; ++j) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + j * stride);
    for (int i = 0; i < w; ++i) row[i] = px(i, j);
  }
  cairo_surface_mark_dirty(img.get());
  return img;
}

// Lays the image over the rectangle only where something is painted already, so a texture keeps the painting's
// outline. The matrix takes user space to the image's pixels.
void overlay(cairo_t* cr, cairo_surface_t* img, cairo_extend_t extend, cairo_filter_t filter, const cairo_matrix_t& m,
             double x, double y, double w, double h) {
  PatternPtr p(cairo_pattern_create_for_surface(img));
  cairo_pattern_set_extend(p.get(), extend);
  cairo_pattern_set_filter(p.get(), filter);
  cairo_pattern_set_matrix(p.get(), &m);
  // Saves the operator and source, but the current path isn't part of the saved state: call with
  // an empty path, or it gets filled too.
  cairo_save(cr);
  // ATOP blends in proportion to the alpha already there and leaves that alpha unchanged.
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_set_source(cr, p.get());
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

// ---- randomness -------------------------------------------------------------------------------------

std::uint64_t hashName(std::string_view s) {
  // Xors in a byte and then multiplies, so the order of letters counts. The unsigned char keeps
  // bytes above 127 from being sign-extended. Changing either constant changes the seeds derived
  // from names, and so the art.
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// The added constant keeps seed 0 from giving state 0, and the mixing pulls neighbouring seeds
// apart.
Rng::Rng(std::uint64_t seed) : s_(mix64(seed + 0x9E3779B97F4A7C15ULL)) {}

// The state just counts up by an odd step, so it visits all 2^64 values before repeating; mix64
// turns the count into a random-looking number.
std::uint64_t Rng::next() {
  s_ += 0x9E3779B97F4A7C15ULL;
  return mix64(s_);
}

double Rng::uni() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
double Rng::uni(double lo, double hi) { return lo + (hi - lo) * uni(); }
// Both ends are included: range(4, 7) takes next() % 4 and gives 4, 5, 6 or 7. With hi <= lo it
// returns lo without using up a draw. hi - lo + 1 must fit an int.
int Rng::range(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
}
double Rng::gauss() { return (uni() + uni() + uni() + uni() - 2.0) * 1.7320508; }
// Leaves this generator unmoved. The child depends on the current state as well as the salt, so
// forking with the same salt before and after a draw gives different children.
Rng Rng::fork(std::string_view salt) const { return Rng(mix64(s_ ^ hashName(salt))); }

// ---- colour -------------------------------------------------------------------------------------------

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
// Clamps per channel, so brightening may flatten a colour: 0.9 times 1.25 stops at 1. mix does not
// clamp, and a t outside 0 to 1 runs past its end colours.
Rgb scale(Rgb c, double k) { return {clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k)}; }
void setRgb(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// The context keeps its own reference to the pattern, so p may release its one on return. The
// gradient is placed in the user space in force now, not at the later fill.
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
  PatternPtr p(cairo_pattern_create_linear(x0, y0, x1, y1));
  addStops(p.get(), stops.begin(), stops.end());
  cairo_set_source(cr, p.get());
}

void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<Stop>& stops) {
  PatternPtr p(cairo_pattern_create_linear(x0, y0, x1, y1));
  addStops(p.get(), stops.data(), stops.data() + stops.size());
  cairo_set_source(cr, p.get());
}

void setRadial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops) {
  PatternPtr p(cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1));
  addStops(p.get(), stops.begin(), stops.end());
  cairo_set_source(cr, p.get());
}

void setRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
               std::initializer_list<Stop> stops) {
  PatternPtr p(cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1));
  addStops(p.get(), stops.begin(), stops.end());
  cairo_set_source(cr, p.get());
}

// The gradient line runs straight down, so its x doesn't matter and 0 serves. Stop 0 is the
// rectangle's top and stop 1 its bottom. A path left pending by the caller would be filled as
// well.
void fillRectLinearV(cairo_t* cr, double x, double y, double w, double h, std::initializer_list<Stop> stops) {
  setLinear(cr, 0, y, 0, y + h, stops);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

void fillRectLinearH(cairo_t* cr, double x, double y, double w, double h, std::initializer_list<Stop> stops) {
  setLinear(cr, x, 0, x + w, 0, stops);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Takes two opposite corners, not a size. The diagonals are open lines for a stroke; they enclose
// no area to fill.
void crossPath(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_move_to(cr, x1, y0);
  cairo_line_to(cr, x0, y1);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero scale would put the context into an error state that stops later drawing, so an empty
  // ellipse adds nothing.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  // Restoring before the caller strokes keeps the line width even; the path keeps its stretched
  // shape.
  cairo_restore(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  // Falls off faster than a straight ramp: alpha 0.4 gives 0.22 at a quarter of the radius and
  // 0.072 at 0.55. The last stop keeps the colour and drops just the alpha, so the rim fades
  // without a change of hue.
  setRadial(cr, cx, cy, 0, r,
            {{0, c, alpha}, {0.25, c, alpha * 0.55}, {0.55, c, alpha * 0.18}, {1, c, 0}});
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
}

void vignette(cairo_t* cr, double w, double h, double strength, Rgb c) {
  // an elliptical falloff: the pattern's own matrix squashes the circle to the rectangle's shape
  double r = w * 0.5 * 1.25;
  // Inside 0.45 r the gradient pads with its first stop, so the middle stays clear.
  PatternPtr p(cairo_pattern_create_radial(0, 0, r * 0.45, 0, 0, r));
  Stop st[] = {{0, c, 0}, {0.6, c, strength * 0.5}, {1, c, strength}};
  addStops(p.get(), std::begin(st), std::end(st));
  cairo_matrix_t m;
  // Maps (x, y) to (x - w/2, (y - h/2) * w/h). For 200x100, r is 125 and the middle of each edge
  // lies 100 from the centre, while the corners lie 141 away, beyond r, at full strength. h must
  // not be 0.
  cairo_matrix_init_scale(&m, 1.0, w / h);
  cairo_matrix_translate(&m, -w / 2, -h / 2);
  cairo_pattern_set_matrix(p.get(), &m);
  cairo_set_source(cr, p.get());
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// ---- periodic noise --------------------------------------------------------------------------------------

Ridge::Ridge(Rng& rng, double period, double wavelength, int octaves, double gain) : period_(period) {
  // Octave k gets about period / wavelength * 2^k random knots spread around the period: 1000 over
  // 250 gives 4, 8, 16. With gain 0.5 and three octaves the weights end as 4/7, 2/7 and 1/7.
  double a = 1.0, total = 0.0;
  for (int k = 0; k < octaves; ++k) {
    // A whole number of knots is what lets the noise close on itself.
    int n = std::max(2, static_cast<int>(std::lround(period / wavelength * std::pow(2.0, k))));
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = rng.uni(-1, 1);
    oct_.push_back(std::move(v));
    amp_.push_back(a);
    total += a;
    a *= gain;
  }
  // The weights now sum to 1, so adding octaves adds detail without making the ridge taller.
  for (double& x : amp_) x /= total;
}

// Turns x into a fraction of the period and adds up the octaves, so x and x + period give the same
// height up to rounding. The curve may swing slightly past the knots' range of -1 to 1.
double Ridge::at(double x) const {
  double u = std::fmod(x / period_, 1.0);
  // fmod keeps the sign: x = -50 with period 200 gives -0.25, moved here to 0.75.
  if (u < 0) u += 1.0;
  double sum = 0;
  for (std::size_t k = 0; k < oct_.size(); ++k) {
    const auto& v = oct_[k];
    int n = static_cast<int>(v.size());
    double t = u * n;
    int i = static_cast<int>(std::floor(t));
    double f = t - i;
    // Wraps both ways, as i - 1 may be -1 and i + 2 may pass n. The second % is needed because C++
    // gives a negative remainder for a negative j.
    auto at = [&](int j) { return v[static_cast<std::size_t>(((j % n) + n) % n)]; };
    double p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Catmull-Rom keeps the slope continuous, so ridges have no flat steps at the knots.
    double c = 0.5 * ((2 * p1) + (-p0 + p2) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f * f +
                      (-p0 + 3 * p1 - 3 * p2 + p3) * f * f * f);
    sum += c * amp_[k];
  }
  return sum;
}

// ---- texture ------------------------------------------------------------------------------------------

double deviceScale(cairo_t* cr) {
  // Length in device pixels of one user unit along x: 2 when drawing at double size, whatever the
  // rotation. A stretch along y goes unnoticed.
  double x = 1, y = 0;
  cairo_user_to_device_distance(cr, &x, &y);
  return std::max(0.25, std::hypot(x, y));
}

void grain(cairo_t* cr, double x, double y, double w, double h, double amount, std::uint64_t seed,
           double originX) {
  constexpr int kTile = 128;
  SurfacePtr tile = pixels(kTile, kTile, [&](int i, int j) {
    // Distance from the middle sets the strength and the side sets white or black: with amount
    // 0.4, v = 0.75 gives a = 0.2, so white at alpha 51, and v = 0.25 gives black at 51.
    double v = hash01(seed, i, j);
    double a = std::fabs(v - 0.5) * 2.0 * amount;
    auto A = static_cast<std::uint32_t>(std::lround(clamp01(a) * 255));
    std::uint32_t c = v > 0.5 ? A : 0;  // premultiplied white or black
    return (A << 24) | (c << 16) | (c << 8) | c;
  });
  // One tile pixel covers one device pixel, so the grain stays equally fine at double size, and
  // nearest filtering keeps it from blurring. originX shifts the pattern, letting strips painted
  // apart join up.
  double s = deviceScale(cr);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, s, s);
  cairo_matrix_translate(&m, originX, 0);
  overlay(cr, tile.get(), CAIRO_EXTEND_REPEAT, CAIRO_FILTER_NEAREST, m, x, y, w, h);
}

void mottle(cairo_t* cr, double x, double y, double w, double h, double cell, Rgb c, double alpha,
            std::uint64_t seed, double originX) {
  // Cells are numbered from a fixed origin, not from the rectangle, so neighbouring rectangles
  // with the same seed and cell size agree where they meet. The extra cells around the edge feed
  // the bilinear filter: x = 100, w = 80, cell = 40 and originX = 0 give i0 = 1 and nw = 5.
  int i0 = static_cast<int>(std::floor((x + originX) / cell)) - 1;
  int j0 = static_cast<int>(std::floor(y / cell)) - 1;
  int nw = static_cast<int>(std::ceil(w / cell)) + 3;
  int nh = static_cast<int>(std::ceil(h / cell)) + 3;
  if (nw <= 0 || nh <= 0) return;
  SurfacePtr img = pixels(nw, nh, [&](int i, int j) {
    double v = hash01(seed, i0 + i, j0 + j);
    // Squaring favours low values, 0.5 becoming 0.25, so strong patches are rarer than faint ones.
    v = v * v;
    double a = clamp01(v * alpha);
    auto A = static_cast<std::uint32_t>(std::lround(a * 255));
    auto R = static_cast<std::uint32_t>(std::lround(c.r * a * 255));
    auto G = static_cast<std::uint32_t>(std::lround(c.g * a * 255));
    auto B = static_cast<std::uint32_t>(std::lround(c.b * a * 255));
    return (A << 24) | (R << 16) | (G << 8) | B;
  });
  cairo_matrix_t m;
  // user (ux, uy) -> pixel ((ux + originX) / cell - i0, uy / cell - j0), sampled at pixel centres
  cairo_matrix_init_scale(&m, 1.0 / cell, 1.0 / cell);
  // With the numbers above, user x 100 falls on pixel 1.0 and 180 on 3.0, well inside the 5
  // pixels, so the padded border isn't reached.
  cairo_matrix_translate(&m, originX - (i0 + 0.5) * cell, -(j0 + 0.5) * cell);
  overlay(cr, img.get(), CAIRO_EXTEND_PAD, CAIRO_FILTER_BILINEAR, m, x, y, w, h);
}

// Fills a sliver, pointed at both ends, with the current source; bend pushes its middle sideways.
// For (0, 0) to (100, 0) with width 10 and bend 20, the outgoing edge is pulled towards (25, 5)
// and (50, 25), the returning edge towards (50, 17) and (25, -4).
void brushStroke(cairo_t* cr, double x0, double y0, double x1, double y1, double width, double bend) {
  double dx = x1 - x0, dy = y1 - y0;
  double len = std::hypot(dx, dy);
  // A stroke without length has no normal, and dividing by 0 would spoil the path.
  if (len <= 0) return;
  double nx = -dy / len, ny = dx / len;
  double mx = (x0 + x1) / 2 + nx * bend, my = (y0 + y1) / 2 + ny * bend;
  double hw = width / 2;
  cairo_move_to(cr, x0, y0);
  cairo_curve_to(cr, x0 + dx * 0.25 + nx * hw, y0 + dy * 0.25 + ny * hw, mx + nx * hw, my + ny * hw, x1, y1);
  cairo_curve_to(cr, mx - nx * hw * 0.6, my - ny * hw * 0.6, x0 + dx * 0.25 - nx * hw * 0.8,
                 y0 + dy * 0.25 - ny * hw * 0.8, x0, y0);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// ---- motifs ---------------------------------------------------------------------------------------------

void blobPath(cairo_t* cr, Rng& rng, double cx, double cy, double rx, double ry, int points, double rough) {
  // One point per equal angle, turned by a random phase and moved in or out by up to the fraction
  // rough. Uses points + 1 draws and needs at least one point.
  std::vector<double> px, py;
  double phase = rng.uni(0, 2 * kPi);
  for (int i = 0; i < points; ++i) {
    double a = phase + 2 * kPi * i / points;
    double k = 1.0 + rough * rng.uni(-1, 1);
    px.push_back(cx + std::cos(a) * rx * k);
    py.push_back(cy + std::sin(a) * ry * k);
  }
  // Smooth closed curve through the midpoints, the points acting as control points.
  auto mid = [&](int i, int j) {
    return std::pair<double, double>((px[i] + px[j]) / 2, (py[i] + py[j]) / 2);
  };
  // Starting midway between the last and first points makes the final curve end exactly where the
  // path began.
  auto [sx, sy] = mid(points - 1, 0);
  cairo_move_to(cr, sx, sy);
  for (int i = 0; i < points; ++i) {
    int j = (i + 1) % points;
    auto [ex, ey] = mid(i, j);
    double cx1 = px[i], cy1 = py[i];
    // Both controls are the same point, so the curve leaves one midpoint heading for it and
    // reaches the next coming from it. Adjoining curves share a direction there, and no corner
    // shows.
    cairo_curve_to(cr, cx1, cy1, cx1, cy1, ex, ey);
  }
  cairo_close_path(cr);
}

// Lays the same circles down in layers: light at full size, then mid shifted down and right so
// that a light rim is left at the upper left, then shadow and dabs clipped to the unshifted
// circles. The lobes are drawn from rng once, up front, because the layers must share them.
void foliageClump(cairo_t* cr, Rng& rng, double cx, double cy, double rx, double ry, const Shade& s, int lobes) {
  struct Lobe {
    double x, y, r;
  };
  std::vector<Lobe> L;
  for (int i = 0; i < lobes; ++i) {
    double a = rng.uni(0, 2 * kPi);
    // The square root spreads the centres evenly over the disc; a plain uniform would crowd the
    // middle.
    double d = std::sqrt(rng.uni()) * 0.72;
    double r = std::min(rx, ry) * rng.uni(0.28, 0.5);
    L.push_back({cx + std::cos(a) * rx * d, cy + std::sin(a) * ry * d * 0.85, r});
  }
  auto path = [&](double ox, double oy, double k) {
    for (const auto& l : L) {
      // Without a new subpath cairo would join the circles with straight lines.
      cairo_new_sub_path(cr);
      cairo_arc(cr, l.x + ox, l.y + oy, l.r * k, 0, 2 * kPi);
    }
  };
  double d = std::min(rx, ry) * 0.09;
  setRgb(cr, s.light);
  path(0, 0, 1.0);
  cairo_fill(cr);
  setRgb(cr, s.mid);
  path(d, d * 1.1, 0.97);
  cairo_fill(cr);
  // Underside shadow clipped to the mass.
  cairo_save(cr);
  path(0, 0, 1.0);
  cairo_clip(cr);
  setLinear(cr, 0, cy - ry * 0.2, 0, cy + ry, {{0, s.dark, 0}, {1, s.dark, 0.95}});
  cairo_paint(cr);
  // Leafy dabs catching the light on the upper left.
  setRgb(cr, s.light, 0.55);
  for (int i = 0; i < lobes * 2; ++i) {
    const auto& l = L[static_cast<std::size_t>(rng.range(0, lobes - 1))];
    // With y growing downwards, these angles run from left to a little right of straight up.
    double a = rng.uni(kPi * 1.05, kPi * 1.6);
    double lx = l.x + std::cos(a) * l.r * 0.75, ly = l.y + std::sin(a) * l.r * 0.75;
    cairo_save(cr);
    cairo_translate(cr, lx, ly);
    cairo_rotate(cr, rng.uni(-0.6, 0.6));
    cairo_scale(cr, l.r * 0.22, l.r * 0.1);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Paints a bottom row of billows, swelling towards the middle, and half as many higher up, all
// inside a group. Painting the group once with alpha keeps its overlapping layers from showing
// through each other.
void cloud(cairo_t* cr, Rng& rng, double cx, double cy, double w, double h, Rgb lit, Rgb shade, double alpha) {
  struct P {
    double x, y, r;
  };
  std::vector<P> ps;
  double base = cy + h * 0.5;
  // 400x100 gives 12 billows in the bottom row; narrow clouds still get 4.
  int n = std::max(4, static_cast<int>(w / h * 3.0));
  for (int i = 0; i < n; ++i) {
    double t = (i + 0.5) / n;
    double dome = std::sin(t * kPi);
    double r = h * (0.22 + 0.34 * dome) * rng.uni(0.8, 1.15);
    double x = cx - w / 2 + t * w + rng.uni(-0.3, 0.3) * w / n;
    double y = base - r * rng.uni(0.7, 0.9) - dome * h * 0.18;
    ps.push_back({x, y, r});
  }
  for (int i = 0; i < n / 2; ++i) {  // a second row of billows on top
    double t = rng.uni(0.2, 0.8);
    double dome = std::sin(t * kPi);
    double r = h * (0.2 + 0.22 * dome) * rng.uni(0.8, 1.2);
    ps.push_back({cx - w / 2 + t * w, base - h * (0.45 + 0.3 * dome), r});
  }
  auto path = [&](double ox, double oy, double k) {
    for (const auto& p : ps) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, p.x + ox, p.y + oy, p.r * k, 0, 2 * kPi);
    }
  };
  cairo_push_group(cr);
  cairo_save(cr);
  // Cuts off whatever hangs below base, which gives the flat underside.
  cairo_rectangle(cr, cx - w, cy - h * 2, w * 2, base - (cy - h * 2));
  cairo_clip(cr);
  setLinear(cr, 0, cy - h / 2, 0, base, {{0, lit}, {0.55, mix(lit, shade, 0.35)}, {1, shade}});
  path(0, 0, 1.0);
  cairo_fill(cr);
  // Light from the upper left: inner highlight offset towards the light.
  setRgb(cr, lit, 0.7);
  cairo_save(cr);
  path(0, 0, 1.0);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  setLinear(cr, cx - w / 2, cy - h / 2, cx, base, {{0, lit, 0.6}, {1, lit, 0}});
  // Smaller copies moved up and left carry the highlight, which fades out towards the lower
  // middle.
  path(-h * 0.05, -h * 0.07, 0.9);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_restore(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

// Shades the tube across its width, adds fibres, then lays node rings over both. Rings painted
// before the fibres would be crossed by them.
void bambooStalk(cairo_t* cr, Rng& rng, double x, double top, double bottom, double width, const Shade& s,
                 double node) {
  double hw = width / 2;
  setLinear(cr, x - hw, 0, x + hw, 0,
            {{0, s.dark}, {0.12, s.mid}, {0.32, s.light}, {0.5, s.mid}, {0.85, s.dark}, {1, scale(s.dark, 0.8)}});
  cairo_rectangle(cr, x - hw, top, width, bottom - top);
  cairo_fill(cr);
  // Faint vertical fibres.
  setRgb(cr, s.light, 0.12);
  for (int i = 0; i < 3; ++i) {
    double fx = x - hw * 0.6 + i * hw * 0.35 + rng.uni(-0.05, 0.05) * width;
    cairo_rectangle(cr, fx, top, std::max(0.6, width * 0.04), bottom - top);
    cairo_fill(cr);
  }
  // The random first offset keeps neighbouring stalks' nodes from lining up. node must be above 0,
  // as it is what moves y towards bottom.
  double y = top + rng.uni(0.2, 1.0) * node;
  while (y < bottom) {
    double nh = std::max(1.0, width * 0.09);
    setRgb(cr, scale(s.dark, 0.75), 0.85);
    // Slightly wider than the stalk, so the joint bulges: at width 20 the ring is 21.6 wide and
    // 1.8 high.
    cairo_rectangle(cr, x - hw * 1.04, y, width * 1.08, nh);
    cairo_fill(cr);
    setRgb(cr, s.light, 0.75);
    cairo_rectangle(cr, x - hw * 1.02, y - nh * 0.8, width * 1.04, nh * 0.7);
    cairo_fill(cr);
    // a soft shadow band below the node
    fillRectLinearV(cr, x - hw, y + nh, width, width * 0.7, {{0, s.dark, 0.45}, {1, s.dark, 0}});
    y += node * rng.uni(0.85, 1.15);
  }
}

// Path of one leaf from (x, y) along angle, where 0 points right and pi/2 down. The edges bulge by
// different amounts, so the halves aren't mirror images.
void leaf(cairo_t* cr, double x, double y, double len, double width, double angle) {
  double ca = std::cos(angle), sa = std::sin(angle);
  auto P = [&](double u, double v, double& ox, double& oy) {
    ox = x + ca * u - sa * v;
    oy = y + sa * u + ca * v;
  };
  double ax, ay, tx, ty, cx1, cy1, cx2, cy2;
  P(0, 0, ax, ay);
  P(len, 0, tx, ty);
  P(len * 0.3, width * 0.6, cx1, cy1);
  P(len * 0.75, width * 0.35, cx2, cy2);
  cairo_move_to(cr, ax, ay);
  cairo_curve_to(cr, cx1, cy1, cx2, cy2, tx, ty);
  P(len * 0.75, -width * 0.3, cx2, cy2);
  P(len * 0.3, -width * 0.5, cx1, cy1);
  cairo_curve_to(cr, cx2, cy2, cx1, cy1, ax, ay);
  cairo_close_path(cr);
}

// A fan of 4 to 7 leaves from one point, within 0.9 radians of dir. They are filled one by one
// because their shades differ.
void bambooLeaves(cairo_t* cr, Rng& rng, double x, double y, double size, Rgb c, double alpha, double dir) {
  int n = rng.range(4, 7);
  for (int i = 0; i < n; ++i) {
    double a = dir + rng.uni(-0.9, 0.9);
    double len = size * rng.uni(0.6, 1.0);
    setRgb(cr, scale(c, rng.uni(0.8, 1.15)), alpha);
    leaf(cr, x, y, len, len * 0.16, a);
    cairo_fill(cr);
  }
}

// Builds the outline and nothing more, so the caller picks the colour and fills the tree in one
// go.
void pine(cairo_t* cr, Rng& rng, double x, double baseY, double h, double w) {
  // trunk
  cairo_rectangle(cr, x - w * 0.05, baseY - h * 0.3, w * 0.1, h * 0.3);
  // h = 300 and w = 100 give 7.8, cut to 7; squat trees still get 5.
  int tiers = std::max(5, static_cast<int>(h / w * 2.6));
  for (int i = 0; i < tiers; ++i) {
    double t = static_cast<double>(i) / tiers;            // 0 at the bottom tier
    double yb = baseY - h * (0.1 + 0.86 * t);              // lower edge of the tier
    // 1.9 times the spacing between tiers, so a tier reaches well into the one above.
    double tierH = h * 0.86 / tiers * 1.9;
    double half = w * 0.5 * std::pow(1.0 - t, 0.9) * rng.uni(0.8, 1.1) + w * 0.05;
    double droop = tierH * rng.uni(0.12, 0.25);
    double skew = rng.uni(-0.08, 0.08) * half;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + skew * 0.3, yb - tierH);
    cairo_curve_to(cr, x - half * 0.3, yb - tierH * 0.5, x - half * 0.8, yb - droop, x - half + skew, yb + droop);
    // ragged lower edge of needles
    int teeth = 5;
    for (int k = 1; k <= teeth; ++k) {
      double u = static_cast<double>(k) / teeth;
      double px = x - half + skew + (2 * half) * u;
      // Odd teeth sit above the edge and even ones below it. The fifth ends at the right corner,
      // where the closing curve takes over.
      double py = yb + (k % 2 ? -tierH * 0.12 : droop * 0.6) + rng.uni(-1, 1) * tierH * 0.05;
      cairo_line_to(cr, px, py);
    }
    cairo_curve_to(cr, x + half * 0.8, yb - droop, x + half * 0.3, yb - tierH * 0.5, x + skew * 0.3, yb - tierH);
    cairo_close_path(cr);
  }
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x - w * 0.04, baseY - h * 0.9);
  cairo_line_to(cr, x, baseY - h);
  cairo_line_to(cr, x + w * 0.04, baseY - h * 0.9);
  cairo_close_path(cr);
}

void roofTiles(cairo_t* cr, double x, double y, double w, double h, double pitch, Rgb base, Rgb light, Rgb dark) {
  setRgb(cr, base);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  {  // columns of convex tiles, lit on their left flank
    PatternPtr p(cairo_pattern_create_linear(0, 0, pitch, 0));
    // The first and last stops match, so the repeat has no seam. Columns count from user x = 0,
    // not from the rectangle, so roofs sharing a coordinate system and pitch line up.
    Stop st[] = {{0, dark, 0.9}, {0.12, base, 0.2}, {0.35, light, 0.85}, {0.6, base, 0.1}, {0.88, dark, 0.55},
                 {1, dark, 0.9}};
    addStops(p.get(), std::begin(st), std::end(st));
    cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, p.get());
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
  }
  {  // courses: each tile's lower lip casts a thin shadow on the next
    double course = pitch * 0.9;
    // Courses do start at the rectangle's top. With pitch 20 a course is 18 high, its light lip
    // near 15.5 and its shadow near 16.2.
    PatternPtr p(cairo_pattern_create_linear(0, y, 0, y + course));
    Stop st[] = {{0, dark, 0.0}, {0.78, dark, 0.0}, {0.86, light, 0.35}, {0.9, dark, 0.6}, {1, dark, 0.0}};
    addStops(p.get(), std::begin(st), std::end(st));
    cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, p.get());
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
  }
}

void stars(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count, double alpha) {
  for (int i = 0; i < count; ++i) {
    // The product of two uniforms averages a quarter, so stars gather towards the top.
    double sx = x + rng.uni() * w, sy = y + rng.uni() * rng.uni() * h;
    double r = rng.uni() < 0.92 ? rng.uni(0.5, 1.2) : rng.uni(1.3, 2.0);
    // Lower stars also dim, down to 30 percent at the bottom edge; h must not be 0.
    double a = alpha * rng.uni(0.35, 1.0) * (1.0 - (sy - y) / h * 0.7);
    Rgb c = rng.uni() < 0.2 ? hex(0xffe9c4) : hex(0xe8f0ff);
    setRgb(cr, c, a);
    cairo_arc(cr, sx, sy, r, 0, 2 * kPi);
    cairo_fill(cr);
    if (r > 1.3) {
      glow(cr, sx, sy, r * 5, c, a * 0.35);
      // glow leaves its gradient as the source, so the colour has to be set again.
      setRgb(cr, c, a * 0.6);
      cairo_set_line_width(cr, 0.6);
      cairo_move_to(cr, sx - r * 4, sy);
      cairo_line_to(cr, sx + r * 4, sy);
      cairo_move_to(cr, sx, sy - r * 4);
      cairo_line_to(cr, sx, sy + r * 4);
      cairo_stroke(cr);
    }
  }
}

void grassTuft(cairo_t* cr, Rng& rng, double x, double y, double h, double spread, int blades, Rgb c, double alpha) {
  for (int i = 0; i < blades; ++i) {
    double bx = x + rng.uni(-spread, spread);
    double bh = h * rng.uni(0.5, 1.0);
    // Blades lean away from x by up to 0.3 on top of a random 0.5 either way, so the tuft tends to
    // open out. The floor of 1 avoids dividing by 0 when spread is 0.
    double lean = rng.uni(-0.5, 0.5) + (bx - x) / std::max(1.0, spread) * 0.3;
    double tipx = bx + lean * bh, tipy = y - bh;
    double bw = std::max(0.8, h * 0.06);
    setRgb(cr, scale(c, rng.uni(0.8, 1.25)), alpha);
    cairo_move_to(cr, bx - bw, y);
    cairo_curve_to(cr, bx - bw * 0.5, y - bh * 0.5, tipx - lean * bh * 0.3, tipy + bh * 0.2, tipx, tipy);
    cairo_curve_to(cr, tipx - lean * bh * 0.2, tipy + bh * 0.25, bx + bw * 0.5, y - bh * 0.5, bx + bw, y);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// Shades a rough blob from the upper left, adds facets inside it, then lights its rim. The outline
// is random, so it is copied once and reused; a second blobPath call would give another shape.
void rock(cairo_t* cr, Rng& rng, double cx, double cy, double rx, double ry, const Shade& s) {
  cairo_save(cr);
  blobPath(cr, rng, cx, cy, rx, ry, rng.range(7, 10), 0.22);
  // Taken before the clip uses up the path. The copy belongs to this function, which frees it at
  // the end.
  cairo_path_t* path = cairo_copy_path(cr);
  setLinear(cr, cx - rx, cy - ry, cx + rx * 0.6, cy + ry, {{0, s.light}, {0.45, s.mid}, {1, s.dark}});
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  // Facets: a few darker planes and cracks.
  for (int i = 0; i < 4; ++i) {
    double a = rng.uni(0, 2 * kPi);
    setRgb(cr, s.dark, rng.uni(0.15, 0.35));
    cairo_move_to(cr, cx + std::cos(a) * rx * 0.2, cy + std::sin(a) * ry * 0.2);
    // Facets reach 1.3 radii, past the outline, and the clip trims them.
    cairo_line_to(cr, cx + std::cos(a + 0.5) * rx * 1.3, cy + std::sin(a + 0.5) * ry * 1.3);
    cairo_line_to(cr, cx + std::cos(a + 1.1) * rx * 1.3, cy + std::sin(a + 1.1) * ry * 1.3);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // Rim light on the upper left edge: the shape minus itself shifted away from the light.
  cairo_restore(cr);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  // The copy is stored in user units, so this shift moves the second outline: 8 right and 5 down
  // for rx = 100, ry = 50.
  cairo_translate(cr, rx * 0.08, ry * 0.1);
  cairo_append_path(cr, path);
  // Even-odd keeps areas that lie in just one of the two outlines; with the clip, that leaves the
  // crescent on the upper left.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  setRgb(cr, scale(s.light, 1.25), 0.55);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_path_destroy(path);
}

// Fills with mortar, then lays rows of random-width stones with gaps, so the mortar shows as
// joints. rowH must be above 0, since both loops advance by it. At rowH 40 the gap is 2.8 and
// stones take up 44 to 92 each, gap included.
void stoneWall(cairo_t* cr, Rng& rng, double x, double y, double w, double h, double rowH, const Shade& s,
               Rgb mortar) {
  setRgb(cr, mortar);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  double gap = std::max(1.0, rowH * 0.07);
  for (double ry = y; ry < y + h; ry += rowH) {
    // Starts up to 1.5 row heights left of the wall, so upright joints don't line up from row to
    // row.
    double bx = x - rng.uni(0, rowH * 1.5);
    while (bx < x + w) {
      double bw = rowH * rng.uni(1.1, 2.3);
      // Trims stones to the wall, and the test below drops those with nothing left; bx still moves
      // on by the full width.
      double x0 = std::max(x, bx + gap / 2), x1 = std::min(x + w, bx + bw - gap / 2);
      double y0 = ry + gap / 2, y1 = std::min(y + h, ry + rowH - gap / 2);
      if (x1 > x0 && y1 > y0) {
        Rgb c = scale(mix(s.mid, s.light, rng.uni(0, 0.35)), rng.uni(0.85, 1.08));
        double r = rowH * 0.12;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, 0);
        cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
        cairo_arc(cr, x0 + r, y1 - r, r, kPi / 2, kPi);
        cairo_arc(cr, x0 + r, y0 + r, r, kPi, 1.5 * kPi);
        cairo_close_path(cr);
        setLinear(cr, x0, y0, x0 + (x1 - x0) * 0.3, y1, {{0, mix(c, s.light, 0.5)}, {0.25, c}, {1, mix(c, s.dark, 0.5)}});
        cairo_fill(cr);
        // lit top edge, shaded lower edge
        setRgb(cr, s.light, 0.55);
        cairo_rectangle(cr, x0 + r, y0, x1 - x0 - 2 * r, gap * 0.9);
        cairo_fill(cr);
        setRgb(cr, s.dark, 0.5);
        cairo_rectangle(cr, x0 + r, y1 - gap * 1.2, x1 - x0 - 2 * r, gap * 1.2);
        cairo_fill(cr);
        if (rng.chance(0.3)) {  // a crack
          setRgb(cr, s.dark, 0.6);
          cairo_set_line_width(cr, std::max(0.7, gap * 0.5));
          double cx = rng.uni(x0, x1);
          cairo_move_to(cr, cx, y0);
          cairo_line_to(cr, cx + rng.uni(-rowH, rowH) * 0.3, (y0 + y1) / 2);
          cairo_line_to(cr, cx + rng.uni(-rowH, rowH) * 0.4, y1);
          cairo_stroke(cr);
        }
      }
      bx += bw;
    }
  }
}

void hangingVine(cairo_t* cr, Rng& rng, double x, double y, double len, double width, Rgb stem, Rgb leafC,
                 double alpha) {
  double sway = rng.uni(-0.12, 0.12) * len, ph = rng.uni(0, 6.28);
  // The sway grows with t squared, so it is slight near the top and strongest at the tip; the sine
  // adds a ripple of up to two stem widths. The leaves use px too, so they sit on the stem.
  auto px = [&](double t) { return x + sway * t * t + std::sin(ph + t * 5) * width * 2; };
  setRgb(cr, stem, alpha);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x, y);
  // The bound just above 1 lets the last step through despite rounding in the repeated 0.05.
  for (double t = 0.05; t <= 1.0001; t += 0.05) cairo_line_to(cr, px(t), y + t * len);
  cairo_stroke(cr);
  int n = std::max(3, static_cast<int>(len / (width * 5)));
  for (int i = 1; i <= n; ++i) {
    double t = static_cast<double>(i) / n;
    double lx = px(t), ly = y + t * len;
    double side = (i % 2) ? 1 : -1;
    double ll = width * rng.uni(3.5, 5.5) * (1.1 - t * 0.4);
    setRgb(cr, scale(leafC, rng.uni(0.85, 1.15)), alpha);
    // pi/2 points down; taking 0.6 to 1.2 off turns a leaf to the right and adding it turns it
    // left, so the sides alternate.
    leaf(cr, lx, ly, ll, ll * 0.45, kPi / 2 - side * rng.uni(0.6, 1.2));
    cairo_fill(cr);
  }
}

void paperLantern(cairo_t* cr, double x, double y, double rx, double ry, Rgb c, double lit) {
  // lit changes just the left flank; the middle keeps c and the right falls to 0.6 of it.
  setLinear(cr, x - rx, 0, x + rx, 0, {{0, scale(c, lit)}, {0.5, c}, {1, scale(c, 0.6)}});
  ellipse(cr, x, y, rx, ry);
  cairo_fill(cr);
}

// Path of a curved roof: y is the ridge and y + h the eaves, whose corners stick out by overhang
// and turn up by lift. With x0 = 0, x1 = 100, h = 40, overhang = 20 and lift = 5, the ridge runs
// from 8 to 92 and the right corner is at (120, y + 35).
void roofPath(cairo_t* cr, double x0, double x1, double y, double h, double overhang, double lift) {
  double L = x0 - overhang, R = x1 + overhang;
  cairo_move_to(cr, x0 + (x1 - x0) * 0.08, y);
  cairo_line_to(cr, x1 - (x1 - x0) * 0.08, y);
  cairo_curve_to(cr, x1 + overhang * 0.3, y + h * 0.55, R - overhang * 0.2, y + h * 0.9, R, y + h - lift);
  cairo_line_to(cr, R - overhang * 0.1, y + h);
  // Controls above the eaves line make the lower edge arch slightly upwards.
  cairo_curve_to(cr, (x0 + x1) / 2 + (R - x1) * 2, y + h * 0.92, (x0 + x1) / 2 - (R - x1) * 2, y + h * 0.92,
                 L + overhang * 0.1, y + h);
  cairo_line_to(cr, L, y + h - lift);
  cairo_curve_to(cr, L + overhang * 0.2, y + h * 0.9, x0 - overhang * 0.3, y + h * 0.55, x0 + (x1 - x0) * 0.08, y);
  cairo_close_path(cr);
}

// foot, shoulder and crown are half-widths around x. crownY is a control height, not the peak:
// with shoulderY 40 and crownY 0 the curve tops out at 10.
void ridgeEndPath(cairo_t* cr, double x, double footY, double shoulderY, double crownY, double foot, double shoulder,
                  double crown) {
  cairo_move_to(cr, x - foot, footY);
  cairo_line_to(cr, x - shoulder, shoulderY);
  cairo_curve_to(cr, x - crown, crownY, x + crown, crownY, x + shoulder, shoulderY);
  cairo_line_to(cr, x + foot, footY);
  cairo_close_path(cr);
}

// Stacks storeys from the ground up, then adds a spire with five rings. The parts overlap in one
// path, so fill it with cairo's default winding rule; even-odd would cut holes. tiers must be at
// least 1, and from an eleventh storey on the width would be negative.
void pagodaPath(cairo_t* cr, double x, double baseY, double w, double h, int tiers) {
  double spire = h * 0.16;
  double body = h - spire;
  double tierH = body / tiers;
  for (int i = 0; i < tiers; ++i) {
    double k = 1.0 - 0.11 * i;
    double yb = baseY - i * tierH;
    // Walls rise to 0.75 of the storey and the roof's eaves come down to 0.6, so the two overlap
    // with no gap.
    double bodyW = w * 0.42 * k;
    // walls of this storey
    cairo_rectangle(cr, x - bodyW / 2, yb - tierH * 0.75, bodyW, tierH * 0.75);
    // its roof
    roofPath(cr, x - bodyW * 0.55, x + bodyW * 0.55, yb - tierH * 0.98, tierH * 0.38, w * 0.28 * k, tierH * 0.12);
  }
  double top = baseY - body;
  // Reaches 0.2 of a storey down into the top roof, so spire and roof join.
  cairo_rectangle(cr, x - w * 0.015, top - spire, w * 0.03, spire + tierH * 0.2);
  for (int r = 0; r < 5; ++r) {
    double ry = top - spire * (0.25 + 0.13 * r);
    cairo_rectangle(cr, x - w * 0.05, ry, w * 0.1, spire * 0.05);
  }
}

// With w = 200 the posts stand around 68 either side of x, the tie beam ends at 86 and the lintel
// at 100, so both beams stick out past the posts.
void toriiPath(cairo_t* cr, double x, double baseY, double w, double h) {
  double post = w * 0.075;
  double px0 = x - w * 0.34, px1 = x + w * 0.34;
  // posts lean in slightly
  cairo_move_to(cr, px0 - post * 0.7, baseY);
  cairo_line_to(cr, px0 + post * 0.1, baseY - h * 0.86);
  cairo_line_to(cr, px0 + post * 0.9, baseY - h * 0.86);
  cairo_line_to(cr, px0 + post * 0.6, baseY);
  cairo_close_path(cr);
  cairo_move_to(cr, px1 + post * 0.7, baseY);
  cairo_line_to(cr, px1 - post * 0.1, baseY - h * 0.86);
  cairo_line_to(cr, px1 - post * 0.9, baseY - h * 0.86);
  cairo_line_to(cr, px1 - post * 0.6, baseY);
  cairo_close_path(cr);
  // tie beam (nuki)
  cairo_rectangle(cr, x - w * 0.43, baseY - h * 0.68, w * 0.86, h * 0.065);
  // top lintel (kasagi) with lifted ends
  double ty = baseY - h * 0.86;
  cairo_move_to(cr, x - w * 0.5, ty - h * 0.14);
  cairo_curve_to(cr, x - w * 0.3, ty - h * 0.07, x + w * 0.3, ty - h * 0.07, x + w * 0.5, ty - h * 0.14);
  cairo_line_to(cr, x + w * 0.47, ty - h * 0.02);
  cairo_curve_to(cr, x + w * 0.3, ty + h * 0.01, x - w * 0.3, ty + h * 0.01, x - w * 0.47, ty - h * 0.02);
  cairo_close_path(cr);
  // A short centre strut from ty down to 0.66 h above the ground, ending just inside the tie beam,
  // whose top is at 0.68 h.
  cairo_rectangle(cr, x - w * 0.03, ty, w * 0.06, h * 0.2);
}

}  // namespace assetgen::draw
