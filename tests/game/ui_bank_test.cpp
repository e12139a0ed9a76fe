// The koban bank over a scripted store and a scripted backend: the packs' layout and buyability, a purchase
// credited once before the store may forget it, kept and sent again with the backend down, the revive
// offer's hand-back, the connectivity check and a platform without a store.
#include <gtest/gtest.h>

#include <algorithm>

#include "UI/kirvoVillageBankPopup.h"
#include "UI/popupParams.h"
#include "UI/screens.h"
#include "scenes/registry.h"
#include "engine/core/Log.h"
#include "engine/display/Text.h"
#include "engine/services/Analytics.h"
#include "engine/services/ScriptedStore.h"
#include "engine/widget/ScrollView.h"
#include "scripts/user.h"
#include "shared.h"
#include "ui_rig.h"

namespace {

using engine::TransactionState;

// Builds one store product whose price fields all derive from micros, so they can't disagree. For
// 990000 the label is 990000 / 10000, "99 c", and the price is 0.99. The identifier is the app's
// package identifier plus the suffix, which the purchase test compares with what reaches the
// backend.
engine::StoreProduct pack(const std::string& suffix, const std::string& title, std::int64_t micros) {
  engine::StoreProduct p;
  p.productIdentifier = UI::packageIdentifier() + suffix;
  p.title = title;
  p.localizedPrice = std::to_string(micros / 10000) + " c";
  p.priceAmountMicros = micros;
  p.price = static_cast<double>(micros) / 1e6;
  p.priceCurrencyCode = "EUR";
  return p;
}

// Puts a scripted store and recording analytics on top of the UI rig, with helpers that open the
// bank, tap packs and count what reached the store, the backend and the analytics. The store and
// analytics pointers are borrowed: the engine is handed the objects, so a test that replaces the
// store must not use the helpers that read it afterwards.
struct BankRig : qvtest::UiRig {
  engine::ScriptedStore* store = nullptr;
  engine::RecordingAnalytics* analytics = nullptr;
  std::vector<std::string> problems;
  int callbacks = 0;

  BankRig() {
    // Answered out of price order: the bank sorts them.
    auto s = std::make_unique<engine::ScriptedStore>(std::vector<engine::StoreProduct>{
        pack(".koban_10000", "10000 Kobans", 6990000), pack(".koban_1000", "1000 Kobans", 990000),
        pack(".koban_200000", "200000 Kobans", 99990000), pack(".koban_3000", "3000 Kobans", 2490000),
        pack(".koban_50000", "50000 Kobans", 29990000), pack(".koban_20000", "20000 Kobans", 12990000)});
    // The bare pointer has to be taken before the move, which leaves s empty.
    store = s.get();
    eng().setStore(std::move(s));
    auto a = std::make_unique<engine::RecordingAnalytics>();
    analytics = a.get();
    eng().setAnalytics(std::move(a));
    // The stored balance and the scripted getMyGold reply agree on 200, so any other balance in a
    // test comes from a credit.
    scripts::user::writeGold(200);
    replyGetMyGold(true);
    // The sink captures this rig and collects the log lines, so a test can look for a reported
    // problem.
    engine::log::setSink([this](const std::string& line) { problems.push_back(line); });
  }
  // The sink outlives the rig unless it is removed, and would then write into a destroyed vector.
  // The destructor body runs before the members go, so this is early enough.
  ~BankRig() { engine::log::setSink(nullptr); }

