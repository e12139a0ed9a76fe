// Many installations synchronising at once against the local backend: N client processes, each with 50
// finished runs, 50 purchases and a level unlock made offline, start their pass at the same moment. Reports
// the records confirmed per second and checks that every balance, count and lock the backend gives back
// equals the sum of what that client did.
//   backend/run build/bench/sync_bench [N ...]     (default: 1 10 50)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/ChildProcess.h"
#include "client/Economy.h"
#include "client/Installation.h"

namespace {

// Both counts go to the client's script command as text.
constexpr int kRuns = 50;
constexpr int kPurchases = 50;
constexpr std::size_t kPreparedAtOnce = 8;  // setting up is not measured; keep the machine usable

std::vector<std::string> driver(const std::filesystem::path& documents, std::vector<std::string> command) {
  std::vector<std::string> args = {online::syncClientPath(), "--documents", documents.string(), "--resources",
                                   QV_RES_DIR};
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

// The kernel's count of connections dropped because a listen queue was full (TcpExt ListenOverflows).
long long listenOverflows() {
  std::FILE* f = std::fopen("/proc/net/netstat", "r");
  if (!f) return -1;
  char names[8192], values[8192];
  long long found = -1;
  // The file comes as pairs of lines, names then values, so both are read in one step; reading
  // just one would put the later pairs out of step.
  while (found < 0 && std::fgets(names, sizeof names, f) && std::fgets(values, sizeof values, f)) {
    if (std::strncmp(names, "TcpExt:", 7) != 0) continue;
    std::vector<std::string> n, v;
    // strtok cuts the buffer in place and remembers one position, so the names are split
    // completely before the values are begun.
    for (char* t = std::strtok(names, " \n"); t; t = std::strtok(nullptr, " \n")) n.emplace_back(t);
    for (char* t = std::strtok(values, " \n"); t; t = std::strtok(nullptr, " \n")) v.emplace_back(t);
    // A name and its value share a position in their lines; the TcpExt: label is the first token
    // of both and keeps them aligned.
    for (std::size_t i = 0; i < n.size() && i < v.size(); ++i) {
      if (n[i] == "ListenOverflows") found = std::atoll(v[i].c_str());
    }
  }
  std::fclose(f);
  return found;
}

// Takes the samples by copy, since it sorts them. The index is q times the count, rounded down and
// held to the last element: with 4 samples, 0.5 gives index 2 and 0.99 gives 3 (from 3.96).
double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// The last line a driver writes, as JSON (discarded when it is none).
nlohmann::json lastLine(online::ChildProcess& child) {
  std::string last;
  while (auto line = child.readLine()) last = *line;
  child.wait();
  // With exceptions off, a last line that is empty or not JSON gives a discarded value, which the
  // callers test for.
  return nlohmann::json::parse(last, nullptr, false);
}

// Accounts and offline records for every installation; their ledgers, or empty when one failed.
std::vector<online::Ledger> prepare(const std::vector<std::filesystem::path>& devices) {
  std::vector<online::Ledger> ledgers;
  // Ten devices make two waves, 0 to 7 and then 8 and 9.
  for (std::size_t first = 0; first < devices.size(); first += kPreparedAtOnce) {
    const std::size_t end = std::min(devices.size(), first + kPreparedAtOnce);
    std::vector<std::unique_ptr<online::ChildProcess>> wave;
    for (std::size_t i = first; i < end; ++i) wave.push_back(std::make_unique<online::ChildProcess>(driver(devices[i], {"create"})));
    // A wave's processes are all started before the first is read, so they run side by side.
    for (auto& c : wave) {
      if (lastLine(*c).is_discarded()) return {};
    }
    // Every create in the wave has been waited for by now, so each script starts on an
    // installation that is already set up.
    wave.clear();
    for (std::size_t i = first; i < end; ++i) {
      wave.push_back(std::make_unique<online::ChildProcess>(
          driver(devices[i], {"script", std::to_string(kRuns), std::to_string(kPurchases)})));
    }
    for (auto& c : wave) {
      // Results are read in the order of starting, which puts the ledger of devices[i] at
      // ledgers[i]; measure relies on that.
      const auto ledger = lastLine(*c);
      if (!ledger.is_object()) return {};
      ledgers.push_back(online::ledgerFromJson(ledger));
    }
  }
  return ledgers;
}

bool measure(int n) {
  char root[] = "/tmp/quorvel-syncbench-XXXXXX";
  if (!::mkdtemp(root)) return false;
  std::vector<std::filesystem::path> devices;
  for (int i = 0; i < n; ++i) devices.push_back(std::filesystem::path(root) / ("device" + std::to_string(i)));
  const auto ledgers = prepare(devices);
  bool ok = ledgers.size() == devices.size();
  if (!ok) std::fprintf(stderr, "N=%d: setting up the installations failed\n", n);

  std::vector<std::unique_ptr<online::ChildProcess>> clients;
  // Each client must report ready before the next is started, so process start-up stays out of the
  // measured time; the first that does not ends the loop.
  for (std::size_t i = 0; ok && i < devices.size(); ++i) {
    clients.push_back(std::make_unique<online::ChildProcess>(driver(devices[i], {"pass", "--on-go"})));
    ok = clients.back()->readLine() == std::optional<std::string>("ready");
  }
  int records = 0, matching = 0, passes = 0;
  double seconds = 0;
  std::vector<double> callMs;
  const long long overflowsBefore = listenOverflows();
  if (ok) {
    const auto t0 = std::chrono::steady_clock::now();
    for (auto& c : clients) c->writeLine("go");
    std::vector<nlohmann::json> results;
    for (auto& c : clients) results.push_back(lastLine(*c));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (std::size_t i = 0; i < results.size(); ++i) {
      const auto& l = ledgers[i];
      // A ledger with 50 runs, 50 purchases and one unlocked level counts as 101 records.
      records += l.runs + l.purchases + static_cast<int>(l.unlockedLevels.size());
      const bool synced = results[i].is_object() && results[i].value("synced", false);
      if (results[i].is_object()) passes = std::max(passes, results[i].value("passes", 0));
      // A missing callMs key is added as null by operator[], so it fails the array test instead of
      // throwing.
      if (results[i].is_object() && results[i]["callMs"].is_array()) {
        for (const auto& t : results[i]["callMs"]) callMs.push_back(t.get<double>());
      }
      if (synced && online::holdingsFromJson(results[i]["holdings"]) == online::expectedHoldings(l)) {
        ++matching;
      } else {
        std::fprintf(stderr, "N=%d installation %zu: expected %s, the backend gave %s\n", n, i,
                     online::toJson(online::expectedHoldings(l)).dump().c_str(), results[i].dump().c_str());
      }
    }
    ok = matching == n;
  }
  const long long overflows = listenOverflows() - overflowsBefore;
  clients.clear();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  // Printed even after a failed set-up, when seconds is still 0 and the rate is given as 0 rather
  // than divided.
  std::printf(
      "N=%2d  records %5d  in %7.2f s  %8.1f records/s  p50 %.0f ms  p99 %.0f ms  (%zu calls)  listen-queue "
      "overflows %lld  passes needed at most %d  holdings equal to what each client did: %d of %d\n",
      n, records, seconds, seconds > 0 ? records / seconds : 0.0, percentile(callMs, 0.5), percentile(callMs, 0.99),
      callMs.size(), overflows, passes, matching, n);
  std::fflush(stdout);
  return ok;
}

}  // namespace

// Exits with 2 when no backend address is set, 1 when a size failed and 0 when all passed.
int main(int argc, char** argv) {
  if (online::backendUrlFromEnvironment().empty()) {
    std::fprintf(stderr, "%s\n", online::kNeedsBackend);
    return 2;
  }
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1, 10, 50};
  bool ok = true;
  // measure stands left of &&, so the remaining sizes still run after one has failed.
  for (int n : sizes) ok = measure(n) && ok;
  return ok ? 0 : 1;
}
