/*
 * Calls to server functions are followed from request to decoded reply. callCloudCode posts a JSON
 * record with the shared headers, the answer arrives later as a NetworkEvent, and decode turns
 * that into an outcome, a result and an error text. The rig's transport records requests and
 * supplies replies, and callbacks are checked only after deliver(). The headers are shared between
 * calls: load and setSessionToken change them for the calls that follow. The last test starts the
 * whole app to see which headers it ends up with.
 */
#include <gtest/gtest.h>

#include "support/ScopedEnv.h"

#include <optional>
#include <string>
#include <vector>

#include "backend_rig.h"
#include "globals.h"
#include "harness/Harness.h"
#include "scripts/keyValueTable.h"
#include "scripts/localStorage.h"
#include "scripts/parse.h"

namespace parse = scripts::parse;
using nlohmann::json;
using parse::Outcome;

namespace {

// A body of nullopt stands for no response at all, unlike an empty text. A null result means that
// the reply carried none.
struct RuleCase {
  const char* what;
  std::optional<std::string> body;
  Outcome outcome;
  json result;
  std::string error;
};

}  // namespace

TEST(ParseDecode, TheSuccessRule) {
  // isError being exactly false succeeds whatever else is there. Otherwise a JSON object succeeds
  // only if it has neither isError nor error, so even "error":null fails. Result and error are
  // filled in regardless of the outcome: the failed isError true case still yields 1, and the
  // successful one with an error text still yields "x".
  const std::vector<RuleCase> cases = {
      {"no reply", std::nullopt, Outcome::NoReply, nullptr, ""},
      {"an empty body", "", Outcome::NoReply, nullptr, ""},
      {"result only", R"({"result":{"gold":5}})", Outcome::Succeeded, {{"gold", 5}}, ""},
      {"neither member", R"({"other":1})", Outcome::Succeeded, nullptr, ""},
      {"isError false beats an error text", R"({"isError":false,"error":"x","result":3})", Outcome::Succeeded, 3, "x"},
      {"isError false alone", R"({"isError":false})", Outcome::Succeeded, nullptr, ""},
      {"an error text alone", R"({"code":141,"error":"name taken"})", Outcome::Failed, nullptr, "name taken"},
      {"isError true", R"({"isError":true,"result":1})", Outcome::Failed, 1, ""},
      {"isError absent, error null", R"({"error":null,"result":1})", Outcome::Failed, 1, ""},
      {"isError as the number 0 is no false flag", R"({"isError":0})", Outcome::Failed, nullptr, ""},
      {"an HTML error page", "<html><body>502 Bad Gateway</body></html>", Outcome::Failed, nullptr, ""},
      {"an array", "[1]", Outcome::Failed, nullptr, ""},
      {"a number", "42", Outcome::Failed, nullptr, ""},
      {"a text", R"("ok")", Outcome::Failed, nullptr, ""},
      {"cut short", R"({"result":)", Outcome::Failed, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const parse::Reply reply = parse::decode({c.body});
    EXPECT_EQ(reply.outcome, c.outcome);
    EXPECT_EQ(reply.succeeded(), c.outcome == Outcome::Succeeded);
    EXPECT_EQ(reply.result, c.result);
    EXPECT_EQ(reply.error, c.error);
  }
}

class ParseClient : public qvtest::BackendRig {};

TEST_F(ParseClient, PostsTheRecordToTheNamedFunctionWithTheSharedHeaders) {
  // An empty callback is accepted, and the request is recorded during the call itself, so no
  // deliver() is needed before looking at it.
  parse::callCloudCode("getMyGold", parse::noInput(), {});
  ASSERT_EQ(transport_->requests().size(), 1u);
  const auto& request = transport_->requests().front().request;
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, engine_->settings().text("backendUrl", "") + "1/functions/getMyGold");
  // Parsed before comparing, so spacing and member order don't matter. A call without input still
  // sends an object with one dummy member.
  EXPECT_EQ(json::parse(request.body), json({{"dummy", "dummy"}}));
  EXPECT_EQ(request.headers.at("Content-Type"), "application/json");
  EXPECT_EQ(request.headers.at("X-Parse-Application-Id"), engine_->settings().text("appId", ""));
  EXPECT_EQ(request.headers.at("X-Parse-REST-API-Key"), engine_->settings().text("restKey", ""));
  EXPECT_FALSE(request.headers.contains("X-Parse-Session-Token"));
}

