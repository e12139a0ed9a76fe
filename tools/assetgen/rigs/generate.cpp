/*
 * Turns a loaded catalogue into skeleton JSON and PNG images under one output directory, then
 * audits the result from disk. generate first builds and checks the skeletons in memory; only if
 * no error was collected does it write them, followed by the part images and the hornet sheets.
 * One set of claimed paths runs through both stages, so a later item cannot overwrite an earlier
 * one. checkOutput expects a catalogue that generate has accepted, and compares part sizes with
 * the same rounding that painted them.
 */
#include "tools/assetgen/rigs/generate.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/assetgen/art/imageio.h"
#include "tools/assetgen/art/ui/painters.h"
#include "tools/assetgen/rigs/build.h"
#include "tools/assetgen/rigs/costumes.h"
#include "tools/assetgen/rigs/rules.h"
#include "tools/assetgen/rigs/writer.h"

namespace assetgen::rigs {

namespace fs = std::filesystem;

namespace {

// Rounds up to whole pixels, with 1 as the least: 12.3 gives 13 and 0 gives 1. The tiny
// subtraction absorbs floating-point noise, so 12.0000000001 stays 12 instead of growing to 13.
int pixels(double units) { return std::max(1, static_cast<int>(std::ceil(units - 1e-9))); }

bool writeText(const fs::path& file, const std::string& text) {
  std::error_code ec;
  // A failure here is not reported on its own; without the folder the stream cannot open and the
  // result is false.
  fs::create_directories(file.parent_path(), ec);
  std::ofstream o(file, std::ios::binary);
  o << text;
  return static_cast<bool>(o);
}

bool writeSurface(cairo_surface_t* s, const fs::path& file) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return writePng(s, file.string());
}

// One image per part, at one pixel per rig unit; a mirrored figure's images are turned over top to bottom,
// which, with its bones turned round, shows them mirrored left to right.
bool paintImage(const ImageSet& look, const PartDef& part, bool mirror, const fs::path& file) {
  const int w = pixels(part.width), h = pixels(part.height);
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  Context cr(cairo_create(s.get()));
  // Together these map y to h - y: in an image 40 high, y = 10 lands at 30. The translation is
  // needed because flipping alone would put the picture at negative y, outside the surface.
  if (mirror) {
    cairo_translate(cr.get(), 0, h);
    cairo_scale(cr.get(), 1, -1);
  }
  if (!paintPart(cr.get(), look, part, w, h)) return false;
  cairo_surface_flush(s.get());
  return writeSurface(s.get(), file);
}

}  // namespace

Report generate(const Catalogue& cat, const fs::path& out) {
  Report rep;
  std::set<std::string> claimed;
  // insert reports false for a path already in the set, so the first claimant keeps the file and
  // the second becomes an error.
  auto claim = [&](const std::string& path, const std::string& by) {
    if (!claimed.insert(path).second) {
      rep.errors.push_back(path + ": written twice (again by " + by + ")");
      return false;
    }
    return true;
  };
  std::vector<Built> skeletons;
  for (const auto& fig : cat.figures) {
    auto rig = cat.rigs.find(fig.rig);
    if (rig == cat.rigs.end()) {
      // A figure without a rig is skipped and the loop goes on, so one run lists the errors of all
      // figures.
      rep.errors.push_back(fig.name + ": no rig " + fig.rig);
      continue;
    }
    for (const auto& s : fig.skeletons) {
      Built b = buildSkeleton(rig->second, fig, s, rep.errors);
      checkRules(b, rep.errors);
      if (claim(b.path, fig.name)) skeletons.push_back(std::move(b));
    }
  }
  // Nothing is written from a description that breaks a rule.
  if (!rep.errors.empty()) return rep;

  for (const auto& b : skeletons) {
    if (!writeText(out / b.path, skeletonJson(b))) rep.errors.push_back(b.path + ": cannot write");
    rep.written.push_back(b.path);
  }
  for (const auto& fig : cat.figures) {
    // at cannot throw here: a figure with an unknown rig has already ended the run above.
    const RigDef& rig = cat.rigs.at(fig.rig);
    for (const auto& look : fig.images) {
      for (const PartDef* p : figureParts(rig, fig)) {
        // Folder and attachment are joined as they stand, so the folder needs its own closing
        // slash: "hero/" and "head" give hero/head.png.
        const std::string path = look.folder + p->attachment + ".png";
        if (!claim(path, fig.name)) continue;
        if (!paintImage(look, *p, fig.mirror, out / path))
          rep.errors.push_back(path + ": costume " + look.costume + "/" + look.palette + " cannot paint a " + p->kind);
        rep.written.push_back(path);
      }
    }
  }
  for (const auto& path : cat.hornetSheets) {
    if (!claim(path, "hornet")) continue;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kHornetSheetWidth, kHornetSheetHeight));
    Context cr(cairo_create(s.get()));
    ui::paintHornetSheet(cr.get(), FrameSpec{"", "", fs::path(path).filename().string(), kHornetSheetWidth,
                                             kHornetSheetHeight});
    cairo_surface_flush(s.get());
    if (!writeSurface(s.get(), out / path)) rep.errors.push_back(path + ": cannot write");
    rep.written.push_back(path);
  }
  return rep;
}

std::vector<std::string> checkOutput(const Catalogue& cat, const fs::path& out) {
  std::vector<std::string> errors;
  for (const auto& fig : cat.figures) {
    const RigDef& rig = cat.rigs.at(fig.rig);
    std::map<std::string, const PartDef*> parts;
    for (const PartDef* p : figureParts(rig, fig)) parts[p->attachment] = p;
    for (const auto& s : fig.skeletons) {
      // A missing file reads as empty text, and parse is told not to throw, so both a missing and
      // a malformed file end up as a discarded value.
      std::ifstream in(out / s.path);
      std::stringstream text;
      text << in.rdbuf();
      const auto j = nlohmann::json::parse(text.str(), nullptr, false);
      if (j.is_discarded() || !j.is_object()) {
        errors.push_back(s.path + ": missing or not JSON");
        continue;
      }
      const auto anims = j.find("animations");
      if (anims == j.end() || anims->size() != 1 || !anims->contains("animation"))
        errors.push_back(s.path + ": not the one animation \"animation\"");
      const auto skins = j.find("skins");
      if (skins == j.end() || !skins->contains("default")) {
        errors.push_back(s.path + ": no default skin");
        continue;
      }
      for (const auto& [slot, atts] : skins->at("default").items()) {
        for (const auto& [name, a] : atts.items()) {
          auto p = parts.find(name);
          if (p == parts.end()) {
            errors.push_back(s.path + ": attachment " + name + " is no part of " + fig.name);
            continue;
          }
          // Every image set of the figure must hold this attachment, at the size paintImage gave
          // it: a part of 12.3 x 40 units is expected as 13 x 40 pixels.
          for (const auto& look : fig.images) {
            const auto size = probeImageSize((out / (look.folder + name + ".png")).string());
            if (!size) errors.push_back(look.folder + name + ".png: missing (" + s.path + ")");
            else if (size->width != pixels(p->second->width) || size->height != pixels(p->second->height))
              errors.push_back(look.folder + name + ".png: not the part's size");
          }
        }
      }
    }
  }
  for (const auto& path : cat.hornetSheets) {
    const auto size = probeImageSize((out / path).string());
    if (!size || size->width != kHornetSheetWidth || size->height != kHornetSheetHeight)
      errors.push_back(path + ": missing or not 1026 x 654");
  }
  return errors;
}

}  // namespace assetgen::rigs
