/*
 * Builds Cairo paths and paints them with gradients, strokes, blurred shadows and random textures,
 * so that a painter can stack a few calls into a finished picture. The path builders leave a
 * current path on the context; the fills and strokes then use it up, except for the Preserve
 * fills, which keep it for a following outline. Shadows and glows take a callback instead, because
 * one routine replays the shape on a separate mask, blurs that mask and paints a colour through
 * it. The textures draw from the caller's generator, so reordering the draws changes the picture.
 */
#include "tools/assetgen/art/ui/kit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace assetgen::ui {

Rgb lighten(Rgb c, double t) { return mix(c, pal::white, t); }
Rgb darken(Rgb c, double t) { return mix(c, Rgb{0, 0, 0}, t); }
Rgb grey(Rgb c) {
  // The weights add up to 1, so a colour with equal channels keeps its value, while a red of 1
  // alone gives 0.3 in each channel.
  const double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
  return {l, l, l};
}

// Folds the text into the state byte by byte, xor first and multiply second, so the order of the
// letters counts too. An empty text leaves the starting constant as the state. Reading through
// unsigned char keeps bytes above 127 from being sign-extended on platforms where char is signed.
Rng::Rng(std::string_view seed) : s_(1469598103934665603ull) {
  for (unsigned char ch : seed) s_ = (s_ ^ ch) * 1099511628211ull;
}

std::uint64_t Rng::next() {
  // splitmix64: small, fast and the same everywhere.
  std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
  // The scrambling works on a copy; s_ itself just advances by a fixed odd step, which visits all
  // 2^64 states before it repeats.
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
// Dropping 11 bits leaves 53, as many as a double holds exactly, and the divisor is 2^53, so the
// largest result stays just below 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

void roundRect(cairo_t* cr, Box b, double r) {
  // Limits the radius to half the shorter side, so opposite corners cannot overlap: a 100 by 20
  // box asked for 30 gets 10 and becomes a pill. A negative radius becomes 0, a plain rectangle.
  r = std::max(0.0, std::min(r, std::min(b.w, b.h) / 2));
  // Starting a sub-path drops the current point, so no line joins the first corner to an earlier
  // shape. The straight sides come from cairo_arc itself, which draws a line from the end of one
  // corner to the start of the next.
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.x + b.w - r, b.y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, M_PI / 2);
  cairo_arc(cr, b.x + r, b.y + b.h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, b.x + r, b.y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rot) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate, so there are twice as many vertices as points, each pi / points
    // further round: 5 points give 10 vertices 36 degrees apart. The quarter turn back puts the
    // first tip straight up when rot is 0.
    const double a = rot - M_PI / 2 + i * M_PI / points;
    const double r = (i % 2 == 0) ? rOut : rIn;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void litDisc(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double ol, Rgb olColour) {
  circle(cr, cx, cy, r);
  // The fill has to keep the path, because outline strokes the same circle and only then uses it
  // up.
  fillRadialPreserve(cr, cx, cy, r, inner, outer);
  outline(cr, ol, olColour);
}

void polygon(cairo_t* cr, double x, double y, double sx, double sy, std::initializer_list<UV> corners) {
  bool first = true;
  for (const UV& c : corners) {
    if (first)
      cairo_move_to(cr, x + sx * c.u, y + sy * c.v);
    else
      cairo_line_to(cr, x + sx * c.u, y + sy * c.v);
    first = false;
  }
  cairo_close_path(cr);
}

namespace {
// Each fill comes twice: the plain one uses the path up, the Preserve one keeps it for an outline.
using Finish = void (*)(cairo_t*);
void vertical(cairo_t* cr, Finish finish, double y0, double y1, std::initializer_list<Stop> stops) {
  setLinear(cr, 0, y0, 0, y1, stops);
  finish(cr);
}
void litRound(cairo_t* cr, Finish finish, double cx, double cy, double r, Rgb inner, Rgb outer, double alpha) {
  // The small inner circle sits up and to the left, about 0.53 r from the centre, well inside the
  // outer one, so the gradient covers the whole disc. The outer circle is slightly larger than r,
  // so the rim stops just short of the full outer colour.
  setRadial(cr, cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r * 1.05, {{0, inner, alpha}, {1, outer, alpha}});
  finish(cr);
}
}  // namespace

void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
  vertical(cr, cairo_fill, y0, y1, {{0, top, alpha}, {1, bottom, alpha}});
}
void fillVerticalPreserve(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
  vertical(cr, cairo_fill_preserve, y0, y1, {{0, top, alpha}, {1, bottom, alpha}});
}
void fillVertical3(cairo_t* cr, double y0, double y1, Rgb top, Rgb mid, Rgb bottom) {
  vertical(cr, cairo_fill, y0, y1, {{0, top}, {0.5, mid}, {1, bottom}});
}
void fillVertical3Preserve(cairo_t* cr, double y0, double y1, Rgb top, Rgb mid, Rgb bottom) {
  vertical(cr, cairo_fill_preserve, y0, y1, {{0, top}, {0.5, mid}, {1, bottom}});
}
void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double alpha) {
  litRound(cr, cairo_fill, cx, cy, r, inner, outer, alpha);
}
void fillRadialPreserve(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double alpha) {
  litRound(cr, cairo_fill_preserve, cx, cy, r, inner, outer, alpha);
}

