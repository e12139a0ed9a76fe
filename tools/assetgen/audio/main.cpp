// assetgen_audio: makes every sound effect and music track into a resource directory.
//   assetgen_audio --out <resdir> [--jobs N]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/audio/catalogue.h"
#include "tools/assetgen/audio/encode.h"
#include "tools/assetgen/audio/mp3tag.h"
#include "tools/assetgen/audio/seam.h"
#include "tools/assetgen/audio/wav.h"

namespace fs = std::filesystem;
using namespace assetgen::audio;

namespace {

// One encoder frame of the loop's own end before it and of its start after it (see mp3tag.h).
constexpr int kLoopContext = 1152;

// Output frame i is loop frame i - context, wrapped. Adding n - context % n keeps the unsigned
// index from going below zero, even when the context is longer than the loop: with n = 1000 and
// context 1152, frame 0 reads 848 and frame 1152 reads 0. The loop needs at least one frame.
Audio withCircularContext(const Audio& a, std::size_t context) {
  Audio out;
  out.channels = a.channels;
  const std::size_t n = a.frames();
  auto wrap = [&](const Mono& m) {
    Mono w(n + 2 * context);
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = m[(i + n - context % n) % n];
    return w;
  };
  out.l = wrap(a.l);
  if (a.channels == 2) out.r = wrap(a.r);
  return out;
}

// Bad arguments exit with 2, which tells them apart from the 1 of a run that had errors.
int usage() {
  std::fprintf(stderr, "usage: assetgen_audio --out <resdir> [--jobs N]\n");
  return 2;
}

}  // namespace

// Renders everything into memory, writes the WAV files and MP3 masters, encodes, then renames the
// results into place and prints a report. Errors are collected along the way, so one bad file does
// not stop the others.
int main(int argc, char** argv) {
  fs::path out;
  // Leave room for the rest of a parallel build on a shared machine.
  unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--jobs" && i + 1 < argc) {
      // `atoi` gives 0 for text that is not a number, so such input, like zero or a negative
      // count, means one job.
      jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else {
      return usage();
    }
  }
  if (out.empty()) return usage();

  const auto start = std::chrono::steady_clock::now();
  const auto& recipes = catalogue();
  // Sized up front so that each thread writes only its own elements and no lock is needed.
  std::vector<Audio> rendered(recipes.size());
  {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < jobs; ++t) {
      pool.emplace_back([&] {
        // The atomic increment hands each index to exactly one thread; a thread ends when it draws
        // one past the end.
        for (std::size_t i; (i = next++) < recipes.size();) rendered[i] = recipes[i].render();
      });
    }
    for (auto& t : pool) t.join();
  }
  const auto rendering = std::chrono::steady_clock::now();

  const fs::path work = out / "audio" / ".masters";
  std::error_code ec;
  for (const char* dir : {"audio/wav", "audio/mp3", "audio/.masters"}) fs::create_directories(out / dir, ec);
  std::vector<std::string> errors;
  std::vector<EncodeJob> encodes;
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    const Recipe& r = recipes[i];
    const fs::path target = out / r.file;
    if (r.mp3()) {
      // Masters share one flat directory and are named by file name alone, so MP3 recipes need
      // distinct names even across directories.
      const fs::path master = work / target.filename().replace_extension(".wav");
      const int context = r.loops ? kLoopContext : 0;
      if (!writeWav(master, r.loops ? withCircularContext(rendered[i], context) : rendered[i])) {
        errors.push_back("cannot write " + master.string());
      }
      // The encoder writes to a ".part" name, so the final name appears only after the steps below
      // have succeeded.
      encodes.push_back({master, target.string() + ".part", rendered[i].channels, context});
    } else {
      const fs::path part = target.string() + ".part";
      if (!writeWav(part, rendered[i])) {
        errors.push_back("cannot write " + part.string());
      } else {
        fs::rename(part, target, ec);
      }
    }
  }
  // Returns only when no encoder is left running, so the files can be changed and the masters
  // deleted after it.
  for (auto& e : encodeAll(encodes, jobs)) errors.push_back(std::move(e));
  for (const auto& j : encodes) {
    fs::path final = j.mp3;
    final.replace_extension();  // drops ".part"
    if (!fs::exists(j.mp3)) continue;
    std::string error;
    // The trim has to grow by the context on both sides, or players would play the added frames at
    // every repeat. It happens before the rename, so a file that fails here never takes the final
    // name.
    if (j.context > 0 && !widenGaplessTrim(j.mp3, j.context, j.context, error)) {
      errors.push_back(error);
      continue;
    }
    fs::rename(j.mp3, final, ec);
  }
  fs::remove_all(work, ec);
  const auto done = std::chrono::steady_clock::now();

  std::uintmax_t total = 0;
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    const Recipe& r = recipes[i];
    // Rename errors are not checked above; a file that is absent as a result is reported here.
    const auto bytes = fs::file_size(out / r.file, ec);
    if (ec) {
      errors.push_back("missing " + r.file);
      continue;
    }
    total += bytes;
    std::printf("%-46s %6.2f s  %s  %8.1f KB", r.file.c_str(), rendered[i].seconds(),
                rendered[i].channels == 2 ? "stereo" : "mono  ", static_cast<double>(bytes) / 1024);
    if (r.loops) {
      // Measures the rendered samples as 16-bit PCM, not the decoded MP3, so the figures describe
      // the loop before encoding.
      const Seam s = measureSeam(toPcm16(rendered[i]), rendered[i].channels);
      std::printf("  seam: jump %.4f, bend %.4f (music around it %.4f)", s.jump, s.bend, s.around);
    }
    std::printf("\n");
  }
  using ms = std::chrono::duration<double, std::milli>;
  std::printf("%zu files, %.1f KB; rendered in %.0f ms, written and encoded in %.0f ms\n", recipes.size(),
              static_cast<double>(total) / 1024, ms(rendering - start).count(), ms(done - rendering).count());
  for (const auto& e : errors) std::fprintf(stderr, "assetgen_audio: %s\n", e.c_str());
  return errors.empty() ? 0 : 1;
}
