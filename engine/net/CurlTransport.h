#pragma once
// The play transport: one worker thread drives a libcurl multi handle. The thread starts with the first
// request, so an engine that never talks to a server never has it. At most maxInFlight requests are on the
// wire at once; the rest wait in arrival order and go out as earlier ones finish, over the connections
// those leave open. A burst of uploads then neither opens a connection per request nor overflows the
// server's listen queue, and with one in flight replies come back in the order the requests were made.
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/net/Transport.h"

namespace engine::net {

class CurlTransport final : public Transport {
 public:
  static constexpr int kDefaultMaxInFlight = 1;
  explicit CurlTransport(int maxInFlight = kDefaultMaxInFlight);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  void start(RequestId id, HttpRequest request, TransportDone done) override;
  void abort(RequestId id) override;

  // Replies larger than this end as errors instead of filling memory.
  static constexpr std::size_t kMaxBodyBytes = 64u << 20;

 private:
  struct Job {
    RequestId id;
    HttpRequest request;
    TransportDone done;
  };
  struct Transfer;

  void run();
  void wake();

  const std::size_t maxInFlight_;
  std::mutex mutex_;
  std::vector<Job> incoming_;
  std::unordered_set<RequestId> aborted_;  // ids whose done must not run
  bool stopping_ = false;
  void* multi_ = nullptr;  // CURLM*, kept out of the header
  std::thread worker_;
};

}  // namespace engine::net
