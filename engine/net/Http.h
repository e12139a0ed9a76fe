#pragma once
// The request and reply records of the HTTP facility, shared by the client and its transports.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine::net {

// Header names compare without regard to case (HTTP/2 servers send them in lower case).
struct HeaderNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
using Headers = std::map<std::string, std::string, HeaderNameLess>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  Headers headers;
  std::string body;
  int timeoutMs = 30000;  // the whole exchange; 0 waits for ever
};

struct HttpResponse {
  int status = 0;  // 0 when no reply arrived
  Headers headers;
  std::string body;
  // No reply at all (no connection, timeout, TLS failure...). An HTTP error status is a reply, not an error.
  bool isError = false;
  std::string errorText;
  // How long the exchange took once it went out, connecting included (0 when the transport cannot tell).
  double wireMs = 0;
};

using RequestId = std::uint64_t;  // 0 is never a request
using HttpListener = std::function<void(const HttpResponse&)>;

// Percent-encodes everything but the unreserved characters (letters, digits, - . _ ~), bytes as UTF-8.
std::string escape(std::string_view text);

// The path of a URL without its query or fragment ("/" when it has none): what a debug line may show.
std::string urlPath(std::string_view url);

}  // namespace engine::net
