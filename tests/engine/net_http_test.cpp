// The libcurl client against a real server on 127.0.0.1: what reaches the wire, what comes back, and when
// and where listeners run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"
#include "net_test_server.h"

using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResponse;
using engine::net::RequestId;
using nettest::CannedReply;
using nettest::RefusingPort;
using nettest::SeenRequest;
using nettest::TestHttpServer;
using namespace std::chrono_literals;

namespace {

// What a listener saw, and where it ran.
struct Delivery {
  // A count rather than a flag, so that a second delivery shows up as well as a missing one.
  int calls = 0;
  HttpResponse response;
  std::thread::id thread;
  bool duringPoll = false;
};

// Drives a client as the frame loop does and watches where its listeners run.
class Frames {
 public:
  explicit Frames(HttpClient& client) : client_(client) {}

  // The listener keeps a pointer to this object and a reference to d, so both must stay in place
  // until the request is answered, cancelled or dropped with its client.
  engine::net::HttpListener into(Delivery& d) {
    return [this, &d](const HttpResponse& r) {
      ++d.calls;
      d.response = r;
      d.thread = std::this_thread::get_id();
      d.duringPoll = inPoll_;
    };
  }
  // Polls every few milliseconds until done() holds; false if it still does not after the limit.
  bool until(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      // Polling comes before the check, and the check before the deadline, so even a tiny limit
      // gets one full round and a success in the last round still counts.
      poll();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(2ms);
    }
  }
  void poll() {
    // The flag is up only while the client is inside poll(), so a listener that reads it as false
    // was run from somewhere else.
    inPoll_ = true;
    client_.poll();
    inPoll_ = false;
  }

 private:
  HttpClient& client_;
  bool inPoll_ = false;
};

// Answers /status/<code> with that code, echoes the request body, stalls on /stall, and names the reply.
CannedReply route(const SeenRequest& r) {
  CannedReply c;
  // rfind with position 0 is a prefix test. "/status/" is 8 characters long, so "/status/404"
  // leaves "404" for stoi, which throws if no number follows.
  if (r.target.rfind("/status/", 0) == 0) c.status = std::stoi(r.target.substr(8));
  // Also a prefix test, so each test can add its own suffix, such as /stall/timeout, and find its
  // request again by target.
  c.stall = r.target.rfind("/stall", 0) == 0;
  // Set-Thing is sent twice on purpose, to show how the client joins repeated headers.
  c.headers = {{"Content-Type", "application/json"}, {"X-Reply", "canned"}, {"Set-Thing", "a"}, {"Set-Thing", "b"}};
  // A 204 reply may carry no body, so the echo is dropped for it. An empty request gets fixed JSON
  // instead, which keeps an empty reply distinguishable from a lost one.
  c.body = c.status == 204 ? "" : r.body.empty() ? "{\"result\":42}" : r.body;
  return c;
}

// Returns the first match as a pointer into the caller's vector, valid only as long as that vector
// is; callers therefore keep a local copy of seen(). Null means that no such request arrived.
const SeenRequest* findTarget(const std::vector<SeenRequest>& seen, const std::string& target) {
  for (const auto& s : seen) {
    if (s.target == target) return &s;
  }
  return nullptr;
}

std::string binary(std::size_t n) {
  std::string s(n, '\0');
  // Repeatable bytes that include NULs: index 0 gives 0, 1 gives 131, and 7 gives 917 + 1 = 918,
  // which masks to 150. Without the i / 7 term the pattern would repeat every 256 bytes, and a
  // swapped block could go unnoticed.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return s;
}

}  // namespace

