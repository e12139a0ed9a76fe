/*
 * Moves pictures between cairo surfaces and PNG or JPEG files, reporting failure through an empty
 * surface, false or nullopt rather than an exception of its own. PNG work goes to cairo; for JPEG,
 * rows are converted one at a time between cairo's 32-bit pixel words and libjpeg's packed RGB
 * bytes. Both JPEG directions share one error path: a fatal libjpeg error jumps back into the
 * calling function, which destroys the codec state and returns failure. Size probing decodes no
 * pixels and walks the raw bytes instead.
 */
#include "tools/assetgen/art/imageio.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

namespace assetgen {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// mgr must stay the first member: libjpeg holds only a pointer to it, and onJpegError casts that
// pointer back to the whole struct to reach jump.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default handler ends the process. The jump
// lands in the setjmp branch of whichever function is using the codec.
void onJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

bool endsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

Surface readJpeg(const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return {};
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  // Held through a pointer set before setjmp, so that a long jump back leaves it in a known state.
  const auto holder = std::make_unique<Surface>();
  Surface& out = *holder;
  std::vector<unsigned char> row;
  // Set before the first libjpeg call that can fail. cinfo starts zeroed, so destroying it is
  // valid even if creation itself failed. The file and row buffer are declared above and are
  // released by the ordinary return.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return {};
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f.get());
  jpeg_read_header(&cinfo, TRUE);
  // Must come between reading the header, which picks a default output space, and starting
  // decompression, which fixes it. The loop below relies on three bytes per pixel.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
  out.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  // Cairo needs a flush before its pixels are touched directly, and the matching mark_dirty after
  // the last write so that it drops anything cached.
  cairo_surface_flush(out.get());
  unsigned char* data = cairo_image_surface_get_data(out.get());
  const int stride = cairo_image_surface_get_stride(out.get());
  row.resize(static_cast<std::size_t>(w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    auto* dst = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      dst[x] = 0xFF000000u | (std::uint32_t{row[3 * x]} << 16) | (std::uint32_t{row[3 * x + 1]} << 8) |
               row[3 * x + 2];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  cairo_surface_mark_dirty(out.get());
  // out is a reference into holder, so the move has to be explicit; a plain return would ask for a
  // copy.
  return std::move(out);
}

}  // namespace

bool writePng(cairo_surface_t* s, const std::string& path) {
  return cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Expects an image surface with 32-bit pixels. The top byte of each pixel is dropped, so with
// cairo's premultiplied alpha, transparent areas come out as if laid over black.
bool writeJpeg(cairo_surface_t* s, const std::string& path, int quality) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  if (!data || w <= 0 || h <= 0) return false;
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  jpeg_compress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f.get());
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are found through the stride, since cairo may pad them beyond w * 4 bytes.
    const auto* src =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(cinfo.next_scanline) * stride);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = static_cast<unsigned char>(src[x] >> 16);
      row[3 * x + 1] = static_cast<unsigned char>(src[x] >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(src[x]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Pushes out buffered bytes so that a late write error, such as a full disk, still yields false;
  // FileCloser ignores the result of fclose.
  return std::fflush(f.get()) == 0;
}

Surface readImage(const std::string& path) {
  // Only the exact lower-case suffix .jpg selects the JPEG decoder; any other name, .jpeg
  // included, is tried as PNG.
  if (endsWith(path, ".jpg")) return readJpeg(path);
  Surface s(cairo_image_surface_create_from_png(path.c_str()));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return {};
  return s;
}

std::optional<ImageSize> probeImageSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto be16 = [&](std::size_t i) { return (b[i] << 8) | b[i + 1]; };
  auto be32 = [&](std::size_t i) {
    return static_cast<int>((std::uint32_t{b[i]} << 24) | (std::uint32_t{b[i + 1]} << 16) |
                            (std::uint32_t{b[i + 2]} << 8) | b[i + 3]);
  };
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A PNG opens with its 8-byte signature, then the IHDR chunk's length and type, which puts width
  // at byte 16 and height at byte 20; 24 bytes cover both.
  if (b.size() >= 24 && std::equal(kPng, kPng + 8, b.begin())) return ImageSize{be32(16), be32(20)};
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  // Walk the JPEG segments to the first start-of-frame marker.
  std::size_t i = 2;
  // The furthest byte read in a pass is i + 8, the low byte of the width, so this bound keeps
  // every access inside the buffer.
  while (i + 9 < b.size()) {
    if (b[i] != 0xFF) return std::nullopt;
    const int marker = b[i + 1];
    // Extra 0xFF bytes may pad the space before a marker; step over them one at a time.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    const int len = be16(i + 2);
    // C4, C8 and CC lie in the start-of-frame range but mark Huffman tables, a reserved extension
    // and arithmetic conditioning, so they carry no size.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) return ImageSize{be16(i + 7), be16(i + 5)};
    // The length counts its own two bytes but not the marker's two: a segment at 2 with length 16
    // puts the next marker at 20.
    i += 2 + static_cast<std::size_t>(len);
  }
  return std::nullopt;
}

}  // namespace assetgen
