#pragma once
// One installation of the real client for the online tests and the sync driver: the app headless with the
// manual clock in a documents directory of its own, talking to whatever backend address it is given.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "harness/Harness.h"
#include "support/ScopedEnv.h"

namespace online {

// The backend that backend/run started, from the environment it sets; empty when there is none.
std::string backendUrlFromEnvironment();
// What a test says when it needs the live backend and there is none.
inline constexpr const char* kNeedsBackend =
    "QUORVEL_BACKEND_URL is not set: the online tests talk to a live backend; run them under backend/run "
    "(./test does), e.g. backend/run ctest --test-dir build -L online";

// Enough frames for any exchange with a local backend, also under the sanitizers on a busy machine: the
// budget only ends a test that would otherwise hang, it measures nothing.
inline constexpr int kFrameBudget = 30000;

class Installation {
 public:
  // The app starts at once from the resource directory (its settings hold the pass phrase of the item
  // store), in `documents` (created when missing, kept afterwards), with its backend address `backendUrl`.
  Installation(std::filesystem::path documents, const std::string& backendUrl, std::filesystem::path resources);
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  harness::Harness& harness() { return *harness_; }
  const std::filesystem::path& documents() const { return documents_; }

  // Points the client at another address from the next call on; a closed port takes it offline.
  void useBackend(const std::string& url);

  // Runs frames, giving the network worker a moment between them, until done() holds; false when the
  // budget ran out first.
  bool pumpUntil(const std::function<bool()>& done, int frames = kFrameBudget);
  // Runs frames until no request is in flight; false when the budget ran out first.
  bool settle(int frames = kFrameBudget);
  std::size_t requestsInFlight();

 private:
  std::filesystem::path documents_;
  std::unique_ptr<qvtest::ScopedEnv> backend_;
  std::unique_ptr<harness::Harness> harness_;
};

}  // namespace online
