// assetgen_rigs: the skeletal figures' files and part images, and the hornet's frame sheet.
//   assetgen_rigs --rigs <descriptions dir> --out <resdir>
#include <cstdio>
#include <string>

#include "tools/assetgen/rigs/generate.h"

namespace {

// Prints the errors and turns them into an exit code: 0 when the list is empty, so main can carry
// on, else 1.
int fail(const char* what, const std::vector<std::string>& errors) {
  for (const auto& e : errors) std::fprintf(stderr, "assetgen_rigs: %s: %s\n", what, e.c_str());
  return errors.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rigs, out;
  // Arguments are read in pairs, so a last flag without a value is not read; pairs with an unknown
  // flag are passed over.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--rigs") rigs = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
  }
  if (rigs.empty() || out.empty()) {
    std::fprintf(stderr, "usage: assetgen_rigs --rigs <dir> --out <resdir>\n");
    return 2;
  }
  std::vector<std::string> errors;
  const auto cat = assetgen::rigs::loadCatalogue(rigs, errors);
  if (int rc = fail("description", errors)) return rc;
  // cat holds a value here, because loadCatalogue returns nothing only after adding an error,
  // which would have ended the run above.
  const auto rep = assetgen::rigs::generate(*cat, out);
  if (int rc = fail("rule", rep.errors)) return rc;
  if (int rc = fail("check", assetgen::rigs::checkOutput(*cat, out))) return rc;
  std::printf("assetgen_rigs: %zu files\n", rep.written.size());
  return 0;
}