TEST_F(ParseClient, ARootWithoutItsSlashStillAddressesTheFunctions) {
  const qvtest::ScopedEnv fromTheSettings("QUORVEL_BACKEND_URL");
  engine_->settings().set("backendUrl", "https://elsewhere.test/app");
  // load() takes up the changed root and supplies the missing slash, so "/app" and "1/functions/"
  // don't run together.
  parse::load();
  EXPECT_EQ(parse::functionUrl("getMyGold"), "https://elsewhere.test/app/1/functions/getMyGold");
}

TEST_F(ParseClient, AFunctionNameCannotReachAnotherPathOfTheServer) {
  // Each slash becomes %2F, the question mark %3F and the equals sign %3D, so the whole name stays
  // one path segment and can neither climb out of functions nor start a query.
  const std::string url = parse::functionUrl("../classes/_User?where=1");
  EXPECT_EQ(engine::net::urlPath(url), "/1/functions/..%2Fclasses%2F_User%3Fwhere%3D1");
}

TEST_F(ParseClient, TheStoredTokenIsSentFromLoadAndANewOneFromTheMomentItIsSet) {
  // A call made before the token is known goes without it, even if its reply comes later.
  scripts::localStorage::write(scripts::localStorage::Keys.token, "r:stored");
  // Storing the token doesn't touch the headers by itself, so this call goes without it until
  // load() reads the store.
  parse::callCloudCode("first", parse::noInput(), {});
  parse::load();
  parse::callCloudCode("second", parse::noInput(), {});
  parse::setSessionToken("r:new");
  parse::callCloudCode("third", parse::noInput(), {});
  parse::setSessionToken("");  // never removed, never blanked
  parse::callCloudCode("fourth", parse::noInput(), {});

  const auto& requests = transport_->requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_FALSE(requests[0].request.headers.contains("X-Parse-Session-Token"));
  EXPECT_EQ(requests[1].request.headers.at("X-Parse-Session-Token"), "r:stored");
  EXPECT_EQ(requests[2].request.headers.at("X-Parse-Session-Token"), "r:new");
  EXPECT_EQ(requests[3].request.headers.at("X-Parse-Session-Token"), "r:new");
}

TEST_F(ParseClient, AStoredTokenThatIsNoTextSetsNoHeader) {
  // A number is valid JSON and reads back without trouble, so load() has to check the type; it
  // ignores the value and doesn't turn it into text.
  scripts::localStorage::write(scripts::localStorage::Keys.token, 12345);
  parse::load();
  EXPECT_FALSE(parse::headers().contains("X-Parse-Session-Token"));
}

TEST_F(ParseClient, EachCallInFlightGetsItsOwnReplyOnce) {
  // Both calls name the same function and are in flight together, so replies can't be matched by
  // name. The handler echoes each request's n, which makes a swapped reply visible.
  transport_->hold(true);
  transport_->setHandler([](const engine::net::HttpRequest& request) -> std::optional<engine::net::HttpResponse> {
    engine::net::HttpResponse r;
    r.status = 200;
    r.body = json{{"result", json::parse(request.body)["n"]}}.dump();
    return r;
  });
  std::vector<json> first, second;
  parse::callCloudCode("getMyGold", {{"n", 1}}, [&](const parse::NetworkEvent& e) { first.push_back(parse::decode(e).result); });
  parse::callCloudCode("getMyGold", {{"n", 2}}, [&](const parse::NetworkEvent& e) { second.push_back(parse::decode(e).result); });
  deliver();
  EXPECT_TRUE(first.empty() && second.empty()) << "replies must wait for the event thread";
  transport_->release();
  deliver();
  // Delivering once more shows that a callback isn't run a second time for the same reply.
  deliver();
  EXPECT_EQ(first, std::vector<json>{1});
  EXPECT_EQ(second, std::vector<json>{2});
}

