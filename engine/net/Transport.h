#pragma once
// How the client's requests reach a server: libcurl for play, a scripted table for tests.
#include <functional>

#include "engine/net/Http.h"

namespace engine::net {

// Called exactly once per started request, unless it was aborted first; possibly on another thread.
using TransportDone = std::function<void(RequestId, HttpResponse)>;

class Transport {
 public:
  virtual ~Transport() = default;
  // Both are called on the event thread only. After abort(id) returns, done is never called for id.
  // Destroying a transport stops it: when the destructor returns, done is never called again.
  virtual void start(RequestId id, HttpRequest request, TransportDone done) = 0;
  virtual void abort(RequestId id) = 0;
};

}  // namespace engine::net
