// The engine delivers HTTP replies once per frame, right after input and before timers and frame listeners.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Shapes.h"
#include "engine/net/ScriptedTransport.h"
#include "support/TempDir.h"

using namespace engine;

TEST(EngineHttp, RepliesArriveInTheFrameBetweenInputAndTimers) {
  Engine e(qvtest::headlessOptions());
  auto scripted = std::make_unique<net::ScriptedTransport>();
  // The script is keyed by method and path alone, while the request below carries the full URL.
  scripted->reply("POST", "/1/functions/getMyGold", {200, {}, "{\"result\":7}", false, ""});
  // Ownership moves to the client on the next line, so this raw pointer is usable only while the
  // engine keeps the transport.
  auto* transport = scripted.get();
  e.http().setTransport(std::move(scripted));

  std::vector<std::string> order;
  auto pad = newRect(&e.stage(), 512, 384, 1024, 768);
  pad->addTouchListener([&](TouchEvent&) {
    order.push_back("input");
    return true;
  });
  e.advance(40);  // a first frame, so that the next starts from a known time

  net::HttpRequest r;
  r.method = "POST";
  r.url = "https://api.example/1/functions/getMyGold";
  e.http().request(r, [&](const net::HttpResponse& resp) { order.push_back("http " + resp.body); });
  // A 1 ms delay falls due within the 34 ms step below, so the timer competes with the reply in
  // the same frame.
  e.timers().performWithDelay(1, [&] { order.push_back("timer"); });
  e.frames().add([&](const FrameEvent&) { order.push_back("frame"); });
  e.input().inject(0, TouchEvent::began, 100, 100, e.frameTimeMs());
  // Sending, scheduling and injecting only queue work; no callback may run before the next
  // advance().
  EXPECT_TRUE(order.empty());

  e.advance(34);
  EXPECT_EQ(order, (std::vector<std::string>{"input", "http {\"result\":7}", "timer", "frame"}));
  EXPECT_EQ(transport->requests().size(), 1u);
  EXPECT_EQ(e.http().pending(), 0u);
}

TEST(EngineHttp, AnEngineGoneWithARequestPendingCallsNoListenerAndFreesItsCaptures) {
  auto token = std::make_shared<int>(0);
  // Once the local token is reset, the listener's capture is the sole owner, so expiry proves that
  // the listener itself was destroyed.
  const std::weak_ptr<int> watch = token;
  int calls = 0;
  {
    Engine e(qvtest::headlessOptions());
    auto scripted = std::make_unique<net::ScriptedTransport>();
    // Holding keeps the reply back until release(), which leaves the request pending when the
    // engine goes.
    scripted->hold(true);
    auto* transport = scripted.get();
    e.http().setTransport(std::move(scripted));
    net::HttpRequest r;
    r.url = "https://api.example/x";
    e.http().request(r, [&calls, held = token](const net::HttpResponse&) { ++calls; });
    token.reset();
    transport->release();  // finished, but no frame ran since
  }
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(watch.expired());
}
