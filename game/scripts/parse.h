#pragma once
// The backend client: every exchange is a POST of a JSON record to one named cloud function. Replies reach
// their listener on the event thread. The client keeps no state but the shared header table.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/net/Http.h"

namespace scripts::parse {

// What a listener is handed: the reply body, absent when no reply came (no connection, timeout, or an
// exchange that ended without a body).
struct NetworkEvent {
  std::optional<std::string> response;
};
using Listener = std::function<void(const NetworkEvent&)>;

// Reads the backend settings (backendUrl, appId, restKey) and builds the header table, with the
// session-token header when a token is stored. Start-up calls it once; calling it again starts afresh
// (tests that make an engine of their own call it, so that no header of an earlier engine is kept).
void load();

// Sends the call and returns at once; the listener runs exactly once, during a later frame.
// The record's members go out in the order they were added (a plain json record converts, sorted by name).
void callCloudCode(std::string_view name, const nlohmann::ordered_json& params, Listener listener);

// The request record of a function that takes no input.
nlohmann::json noInput();

enum class Outcome { NoReply, Failed, Succeeded };
struct Reply {
  Outcome outcome = Outcome::NoReply;
  nlohmann::json result;  // the reply's `result` member (null when it has none)
  std::string error;      // the reply's `error` text, empty when it has none

  bool succeeded() const { return outcome == Outcome::Succeeded; }
};

// The one place that applies the success rule: no body is no reply; a body that is not a JSON object is a
// failure; an object succeeds when it has neither `error` nor `isError`, or when `isError` is false.
Reply decode(const NetworkEvent& event);

// From now on every call carries this token. The header is never removed; an empty token changes nothing.
void setSessionToken(std::string token);

// The headers the next call will carry, and the address of a function: for tests and diagnostics.
const engine::net::Headers& headers();
std::string functionUrl(std::string_view name);

}  // namespace scripts::parse
