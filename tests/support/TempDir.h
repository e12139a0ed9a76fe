#pragma once
// Test helpers shared by every test binary.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"

namespace qvtest {

// A fresh directory under the system temp dir, removed at the end of the test. mkdtemp, not an address or
// a fixed name: ctest runs tests as parallel processes, and under ASan their heaps match.
class TempDir {
 public:
  explicit TempDir(const std::string& tag = "test") {
    std::string tmpl = (std::filesystem::temp_directory_path() / ("qv-" + tag + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file (and its folders) under the directory; returns its path.
  std::filesystem::path write(const std::string& name, const std::string& content) const {
    auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::filesystem::path path_;
};

// An engine without a window and with time in the test's hands.
inline engine::EngineOptions headlessOptions() {
  engine::EngineOptions o;
  o.headless = true;
  o.manualClock = true;
  return o;
}

}  // namespace qvtest