namespace {

// Three box-blur passes approximate a Gaussian; done on an A8 buffer with a running sum.
void boxBlur(std::vector<int>& buf, int w, int h, int radius) {
  if (radius < 1) return;
  std::vector<int> tmp(buf.size());
  // The window holds the pixel and radius neighbours on either side: radius 2 averages 5 values.
  // Integer division rounds down, so results never exceed the input's largest value and still fit
  // a byte afterwards.
  const int win = 2 * radius + 1;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      const int* row = &buf[static_cast<size_t>(y) * w];
      int* out = &tmp[static_cast<size_t>(y) * w];
      int sum = 0;
      // Positions beyond the row repeat its edge pixel. That keeps the opaque border of an
      // inverted mask opaque instead of fading it towards zero.
      for (int i = -radius; i <= radius; ++i) sum += row[std::clamp(i, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        out[x] = sum / win;
        // Slides the window one pixel without summing it again, so the cost does not grow with the
        // radius. At x = 5 with radius 2 it covers 3 to 7; adding 8 and dropping 3 makes it 4 to
        // 8.
        sum += row[std::min(x + radius + 1, w - 1)] - row[std::max(x - radius, 0)];
      }
    }
    // The columns read tmp and write buf, so each pass ends with its result back in buf, ready for
    // the next.
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int i = -radius; i <= radius; ++i) sum += tmp[static_cast<size_t>(std::clamp(i, 0, h - 1)) * w + x];
      for (int y = 0; y < h; ++y) {
        buf[static_cast<size_t>(y) * w + x] = sum / win;
        sum += tmp[static_cast<size_t>(std::min(y + radius + 1, h - 1)) * w + x] -
               tmp[static_cast<size_t>(std::max(y - radius, 0)) * w + x];
      }
    }
  }
}

