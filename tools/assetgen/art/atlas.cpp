/*
 * Turns a catalogue of sprite pages and loose images into picture files and JSON descriptors under
 * an output directory. Packing comes first and yields one layout per page that fits; buildAll then
 * takes those layouts and makes a job for each picture at each scale. Worker threads share the job
 * list and paint, composite and write without touching each other's files, each gathering its own
 * report, and the reports are merged at the end. The path helpers give a page, its double-size
 * twin and its descriptor one common stem, so the three are found from each other's names.
 */
#include "tools/assetgen/art/atlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "tools/assetgen/art/imageio.h"
#include "tools/assetgen/art/paintframe.h"

namespace assetgen {
namespace fs = std::filesystem;

// A page whose frames do not fit adds an error and is left out, so the result can be shorter than
// the catalogue. Each layout keeps a pointer to its PageDef, which means pages() must return
// storage that outlives the layouts.
std::vector<PageLayout> layoutAll(std::vector<std::string>& errors) {
  std::vector<PageLayout> out;
  for (const PageDef& p : pages()) {
    std::vector<PackItem> items;
    for (const FrameDef& f : p.frames) items.push_back({f.name, f.width, f.height});
    auto packed = packPage(p.width, p.height, items);
    if (!packed) {
      errors.push_back("frames do not fit on page " + pageStem(p));
      continue;
    }
    out.push_back({&p, std::move(*packed)});
  }
  return out;
}

std::string pageStem(const PageDef& p) {
  return std::string("spritesheets/") + p.sheet + "/" + p.sheet + "_" + p.format + "_" + std::to_string(p.number) +
         "_";
}

std::string pageImagePath(const PageDef& p, bool twin) {
  const std::string ext = std::string(p.format) == "RGB888" ? ".jpg" : ".png";
  return pageStem(p) + (twin ? "@4x" : "") + ext;
}

std::string pageDescriptorPath(const PageDef& p) { return pageStem(p) + ".json"; }

std::string twinName(const std::string& file) {
  const auto dot = file.rfind('.');
  if (dot == std::string::npos) return file + "@4x";
  return file.substr(0, dot) + "@4x" + file.substr(dot);
}

std::string descriptorJson(const PageLayout& layout) {
  // Frames are listed, and so numbered from 1, in byte order of their names.
  std::vector<std::size_t> order(layout.pack.placements.size());
  // Indices are sorted, not the placements, because buildPage pairs placements with the page's
  // frames by position.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return layout.pack.placements[a].name < layout.pack.placements[b].name;
  });
  nlohmann::ordered_json frames = nlohmann::ordered_json::array();
  nlohmann::ordered_json index = nlohmann::ordered_json::object();
  int n = 0;
  for (std::size_t i : order) {
    const Placement& pl = layout.pack.placements[i];
    frames.push_back({{"x", pl.x}, {"y", pl.y}, {"width", pl.width}, {"height", pl.height}});
    // Number n belongs to element n - 1 of the frames array: frames "b" and "a" come out as "a" 1
    // and "b" 2.
    index[pl.name] = ++n;
  }
  nlohmann::ordered_json doc;
  doc["sheet"] = {{"frames", frames},
                  {"sheetContentWidth", layout.page->width},
                  {"sheetContentHeight", layout.page->height}};
  doc["frameIndex"] = index;
  return doc.dump(1) + "\n";
}

