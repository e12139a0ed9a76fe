// A client killed in the middle of a pass, then started again: its next pass loses nothing and the
// backend credits nothing twice. The client runs as a child process (sync_client) behind a relay of ours
// that forwards its calls to the backend and kills it at a chosen call.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>

#include "LiveBackend.h"
#include "client/ChildProcess.h"
#include "engine/net_test_server.h"
#include "scripts/achievements.h"
#include "scripts/user.h"

namespace online {
namespace {

// Sends the request on to the backend as it came and gives back the backend's reply.
nettest::CannedReply forward(const std::string& backendUrl, const nettest::SeenRequest& request) {
  nettest::CannedReply reply;
  CURL* curl = curl_easy_init();
  // The relay's target is "/1/functions/<name>"; the backend's root already ends with "/".
  const std::string url = backendUrl + request.target.substr(1);
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    const engine::net::HeaderNameLess less;
    const auto is = [&](const char* n) { return !less(name, n) && !less(n, name); };
    if (is("Host") || is("Content-Length") || is("Connection") || is("Expect")) continue;
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
  });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  long status = 0;
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  reply.status = status == 0 ? 502 : static_cast<int>(status);
  reply.headers.emplace_back("Content-Type", "application/json");
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

struct KillPoint {
  int call;             // the relay's n-th call, counted from 1
  bool backendHadIt;    // killed after the backend answered it (credited, never confirmed) or before
};

void PrintTo(const KillPoint& point, std::ostream* os) {
  *os << "call " << point.call << (point.backendHadIt ? " after the backend answered it" : " before it reached the backend");
}

class KilledPass : public LiveBackend, public ::testing::WithParamInterface<KillPoint> {};

TEST_P(KilledPass, TheNextPassLosesNothingAndCreditsNothingTwice) {
  const KillPoint kill = GetParam();
  Ledger ledger;
  {
    auto device = start();
    ASSERT_EQ(createAccount(*device, randomPlayerName()), "");
    nettest::RefusingPort closed;
    device->useBackend(closed.url("/"));
    // Nine uploads: four runs, three purchases, a level and a claimed reward, all sent at once by the pass.
    for (int i = 0; i < 4; ++i) finishRun(1 + i % 2, 20 + i, ledger);
    ASSERT_TRUE(claim(scripts::achievements::Keys().FirstSteps, ledger));
    buy("shuriken", ledger);
    buy("mitsutama", ledger);
    buy("revivePower", ledger);
    unlock(2, ledger);
    ASSERT_TRUE(device->settle());
    ASSERT_EQ(pendingRecords(), 7);
  }

  std::atomic<pid_t> child{0};
  std::atomic<int> calls{0};
  std::atomic<bool> killed{false};
  nettest::TestHttpServer relay([&](const nettest::SeenRequest& request) {
    const int n = ++calls;
    while (child.load() == 0) std::this_thread::yield();  // the spawn has returned by any real call
    if (n == kill.call && !kill.backendHadIt) {
      ::kill(child.load(), SIGKILL);
      killed = true;
      nettest::CannedReply never;
      never.stall = true;
      return never;
    }
    nettest::CannedReply reply = forward(url_, request);
    if (n == kill.call) {
      ::kill(child.load(), SIGKILL);
      killed = true;
      reply.stall = true;
    }
    return reply;
  });

  ChildProcess client({syncClientPath(), "--documents", documents().string(), "--resources", QV_TEST_RES_DIR, "pass"},
                      {{"QUORVEL_BACKEND_URL", relay.url("/")}});
  ASSERT_TRUE(client.started());
  child = client.pid();
  const int status = client.wait();
  relay.releaseStalled();
  ASSERT_TRUE(killed) << "the pass ended after " << calls << " calls, before call " << kill.call;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // Started again, straight to the backend.
  auto device = start();
  ASSERT_TRUE(runPass(*device));
  EXPECT_EQ(pendingRecords(), 0);
  EXPECT_FALSE(scripts::user::isAnyLevelNotUploaded());
  EXPECT_FALSE(scripts::achievements::anyUnUploadedAchievements());
  EXPECT_EQ(readHoldings(), expectedHoldings(ledger));
}

// The calls go out together and reach the relay in any order, so a kill point names a moment of the pass,
// not a record: early, in the middle, and with most uploads confirmed.
INSTANTIATE_TEST_SUITE_P(Calls, KilledPass,
                         ::testing::Values(KillPoint{1, false}, KillPoint{1, true}, KillPoint{4, true},
                                           KillPoint{5, false}, KillPoint{7, true}),
                         [](const auto& point) {
                           return "Call" + std::to_string(point.param.call) +
                                  (point.param.backendHadIt ? "AfterTheBackendAnswered" : "BeforeItReachedTheBackend");
                         });

}  // namespace
}  // namespace online
