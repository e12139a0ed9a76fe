/*
 * Reads each catalogue page's descriptor and base picture back from the resource directory and
 * lays the frames out in a labelled grid, one PNG per sheet plus one for the loose pictures.
 * writeContactSheets gathers Cell records, and render turns a list of them into an image with the
 * help of checker and label. An unreadable page or picture adds an error line and is skipped, so
 * the rest still gets drawn.
 */
#include "tools/assetgen/art/contact.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/assetgen/art/atlas.h"
#include "tools/assetgen/art/catalogue.h"
#include "tools/assetgen/art/imageio.h"

namespace assetgen {
namespace fs = std::filesystem;
namespace {

constexpr int kCell = 240;
constexpr int kLabel = 40;
constexpr int kPad = 10;
constexpr int kColumns = 6;

struct Cell {
  Surface page;  // shared picture the frame is cut from (kept alive by the cell list)
  int x, y, w, h;
  std::string name, info;
};

// Backdrop of 12-unit squares in two greys, so transparent parts of a frame can be told from
// painted ones. Squares may run past the edge; the clip trims them.
void checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  for (int j = 0; j * 12 < h; ++j)
    for (int i = 0; i * 12 < w; ++i) {
      const double v = (i + j) % 2 ? 0.78 : 0.9;
      cairo_set_source_rgb(cr, v, v, v);
      cairo_rectangle(cr, x + i * 12, y + j * 12, 12, 12);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

// Draws on the baseline y and shrinks the font in proportion when the text is too wide: size 12 at
// 480 wide with maxW 240 becomes 6.
void label(cairo_t* cr, const std::string& text, double x, double y, double maxW, double size) {
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  if (ext.width > maxW) {
    cairo_set_font_size(cr, size * maxW / ext.width);
  }
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

bool render(const std::vector<Cell>& cells, const std::string& title, const fs::path& file) {
  // Rounds up: 7 cells give (7 + 5) / 6 = 2 rows. An empty list gives 0 rows and a picture with
  // just the title.
  const int rows = (static_cast<int>(cells.size()) + kColumns - 1) / kColumns;
  const int W = kColumns * (kCell + kPad) + kPad, H = 50 + rows * (kCell + kLabel + kPad) + kPad;
  Surface out(cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H));
  Context cr(cairo_create(out.get()));
  cairo_set_source_rgb(cr.get(), 0.2, 0.2, 0.24);
  cairo_paint(cr.get());
  cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  label(cr.get(), title, kPad, 34, W - 2 * kPad, 26);
  cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    const double cx = kPad + static_cast<double>(i % kColumns) * (kCell + kPad);
    const double cy = 50 + static_cast<double>(i / kColumns) * (kCell + kLabel + kPad);
    checker(cr.get(), cx, cy, kCell, kCell);
    // Shrinks to fit but never enlarges: a 480x120 frame gets min(0.5, 2) = 0.5 and lands as
    // 240x60, centred 90 below the cell's top.
    const double s = std::min(1.0, std::min(double(kCell) / c.w, double(kCell) / c.h));
    const double dw = c.w * s, dh = c.h * s;
    const double dx = cx + (kCell - dw) / 2, dy = cy + (kCell - dh) / 2;
    cairo_save(cr.get());
    // The source below is the whole page, so without this clip the neighbouring frames would show.
    cairo_rectangle(cr.get(), dx, dy, dw, dh);
    cairo_clip(cr.get());
    cairo_translate(cr.get(), dx, dy);
    cairo_scale(cr.get(), s, s);
    // The offset brings the frame's corner to the origin. It must follow the translate and scale,
    // as cairo ties a pattern to the matrix in force when the source is set.
    cairo_set_source_surface(cr.get(), c.page.get(), -c.x, -c.y);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    cairo_restore(cr.get());
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    label(cr.get(), c.name, cx, cy + kCell + 16, kCell, 13);
    cairo_set_source_rgb(cr.get(), 0.75, 0.8, 1);
    label(cr.get(), c.info, cx, cy + kCell + 33, kCell, 12);
  }
  cr.reset();
  return writePng(out.get(), file.string());
}

}  // namespace

std::vector<std::string> writeContactSheets(const std::string& resDir, const std::string& outDir) {
  std::vector<std::string> err;
  const fs::path root(resDir), out(outDir);
  std::error_code ec;
  fs::create_directories(out, ec);
  std::map<std::string, std::vector<Cell>> bySheet;
  // The map sorts by name; this list keeps the catalogue's order, with each sheet once.
  std::vector<std::string> sheetOrder;
  for (const PageDef& p : pages()) {
    if (!bySheet.count(p.sheet)) sheetOrder.push_back(p.sheet);
    auto& cells = bySheet[p.sheet];
    std::ifstream in(root / pageDescriptorPath(p), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON gives a discarded value, tested below.
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    Surface page = readImage((root / pageImagePath(p, false)).string());
    if (!page || doc.is_discarded() || !doc.is_object() || !doc.contains("sheet") || !doc.contains("frameIndex")) {
      err.push_back("cannot read page " + pageStem(p));
      continue;
    }
    try {
    const auto& frames = doc["sheet"]["frames"];
    for (const auto& [name, idx] : doc["frameIndex"].items()) {
      // Indexes count from 1, so 1 means frames[0]. Entries pointing outside the array are skipped
      // without an error.
      if (!idx.is_number_integer() || idx.get<int>() < 1 || idx.get<std::size_t>() > frames.size()) continue;
      const auto& r = frames[idx.get<std::size_t>() - 1];
      Cell c{Surface(cairo_surface_reference(page.get())), r.value("x", 0), r.value("y", 0), r.value("width", 1),
             r.value("height", 1), name, ""};
      std::ostringstream info;
      info << p.format << "  page " << p.number << "  " << c.w << "x" << c.h;
      c.info = info.str();
      cells.push_back(std::move(c));
    }
    } catch (const nlohmann::json::exception& e) {
      // A wrongly typed field ends this page, but cells already added from it stay.
      err.push_back(pageDescriptorPath(p) + ": " + e.what());
    }
  }
  for (const std::string& sheet : sheetOrder)
    if (!render(bySheet[sheet], sheet, out / (sheet + ".png"))) err.push_back("cannot write contact " + sheet);

  std::vector<Cell> loose;
  for (const LooseDef& d : looseImages()) {
    Surface img = readImage((root / d.file).string());
    if (!img) {
      err.push_back(std::string("cannot read ") + d.file);
      continue;
    }
    std::ostringstream info;
    info << "loose  " << d.width << "x" << d.height;
    loose.push_back({std::move(img), 0, 0, d.width, d.height, d.file, info.str()});
  }
  if (!render(loose, "loose pictures", out / "loose.png")) err.push_back("cannot write contact loose");
  return err;
}

}  // namespace assetgen