namespace {

// Must agree with the extension chosen in pageImagePath, since JPEG holds no alpha.
bool isOpaque(const PageDef& p) { return std::string(p.format) == "RGB888"; }

// Copies a frame onto the page and repeats its edge pixels into the free margin around it, so that linear
// filtering at the frame's border samples the frame and not its neighbour.
void composite(cairo_t* page, cairo_surface_t* frame, int x, int y, int extrude) {
  const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
  cairo_save(page);
  // SOURCE replaces the page's pixels, alpha included, where the default operator would blend them
  // with the background.
  cairo_set_operator(page, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(page, frame, x, y);
  cairo_pattern_t* pat = cairo_get_source(page);
  // PAD gives points outside the frame its nearest edge pixel, which is what fills the margin. A
  // 10x10 frame at 4,4 with extrude 1 covers 12x12 pixels from 3,3.
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  cairo_rectangle(page, x - extrude, y - extrude, w + 2 * extrude, h + 2 * extrude);
  cairo_fill(page);
  cairo_restore(page);
}

struct Job {
  std::function<void(BuildReport&)> run;
  // Pixel count, used only to order the jobs.
  std::int64_t cost;
};

void writeText(const fs::path& path, const std::string& text, const std::string& rel, BuildReport& r) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the check, so that a failure to flush the buffered text is reported too.
  out.close();
  if (out.fail()) r.errors.push_back("cannot write " + rel);
  else r.written.push_back(rel);
}

void buildPage(const fs::path& root, const PageLayout& L, int scale, BuildReport& r) {
  const PageDef& p = *L.page;
  const bool opaque = isOpaque(p);
  Surface page(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, p.width * scale,
                                          p.height * scale));
  Context cr(cairo_create(page.get()));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr.get(), 0, 0, 0, opaque ? 1 : 0);
  cairo_paint(cr.get());
  // Half the gap on each side, so the margins of neighbours never overlap: a gap of 3 gives 1 at
  // scale 1 and 3 at scale 2.
  const int extrude = L.pack.gap * scale / 2;
  for (std::size_t i = 0; i < p.frames.size(); ++i) {
    const FrameDef& f = p.frames[i];
    // Relies on packPage returning placements in the order of the items it was given.
    const Placement& pl = L.pack.placements[i];
    FrameSpec spec{p.sheet, p.format, f.name, f.width, f.height};
    Painted painted = paintFrame(spec, opaque, scale);
    // Noted at scale 1 only, or a page with a twin would list the frame twice.
    if (!painted.known && scale == 1) r.unpainted.push_back(std::string(p.sheet) + "/" + p.format + "/" + f.name);
    composite(cr.get(), painted.surface.get(), pl.x * scale, pl.y * scale, extrude);
  }
  cr.reset();
  // Cairo requires a flush before an image surface's pixels are read directly.
  cairo_surface_flush(page.get());
  const std::string rel = pageImagePath(p, scale == 2);
  const fs::path path = root / rel;
  const bool ok = opaque ? writeJpeg(page.get(), path.string()) : writePng(page.get(), path.string());
  if (ok) r.written.push_back(rel);
  else r.errors.push_back("cannot write " + rel);
  // Both scales share one descriptor, in scale 1 pixels; only the scale 1 job writes it, so two
  // threads never write the same file.
  if (scale == 1) writeText(root / pageDescriptorPath(p), descriptorJson(L), pageDescriptorPath(p), r);
}

// A loose image has no sheet or format, so its file name alone tells paintFrame what to paint. It
// keeps its alpha.
void buildLoose(const fs::path& root, const LooseDef& d, int scale, BuildReport& r) {
  FrameSpec spec{"", "", d.file, d.width, d.height};
  Painted painted = paintFrame(spec, false, scale);
  if (!painted.known && scale == 1) r.unpainted.push_back(d.file);
  const std::string rel = scale == 2 ? twinName(d.file) : std::string(d.file);
  if (writePng(painted.surface.get(), (root / rel).string())) r.written.push_back(rel);
  else r.errors.push_back("cannot write " + rel);
}

}  // namespace

// Jobs hold references to root, the layouts and the loose definitions, which is sound because
// every thread is joined before the return. A thread count of 0 still runs one worker.
BuildReport buildAll(const std::string& outDir, const std::vector<PageLayout>& layouts, unsigned threads) {
  const fs::path root(outDir);
  BuildReport total;
  std::error_code ec;
  // Pages of an earlier catalogue must not linger.
  fs::remove_all(root / "spritesheets", ec);
  for (const PageLayout& L : layouts) fs::create_directories(root / "spritesheets" / L.page->sheet, ec);
  fs::create_directories(root, ec);

  std::vector<Job> jobs;
  for (const PageLayout& L : layouts) {
    const std::int64_t px = std::int64_t{L.page->width} * L.page->height;
    jobs.push_back({[&root, &L](BuildReport& r) { buildPage(root, L, 1, r); }, px});
    // Twice the width and twice the height make four times the pixels.
    if (L.page->hasTwin) jobs.push_back({[&root, &L](BuildReport& r) { buildPage(root, L, 2, r); }, 4 * px});
  }
  for (const LooseDef& d : looseImages()) {
    const std::int64_t px = std::int64_t{d.width} * d.height;
    jobs.push_back({[&root, &d](BuildReport& r) { buildLoose(root, d, 1, r); }, px});
    jobs.push_back({[&root, &d](BuildReport& r) { buildLoose(root, d, 2, r); }, 4 * px});
  }
  // Largest first keeps the threads busy to the end.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.cost > b.cost; });

  std::atomic<std::size_t> next{0};
  std::mutex mu;
  auto worker = [&] {
    BuildReport mine;
    // fetch_add hands each index to one worker only; a worker stops at the first index past the
    // end.
    for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) jobs[i].run(mine);
    std::lock_guard lock(mu);
    for (auto& s : mine.written) total.written.push_back(std::move(s));
    for (auto& s : mine.unpainted) total.unpainted.push_back(std::move(s));
    for (auto& s : mine.errors) total.errors.push_back(std::move(s));
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  // Which worker finishes first varies between runs; sorting gives the report a stable order.
  std::sort(total.written.begin(), total.written.end());
  std::sort(total.unpainted.begin(), total.unpainted.end());
  std::sort(total.errors.begin(), total.errors.end());
  return total;
}

}  // namespace assetgen
