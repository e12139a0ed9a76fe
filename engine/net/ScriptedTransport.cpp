/*
 * Answers requests from a handler or a rule table, or passes them on to a real transport, and
 * records each one first. In the scripted transport start() picks the reply at once, then delivers
 * it or holds it until release(). abort() marks the record and drops a held reply.
 */
#include "engine/net/ScriptedTransport.h"

#include <algorithm>

namespace engine::net {
namespace {

void markAborted(std::vector<RecordedRequest>& requests, RequestId id) {
  for (auto& r : requests) {
    if (r.id == id) r.aborted = true;
  }
}

}  // namespace

void ScriptedTransport::reply(std::string method, std::string url, HttpResponse response) {
  for (auto& r : rules_) {
    if (r.method == method && r.url == url) {
      r.response = std::move(response);
      return;
    }
  }
  rules_.push_back({std::move(method), std::move(url), std::move(response)});
}

HttpResponse ScriptedTransport::noReply() {
  HttpResponse r;
  r.isError = true;
  r.errorText = "no scripted reply";
  return r;
}

HttpResponse ScriptedTransport::answer(const HttpRequest& request) const {
  if (handler_) {
    if (auto r = handler_(request)) return *r;
  }
  const std::string path = urlPath(request.url);
  for (const auto& rule : rules_) {
    const bool urlMatches = !rule.url.empty() && rule.url[0] == '/' ? rule.url == path : rule.url == request.url;
    if (rule.method == request.method && urlMatches) return rule.response;
  }
  return noReply();
}

void ScriptedTransport::start(RequestId id, HttpRequest request, TransportDone done) {
  // The reply is chosen before request is moved into the record, so a rule changed while the reply
  // is held no longer affects it.
  HttpResponse response = answer(request);
  requests_.push_back({id, std::move(request), false});
  if (hold_) {
    held_.push_back({id, std::move(response), std::move(done)});
  } else {
    done(id, std::move(response));
  }
}

void ScriptedTransport::abort(RequestId id) {
  markAborted(requests_, id);
  std::erase_if(held_, [id](const Held& h) { return h.id == id; });
}

void ScriptedTransport::release() {
  // The batch is moved out first: a done that starts another held request appends to the new
  // held_, not to the vector being walked.
  auto batch = std::move(held_);
  held_.clear();
  for (auto& h : batch) h.done(h.id, std::move(h.response));
}

void RecordingTransport::start(RequestId id, HttpRequest request, TransportDone done) {
  // Copied here, because the next line moves the request into the inner transport.
  requests_.push_back({id, request, false});
  inner_->start(id, std::move(request), std::move(done));
}

void RecordingTransport::abort(RequestId id) {
  markAborted(requests_, id);
  inner_->abort(id);
}

}  // namespace engine::net