  void replyGetMyGold(bool ok) {
    net->reply("POST", "/1/functions/getMyGold",
               ok ? engine::net::HttpResponse{200, {}, R"({"result":200})", false, ""}
                  : engine::net::ScriptedTransport::noReply());
  }
  // Scripts the answer to a credit request; nullopt means no reply at all. The number is the new
  // balance, not the amount added: with 5200 the body is {"result":{"gold":5200}}, and the stored
  // gold becomes 5200 although the pack bought holds 3000 and the purse held 200.
  void replyCredit(std::optional<std::int64_t> gold) {
    net->reply("POST", "/1/functions/buyGoldGoogle",
               gold ? engine::net::HttpResponse{200, {}, R"({"result":{"gold":)" + std::to_string(*gold) + "}}", false, ""}
                    : engine::net::ScriptedTransport::noReply());
  }
  // Without params the bank opens as from the market; with them it can carry the revive offer's
  // callback and minimum. The wait lets the opening play out before a test looks at the stage or
  // taps.
  void open(std::optional<UI::BankPopupParams> params = std::nullopt) {
    engine::OverlayOptions o;
    o.effect = engine::SceneEffect::fade;
    o.isModal = true;
    if (params) o.params = *params;
    scenes().showOverlay("UI/kirvoVillageBankPopup", std::move(o));
    h.wait(300);
  }
  // The callback captures the rig, so the rig must outlive the popup that holds it. It only
  // counts, which lets a test tell one hand-back from two.
  UI::BankPopupParams fromRevive(std::int64_t minimum) {
    return {.callback = [this] { ++callbacks; }, .fromRevive = true, .minimumPurchase = minimum};
  }

  struct Pack {
    engine::Group* group;
    std::string amount;
    bool buyable;
  };
  // Reads the packs from the stage in the order of the scroll view's children, so index 0 is the
  // first pack laid out (1000 kobans), not the first the store listed (10000). Without the view
  // the list is empty. The group pointers belong to the stage, so call this afresh after the bank
  // is reopened.
  std::vector<Pack> packs() {
    std::vector<Pack> out;
    auto* view = dynamic_cast<engine::widget::ScrollView*>(eng().stage().findByName("bankPacks"));
    if (!view) return out;
    for (std::size_t i = 0; i < view->content().numChildren(); ++i) {
      auto* g = dynamic_cast<engine::Group*>(view->content().child(i).get());
      if (!g || g->name != "bankPack") continue;
      auto* amount = dynamic_cast<engine::Text*>(g->findByName("bankPackAmount"));
      // Whether a pack is buyable is judged by the presence of its buy button.
      out.push_back({g, amount ? amount->text() : "", g->findByName("bankPackBuy") != nullptr});
    }
    return out;
  }
  // Taps the left part of the pack's box, clear of its buy button.
  void tapPack(std::size_t k) {
    // at() throws when there is no such pack, for instance with the bank closed.
    auto* box = packs().at(k).group->findByName("bankPackBox");
    const auto b = box->contentBounds();
    h.tap(b.xMin + 30, (b.yMin + b.yMax) / 2);
  }
  // Counts over the store's whole life, so the numbers add up across several openings of the bank.
  int callsNamed(const std::string& name) const {
    return static_cast<int>(std::count_if(store->calls.begin(), store->calls.end(),
                                          [&](const engine::ServiceCall& c) { return c.name == name; }));
  }
  // Gives the parsed bodies of the requests to one function, oldest first. Requests that got no
  // reply are included, which is how a failed credit can still be seen as sent.
  std::vector<nlohmann::json> sentTo(const std::string& function) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : net->requests()) {
      if (engine::net::urlPath(r.request.url) == "/1/functions/" + function) out.push_back(nlohmann::json::parse(r.request.body));
    }
    return out;
  }
  // Searches the serialised record, so the event is found wherever in the record its name stands.
  int purchaseEvents() const {
    return static_cast<int>(std::count_if(analytics->records.begin(), analytics->records.end(), [](const nlohmann::json& r) {
      return r.dump().find("iapPurchase:") != std::string::npos;
    }));
  }
};