TEST(HttpClient, PostArrivesIntactAndItsReplyReachesTheListenerOnlyDuringPoll) {
  TestHttpServer server(route);
  HttpClient client;
  Frames frames(client);
  Delivery d;

  HttpRequest req;
  req.method = "POST";
  // The query holds an escape already, which must reach the server neither decoded nor escaped
  // again.
  req.url = server.url("/1/functions/CreateUser2?x=1&y=%20");
  req.headers = {{"Content-Type", "application/json"},
                 {"X-Parse-Application-Id", "app id with spaces"},
                 {"X-Parse-Session-Token", "r:0123456789abcdef"},
                 {"X-Odd", "a  b: c;d"},
                 {"X-Empty", ""}};
  req.body = "{\"username\":\"Ninja \xE5\xBF\x8D\",\"password\":\"p\\\"w\"}";
  client.request(req, frames.into(d));
  // A request counts as pending until its listener has run, not merely until its reply is in.
  EXPECT_EQ(client.pending(), 1u);

  // The reply has been written; give the worker ample time to take it in, without polling.
  ASSERT_TRUE(server.waitAnswered(1));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(d.calls, 0) << "a listener ran outside poll()";

  ASSERT_TRUE(frames.until([&] { return d.calls > 0; }));
  // Further polls would expose a reply that stays queued after delivery.
  for (int i = 0; i < 5; ++i) frames.poll();
  EXPECT_EQ(d.calls, 1);
  EXPECT_EQ(d.thread, std::this_thread::get_id());
  EXPECT_TRUE(d.duringPoll);
  EXPECT_EQ(client.pending(), 0u);

  EXPECT_FALSE(d.response.isError) << d.response.errorText;
  EXPECT_EQ(d.response.status, 200);
  EXPECT_EQ(d.response.body, req.body);  // echoed
  EXPECT_EQ(d.response.headers.at("x-reply"), "canned");  // names without regard to case
  // Repeated header lines become one value, joined in the order they arrived.
  EXPECT_EQ(d.response.headers.at("Set-Thing"), "a, b");

  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  const SeenRequest& s = seen[0];
  EXPECT_EQ(s.method, "POST");
  EXPECT_EQ(s.target, "/1/functions/CreateUser2?x=1&y=%20");
  EXPECT_EQ(s.body, req.body);
  // X-Empty matters here: libcurl drops a custom header written as a name and colon with no value,
  // so an empty one needs its own form to be sent.
  for (const auto& [name, value] : req.headers) {
    ASSERT_EQ(s.headers.count(name), 1u) << name;
    EXPECT_EQ(s.headers.at(name), value) << name;
  }
  // The length counts bytes, not characters; the username contains one character that takes three
  // bytes.
  EXPECT_EQ(s.headers.at("Content-Length"), std::to_string(req.body.size()));
  // libcurl can add Expect: 100-continue to larger uploads by itself, which would make the
  // exchange wait for an interim reply.
  EXPECT_EQ(s.headers.count("Expect"), 0u);
  // The header map has one entry per name and cannot show a duplicate, so the raw list of names is
  // counted. libcurl adds a form content type to a POST unless the caller's replaces it.
  int contentTypes = 0;
  for (const auto& n : s.headerNames) contentTypes += n == "Content-Type";
  EXPECT_EQ(contentTypes, 1);
}

TEST(HttpClient, MethodsAndBodiesGoOutAsGivenAndComeBackByteForByte) {
  struct Case {
    const char* method;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"GET", ""},
      {"POST", ""},
      {"POST", binary((1 << 20) + 4096)},  // large enough for a 100-continue wait; NULs must not cut it
      {"PUT", "put body"},
      {"PATCH", "{}"},
      {"DELETE", ""},
      {"DELETE", "gone"},
      {"HEAD", ""},
  };
  TestHttpServer server(route);
  HttpClient client;
  Frames frames(client);
  // Sized once and never grown, because each listener holds a reference to its element and a
  // reallocation would leave it dangling.
  std::vector<Delivery> got(cases.size());
  // All at once: the worker carries them side by side.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    HttpRequest req;
    req.method = cases[i].method;
    req.url = server.url("/case/" + std::to_string(i));
    req.body = cases[i].body;
    client.request(req, frames.into(got[i]));
  }
  ASSERT_TRUE(frames.until([&] { return client.pending() == 0; }));

  const auto seen = server.seen();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].method) + " case " + std::to_string(i));
    // Looked up by target, so this test does not depend on the order of arrival.
    const SeenRequest* s = findTarget(seen, "/case/" + std::to_string(i));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->method, cases[i].method);
    EXPECT_EQ(s->body, cases[i].body);
    EXPECT_EQ(s->headers.count("Content-Type"), 0u) << "a content type the caller never set";
    EXPECT_EQ(s->headers.count("Expect"), 0u);
    ASSERT_EQ(got[i].calls, 1);
    EXPECT_FALSE(got[i].response.isError) << got[i].response.errorText;
    EXPECT_EQ(got[i].response.status, 200);
    // route() prepares the fixed JSON for HEAD too, but a HEAD reply has no body on the wire. The
    // method is a char pointer, so it is wrapped in a string to compare text rather than
    // addresses.
    const std::string expected = cases[i].method == std::string("HEAD") ? ""
                                 : cases[i].body.empty()                ? "{\"result\":42}"
                                                                        : cases[i].body;
    EXPECT_EQ(got[i].response.body, expected);
  }
}

