// assetgen_art: paints and packs every atlas page and loose picture into a resource directory.
//   assetgen_art --out <resdir> [--strict] [--jobs N]
//   assetgen_art --contact <resdir> <outdir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "tools/assetgen/art/atlas.h"
#include "tools/assetgen/art/contact.h"
#include "tools/assetgen/art/selfcheck.h"

namespace {

// Returns 2 so that a bad command line can be told from a failed run, which exits with 1.
int usage() {
  std::fprintf(stderr,
               "usage: assetgen_art --out <resdir> [--strict] [--jobs N]\n"
               "       assetgen_art --contact <resdir> <outdir>\n");
  return 2;
}

// Prints every error under the stage's name and returns 0 when there are none, so callers can
// write "if (int rc = fail(...))" and go on only after a clean stage.
int fail(const char* what, const std::vector<std::string>& errors) {
  for (const auto& e : errors) std::fprintf(stderr, "assetgen_art: %s: %s\n", what, e.c_str());
  return errors.empty() ? 0 : 1;
}

}  // namespace

// Parses the options, then runs the stages in a fixed order: layout, catalogue check, painting and
// writing, output check. Each stage uses the results of the one before, so the first that reports
// errors ends the run with 1.
int main(int argc, char** argv) {
  std::string out, contactRes, contactOut;
  bool strict = false;
  // Leave room for the rest of a parallel build on a shared machine.
  unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option whose value is missing fails this test, falls through to the last branch and
    // prints the usage.
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--strict") {
      strict = true;
    } else if (a == "--jobs" && i + 1 < argc) {
      // atoi gives 0 for text that is no number, which becomes 1 here. An explicit count is not
      // held to the default's limit of 8.
      jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (a == "--contact" && i + 2 < argc) {
      contactRes = argv[++i];
      contactOut = argv[++i];
    } else {
      return usage();
    }
  }
  // Contact mode wins over --out when both are given, and paints nothing.
  if (!contactRes.empty()) return fail("contact", assetgen::writeContactSheets(contactRes, contactOut));
  if (out.empty()) return usage();

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> errors;
  const auto layouts = assetgen::layoutAll(errors);
  if (int rc = fail("layout", errors)) return rc;
  if (int rc = fail("catalogue", assetgen::checkCatalogue(layouts))) return rc;

  const auto report = assetgen::buildAll(out, layouts, jobs);
  if (int rc = fail("write", report.errors)) return rc;
  for (const auto& u : report.unpainted)
    std::fprintf(stderr, "assetgen_art: warning: no painter for %s (placeholder drawn)\n", u.c_str());
  if (int rc = fail("check", assetgen::checkOutput(out, layouts, report))) return rc;
  // Tested last, so a strict run still leaves all its files, placeholders included, in the output
  // directory and differs only in its exit code.
  if (strict && !report.unpainted.empty()) {
    std::fprintf(stderr, "assetgen_art: %zu pictures have no painter\n", report.unpainted.size());
    return 1;
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen_art: %zu files, %zu placeholders, %.1f s on %u threads\n", report.written.size(),
              report.unpainted.size(), secs, jobs);
  return 0;
}