TEST(Bank, PacksLaidOutCheapestFirstAndBuyableFromTheMinimum) {
  struct Case {
    std::optional<std::int64_t> minimum;
    std::vector<bool> buyable;
  } cases[] = {
      {std::nullopt, {true, true, true, true, true, true}},
      {1500, {false, true, true, true, true, true}},
      {3000, {false, true, true, true, true, true}},  // equal to the amount: buyable
      {3001, {false, false, true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minimum ? std::to_string(*c.minimum) : "no params");
    // A fresh rig for each case keeps the purchase count below from carrying over.
    BankRig rig;
    if (c.minimum) {
      rig.open(rig.fromRevive(*c.minimum));
    } else {
      rig.open();
    }
    const auto packs = rig.packs();
    // Fatal on purpose: the checks below index six packs.
    ASSERT_EQ(packs.size(), 6u);
    // The four-digit amounts carry a trailing space in the text itself, so the comparison needs it
    // too.
    const std::vector<std::string> amounts = {"1000 ", "3000 ", "10000", "20000", "50000", "200000"};
    for (std::size_t k = 0; k < 6; ++k) {
      EXPECT_EQ(packs[k].amount, amounts[k]);
      EXPECT_EQ(packs[k].buyable, c.buyable[k]) << k;
    }
    // Three in a row, two rows.
    auto centre = [&](std::size_t k) { return packs[k].group->findByName("bankPackBox")->contentBounds(); };
    // Columns step by 268 and rows by 183. Pack 3 sharing its left edge with pack 0 shows that the
    // row breaks after three.
    EXPECT_NEAR(centre(1).xMin - centre(0).xMin, 268, 0.5);
    EXPECT_NEAR(centre(3).yMin - centre(0).yMin, 183, 0.5);
    EXPECT_NEAR(centre(3).xMin, centre(0).xMin, 0.5);
    // A pack that is not buyable ignores taps.
    rig.tapPack(0);
    rig.h.wait(100);
    // Only the case without a minimum leaves the 1000 pack buyable; the other minimums all lie
    // above 1000.
    EXPECT_EQ(rig.callsNamed("purchase"), c.buyable[0] ? 1 : 0);
  }
}

TEST(Bank, PurchaseIsCreditedOnceThenConsumedAndFinished) {
  BankRig rig;
  rig.replyCredit(5200);
  rig.store->purchaseOutcomes = {TransactionState::purchased};
  rig.open();
  rig.tapPack(1);
  // A second tap while the purchase is being credited buys nothing.
  rig.net->hold(true);
  // The hold is set before this wait, so the credit request goes out but its answer stays back,
  // which freezes the bank in the middle of a purchase.
  rig.h.wait(100);
  // Checked before the second tap, so that the tap is known to meet a busy bank.
  ASSERT_TRUE(dynamic_cast<UI::KirvoVillageBankPopup*>(rig.scenes().find("UI/kirvoVillageBankPopup"))->purchaseBusy());
  rig.tapPack(2);
  EXPECT_EQ(rig.callsNamed("purchase"), 1);
  // Nothing is consumed or finished before the backend confirmed the credit.
  EXPECT_EQ(rig.callsNamed("consumePurchase"), 0);
  EXPECT_EQ(rig.callsNamed("finishTransaction"), 0);
  EXPECT_EQ(rig.purchaseEvents(), 0);
  rig.net->hold(false);
  rig.net->release();
  rig.h.wait(400);

  const auto sent = rig.sentTo("buyGoldGoogle");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["productIdentifier"], UI::packageIdentifier() + ".koban_3000");
  EXPECT_EQ(sent[0]["identifier"], "scripted.1");
  EXPECT_EQ(sent[0]["receipt"], "receipt.1");
  EXPECT_EQ(sent[0]["signature"], "signature.1");
  EXPECT_EQ(sent[0]["priceAmountMicros"], 2490000);
  EXPECT_EQ(sent[0]["priceCurrencyCode"], "EUR");
  // The balance is the backend's figure, not 200 + 3000 worked out locally.
  EXPECT_EQ(scripts::user::readGold(), 5200);
  EXPECT_EQ(rig.callsNamed("consumePurchase"), 1);
  EXPECT_EQ(rig.store->finished, std::vector<std::string>{"scripted.1"});
  EXPECT_EQ(rig.purchaseEvents(), 1);
  bool chime = false;
  for (const auto& call : rig.audio->calls()) {
    chime = chime || (call.op == engine::RecordingBackend::Op::Play && call.channel == 4 &&
                      call.path.find("Bank_ItemSelected") != std::string::npos);
  }
  EXPECT_TRUE(chime);
  // From the market: the confirmation takes the bank's place, and stays until its button.
  EXPECT_EQ(rig.overlay(), "UI/kirvoKobansPurchasedPopup");
  EXPECT_NE(rig.eng().stage().findByName("kobansPurchasedButton"), nullptr);
  // A long wait, to show that the confirmation does not close by itself.
  rig.h.wait(3000);
  EXPECT_EQ(rig.overlay(), "UI/kirvoKobansPurchasedPopup");
  EXPECT_TRUE(rig.h.tapName("kobansPurchasedButton"));
  rig.h.wait(300);
  EXPECT_EQ(rig.overlay(), "");
}

