#pragma once
// Transports for tests: one answers from a table without a network, one wraps a real transport. Both keep
// every request they were given, so a test can check exactly what the client sent.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/Transport.h"

namespace engine::net {

struct RecordedRequest {
  RequestId id = 0;
  HttpRequest request;
  bool aborted = false;  // cancelled before its reply was delivered
};

// Event thread only, like the client. Replies are handed to the client at once (or on release() when held),
// so they still reach their listeners only during the client's next poll().
class ScriptedTransport final : public Transport {
 public:
  using Handler = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

  // Answers every request with this method and URL. A url starting with "/" is compared with the request's
  // path only (no scheme, host or query). A later rule for the same method and url replaces the earlier.
  void reply(std::string method, std::string url, HttpResponse response);
  // Asked before the table; nullopt falls through to it.
  void setHandler(Handler handler) { handler_ = std::move(handler); }
  // A request that matches nothing gets no reply, as when there is no connection.
  static HttpResponse noReply();

  // While held, replies wait (in request order) until release().
  void hold(bool on) { hold_ = on; }
  std::size_t held() const { return held_.size(); }
  void release();

  const std::vector<RecordedRequest>& requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }

  void start(RequestId id, HttpRequest request, TransportDone done) override;
  void abort(RequestId id) override;

 private:
  struct Rule {
    std::string method, url;
    HttpResponse response;
  };
  struct Held {
    RequestId id;
    HttpResponse response;
    TransportDone done;
  };
  HttpResponse answer(const HttpRequest& request) const;

  std::vector<Rule> rules_;
  Handler handler_;
  bool hold_ = false;
  std::vector<Held> held_;
  std::vector<RecordedRequest> requests_;
};

// Sends through another transport (libcurl, say) and keeps what was sent.
class RecordingTransport final : public Transport {
 public:
  explicit RecordingTransport(std::unique_ptr<Transport> inner) : inner_(std::move(inner)) {}
  const std::vector<RecordedRequest>& requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }

  void start(RequestId id, HttpRequest request, TransportDone done) override;
  void abort(RequestId id) override;

 private:
  std::unique_ptr<Transport> inner_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace engine::net
