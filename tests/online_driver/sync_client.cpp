// One installation of the client as a process of its own, for the tests that kill it in the middle of a
// pass and for the synchronisation bench that runs many at once. The backend address comes from
// QUORVEL_BACKEND_URL, as for the game.
//
//   sync_client --documents DIR [--resources DIR] create
//       makes an account; prints {"objectId": ...}
//   sync_client --documents DIR [--resources DIR] script RUNS PURCHASES
//       out of the backend's reach, finishes RUNS runs, buys PURCHASES items and unlocks level 2;
//       prints the ledger of what that must add up to on the backend
//   sync_client --documents DIR [--resources DIR] pass [--on-go]
//       runs synchronisation passes until one downloads (at most 5); prints {"synced": bool, "passes": n,
//       "pending": records left, "holdings": {...}, "callMs": [time of each answered call]}. With --on-go the app
//       starts, prints "ready" and waits for a line on its input before the pass, so that a bench can
//       start many at the same moment.
//
// Exit status: 0 done, 1 refused or failed, 2 bad arguments.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/CurlTransport.h"
#include "engine/net_test_server.h"
#include "scripts/localStorage.h"
#include "client/Economy.h"
#include "client/Installation.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: sync_client --documents DIR [--resources DIR] create | script RUNS PURCHASES | pass\n");
  return 2;
}

// What the offline script buys, in turn: items a player can buy in the market and a revive.
constexpr std::string_view kBought[] = {"shuriken", "mitsutama", "revivePower"};

int create(online::Installation& installation) {
  const std::string why = online::createAccount(installation, online::randomPlayerName());
  if (!why.empty()) {
    std::fprintf(stderr, "sync_client: account creation %s\n", why.c_str());
    return 1;
  }
  namespace ls = scripts::localStorage;
  std::cout << nlohmann::json{{"objectId", ls::read(ls::Keys.id).value_or("")}}.dump() << std::endl;
  return 0;
}

int script(online::Installation& installation, int runs, int purchases) {
  online::Ledger ledger;
  for (int i = 0; i < runs; ++i) {
    // Every fifth run used shurikens, and the first picked some up.
    if (i % 5 == 4) {
      online::finishRun(1 + i % 3, 5 + i % 40, ledger, "shuriken", i == 4 ? 2 : -1);
    } else {
      online::finishRun(1 + i % 3, 5 + i % 40, ledger);
    }
  }
  for (int i = 0; i < purchases; ++i) online::buy(kBought[i % std::size(kBought)], ledger);
  online::unlock(2, ledger);
  installation.settle();
  std::cout << online::toJson(ledger).dump() << std::endl;
  return 0;
}

// The play transport, noting how long each call took on the wire, for the bench's latency figure.
struct CallTimes {
  std::mutex mutex;
  std::vector<double> ms;
  std::vector<double> copy() {
    std::lock_guard lock(mutex);
    return ms;
  }
};

class TimedTransport final : public engine::net::Transport {
 public:
  explicit TimedTransport(std::shared_ptr<CallTimes> times) : times_(std::move(times)) {}
  void start(engine::net::RequestId id, engine::net::HttpRequest request, engine::net::TransportDone done) override {
    inner_.start(id, std::move(request), [times = times_, done = std::move(done)](engine::net::RequestId i, engine::net::HttpResponse r) {
      if (!r.isError) {
        std::lock_guard lock(times->mutex);
        times->ms.push_back(r.wireMs);
      }
      done(i, std::move(r));
    });
  }
  void abort(engine::net::RequestId id) override { inner_.abort(id); }

 private:
  std::shared_ptr<CallTimes> times_;
  engine::net::CurlTransport inner_;
};

constexpr int kMaxPasses = 5;
// Frames for one pass: enough for many installations sharing one server.
constexpr int kPassFrames = 200000;

int pass(online::Installation& installation, bool onGo, const std::string& backendUrl) {
  if (onGo) {
    // The app's own start-up pass went nowhere; only the measured one reaches the backend.
    installation.settle();
    std::cout << "ready" << std::endl;
    std::string go;
    if (!std::getline(std::cin, go)) return 1;
    installation.useBackend(backendUrl);
  }
  // Nothing is in flight here (settled, or not started), so no request is lost with the old transport.
  auto callMs = std::make_shared<CallTimes>();
  installation.harness().engine().http().setTransport(std::make_unique<TimedTransport>(callMs));
  // A pass whose uploads did not all get an answer (a busy server lets some wait past the request time
  // limit) leaves them pending, and the game tries again at its next pass; so does the driver.
  int passes = 0;
  bool synced = false;
  while (!synced && passes < kMaxPasses) {
    ++passes;
    synced = online::runPass(installation, kPassFrames);
  }
  std::cout << nlohmann::json{{"synced", synced},
                              {"passes", passes},
                              {"pending", online::pendingRecords()},
                              {"holdings", online::toJson(online::readHoldings())},
                              {"callMs", callMs->copy()}}
                   .dump()
            << std::endl;
  return synced ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path documents, resources = QV_RES_DIR;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--documents" || arg == "--resources") && i + 1 < argc) {
      (arg == "--documents" ? documents : resources) = argv[++i];
    } else {
      rest.emplace_back(arg);
    }
  }
  if (documents.empty() || rest.empty()) return usage();
  // No window and no sound device: this is a client without a player.
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The offline script, and a pass that waits for its signal, start out of the backend's reach: the app
  // starts a pass of its own when it opens with an account.
  const bool onGo = rest[0] == "pass" && rest.size() == 2 && rest[1] == "--on-go";
  nettest::RefusingPort closed;
  const bool offline = rest[0] == "script" || onGo;
  const std::string backendUrl = online::backendUrlFromEnvironment();  // before the installation sets its own
  online::Installation installation(documents, offline ? closed.url("/") : backendUrl, resources);
  if (rest[0] == "create" && rest.size() == 1) return create(installation);
  if (rest[0] == "pass" && (rest.size() == 1 || onGo)) return pass(installation, onGo, backendUrl);
  if (rest[0] == "script" && rest.size() == 3) return script(installation, std::atoi(rest[1].c_str()), std::atoi(rest[2].c_str()));
  return usage();
}
