// Loose images: text buttons, the loading spinner, the clear button, the hornet's frame sheet.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/art/ui/motifs.h"
#include "tools/assetgen/art/ui/painters.h"
#include "tools/assetgen/art/ui/widgets.h"

namespace assetgen::ui {

void paintSubmitButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  pillButton(cr, b.inset(b.w * 0.015, b.h * 0.06), pal::jade);
}

void paintVideoButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  pillButton(cr, b.inset(b.w * 0.015, b.h * 0.06), hex(0x3a64b8));
}

void paintSpinner(cairo_t* cr, const FrameSpec& f) {
  // Frames of one square each in a row; the bright spoke and the shuriken advance one step per frame.
  const double cell = f.height;
  const int frames = std::max(1, static_cast<int>(std::lround(f.width / cell)));
  for (int i = 0; i < frames; ++i) {
    const double cx = cell * i + cell / 2, cy = cell / 2;
    const double r = cell * 0.42;
    cairo_save(cr);
    cairo_rectangle(cr, cell * i, 0, cell, cell);
    cairo_clip(cr);
    circle(cr, cx, cy, r * 1.02);
    setRgb(cr, pal::indigoDark, 0.55);
    cairo_fill(cr);
    for (int k = 0; k < 12; ++k) {
      // Spoke k is the head when k == i; the ones before it fade out behind it.
      const int age = ((i - k) % 12 + 12) % 12;
      const double a = k * M_PI / 6 - M_PI / 2;
      const double alpha = std::max(0.15, 1.0 - age / 8.0);
      const double x0 = cx + std::cos(a) * r * 0.58, y0 = cy + std::sin(a) * r * 0.58;
      const double x1 = cx + std::cos(a) * r * 0.92, y1 = cy + std::sin(a) * r * 0.92;
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      setRgb(cr, pal::ink, alpha * 0.8);
      cairo_set_line_width(cr, cell * 0.095);
      cairo_stroke_preserve(cr);
      setRgb(cr, mix(pal::goldDeep, pal::goldLight, alpha), alpha);
      cairo_set_line_width(cr, cell * 0.06);
      cairo_stroke(cr);
    }
    shurikenStar(cr, cx, cy, r * 0.42, i * M_PI / 24, false);
    cairo_restore(cr);
  }
}

void paintClearButton(cairo_t* cr, const FrameSpec& f) {
  const Box b = frameBox(f);
  const double r = std::min(b.w, b.h) / 2 * 0.86;
  auto disc = [&](cairo_t* c) { circle(c, b.cx(), b.cy(), r); };
  softShadow(cr, disc, 0, r * 0.06, r * 0.12, 0.5);
  litDisc(cr, b.cx(), b.cy(), r, hex(0xd8d0c8), hex(0x6a6058), std::max(1.0, r * 0.08));
  glyph(cr, Glyph::Cross, b.cx(), b.cy(), r * 1.2, pal::white);
}

void paintHornetSheet(cairo_t* cr, const FrameSpec& f) {
  // Six frames, three across and two down, shown at 7.5 a second: far too slow for a real wing beat, so
  // the wings flip between up and down on every frame, each time to another height, and read as a buzz.
  const double flaps[6] = {1.0, -0.95, 0.45, -0.6, 0.8, -0.3};
  const double fw = f.width / 3.0, fh = f.height / 2.0;
  for (int i = 0; i < 6; ++i) {
    const double x = (i % 3) * fw, y = (i / 3) * fh;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, fw, fh);
    cairo_clip(cr);
    // The body rides up a little on each down stroke; the length leaves the sting and antennae inside the
    // frame.
    const double bob = flaps[i] * fh * 0.012;
    hornet(cr, x + fw * 0.5, y + fh * 0.52 + bob, std::min(fw * 0.76, fh * 1.1), std::asin(flaps[i]) / (2 * M_PI));
    cairo_restore(cr);
  }
}

}  // namespace assetgen::ui
