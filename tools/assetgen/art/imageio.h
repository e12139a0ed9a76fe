#pragma once
// Writing and reading the picture files: PNG through cairo, JPEG through libjpeg.
#include <optional>
#include <string>

#include "tools/assetgen/art/paintframe.h"

namespace assetgen {

inline constexpr int kJpegQuality = 90;

bool writePng(cairo_surface_t* s, const std::string& path);
bool writeJpeg(cairo_surface_t* s, const std::string& path, int quality = kJpegQuality);

// Reads a .png or .jpg (by extension) into an image surface; empty on any failure.
Surface readImage(const std::string& path);

struct ImageSize {
  int width = 0;
  int height = 0;
};
// Reads only the header of a PNG or JPEG file.
std::optional<ImageSize> probeImageSize(const std::string& path);

}  // namespace assetgen
