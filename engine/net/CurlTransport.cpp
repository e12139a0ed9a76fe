/*
 * Runs HTTP requests through one libcurl multi handle on a single worker thread. start() and
 * abort() leave jobs and ids in queues under mutex_ and wake the worker; run() collects them, sets
 * up a Transfer for as many as maxInFlight_ allows, drives them and hands the replies to their
 * done callbacks. The first start() creates the handle and the thread, and the destructor stops
 * the thread before it frees the handle. Requests still unfinished at an abort or at destruction
 * get no callback.
 */
#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace engine::net {
namespace {

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

void globalInit() {
  // One init serves every transport in the process, whichever thread gets here first.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The characters HTTP allows in a token, tested by range so that the locale has no say. Space,
// colon and control characters fall outside.
bool isTokenChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!isTokenChar(c)) return false;
  }
  return true;
}

// A value may not end a header line early: that would let text smuggle extra headers in.
bool isHeaderValue(std::string_view s) {
  for (char c : s) {
    // NUL counts too: the header line goes to curl as a C string and would be cut there.
    if (c == '\r' || c == '\n' || c == '\0') return false;
  }
  return true;
}

// Two names are the same when neither sorts before the other under HeaderNameLess.
bool sameName(std::string_view a, std::string_view b) {
  HeaderNameLess less;
  return !less(a, b) && !less(b, a);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Only the back loses CR and LF, because curl passes header lines with their line ending.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

// One request with its curl handle and growing reply. curl keeps raw pointers into it (this,
// errorBuffer, the body, the header list), so it must stay at one address while the handle lives:
// hence no copying, and a unique_ptr in run().
struct CurlTransport::Transfer {
  RequestId id = 0;
  HttpRequest request;
  TransportDone done;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpResponse response;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    // Tested before appending, so the body never passes the limit; one of exactly kMaxBodyBytes is
    // accepted. tooLarge lets finish() tell this abort from other write errors.
    if (t->response.body.size() + n > kMaxBodyBytes) {
      t->tooLarge = true;
      return 0;  // aborts the transfer
    }
    t->response.body.append(data, n);
    return n;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    const std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
      t->response.headers.clear();  // a new reply begins (after "100 Continue", say)
      return n;
    }
    // The first colon splits the line, so "X-Time: 10:30" keeps "10:30" as its value. The blank
    // line that ends the headers has no colon and is passed over.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    const std::string name(trim(line.substr(0, colon)));
    const std::string_view value = trim(line.substr(colon + 1));
    if (name.empty()) return n;
    auto [it, fresh] = t->response.headers.try_emplace(name, value);
    // A repeated name joins its values in arrival order: "a" then "b" becomes "a, b".
    if (!fresh) {
      it->second += ", ";
      it->second += value;
    }
    return n;
  }

  // Empty when the handle is ready; otherwise why the request cannot be sent.
  std::string setUp() {
    // The method goes into the request line as it stands, so a space or line break in it must be
    // refused.
    if (!isToken(request.method)) return "invalid method";
    easy = curl_easy_init();
    if (!easy) return "no curl handle";
    bool hasContentType = false, hasExpect = false;
    for (const auto& [name, value] : request.headers) {
      if (!isToken(name) || !isHeaderValue(value)) return "invalid header";
      // "Name;" is curl's way to send a header with an empty value; "Name:" would remove it.
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      curl_slist* grown = curl_slist_append(headerList, line.c_str());
      // A failed append leaves the old list untouched, and headerList still holds it for the
      // destructor to free.
      if (!grown) return "out of memory";
      headerList = grown;
      hasContentType = hasContentType || sameName(name, "Content-Type");
      hasExpect = hasExpect || sameName(name, "Expect");
    }

    const bool sendsBody = !request.body.empty() || request.method == "POST";
    // curl would otherwise add headers of its own: a form content type, and a 100-continue wait that
    // stalls large bodies on servers that never answer it.
    if (sendsBody && !hasContentType) headerList = curl_slist_append(headerList, "Content-Type:");
    if (sendsBody && !hasExpect) headerList = curl_slist_append(headerList, "Expect:");

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    // Keeps curl from using signals for timeouts, which do not suit a worker thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes curl check that the certificate names the host asked for.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Redirects are not followed: they would carry the session headers to wherever they point.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Zero or less leaves curl's default, which is no limit on the whole transfer.
    if (request.timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
    if (headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

    // Without NOBODY curl would wait for a body that a HEAD reply never carries. This case comes
    // first, so a body given with HEAD is not sent.
    if (request.method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (sendsBody) {
      // The body lives in this transfer, so curl may point at it without a copy.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
      // POSTFIELDS has made this a POST; the custom request replaces only the method word, so a
      // PUT still sends its body.
      if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.method != "GET") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    return {};
  }

  // An HTTP status such as 404 is still a reply; only a transfer that curl reports as failed goes
  // to fail().
  void finish(CURLcode result) {
    if (result == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      response.status = static_cast<int>(status);
      curl_off_t micros = 0;
      // curl counts microseconds: 2500 becomes 2.5 ms.
      if (curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &micros) == CURLE_OK) response.wireMs = static_cast<double>(micros) / 1000.0;
      return;
    }
    // The most specific reason wins: our own size limit, then curl's detailed message, then the
    // general text for the code.
    fail(tooLarge ? "reply too large" : errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
  }

  // Wipes whatever had already arrived, so an error never comes with half a reply.
  void fail(std::string why) {
    response.status = 0;
    response.headers.clear();
    response.body.clear();
    response.isError = true;
    response.errorText = std::move(why);
  }
};

// At least 1, since with 0 the worker would never take a job out of waiting.
CurlTransport::CurlTransport(int maxInFlight) : maxInFlight_(static_cast<std::size_t>(std::max(1, maxInFlight))) {}

CurlTransport::~CurlTransport() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake();
  // The worker uses the multi handle until run() returns, so the join must come before the
  // cleanup.
  if (worker_.joinable()) worker_.join();
  if (multi_) curl_multi_cleanup(asMulti(multi_));
}

void CurlTransport::start(RequestId id, HttpRequest request, TransportDone done) {
  if (!multi_) {
    globalInit();
    multi_ = curl_multi_init();
    if (multi_) worker_ = std::thread([this] { run(); });
  }
  // The one case where done runs on the caller's thread, before start() returns.
  if (!multi_) {
    HttpResponse none;
    none.isError = true;
    none.errorText = "no curl handle";
    done(id, std::move(none));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back({id, std::move(request), std::move(done)});
  }
  wake();
}

// Leaves the id for the worker, which alone touches the running transfers. An id that has already
// finished matches nothing and is forgotten on the next pass.
void CurlTransport::abort(RequestId id) {
  {
    std::lock_guard lock(mutex_);
    aborted_.insert(id);
  }
  wake();
}

void CurlTransport::wake() {
  // A wakeup sent while the worker is not polling makes its next poll return at once, so work
  // queued just before the poll is not left waiting.
  if (multi_) curl_multi_wakeup(asMulti(multi_));
}

void CurlTransport::run() {
  CURLM* multi = asMulti(multi_);
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers;
  // done runs under the lock, so that once abort() or the destructor has taken it no call can follow.
  auto deliver = [this](Transfer& t) {
    std::lock_guard lock(mutex_);
    if (!stopping_ && !aborted_.count(t.id)) t.done(t.id, std::move(t.response));
  };
  auto drop = [&](RequestId id) {
    auto it = transfers.find(id);
    if (it == transfers.end()) return;
    // The handle must leave the multi before erasing the Transfer cleans it up.
    curl_multi_remove_handle(multi, it->second->easy);
    transfers.erase(it);
  };

  std::deque<Job> waiting;  // not yet on the wire, in arrival order
  for (;;) {
    std::unordered_set<RequestId> gone;
    {
      // Both queues are taken under one lock, so an abort that follows its start finds the job in
      // waiting or in transfers.
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      for (auto& job : incoming_) waiting.push_back(std::move(job));
      incoming_.clear();
      gone.swap(aborted_);
    }
    if (!gone.empty()) std::erase_if(waiting, [&](const Job& job) { return gone.count(job.id) != 0; });
    for (RequestId id : gone) drop(id);
    // With maxInFlight_ at 2 and three jobs waiting, two go out and the third stays until a slot
    // is free.
    while (!waiting.empty() && transfers.size() < maxInFlight_) {
      Job job = std::move(waiting.front());
      waiting.pop_front();
      auto t = std::make_unique<Transfer>();
      t->id = job.id;
      t->request = std::move(job.request);
      t->done = std::move(job.done);
      std::string problem = t->setUp();
      if (problem.empty() && curl_multi_add_handle(multi, t->easy) != CURLM_OK) problem = "no curl handle";
      // A request that failed here never entered transfers, so it takes no slot and the loop goes
      // on to the next job.
      if (!problem.empty()) {
        t->fail(std::move(problem));
        deliver(*t);
        continue;
      }
      transfers.emplace(job.id, std::move(t));
    }

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      void* priv = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      auto* t = static_cast<Transfer*>(priv);
      // The result is read and delivered before drop(), which destroys the Transfer and makes msg
      // invalid.
      t->finish(msg->data.result);
      deliver(*t);
      drop(t->id);
    }
    // A finished request makes room for a waiting one: it goes out now rather than after the poll below.
    if (!waiting.empty() && transfers.size() < maxInFlight_) continue;
    // Sleeps until a socket is ready, a timeout is due, or start/abort/the destructor wakes it.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // On stopping, running transfers are cut off; each handle is detached before clear() frees it.
  for (auto& [id, t] : transfers) curl_multi_remove_handle(multi, t->easy);
  transfers.clear();
}

}  // namespace engine::net
