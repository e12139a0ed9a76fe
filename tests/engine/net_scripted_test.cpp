// The client's own rules (delivery order, cancellation, what it logs) on the scripted transport, and the
// scripted and recording transports themselves, which game tests rely on to see what was sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ScriptedTransport.h"

using namespace engine::net;

namespace {

HttpResponse ok(std::string body, int status = 200) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

HttpRequest post(std::string url, std::string body = "{}") {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(body);
  return r;
}

// A client on a scripted transport, keeping a pointer to the transport.
struct Scripted {
  ScriptedTransport* transport;
  HttpClient client;
  Scripted() : Scripted(std::make_unique<ScriptedTransport>()) {}

 private:
  explicit Scripted(std::unique_ptr<ScriptedTransport> t) : transport(t.get()), client(std::move(t)) {}
};

}  // namespace

TEST(HttpScripted, RepliesComeFromTheTableAndEveryRequestIsRecorded) {
  Scripted s;
  s.transport->reply("POST", "/1/functions/getMyGold", ok("{\"result\":300}"));
  s.transport->reply("POST", "/1/functions/getMyGold", ok("{\"result\":500}"));  // replaces the first
  s.transport->reply("GET", "https://cdn.example/a.json", ok("[1]"));
  s.transport->reply("POST", "/1/functions/broken", ok("{\"code\":141}", 400));

  std::vector<std::string> got;
  auto note = [&](std::string tag) {
    return [&got, tag](const HttpResponse& r) {
      got.push_back(tag + ":" + (r.isError ? "error" : std::to_string(r.status) + " " + r.body));
    };
  };
  HttpRequest gold = post("https://api.example/1/functions/getMyGold?session=1", "{\"dummy\":\"dummy\"}");
  gold.headers = {{"X-Parse-Session-Token", "r:abc"}, {"Content-Type", "application/json"}};
  s.client.request(gold, note("gold"));
  HttpRequest cdn;
  cdn.url = "https://cdn.example/a.json";
  s.client.request(cdn, note("cdn"));
  s.client.request(post("https://other.example/a.json"), note("wrong method and host"));
  s.client.request(post("https://api.example/1/functions/broken"), note("broken"));
  s.client.request(post("https://api.example/1/functions/unknown"), note("unknown"));

  EXPECT_TRUE(got.empty()) << "replies before poll";
  s.client.poll();
  EXPECT_EQ(got, (std::vector<std::string>{"gold:200 {\"result\":500}", "cdn:200 [1]", "wrong method and host:error",
                                           "broken:400 {\"code\":141}", "unknown:error"}));

  const auto& rec = s.transport->requests();
  ASSERT_EQ(rec.size(), 5u);
  EXPECT_EQ(rec[0].request.method, "POST");
  EXPECT_EQ(rec[0].request.url, "https://api.example/1/functions/getMyGold?session=1");
  EXPECT_EQ(rec[0].request.body, "{\"dummy\":\"dummy\"}");
  EXPECT_EQ(rec[0].request.headers.at("x-parse-session-token"), "r:abc");
  EXPECT_EQ(rec[1].request.method, "GET");
  EXPECT_FALSE(rec[0].aborted);
}

TEST(HttpScripted, AHandlerComesBeforeTheTableAndCanFallThrough) {
  Scripted s;
  s.transport->reply("POST", "/count", ok("table"));
  int asked = 0;
  s.transport->setHandler([&](const HttpRequest& r) -> std::optional<HttpResponse> {
    ++asked;
    if (r.body == "first") return ok("handler");
    return std::nullopt;
  });
  std::vector<std::string> bodies;
  auto keep = [&](const HttpResponse& r) { bodies.push_back(r.body); };
  s.client.request(post("http://h/count", "first"), keep);
  s.client.request(post("http://h/count", "second"), keep);
  s.client.poll();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(bodies, (std::vector<std::string>{"handler", "table"}));
}

