// Replies that are not what a backend should send (an HTML error page, nothing, an array, a number, an
// error envelope) reach the real client through libcurl from a tiny server of ours. Each is a success or a
// failure by the one rule, and a failure leaves everything pending; none crashes anything.
#include <gtest/gtest.h>

#include <functional>

#include "client/Economy.h"
#include "client/Installation.h"
#include "engine/net_test_server.h"
#include "scripts/localStorage.h"
#include "scripts/products.h"
#include "scripts/user.h"
#include "support/TempDir.h"

namespace online {
namespace {

// What the server sends for a call, given the result a good reply would carry.
using Envelope = std::function<nettest::CannedReply(const nlohmann::json& result)>;

nettest::CannedReply body(int status, std::string text) {
  nettest::CannedReply reply;
  reply.status = status;
  reply.body = std::move(text);
  return reply;
}

struct ReplyCase {
  const char* name;
  Envelope envelope;
  bool succeeds;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

// The result a backend would give each call, echoing the local id the client sent.
nlohmann::json resultFor(const nettest::SeenRequest& request) {
  const auto fn = request.target.substr(request.target.rfind('/') + 1);
  const auto params = nlohmann::json::parse(request.body, nullptr, false);
  if (fn == "CreateUser2") {
    return {{"sessionToken", "r:fake"}, {"objectId", "u1"}, {"username", params.value("username", "")},
            {"Level2Unlocked", true}};
  }
  if (fn == "uploadProductPurchase" || fn == "levelCompleted2") {
    return {{"objectId", "o" + std::to_string(params.value("localid", 0))}, {"localId", params.value("localid", 0)}};
  }
  if (fn == "downloadMyItems") return {{"shuriken", 77}, {"Level2Unlocked", true}};
  if (fn == "getMyGold") return 4321;
  return nlohmann::json::object();
}

class OddReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(OddReplies, AreJudgedByTheSuccessRuleAndLeaveFailuresPending) {
  const ReplyCase& c = GetParam();
  nettest::TestHttpServer server([&](const nettest::SeenRequest& r) { return c.envelope(resultFor(r)); });
  qvtest::TempDir dir("replies");
  Installation device(dir.path(), server.url("/"), QV_TEST_RES_DIR);

  // Account creation: one callback, and the account stored only on success.
  const std::string why = createAccount(device, "Player");
  EXPECT_EQ(why.empty(), c.succeeds) << why;
  namespace ls = scripts::localStorage;
  EXPECT_EQ(ls::read(ls::Keys.token).has_value(), c.succeeds);
  if (!c.succeeds) {
    // The rest needs an account; give the device the one the backend would have made.
    ls::write(ls::Keys.token, "r:fake");
    ls::write(ls::Keys.id, "u1");
    ls::write(ls::Keys.user, "Player");
    scripts::parse::setSessionToken("r:fake");
  }

  // A purchase uploads at once: confirmed only by a reply that succeeds.
  Ledger ledger;
  buy("shuriken", ledger);
  ASSERT_TRUE(device.settle());
  EXPECT_EQ(scripts::products::readProductPurchasesForUpload().empty(), c.succeeds);

  // The pass downloads only once nothing is pending, and takes the balance only from a good reply.
  const std::int64_t goldBefore = scripts::user::readGold();
  finishRun(1, 3, ledger);
  const bool synced = runPass(device, 600);
  EXPECT_EQ(synced, c.succeeds);
  EXPECT_EQ(pendingRecords(), c.succeeds ? 0 : 2);
  const auto seen = server.seen();
  const bool askedForItems = std::any_of(seen.begin(), seen.end(), [](const auto& r) {
    return r.target.ends_with("/downloadMyItems");
  });
  EXPECT_EQ(askedForItems, c.succeeds) << "the download waits until nothing is pending";
  EXPECT_EQ(scripts::user::readGold(), c.succeeds ? 4321 : goldBefore + 3);
}

const ReplyCase kCases[] = {
    {"ResultOnly", [](const nlohmann::json& r) { return body(200, nlohmann::json{{"result", r}}.dump()); }, true},
    {"IsErrorFalseWithAnErrorText",
     [](const nlohmann::json& r) {
       return body(200, nlohmann::json{{"result", r}, {"isError", false}, {"error", "ignored"}}.dump());
     },
     true},
    {"StatusIsNotLookedAt", [](const nlohmann::json& r) { return body(500, nlohmann::json{{"result", r}}.dump()); },
     true},
    {"IsErrorTrue",
     [](const nlohmann::json& r) { return body(200, nlohmann::json{{"result", r}, {"isError", true}}.dump()); },
     false},
    {"ErrorText",
     [](const nlohmann::json& r) { return body(400, nlohmann::json{{"result", r}, {"error", "Refused."}}.dump()); },
     false},
    {"ParseErrorEnvelope",
     [](const nlohmann::json&) { return body(400, R"({"code":141,"error":"Something broke."})"); }, false},
    {"HtmlPage",
     [](const nlohmann::json&) { return body(502, "<html><body><h1>502 Bad Gateway</h1></body></html>"); }, false},
    {"EmptyBody", [](const nlohmann::json&) { return body(200, ""); }, false},
    {"NotAnObject", [](const nlohmann::json& r) { return body(200, nlohmann::json::array({r}).dump()); }, false},
    {"BareNumber", [](const nlohmann::json&) { return body(200, "42"); }, false},
    {"TruncatedJson", [](const nlohmann::json&) { return body(200, R"({"result":{"objectId":)"); }, false},
};

INSTANTIATE_TEST_SUITE_P(Bodies, OddReplies, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace online
