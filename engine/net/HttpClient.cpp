#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/net/CurlTransport.h"

namespace engine::net {

HttpClient::HttpClient() : HttpClient(std::make_unique<CurlTransport>()) {}

HttpClient::HttpClient(std::unique_ptr<Transport> transport) : transport_(std::move(transport)) {}

HttpClient::~HttpClient() {
  // The transport goes first: once it is stopped nothing else can land in the inbox.
  transport_.reset();
  forgetAll();
}

RequestId HttpClient::request(HttpRequest request, HttpListener listener, OwnerId owner) {
  const RequestId id = nextId_++;
  // Method and path only: headers, bodies and query strings carry session tokens and keys.
  std::string path = urlPath(request.url);
  log::print("http: %s %s", request.method.c_str(), path.c_str());
  listeners_.emplace(id, Pending{std::move(listener), request.method, std::move(path), owner});
  std::weak_ptr<Inbox> weak = inbox_;
  transport_->start(id, std::move(request), [weak](RequestId done, HttpResponse response) {
    if (auto inbox = weak.lock()) {
      std::lock_guard lock(inbox->mutex);
      inbox->items.push_back({done, std::move(response)});
    }
  });
  return id;
}

bool HttpClient::cancel(RequestId id) {
  auto node = listeners_.extract(id);  // its captures die after the map is settled
  if (node.empty()) return false;
  transport_->abort(id);
  return true;
}

void HttpClient::dropOwner(OwnerId owner) {
  if (owner == kNoOwner) return;
  std::vector<RequestId> ids;
  for (const auto& [id, p] : listeners_) {
    if (p.owner == owner) ids.push_back(id);
  }
  for (RequestId id : ids) cancel(id);
}

void HttpClient::poll() {
  std::vector<Finished> batch;
  {
    std::lock_guard lock(inbox_->mutex);
    batch.swap(inbox_->items);
  }
  for (auto& f : batch) {
    // Looked up one by one: an earlier listener of this batch may have cancelled a later request.
    auto it = listeners_.find(f.id);
    if (it == listeners_.end()) continue;
    Pending p = std::move(it->second);
    listeners_.erase(it);
    if (f.response.isError) {
      log::print("http: %s %s gave no reply (%s)", p.method.c_str(), p.path.c_str(), f.response.errorText.c_str());
    }
    if (p.listener) p.listener(f.response);
  }
}

void HttpClient::setTransport(std::unique_ptr<Transport> transport) {
  if (!transport) return;
  transport_ = std::move(transport);  // the old one stops here
  forgetAll();
}

void HttpClient::cancelAll() {
  for (const auto& entry : listeners_) transport_->abort(entry.first);
  forgetAll();
}

void HttpClient::forgetAll() {
  // Moved out first: a listener's captures are destroyed here, and must not find the map mid-clear.
  auto gone = std::move(listeners_);
  listeners_.clear();
  std::vector<Finished> late;
  {
    std::lock_guard lock(inbox_->mutex);
    late.swap(inbox_->items);
  }
}

}  // namespace engine::net