TEST(Bank, APurchaseTheBackendDidNotCreditIsKeptAndSentAgain) {
  BankRig rig;
  rig.replyCredit(std::nullopt);  // the backend is down
  rig.store->purchaseOutcomes = {TransactionState::purchased};
  rig.open();
  rig.tapPack(0);
  rig.h.wait(400);
  EXPECT_EQ(rig.sentTo("buyGoldGoogle").size(), 1u);
  EXPECT_EQ(scripts::user::readGold(), 200);
  EXPECT_EQ(rig.callsNamed("consumePurchase"), 0);
  EXPECT_TRUE(rig.store->finished.empty());
  EXPECT_EQ(rig.purchaseEvents(), 0);
  EXPECT_EQ(rig.overlay(), "UI/kirvoVillageBankPopup");  // nothing shown
  EXPECT_TRUE(std::any_of(rig.problems.begin(), rig.problems.end(),
                          [](const std::string& l) { return l.find("not credited") != std::string::npos; }));
  // The packs stay inert until the bank opens again.
  rig.tapPack(1);
  EXPECT_EQ(rig.callsNamed("purchase"), 1);

  // Opened again with the backend back: the store hands the purchase over again, and it is credited once.
  rig.scenes().hideOverlay();
  rig.h.wait(200);
  // 200 in the purse plus the 1000 pack bought before.
  rig.replyCredit(1200);
  rig.open();
  rig.h.wait(400);
  const auto sent = rig.sentTo("buyGoldGoogle");
  ASSERT_EQ(sent.size(), 2u);
  // The same identifier shows that this is the first purchase handed over again, not a new one.
  EXPECT_EQ(sent[1]["identifier"], sent[0]["identifier"]);
  EXPECT_EQ(scripts::user::readGold(), 1200);
  EXPECT_EQ(rig.store->finished, std::vector<std::string>{"scripted.1"});
  EXPECT_EQ(rig.purchaseEvents(), 1);
  // A third opening finds nothing left to credit.
  rig.scenes().hideOverlay();
  rig.h.wait(1500);
  rig.open();
  rig.h.wait(400);
  EXPECT_EQ(rig.sentTo("buyGoldGoogle").size(), 2u);
}

TEST(Bank, FromTheReviveOfferItHandsBackOnceWithoutConfirmation) {
  BankRig rig;
  rig.replyCredit(3500);
  // One outcome is used for each purchase, in order: the first tap is cancelled, the second goes
  // through.
  rig.store->purchaseOutcomes = {TransactionState::cancelled, TransactionState::purchased};
  // Drops the sounds made before the bank opened, so the channel check at the end covers only the
  // bank's own.
  rig.audio->clearCalls();
  rig.open(rig.fromRevive(300));
  // A cancelled purchase leaves the bank as it was, the packs answering.
  rig.tapPack(0);
  rig.h.wait(200);
  EXPECT_EQ(rig.callbacks, 0);
  rig.tapPack(0);
  rig.h.wait(400);
  // Two calls prove that the tap after the cancellation reached the store.
  EXPECT_EQ(rig.callsNamed("purchase"), 2);
  EXPECT_EQ(rig.callbacks, 1);
  EXPECT_EQ(rig.overlay(), "");
  EXPECT_EQ(scripts::user::readGold(), 3500);
  // The bank left the music alone.
  for (const auto& call : rig.audio->calls()) {
    EXPECT_FALSE(call.op == engine::RecordingBackend::Op::Play && call.channel == 1) << call.path;
  }
}