TEST(HttpClient, ErrorStatusesAreRepliesWithTheirBodies) {
  TestHttpServer server(route);
  HttpClient client;
  Frames frames(client);
  const std::vector<int> codes = {200, 201, 204, 400, 403, 404, 500, 503};
  std::vector<Delivery> got(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    HttpRequest req;
    req.method = "POST";
    req.url = server.url("/status/" + std::to_string(codes[i]));
    req.body = "{\"code\":" + std::to_string(codes[i]) + "}";
    client.request(req, frames.into(got[i]));
  }
  ASSERT_TRUE(frames.until([&] { return client.pending() == 0; }));
  for (std::size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    ASSERT_EQ(got[i].calls, 1);
    // isError means that no reply came, not that the server reported a failure: a 404 is a normal
    // reply with status 404 and body {"code":404}.
    EXPECT_FALSE(got[i].response.isError);
    EXPECT_EQ(got[i].response.status, codes[i]);
    EXPECT_EQ(got[i].response.body, codes[i] == 204 ? "" : "{\"code\":" + std::to_string(codes[i]) + "}");
  }
}

TEST(HttpClient, NoReplyIsAnErrorWithoutStatusOrBody) {
  TestHttpServer server(route);
  RefusingPort refused;
  HttpClient client;
  Frames frames(client);

  struct Case {
    const char* what;
    HttpRequest request;
  };
  // Only the stalled case shortens the timeout. The 30 s default exceeds the 10 s limit of
  // until(), so a stalled request left with it would fail the wait first.
  auto make = [](std::string method, std::string url, int timeoutMs = 30000) {
    HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.body = "{}";
    r.timeoutMs = timeoutMs;
    return r;
  };
  // The first two fail on the network. The others must be turned down by the client: libcurl
  // itself can read file URLs, and a space in the method would change the request line.
  std::vector<Case> cases = {
      {"connection refused", make("POST", refused.url("/1/functions/x"))},
      {"timeout", make("POST", server.url("/stall/timeout"), 300)},
      {"malformed url", make("POST", "http://[::1")},
      {"not http", make("GET", "file:///etc/hostname")},
      {"method with a space", make("GET X", server.url("/method"))},
      {"header value ending its line early", make("POST", server.url("/smuggle"))},
  };
  // Relies on the header case being last in the list, so add new cases before it. Sent as is, the
  // value would end its line and start a second header, X-Injected.
  cases.back().request.headers["X-Token"] = "abc\r\nX-Injected: 1";

  std::vector<Delivery> got(cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) client.request(cases[i].request, frames.into(got[i]));
  ASSERT_TRUE(frames.until([&] { return client.pending() == 0; }));

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // Requests that cannot even be sent still report to their listener, exactly once, so a caller
    // needs just one path for failures.
    ASSERT_EQ(got[i].calls, 1);
    EXPECT_TRUE(got[i].response.isError);
    EXPECT_FALSE(got[i].response.errorText.empty());
    // Zero stands for no status, as no HTTP reply uses it.
    EXPECT_EQ(got[i].response.status, 0);
    EXPECT_TRUE(got[i].response.body.empty());
  }
  // The refused ones never reached the server; the timed-out one did.
  const auto seen = server.seen();
  EXPECT_NE(findTarget(seen, "/stall/timeout"), nullptr);
  EXPECT_EQ(findTarget(seen, "/method"), nullptr);
  EXPECT_EQ(findTarget(seen, "/smuggle"), nullptr);
}