TEST_F(ParseClient, NoConnectionGivesAnEventWithoutResponse) {
  std::vector<parse::NetworkEvent> events;
  parse::callCloudCode("getMyGold", parse::noInput(), [&](const parse::NetworkEvent& e) { events.push_back(e); });
  deliver();
  // The callback still runs, exactly once, so a caller waiting for an answer isn't left hanging.
  // decode reports such an event as NoReply.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].response.has_value());
}

TEST_F(ParseClient, TheStatusCodeIsNotExamined) {
  // The statuses contradict the bodies on purpose: a 500 with a result must succeed, and the 400
  // fails because of its error text.
  replyTo("getMyGold", R"({"result":7})", 500);
  replyTo("CreateUser2", R"({"code":202,"error":"Account already exists"})", 400);
  std::vector<parse::Reply> replies;
  auto keep = [&](const parse::NetworkEvent& e) { replies.push_back(parse::decode(e)); };
  parse::callCloudCode("getMyGold", parse::noInput(), keep);
  parse::callCloudCode("CreateUser2", {{"username", "a"}}, keep);
  deliver();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(replies[0].succeeded());
  EXPECT_EQ(replies[0].result, 7);
  EXPECT_EQ(replies[1].outcome, Outcome::Failed);
  EXPECT_EQ(replies[1].error, "Account already exists");
}

TEST_F(ParseClient, DebugBuildsLogTheFunctionNameAndNoSecret) {
  G_isDebug = 1;
  parse::setSessionToken("r:token-secret");
  parse::callCloudCode("buyGoldGoogle", {{"receipt", "receipt-secret"}, {"signature", "signature-secret"}}, {});
  parse::callCloudCode("CreateUser2", {{"username", "Kiro"}, {"password", "password-secret"}}, {});
  deliver();
  // The flag is global and would outlast this test, so it is set back before the checks.
  G_isDebug = 0;
  EXPECT_TRUE(logMentions("buyGoldGoogle"));
  EXPECT_TRUE(logMentions("CreateUser2"));
  // The token travels in a header and the other three in request bodies, so both parts of a
  // request are covered.
  for (const char* secret : {"token-secret", "receipt-secret", "signature-secret", "password-secret"}) {
    EXPECT_FALSE(logMentions(secret)) << secret;
  }
}

TEST(ParseAtStartUp, TheAppLoadsTheClientWithTheStoredToken) {
  // The device with an account comes first: the next app must not inherit its token.
  for (const bool hasAccount : {true, false}) {
    SCOPED_TRACE(hasAccount ? "a device with an account" : "a fresh device");
    qvtest::TempDir documents("parse-start");
    if (hasAccount) {
      // Written before the app starts, because the token is loaded at start-up. KeyValueTable
      // stores raw text, so the JSON quotes must be part of the value.
      ASSERT_TRUE(scripts::KeyValueTable(documents.path() / "localStorage.db").put("sessionToken", "\"r:stored\""));
    }
    harness::HarnessOptions options;
    options.resources = QV_TEST_RES_DIR;
    options.documents = documents.path();
    // Declared after documents, so the app is shut down before its directory goes away, and each
    // round starts a new one.
    harness::Harness h(options);
    const auto& headers = parse::headers();
    // The placeholder lets a missing header show up as a readable mismatch, where at() alone would
    // throw.
    EXPECT_EQ(headers.contains("X-Parse-Session-Token") ? headers.at("X-Parse-Session-Token") : "<none>",
              hasAccount ? "r:stored" : "<none>");
    EXPECT_EQ(headers.at("X-Parse-Application-Id"), h.engine().settings().text("appId", ""));
  }
}
