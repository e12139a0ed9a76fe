// The account screen as a player meets it after a fresh installation: the name is checked, the account is
// made through the backend, and every answer leads where it should.
#include <gtest/gtest.h>

#include <optional>

#include "scenes/registry.h"
#include "UI/kirvoLoadingSpinner.h"
#include "engine/display/Text.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/widget/TextField.h"
#include "harness/Harness.h"
#include "scripts/localStorage.h"
#include "shared.h"

namespace {

namespace store = scripts::localStorage;

struct AccountScreen {
  harness::Harness h{options()};
  engine::net::ScriptedTransport* net = nullptr;
  std::vector<std::string> names;  // the usernames the backend was sent

  static harness::HarnessOptions options() {
    harness::HarnessOptions o;
    o.resources = QV_TEST_RES_DIR;
    return o;
  }
  // reply: the sign-up's answer; absent: none comes.
  explicit AccountScreen(std::optional<std::string> reply) {
    auto t = std::make_unique<engine::net::ScriptedTransport>();
    net = t.get();
    t->setHandler([this, reply](const engine::net::HttpRequest& r) -> std::optional<engine::net::HttpResponse> {
      if (r.url.ends_with("/functions/CreateUser2")) {
        names.push_back(nlohmann::json::parse(r.body, nullptr, false).value("username", ""));
        if (reply) {
          engine::net::HttpResponse ok;
          ok.status = 200;
          ok.body = *reply;
          return ok;
        }
      }
      return engine::net::ScriptedTransport::noReply();
    });
    h.engine().http().setTransport(std::move(t));
    h.wait(800);
  }
  std::string shown() { return h.engine().scenes()->shownSceneName(); }
  std::string overlay() { return h.engine().scenes()->overlayName(); }
  void signUp(const std::string& name) {
    h.tapName("kirvoTextFieldInput");
    h.type(name);
    h.key("enter");
    h.tapName("createUserSubmit");
  }
  std::string popupText(const char* which) {
    auto* t = dynamic_cast<engine::Text*>(h.engine().stage().findByName(which));
    return t ? t->text() : "";
  }
};

TEST(AccountScreen, NamesAreCheckedInBytesBeforeAnythingIsSent) {
  std::string tenTwoByteLetters;
  for (int i = 0; i < 10; ++i) tenTwoByteLetters += "\xC3\xA9";
  struct Case {
    std::string name;
    int messageRow;  // 0: sent
  };
  const Case cases[] = {
      {"", 77},
      {std::string(30, 'n'), 0},
      {std::string(31, 'n'), 78},
      {tenTwoByteLetters, 0},  // 20 bytes
      {"   ", 0},              // blanks only go as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AccountScreen s(std::nullopt);
    ASSERT_EQ(s.shown(), scenes::kCreateUser);
    s.signUp(c.name);
    if (c.messageRow) {
      EXPECT_TRUE(s.names.empty());
      EXPECT_EQ(s.overlay(), scenes::kPopup);
      EXPECT_EQ(s.popupText("popupTitle"), shared().texts[76]);
      EXPECT_EQ(s.popupText("popupMessage"), shared().texts[c.messageRow]);
      s.h.wait(2200);  // it goes by itself
      EXPECT_EQ(s.overlay(), "");
    } else {
      s.h.frame();
      EXPECT_EQ(s.names, std::vector<std::string>{c.name});
    }
    EXPECT_EQ(s.shown(), scenes::kCreateUser);
  }
}

TEST(AccountScreen, TheBackendsAnswerDecidesWhereThePlayerGoes) {
  struct Case {
    const char* what;
    std::optional<std::string> reply;
    const char* scene;
    const char* overlay;
    int titleRow;
  };
  const Case cases[] = {
      {"created",
       R"({"result":{"sessionToken":"r:new","objectId":"u1","username":"Hanzo","Level2Unlocked":false}})",
       scenes::kMenuMain, nullptr, 0},
      {"no reply", std::nullopt, scenes::kCreateUser, scenes::kPopup, 111},
      {"refused", R"({"error":"Name taken."})", scenes::kCreateUser, scenes::kPopup, 79},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AccountScreen s(c.reply);
    s.signUp("Hanzo");
    s.h.wait(1000);
    EXPECT_EQ(s.shown(), c.scene);
    if (c.overlay) {
      EXPECT_EQ(s.overlay(), c.overlay);
    }
    EXPECT_EQ(s.names, std::vector<std::string>{"Hanzo"});
    if (c.titleRow) {
      EXPECT_EQ(s.popupText("popupTitle"), shared().texts[c.titleRow]);
      // The name field, which draws above everything, stands aside while the popup is open.
      EXPECT_EQ(s.h.find("kirvoTextFieldInput"), nullptr);
      EXPECT_FALSE(s.h.engine().keyboard().hasFocus());
    }
    // The spinner is gone whatever the answer.
    EXPECT_DOUBLE_EQ(UI::kirvoLoadingSpinner::group().findByName("spinnerLayer")->alpha, 0);
    if (std::string(c.what) == "refused") {
      EXPECT_EQ(s.popupText("popupMessage"), "Name taken." + shared().texts[80]);
    }
    if (std::string(c.what) == "created") {
      // The map shows the new account's locks, its queue has had the welcome shown, and nothing of the
      // account screen stays above it.
      EXPECT_NE(s.h.find("lock"), nullptr);
      EXPECT_EQ(s.h.stored(store::Keys.welcomeshown), nlohmann::json(true));
      EXPECT_EQ(s.h.engine().nativeLayer().numChildren(), 0u);
      EXPECT_EQ(s.h.stored(store::Keys.token), nlohmann::json("r:new"));
    } else {
      EXPECT_FALSE(s.h.stored(store::Keys.token).has_value());
    }
  }
}

}  // namespace
