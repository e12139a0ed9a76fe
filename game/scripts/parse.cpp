/*
 * Posts JSON records to named cloud functions and sorts the replies into outcomes. One client,
 * kept for the life of the process, holds the root address and the header table; first use fills
 * it from the settings, and load() replaces it whole. callCloudCode copies both into a request,
 * and the http service's answer comes back to the listener as a NetworkEvent, which decode turns
 * into a Reply.
 */
#include "scripts/parse.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "globals.h"
#include "scripts/localStorage.h"

namespace scripts::parse {
namespace {

constexpr int kApiVersion = 1;
constexpr std::string_view kSessionHeader = "X-Parse-Session-Token";

struct Client {
  bool loaded = false;
  std::string rootUrl;
  engine::net::Headers headers;
};

Client& client() {
  static Client c;
  return c;
}

Client& loadedClient() {
  if (!client().loaded) load();
  return client();
}

}  // namespace

// The new table replaces the old one at the end, so a token given to setSessionToken but not
// stored is gone after a reload.
void load() {
  Client fresh;
  const auto& settings = engine::current().settings();
  fresh.rootUrl = settings.text("backendUrl", "");
  // The function path is appended to the root, which must end with one slash.
  if (fresh.rootUrl.empty() || fresh.rootUrl.back() != '/') fresh.rootUrl += '/';
  fresh.headers["Content-Type"] = "application/json";
  fresh.headers["X-Parse-Application-Id"] = settings.text("appId", "");
  fresh.headers["X-Parse-REST-API-Key"] = settings.text("restKey", "");
  if (auto token = localStorage::read(localStorage::Keys.token); token && token->is_string()) {
    const auto& text = token->get_ref<const std::string&>();
    if (!text.empty()) fresh.headers[std::string(kSessionHeader)] = text;
  }
  fresh.loaded = true;
  client() = std::move(fresh);
}

// With the root "R/" and the name "uploadProductPurchase" this gives
// "R/1/functions/uploadProductPurchase".
std::string functionUrl(std::string_view name) {
  // Escaped so that a name can only ever address a function, never another path of the server.
  return loadedClient().rootUrl + std::to_string(kApiVersion) + "/functions/" + engine::net::escape(name);
}

const engine::net::Headers& headers() { return loadedClient().headers; }

// The client is loaded before the header is set; the other way round, the first load would wipe
// the token.
void setSessionToken(std::string token) {
  if (token.empty()) return;
  loadedClient().headers[std::string(kSessionHeader)] = std::move(token);
}

nlohmann::json noInput() { return {{"dummy", "dummy"}}; }

void callCloudCode(std::string_view name, const nlohmann::ordered_json& params, Listener listener) {
  engine::net::HttpRequest request;
  request.method = "POST";
  request.url = functionUrl(name);
  request.headers = loadedClient().headers;  // as they are now: a token set later is not added to this call
  // With the replace handler, invalid UTF-8 in a text becomes a replacement character; the default
  // handler would throw.
  request.body = params.dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::ordered_json::error_handler_t::replace);
  // The name only: request records hold passwords and receipts, the headers the session token.
  if (G_isDebug != 0) engine::log::print("parse: calling %.*s", static_cast<int>(name.size()), name.data());
  engine::current().http().request(std::move(request),
                                   [listener = std::move(listener)](const engine::net::HttpResponse& response) {
                                     NetworkEvent event;
                                     // The body of an error response is dropped too, so decode
                                     // reports it as NoReply, not Failed.
                                     if (!response.isError && !response.body.empty()) event.response = response.body;
                                     if (listener) listener(event);
                                   });
}

Reply decode(const NetworkEvent& event) {
  Reply reply;
  if (!event.response || event.response->empty()) return reply;
  // Set before parsing, so that each early return below reports a failure.
  reply.outcome = Outcome::Failed;
  auto body = engine::json::parse(*event.response);
  if (!body || !body->is_object()) return reply;
  if (auto it = body->find("error"); it != body->end() && it->is_string()) reply.error = it->get<std::string>();
  if (auto it = body->find("result"); it != body->end()) reply.result = *it;
  const auto isError = body->find("isError");
  const bool hasError = body->contains("error");
  // {"error":"x","isError":false} succeeds and still carries the text; {"isError":"false"} fails,
  // since a text is no flag; {"error":null} fails, since the key alone counts.
  const bool succeeded = isError == body->end() ? !hasError : (isError->is_boolean() && !isError->get<bool>());
  if (succeeded) reply.outcome = Outcome::Succeeded;
  return reply;
}

}  // namespace scripts::parse