TEST(HttpScripted, HeldRepliesWaitForReleaseAndThenForPoll) {
  Scripted s;
  s.transport->reply("POST", "/a", ok("A"));
  s.transport->reply("POST", "/b", ok("B"));
  s.transport->hold(true);
  std::vector<std::string> got;
  auto keep = [&](const HttpResponse& r) { got.push_back(r.body); };
  s.client.request(post("http://h/a"), keep);
  s.client.request(post("http://h/b"), keep);
  s.client.poll();
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(s.transport->held(), 2u);
  EXPECT_EQ(s.client.pending(), 2u);
  s.transport->release();
  EXPECT_TRUE(got.empty()) << "released replies still wait for poll";
  s.client.poll();
  EXPECT_EQ(got, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(s.client.pending(), 0u);
}

TEST(HttpScripted, CancellingSuppressesRepliesAlreadyFinishedAndLaterInTheSameBatch) {
  Scripted s;
  s.transport->reply("POST", "/x", ok("x"));
  std::vector<std::string> got;
  // Finished on the transport (answered at once) but not yet delivered.
  const RequestId early = s.client.request(post("http://h/x"), [&](const HttpResponse&) { got.push_back("early"); });
  EXPECT_TRUE(s.client.cancel(early));

  // The first of a batch cancels a later one of the same batch.
  RequestId second = 0;
  s.client.request(post("http://h/x"), [&](const HttpResponse&) {
    got.push_back("first");
    EXPECT_TRUE(s.client.cancel(second));
  });
  second = s.client.request(post("http://h/x"), [&](const HttpResponse&) { got.push_back("second"); });

  // A held one cancelled never comes out of the transport either.
  s.transport->hold(true);
  const RequestId held = s.client.request(post("http://h/x"), [&](const HttpResponse&) { got.push_back("held"); });
  s.client.cancel(held);
  EXPECT_EQ(s.transport->held(), 0u);
  s.transport->release();

  s.client.poll();
  s.client.poll();
  EXPECT_EQ(got, (std::vector<std::string>{"first"}));
  EXPECT_EQ(s.client.pending(), 0u);
  const auto& rec = s.transport->requests();
  ASSERT_EQ(rec.size(), 4u);
  EXPECT_TRUE(rec[0].aborted);
  EXPECT_FALSE(rec[1].aborted);
  EXPECT_TRUE(rec[2].aborted);
  EXPECT_TRUE(rec[3].aborted);
}

TEST(HttpScripted, ARequestMadeByAListenerIsAnsweredOnTheNextPollNotTheSame) {
  Scripted s;
  s.transport->reply("POST", "/chain", ok("again"));
  int depth = 0;
  std::function<void(const HttpResponse&)> chain = [&](const HttpResponse&) {
    ++depth;
    s.client.request(post("http://h/chain"), chain);  // would never end if answered within this poll
  };
  s.client.request(post("http://h/chain"), chain);
  s.client.poll();
  EXPECT_EQ(depth, 1);
  s.client.poll();
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(s.client.pending(), 1u);
}

TEST(HttpScripted, ReplacingTheTransportDropsWhatWasPending) {
  Scripted s;
  s.transport->reply("POST", "/x", ok("x"));
  int calls = 0;
  s.client.request(post("http://h/x"), [&](const HttpResponse&) { ++calls; });
  auto fresh = std::make_unique<ScriptedTransport>();
  ScriptedTransport* now = fresh.get();
  now->reply("POST", "/x", ok("y"));
  s.client.setTransport(std::move(fresh));
  s.client.poll();
  EXPECT_EQ(calls, 0);
  std::string body;
  s.client.request(post("http://h/x"), [&](const HttpResponse& r) { body = r.body; });
  s.client.poll();
  EXPECT_EQ(body, "y");
  EXPECT_EQ(now->requests().size(), 1u);
}

TEST(HttpScripted, TheRecordingTransportKeepsWhatItPassesOn) {
  auto inner = std::make_unique<ScriptedTransport>();
  inner->reply("PUT", "/r", ok("done"));
  ScriptedTransport* innerPtr = inner.get();
  auto recording = std::make_unique<RecordingTransport>(std::move(inner));
  RecordingTransport* rec = recording.get();
  HttpClient client(std::move(recording));
  HttpRequest r = post("http://h/r", "payload");
  r.method = "PUT";
  r.headers["X-Key"] = "k";
  std::string body;
  client.request(r, [&](const HttpResponse& resp) { body = resp.body; });
  const RequestId dropped = client.request(post("http://h/none"), [](const HttpResponse&) {});
  client.cancel(dropped);
  client.poll();
  EXPECT_EQ(body, "done");
  ASSERT_EQ(rec->requests().size(), 2u);
  EXPECT_EQ(rec->requests()[0].request.method, "PUT");
  EXPECT_EQ(rec->requests()[0].request.body, "payload");
  EXPECT_EQ(rec->requests()[0].request.headers.at("X-Key"), "k");
  EXPECT_TRUE(rec->requests()[1].aborted);
  EXPECT_TRUE(innerPtr->requests()[1].aborted);
}

TEST(HttpScripted, TheLogNamesMethodAndPathButNeverHeadersBodiesOrQueries) {
  std::vector<std::string> lines;
  const bool was = engine::log::enabled();
  engine::log::setEnabled(true);
  engine::log::setSink([&](const std::string& l) { lines.push_back(l); });

  Scripted s;
  s.transport->reply("POST", "/1/functions/CreateUser2", ok("{\"result\":{\"sessionToken\":\"SECRET-REPLY\"}}"));
  HttpRequest r = post("https://user:SECRET-USERINFO@api.example/1/functions/CreateUser2?key=SECRET-QUERY#SECRET",
                       "{\"password\":\"SECRET-BODY\"}");
  r.headers = {{"X-Parse-Session-Token", "SECRET-TOKEN"}, {"X-Parse-REST-API-Key", "SECRET-KEY"}};
  s.client.request(r, [](const HttpResponse&) {});
  s.client.request(post("https://api.example/1/functions/offline?k=SECRET-QUERY2", "SECRET-BODY2"),
                   [](const HttpResponse&) {});
  s.client.poll();

  engine::log::setSink(nullptr);
  engine::log::setEnabled(was);
  bool named = false;
  for (const auto& l : lines) {
    EXPECT_EQ(l.find("SECRET"), std::string::npos) << l;
    named = named || l.find("POST /1/functions/CreateUser2") != std::string::npos;
  }
  EXPECT_TRUE(named);
  EXPECT_GE(lines.size(), 3u);  // two requests and the one that had no reply
}

TEST(HttpText, EscapeKeepsOnlyUnreservedCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"a+b&c=d/e?f#g%h", "a%2Bb%26c%3Dd%2Fe%3Ff%23g%25h"},
      {"\xC3\xA9\xE5\xBF\x8D", "%C3%A9%E5%BF%8D"},
      {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
      {"{\"k\":[1]}", "%7B%22k%22%3A%5B1%5D%7D"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(escape(in), out) << in;
}

TEST(HttpText, UrlPathDropsSchemeHostUserQueryAndFragment) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://h.example/1/functions/x", "/1/functions/x"},
      {"https://u:p@h.example:8443/a/b?c=d#e", "/a/b"},
      {"http://h.example", "/"},
      {"http://h.example?k=v", "/"},
      {"http://h.example#frag", "/"},
      {"/local?x", "/local"},
      {"", "/"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(urlPath(in), out) << in;
}
