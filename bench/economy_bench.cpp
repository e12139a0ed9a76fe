// Cost on the event thread of the economy's local-first steps, which all run between two frames: the item
// store's key derivation (paid once, by prepare() or the first item read), one item read, the 21 reads of a sync check,
// and a whole purchase (log row, count, balance, and the start of its upload) with a short and a long
// purchase log. Replies are held by a scripted transport, so no network is timed.
//   economy_bench [repetitions]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/ScriptedTransport.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/parse.h"
#include "scripts/products.h"
#include "scripts/user.h"
#include "shared.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Median and slowest of `reps` runs, in milliseconds.
void report(const char* what, int reps, const std::function<void()>& step) {
  std::vector<double> times;
  for (int i = 0; i < reps; ++i) {
    const auto start = Clock::now();
    step();
    times.push_back(msSince(start));
  }
  std::sort(times.begin(), times.end());
  std::printf("%-52s median %8.3f ms   max %8.3f ms   (%d runs)\n", what, times[times.size() / 2], times.back(), reps);
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  std::string tmpl = (fs::temp_directory_path() / "qv-economy-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return 1;
  const fs::path dir = tmpl;

  engine::EngineOptions options;
  options.headless = true;
  options.manualClock = true;
  options.device.documentsDirectory = dir;
  auto engine = std::make_unique<engine::Engine>(options);
  engine->settings().set("backendUrl", "https://backend.invalid/");
  engine->settings().set("passPhrase", "benchphras");
  auto transport = std::make_unique<engine::net::ScriptedTransport>();
  transport->hold(true);
  auto* held = transport.get();
  engine->http().setTransport(std::move(transport));
  scripts::parse::load();
  scripts::products::load();
  scripts::localStorage::write(scripts::localStorage::Keys.installID, "BENCH00000000001");

  {
    auto start = Clock::now();
    scripts::localStorageSecure::prepare();
    std::printf("%-52s %8.3f ms\n", "key derivation (once per process)", msSince(start));
    start = Clock::now();
    scripts::localStorageSecure::read("shuriken");
    std::printf("%-52s %8.3f ms\n", "first item read after it", msSince(start));
  }
  scripts::localStorageSecure::write("shuriken", 20);
  report("one item read", reps, [] { scripts::localStorageSecure::read("shuriken"); });
  report("the 21 item reads of a sync check", reps, [] {
    for (auto key : scripts::localStorageSecure::Keys.all()) scripts::localStorageSecure::read(key);
  });

  auto buy = [held] {
    scripts::user::buyItem("shuriken", {});
    held->release();
    engine::current().http().poll();  // unanswered: nothing to deliver but the bookkeeping
  };
  report("log row only", reps, [] { scripts::products::writeProductPurchase("", 1000, "shuriken"); });
  report("pending read only", reps, [] { scripts::products::readProductPurchasesForUpload(); });
  report("item write only", reps, [] { scripts::localStorageSecure::write("katana", 1); });
  report("gold write only", reps, [] { scripts::user::writeGold(5); });
  report("a purchase, short log", reps, buy);
  // A long-lived installation: thousands of confirmed rows stay in the log for ever.
  for (int i = 0; i < 5000; ++i) scripts::products::writeProductPurchase("", 1000, "shuriken");
  for (const auto& row : scripts::products::readProductPurchasesForUpload()) {
    scripts::products::setProductPurchaseUploaded("o", row.localid);
  }
  report("a purchase, 5000 confirmed rows in the log", reps, buy);

  engine.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