TEST(HttpClient, ACancelledRequestsListenerNeverRuns) {
  TestHttpServer server(route);
  HttpClient client;
  Frames frames(client);
  Delivery cancelled, after;

  HttpRequest slow;
  slow.method = "POST";
  slow.url = server.url("/stall/cancelled");
  const RequestId id = client.request(slow, frames.into(cancelled));
  // Waiting until the server has the request makes this a cancel on the wire rather than one in
  // the queue.
  ASSERT_TRUE(server.waitSeen(1));
  EXPECT_TRUE(client.cancel(id));
  EXPECT_FALSE(client.cancel(id)) << "cancelled twice";
  // The count drops at once, without a poll in between.
  EXPECT_EQ(client.pending(), 0u);

  // The server now answers it; a later request goes through and comes back meanwhile.
  server.releaseStalled();
  ASSERT_TRUE(server.waitAnswered(1));
  HttpRequest next;
  next.url = server.url("/after");
  client.request(next, frames.into(after));
  ASSERT_TRUE(frames.until([&] { return after.calls == 1; }));
  // About 40 ms of extra polls give a late reply to the cancelled request the chance to show
  // itself.
  for (int i = 0; i < 20; ++i) {
    frames.poll();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(cancelled.calls, 0);
  // Ids that match no request, 0 included, are refused without effect.
  EXPECT_FALSE(client.cancel(12345));
  EXPECT_FALSE(client.cancel(0));
}

TEST(HttpClient, DestroyingItWithRequestsInFlightCallsNoListenerAndDoesNotWaitForThem) {
  TestHttpServer server(route);
  RefusingPort refused;
  // Room for all six on the wire at once, so the stalled ones are truly in flight.
  auto client = std::make_unique<HttpClient>(std::make_unique<engine::net::CurlTransport>(8));
  int calls = 0;
  auto token = std::make_shared<int>(0);  // held by every listener, to see them released
  const std::weak_ptr<int> watch = token;
  // Each call copies the token into a new listener, so every listener must be made before
  // token.reset() below; a later one would hold null and prove nothing.
  auto listener = [&calls, &token] { return [&calls, held = token](const HttpResponse&) { ++calls; }; };

  for (int i = 0; i < 4; ++i) {
    HttpRequest r;
    r.method = "POST";
    r.url = server.url("/stall/" + std::to_string(i));
    r.body = binary(100000);
    r.timeoutMs = 0;  // only the destructor can end these
    client->request(r, listener());
  }
  HttpRequest quick;
  quick.url = server.url("/quick");
  client->request(quick, listener());  // finished but never polled
  HttpRequest nowhere;
  nowhere.url = refused.url("/x");
  client->request(nowhere, listener());
  // Five are seen: four stalled and the quick one, as the refused one never gets here. Only the
  // quick one is answered, so by now its reply is written while the other four are still open.
  ASSERT_TRUE(server.waitSeen(5));
  ASSERT_TRUE(server.waitAnswered(1));

  // On another thread so that a destructor that waited for the stalled requests shows as a failure here
  // rather than a hang: the stall is then lifted to let it finish.
  auto destroyed = std::async(std::launch::async, [&] { client.reset(); });
  const bool prompt = destroyed.wait_for(10s) == std::future_status::ready;
  if (!prompt) server.releaseStalled();
  // Needed on both paths: the checks below may run only once the destructor has finished on its
  // thread.
  destroyed.wait();
  EXPECT_TRUE(prompt) << "the destructor waited for requests in flight";
  EXPECT_EQ(calls, 0);
  // This drops the test's own reference, so the watch expires only if all six listeners have
  // released theirs.
  token.reset();
  EXPECT_TRUE(watch.expired()) << "listeners outlived the client";

  // The server finishing afterwards reaches nothing.
  server.releaseStalled();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(calls, 0);
}

TEST(HttpClient, RequestsBeyondTheLimitWaitTheirTurnAndEveryReplyArrivesOnceInOrder) {
  // Declared before the server, and so destroyed after it, because its handler uses all three. The
  // lock is there because handlers may overlap on different threads.
  std::mutex m;
  int onWire = 0, mostOnWire = 0;
  TestHttpServer server([&](const SeenRequest& r) {
    {
      std::lock_guard lock(m);
      // Counts itself in before taking the maximum: two overlapping handlers would raise onWire to
      // 2 and leave that mark even after both have left.
      mostOnWire = std::max(mostOnWire, ++onWire);
    }
    // Staying inside for a moment widens the window in which an overlap would be caught.
    std::this_thread::sleep_for(1ms);
    {
      std::lock_guard lock(m);
      --onWire;
    }
    return route(r);
  });
  HttpClient client;  // the default limit: one at a time
  Frames frames(client);
  constexpr int kRequests = 25;
  std::vector<int> order;
  std::vector<int> calls(kRequests, 0);
  for (int i = 0; i < kRequests; ++i) {
    HttpRequest r;
    r.method = "POST";
    r.url = server.url("/n/" + std::to_string(i));
    r.body = std::to_string(i);
    // The index is copied, since the loop variable is gone by the time the listener runs; order
    // and calls are shared by reference.
    client.request(r, [&, i](const HttpResponse& reply) {
      ++calls[i];
      order.push_back(i);
      EXPECT_EQ(reply.status, 200);
      EXPECT_EQ(reply.body, std::to_string(i)) << "a reply reached another request's listener";
      EXPECT_GT(reply.wireMs, 0.0);
    });
  }
  ASSERT_TRUE(frames.until([&] { return order.size() == kRequests; }));
  // until() stops at the 25th delivery, so these polls look for a 26th.
  for (int i = 0; i < 20; ++i) frames.poll();
  EXPECT_EQ(calls, std::vector<int>(kRequests, 1));
  std::vector<int> expected(kRequests);
  for (int i = 0; i < kRequests; ++i) expected[i] = i;
  EXPECT_EQ(order, expected) << "replies out of the order of the requests";
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kRequests));
  // With one request at a time, the order of arrival at the server must equal the order of the
  // calls too.
  for (int i = 0; i < kRequests; ++i) EXPECT_EQ(seen[i].target, "/n/" + std::to_string(i));
  EXPECT_EQ(mostOnWire, 1);
  EXPECT_EQ(client.pending(), 0u);
}

