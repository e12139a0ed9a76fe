/*
 * Renders one frame into a new image surface: clears it to opaque black or full transparency,
 * applies the pixel scale, then offers the frame to the painters. A frame without a sheet goes to
 * the loose painter alone; one with a sheet goes to the scenery painter and then to the UI
 * painter. If none of them claims it, the hatched placeholder is drawn and the result is marked
 * unknown.
 */
#include "tools/assetgen/art/paintframe.h"

#include <algorithm>

namespace assetgen {

void paintPlaceholder(cairo_t* cr, const FrameSpec& f) {
  const double w = f.width, h = f.height;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.85, 0.0, 0.75);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, std::max(1.0, std::min(w, h) / 40));
  const double step = std::max(8.0, std::min(w, h) / 6);
  // Starting at -h covers the upper left as well: a line runs from (d, h) up to (d + h, 0), so the
  // first one ends exactly in the corner (0, 0).
  for (double d = -h; d < w; d += step) {
    cairo_move_to(cr, d, h);
    cairo_line_to(cr, d + h, 0);
  }
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 1, 1, 0);
  cairo_set_line_width(cr, std::max(1.0, std::min(w, h) / 25));
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_stroke(cr);
  // The name, shrunk until it fits the width.
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  double size = std::min(h / 3, 28.0);
  cairo_text_extents_t ext;
  for (;;) {
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, f.name.c_str(), &ext);
    if (ext.width <= w * 0.95 || size <= 4) break;
    size *= 0.85;
  }
  cairo_rectangle(cr, 0, h / 2 - size * 0.8, w, size * 1.3);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, (w - ext.width) / 2 - ext.x_bearing, h / 2 + size * 0.3);
  cairo_show_text(cr, f.name.c_str());
  cairo_restore(cr);
}

Painted paintFrame(const FrameSpec& spec, bool opaque, int scale) {
  Painted out;
  out.surface.reset(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                               spec.width * scale, spec.height * scale));
  Context cr(cairo_create(out.surface.get()));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr.get(), 0, 0, 0, opaque ? 1 : 0);
  cairo_paint(cr.get());
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
  cairo_scale(cr.get(), scale, scale);

  // Each painter starts from a clean state, whatever the one before left behind.
  cairo_save(cr.get());
  bool known = spec.sheet.empty() ? paintLoose(cr.get(), spec) : paintScenery(cr.get(), spec);
  cairo_restore(cr.get());
  if (!spec.sheet.empty()) {
    cairo_save(cr.get());
    // paintUi stands left of the || so that it runs even when the scenery painter has claimed the
    // frame; swapping the operands would skip it.
    known = paintUi(cr.get(), spec) || known;
    cairo_restore(cr.get());
  }
  if (!known) paintPlaceholder(cr.get(), spec);
  out.known = known;
  cairo_surface_flush(out.surface.get());
  return out;
}

}  // namespace assetgen