// Renders the path filled into a blurred A8 mask in device space and paints `colour` through it.
void blurredPaint(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Rgb colour, double alpha,
                  bool invert, const PathFn* clipTo) {
  const double s = draw::deviceScale(cr);
  // The blur is given in user units but the mask is in device pixels, hence the scale: a blur of 8
  // at scale 2 gives radius 8. At least 1 is used, so even a blur of 0 softens the edge slightly.
  const int radius = std::max(1, static_cast<int>(std::lround(blur * s / 2)));
  cairo_save(cr);
  cairo_translate(cr, dx, dy);
  cairo_new_path(cr);
  // The callback runs here to measure the shape and again to draw it, so it must build the same
  // outline on every call. One that took numbers from an Rng would give a different shape each
  // time.
  path(cr);
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  // Cairo does not save the path with the graphics state, so cairo_restore would leave the
  // measured outline behind for the caller's next fill.
  cairo_new_path(cr);
  cairo_restore(cr);
  if (invert || clipTo) {
    // An inner shadow needs the whole area of the shape it is clipped to.
    cairo_save(cr);
    cairo_new_path(cr);
    (clipTo ? *clipTo : path)(cr);
    double a1, b1, a2, b2;
    cairo_path_extents(cr, &a1, &b1, &a2, &b2);
    cairo_new_path(cr);
    cairo_restore(cr);
    x1 = std::min(x1, a1);
    y1 = std::min(y1, b1);
    x2 = std::max(x2, a2);
    y2 = std::max(y2, b2);
  }
  // Device-space bounding box of the user-space extents, with room for the blur.
  double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
  double bx1 = 1e18, by1 = 1e18, bx2 = -1e18, by2 = -1e18;
  // All four corners are transformed, because under a rotation any of them can turn out to be the
  // leftmost or the topmost.
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    bx1 = std::min(bx1, xs[i]);
    by1 = std::min(by1, ys[i]);
    bx2 = std::max(bx2, xs[i]);
    by2 = std::max(by2, ys[i]);
  }
  // Each of the three box passes can carry coverage radius pixels further, hence the factor 3:
  // radius 8 gives 26.
  const int pad = radius * 3 + 2;
  const int ox = static_cast<int>(std::floor(bx1)) - pad, oy = static_cast<int>(std::floor(by1)) - pad;
  const int w = static_cast<int>(std::ceil(bx2)) + pad - ox, h = static_cast<int>(std::ceil(by2)) + pad - oy;
  // An empty or oversized mask is skipped without an error; the effect is simply absent, and the
  // current path has already been cleared.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* mc = cairo_create(mask);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Shifts the copied matrix so that device pixel (ox, oy) lands on pixel (0, 0) of the mask.
  m.x0 -= ox;
  m.y0 -= oy;
  cairo_set_matrix(mc, &m);
  // For an inner shadow the mask starts fully opaque and the shape is erased from it, so the blur
  // creeps inwards from the surroundings.
  if (invert) {
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_paint(mc);
    cairo_set_operator(mc, CAIRO_OPERATOR_CLEAR);
  }
  cairo_translate(mc, dx, dy);
  path(mc);
  cairo_fill(mc);
  cairo_destroy(mc);
  // Cairo needs a flush before its pixels are read directly, and a mark_dirty after they are
  // changed. Rows are addressed by stride, as it can be wider than w.
  cairo_surface_flush(mask);

  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  std::vector<int> buf(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buf[static_cast<size_t>(y) * w + x] = data[y * stride + x];
  boxBlur(buf, w, h, radius);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) data[y * stride + x] = static_cast<unsigned char>(buf[static_cast<size_t>(y) * w + x]);
  cairo_surface_mark_dirty(mask);

  cairo_save(cr);
  if (clipTo) {
    cairo_new_path(cr);
    (*clipTo)(cr);
    cairo_clip(cr);
  }
  // The mask is already in device pixels, so it is painted without the user matrix. The clip must
  // be set before this, while the callback still draws in user space.
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
  cairo_mask_surface(cr, mask, ox, oy);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

}  // namespace

void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, double alpha, Rgb colour) {
  blurredPaint(cr, path, dx, dy, blur, colour, alpha, false, nullptr);
}

void castShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, double alpha) {
  softShadow(cr, path, dx, dy, blur, alpha);
  // The shadow clears the current path, so the shape is built again for the caller's fill.
  cairo_new_path(cr);
  path(cr);
}

void glow(cairo_t* cr, const PathFn& path, double blur, Rgb colour, double alpha) {
  blurredPaint(cr, path, 0, 0, blur, colour, alpha, false, nullptr);
}

void innerShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, double alpha) {
  // The same path serves as hole and as clip. Positive dx and dy move the hole right and down,
  // which leaves the ink along the top and left edges.
  blurredPaint(cr, path, dx, dy, blur, pal::ink, alpha, true, &path);
}