TEST(HttpClient, ACancelledRequestFreesItsPlaceAndAWaitingOneCancelledNeverGoesOut) {
  TestHttpServer server(route);
  // With room for two, requests 0 and 1 go out and stall while 2, 3 and 4 wait.
  HttpClient client(std::make_unique<engine::net::CurlTransport>(2));
  Frames frames(client);
  std::vector<Delivery> d(5);
  std::vector<RequestId> ids;
  for (int i = 0; i < 5; ++i) {
    HttpRequest r;
    r.url = server.url("/stall/" + std::to_string(i));
    // No timeout, so a place on the wire is freed only by a cancel or by the server's release.
    r.timeoutMs = 0;
    ids.push_back(client.request(r, frames.into(d[i])));
  }
  ASSERT_TRUE(server.waitSeen(2));
  // Gives a third request time to slip out, which the count below would then show.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(server.seen().size(), 2u) << "more than two on the wire";

  EXPECT_TRUE(client.cancel(ids[3]));  // still waiting: must never reach the server
  EXPECT_TRUE(client.cancel(ids[0]));  // on the wire: its place goes to the next one waiting
  ASSERT_TRUE(server.waitSeen(3));
  // With 3 cancelled and 0 giving up its place, the next to go is 2, while 4 keeps waiting behind
  // 1 and 2.
  EXPECT_EQ(server.seen().back().target, "/stall/2");
  // The release must also cover /stall/4, which goes out only after 1 or 2 has finished.
  server.releaseStalled();
  ASSERT_TRUE(frames.until([&] { return d[1].calls && d[2].calls && d[4].calls; }));
  for (int i = 0; i < 20; ++i) {
    frames.poll();
    std::this_thread::sleep_for(2ms);
  }
  // Gathered into one vector so that a failure prints all five counts together: 0 and 3 were
  // cancelled, the others answered once each.
  const std::vector<int> calls = {d[0].calls, d[1].calls, d[2].calls, d[3].calls, d[4].calls};
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 1, 0, 1}));
  for (const auto& s : server.seen()) EXPECT_NE(s.target, "/stall/3");
}
