#pragma once
// Asynchronous HTTP. Requests go out on a transport (a libcurl worker by default); finished replies wait
// until poll(), which the engine calls once per frame on the event thread, so a listener always runs there
// and never concurrently with game code.
#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Owner.h"
#include "engine/net/Http.h"
#include "engine/net/Transport.h"

namespace engine::net {

class HttpClient final : public OwnerRegistry {
 public:
  HttpClient();  // the libcurl transport
  explicit HttpClient(std::unique_ptr<Transport> transport);
  // Stops the transport; no listener runs after this, whatever was in flight.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the request and returns at once. The listener is called once, during a later poll(), unless
  // owner is released first: that cancels the request as cancel() does.
  RequestId request(HttpRequest request, HttpListener listener, OwnerId owner = kNoOwner);
  // The listener of a cancelled request is never called. False when id is not pending (already answered,
  // cancelled, or unknown).
  bool cancel(RequestId id);
  // Delivers every reply that has finished. Replies to requests made by these listeners wait for the next
  // poll, so one call always ends.
  void poll();
  std::size_t pending() const { return listeners_.size(); }
  // Cancels every pending request.
  void cancelAll();
  // Cancels every pending request of owner.
  void dropOwner(OwnerId owner) override;

  // Tests install a scripted transport. Requests still pending on the old one are dropped unanswered.
  void setTransport(std::unique_ptr<Transport> transport);
  Transport& transport() { return *transport_; }

 private:
  struct Finished {
    RequestId id;
    HttpResponse response;
  };
  // Filled by the transport (from any thread), emptied by poll(); shared so that a late completion can
  // never touch a dead client.
  struct Inbox {
    std::mutex mutex;
    std::vector<Finished> items;
  };
  struct Pending {
    HttpListener listener;
    std::string method;
    std::string path;
    OwnerId owner = kNoOwner;
  };

  void forgetAll();

  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  std::unique_ptr<Transport> transport_;
  std::unordered_map<RequestId, Pending> listeners_;
  RequestId nextId_ = 1;
};

}  // namespace engine::net
