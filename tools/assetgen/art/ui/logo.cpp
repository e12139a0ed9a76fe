// The wordmark and the splash's tap prompt.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/art/ui/motifs.h"
#include "tools/assetgen/art/ui/painters.h"
#include "tools/assetgen/art/ui/widgets.h"

namespace assetgen::ui {

namespace {

// The wordmark and the character on the seal both use this family.
constexpr const char* kLogoFont = "Noto Serif CJK JP";

// The wordmark path fitted into a box, slightly slanted for speed.
cairo_path_t* wordmark(cairo_t* cr, Box box) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_select_font_face(cr, kLogoFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  // The size only sets a scale for measuring; the text is then scaled by s to fit the box.
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "Quorvel", &e);
  // The smaller ratio makes both directions fit. The extra 25 units leave width for the slant,
  // which the extents do not include: letters 80 high lean over by 9.6.
  const double s = std::min(box.w / (e.width + 25), box.h / e.height);
  cairo_translate(cr, box.cx(), box.cy());
  cairo_matrix_t shear;
  // Shifts x by -0.12 y. Since y grows downwards, a point 40 above the centre moves 4.8 to the
  // right, and the letters lean forward.
  cairo_matrix_init(&shear, 1, 0, -0.12, 1, 0, 0);
  cairo_transform(cr, &shear);
  cairo_scale(cr, s, s);
  cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
  cairo_text_path(cr, "Quorvel");
  // The path survives the restore, so the copy is expressed in the caller's coordinates, with
  // slant and scale already applied. The caller must free it with cairo_path_destroy.
  cairo_restore(cr);
  return cairo_copy_path(cr);
}

}  // namespace

// Paints from back to front, so the order of the calls decides what covers what: brush stroke,
// blade, letters, star, seal.
void paintLogo(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // Behind the letters: a red brush-stroke sun, a katana slash, a hanko seal.
  const double cx = b.cx(), cy = b.cy();
  const Box stroke{b.x + b.w * 0.06, b.y + b.h * 0.2, b.w * 0.88, b.h * 0.62};
  Rng rng(f.name);
  // Used for the shadow, the fill and the clip, so it takes nothing from rng and gives the same
  // outline each time.
  auto brush = [&](cairo_t* c) {
    cairo_move_to(c, stroke.x, stroke.cy() + stroke.h * 0.1);
    cairo_curve_to(c, stroke.x + stroke.w * 0.1, stroke.y - stroke.h * 0.05, stroke.x + stroke.w * 0.6, stroke.y,
                   stroke.r(), stroke.y + stroke.h * 0.12);
    cairo_curve_to(c, stroke.r() - stroke.w * 0.02, stroke.cy(), stroke.r() - stroke.w * 0.04, stroke.b() - stroke.h * 0.2,
                   stroke.r() - stroke.w * 0.08, stroke.b());
    cairo_curve_to(c, stroke.x + stroke.w * 0.6, stroke.b() + stroke.h * 0.06, stroke.x + stroke.w * 0.2,
                   stroke.b() - stroke.h * 0.02, stroke.x + stroke.w * 0.03, stroke.b() - stroke.h * 0.12);
    cairo_close_path(c);
  };
  // Leaves the brush outline current, which the gradient fill below uses up.
  castShadow(cr, brush, 0, b.h * 0.02, b.h * 0.04, 0.4);
  fillVertical3(cr, stroke.y, stroke.b(), pal::lacquerLight, pal::lacquer, pal::lacquerDark);
  // Dry-brush streaks.
  cairo_save(cr);
  // The outline is built again as a clip to keep the streaks inside the stroke; the restore lifts
  // it before the blade and letters, which may reach beyond.
  brush(cr);
  cairo_clip(cr);
  for (int i = 0; i < 26; ++i) {
    const double y = stroke.y + rng.range(0, stroke.h);
    cairo_move_to(cr, stroke.x + rng.range(0, stroke.w * 0.3), y);
    cairo_line_to(cr, stroke.r() - rng.range(0, stroke.w * 0.3), y + rng.range(-3, 3));
    setRgb(cr, rng.uniform() < 0.5 ? pal::lacquerDark : pal::lacquerLight, rng.range(0.15, 0.35));
    cairo_set_line_width(cr, rng.range(0.6, 2.2));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // Katana slash across the top.
  katana(cr, b.x + b.w * 0.05, b.y + b.h * 0.2, b.r() - b.w * 0.05, b.y + b.h * 0.1, b.h * 0.05);

  cairo_path_t* p = wordmark(cr, Box{b.x + b.w * 0.08, b.y + b.h * 0.12, b.w * 0.84, b.h * 0.78});
  cairo_new_path(cr);
  // The stored path is in user coordinates, so it can be replayed on the shadow's mask as well. It
  // must stay alive until gild has finished with it.
  softShadow(cr, [p](cairo_t* c) { cairo_append_path(c, p); }, b.h * 0.01, b.h * 0.03, b.h * 0.04, 0.7);
  gild(cr, p, b,
       Gilding{b.h * 0.075, b.h * 0.04, pal::goldDark, b.y + b.h * 0.15, b.y + b.h * 0.85, hex(0xfffbe6), 0.4, 0.45,
               0.22});
  cairo_path_destroy(p);
  // A shuriken dotting the wordmark's end, and a small seal at the lower right.
  shurikenStar(cr, b.r() - b.w * 0.07, b.y + b.h * 0.24, b.h * 0.11, 0.3);
  const Box seal{cx + b.w * 0.33, cy + b.h * 0.2, b.h * 0.2, b.h * 0.2};
  roundRect(cr, seal, seal.w * 0.15);
  setRgb(cr, hex(0xc8201a));
  // Keeps the rounded square for the paper-coloured border, which then uses it up, so the
  // character starts on an empty path.
  cairo_fill_preserve(cr);
  outline(cr, std::max(1.0, b.h * 0.01), pal::paper);
  centredTextPath(cr, "忍", kLogoFont, true, seal.h * 0.8, seal.cx(), seal.cy());
  setRgb(cr, pal::paper);
  cairo_fill(cr);
}

void paintTouchToPlay(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  // A tapping hand on a glowing gold disc: the prompt without words.
  const double r = std::min(b.w, b.h) * 0.4;
  // The glow goes first, so that the button covers its middle and leaves the soft rim showing.
  glow(cr, [&](cairo_t* c) { circle(c, b.cx(), b.cy(), r); }, r * 0.4, pal::gold, 0.8);
  roundButton(cr, b.cx(), b.cy(), r, pal::lacquer);
  tapHand(cr, b.cx(), b.cy() - r * 0.25, r * 1.2);
}

}  // namespace assetgen::ui