void outline(cairo_t* cr, double width, Rgb c, double alpha) {
  // Width, join and cap are set without a save, so they stay on the context for later strokes.
  setRgb(cr, c, alpha);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

namespace {
void inkEdge(cairo_t* cr, double width) {
  setRgb(cr, pal::ink);
  cairo_set_line_width(cr, width);
  cairo_stroke_preserve(cr);
}
}  // namespace

void inkedStroke(cairo_t* cr, Rgb c, double inkWidth, double width) {
  // Both strokes are centred on the path, so the visible ink on each side is half the difference:
  // widths 5 and 3 leave 1. inkWidth must be the larger one or no edge shows.
  inkEdge(cr, inkWidth);
  setRgb(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void inkedFill(cairo_t* cr, Rgb c, double inkWidth, double alpha) {
  // The fill covers the inner half of the ink stroke, leaving about inkWidth / 2 outside the
  // shape. With alpha below 1 that inner half shows through.
  inkEdge(cr, inkWidth);
  setRgb(cr, c, alpha);
  cairo_fill(cr);
}

void gloss(cairo_t* cr, const PathFn& path, Box b, double strength) {
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  cairo_new_path(cr);
  // An elliptical sheen over the upper half, brightest at the top left.
  ellipse(cr, b.cx() - b.w * 0.08, b.y + b.h * 0.12, b.w * 0.62, b.h * 0.42);
  setLinear(cr, 0, b.y, 0, b.y + b.h * 0.55, {{0, pal::white, strength}, {1, pal::white, 0.0}});
  cairo_fill(cr);
  cairo_restore(cr);
}

void paperFibres(cairo_t* cr, Box b, Rng& rng, double density) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // One fibre per 180 square units at density 1: a 180 by 100 box gets 100, and a very small box
  // none.
  const int n = static_cast<int>(b.w * b.h / 180.0 * density);
  for (int i = 0; i < n; ++i) {
    const double x = rng.range(b.x, b.r()), y = rng.range(b.y, b.b());
    const double len = rng.range(2, 9), a = rng.range(0, M_PI);
    const bool dark = rng.uniform() < 0.6;
    setRgb(cr, dark ? hex(0x8a6a3a) : pal::white, rng.range(0.04, 0.12));
    cairo_set_line_width(cr, rng.range(0.4, 1.1));
    cairo_move_to(cr, x, y);
    cairo_rel_line_to(cr, std::cos(a) * len, std::sin(a) * len);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void woodGrain(cairo_t* cr, Box b, Rng& rng, Rgb base, bool vertical) {
  cairo_save(cr);
  const double span = vertical ? b.w : b.h, len = vertical ? b.h : b.w;
  const int lines = std::max(4, static_cast<int>(span / 3.2));
  for (int i = 0; i < lines; ++i) {
    const double off = rng.range(0, span);
    const double amp = rng.range(0.5, 2.5), freq = rng.range(0.008, 0.03), ph = rng.range(0, 6.28);
    const bool dark = rng.uniform() < 0.65;
    setRgb(cr, dark ? darken(base, 0.45) : lighten(base, 0.35), rng.range(0.12, 0.3));
    cairo_set_line_width(cr, rng.range(0.5, 1.6));
    // Samples the line about every 6 units, with at least 8 steps so that short boards still
    // curve: a length of 120 takes 20 steps.
    const double steps = std::max(8.0, len / 6);
    for (int k = 0; k <= steps; ++k) {
      const double t = len * k / steps;
      // The second, faster wave at half the height keeps the line from looking like a plain sine.
      // Together they stray up to 1.5 amp, or 3.75 units, so lines near an edge can leave the box
      // unless the caller has set a clip.
      const double d = off + amp * std::sin(t * freq + ph) + amp * 0.5 * std::sin(t * freq * 3.1 + ph * 2);
      const double x = vertical ? b.x + d : b.x + t, y = vertical ? b.y + t : b.y + d;
      if (k == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
  }
  // A few knots.
  const int knots = static_cast<int>(b.w * b.h / 40000.0);
  for (int i = 0; i < knots; ++i) {
    const double x = rng.range(b.x, b.r()), y = rng.range(b.y, b.b());
    // Knots are stretched along the grain, so the two ranges swap with the direction.
    const double rx = vertical ? rng.range(2, 4) : rng.range(6, 12), ry = vertical ? rng.range(6, 12) : rng.range(2, 4);
    setRgb(cr, darken(base, 0.5), 0.25);
    cairo_set_line_width(cr, 0.8);
    ellipse(cr, x, y, rx, ry);
    cairo_stroke(cr);
    ellipse(cr, x, y, rx * 0.5, ry * 0.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void goldStroke(cairo_t* cr, const PathFn& path, Box b, double width) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  path(cr);
  setRgb(cr, pal::goldDark);
  // Three strokes of one path, each narrower than the last: a width of 10 gives a rim of 13.5,
  // gold of 10 and a light line of 2.2. The first two must preserve the path for the next.
  cairo_set_line_width(cr, width + std::max(1.0, width * 0.35));
  cairo_stroke_preserve(cr);
  setLinear(cr, b.x, b.y, b.x + b.w * 0.3, b.b(),
            {{0, pal::goldLight}, {0.35, pal::gold}, {0.7, pal::goldDeep}, {1, pal::gold}});
  cairo_set_line_width(cr, width);
  cairo_stroke_preserve(cr);
  setRgb(cr, pal::goldLight, 0.8);
  cairo_set_line_width(cr, std::max(0.5, width * 0.22));
  cairo_stroke(cr);
  cairo_restore(cr);
}

void centredTextPath(cairo_t* cr, std::string_view text, const char* family, bool bold, double size, double cx,
                     double cy) {
  // Cairo expects a terminated string, which a string_view does not guarantee, so the text is
  // copied.
  const std::string s(text);
  cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // The bearings lead from the text origin to the corner of the ink, so subtracting them centres
  // what is visible rather than the advance. With a y bearing of -40 and a height of 40, a cy of
  // 100 puts the baseline at 120.
  cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
  cairo_text_path(cr, s.c_str());
}

}  // namespace assetgen::ui