TEST(Bank, CloseButtonCallsBackAndAFailedCheckOffersARetry) {
  {
    BankRig rig;
    rig.open(rig.fromRevive(500));
    EXPECT_TRUE(rig.h.tapName("bankClose"));
    // The result is ignored, since the button may or may not still be found; what counts is that
    // the callback runs once.
    rig.h.tapName("bankClose");  // a second tap during the fade
    rig.h.wait(300);
    EXPECT_EQ(rig.callbacks, 1);
    EXPECT_EQ(rig.overlay(), "");
  }
  {
    BankRig rig;
    // Replaces the constructor's good reply, and must come before the opening, which makes the
    // check.
    rig.replyGetMyGold(false);
    rig.open(rig.fromRevive(500));
    rig.h.wait(300);
    EXPECT_EQ(rig.overlay(), "UI/kirvoRetryPopup");
    // The reply has to be good again before the tap, because the retry repeats the check.
    rig.replyGetMyGold(true);
    EXPECT_TRUE(rig.h.tapName("retryPopupRetry"));
    rig.h.wait(300);
    EXPECT_EQ(rig.overlay(), "UI/kirvoVillageBankPopup");
    // The fresh bank keeps the params: its close button still hands back to the offer.
    EXPECT_TRUE(rig.h.tapName("bankClose"));
    rig.h.wait(300);
    EXPECT_EQ(rig.callbacks, 1);
  }
}

TEST(Bank, NoStoreSaysSoAndShowsNoPacks) {
  BankRig rig;
  // Removed before the bank opens; from here on the rig's store pointer must not be used.
  rig.eng().setStore(nullptr);
  rig.open();
  EXPECT_TRUE(rig.packs().empty());
  const auto texts = rig.h.visibleTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Notice"), texts.end());
  EXPECT_NE(rig.eng().stage().findByName("bankBalance"), nullptr);
}

}  // namespace

namespace {

TEST(KobansPurchased, TheIconStandsBetweenTheMessageAndTheButtonWhateverTheMessagesLength) {
  const std::string texts[] = {"Short.", "Your kobans have been added to your purse. Spend them well!",
                               "A very long message that a translation might give, running over three or even "
                               "four lines of the confirmation's panel before it is done."};
  for (const auto& message : texts) {
    SCOPED_TRACE(message);
    qvtest::UiRig rig;
    UI::openModal(scenes::kKobansPurchasedPopup,
                  UI::PopupParams{.title = "Kobans", .message = message, .buttonText = std::string("OK")});
    rig.h.wait(300);
    // May be null: the popup can leave the icon out, which the branch below accepts only when the
    // space is too small.
    auto* icon = rig.h.find("kobansPurchasedIcon");
    auto* text = rig.h.find("popupMessage");
    auto* button = rig.h.find("kobansPurchasedButton");
    ASSERT_TRUE(text && button);
    if (!icon) {
      // A missing icon is allowed only if the gap between message and button is under 28; a gap of
      // 40 without an icon would fail.
      EXPECT_LT(button->contentBounds().yMin - text->contentBounds().yMax, 28) << "room for the icon, but none";
      continue;
    }
    EXPECT_GE(icon->contentBounds().yMin, text->contentBounds().yMax) << "the icon is over the message";
    EXPECT_LE(icon->contentBounds().yMax, button->contentBounds().yMin) << "the icon is over the button";
  }
}

}  // namespace
