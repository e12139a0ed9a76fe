// The message and retry popups: their frame, closing by button or by timer, callbacks, replacement, and
// what reaches the screen beneath.
#include <gtest/gtest.h>

#include "scenes/registry.h"
#include "UI/kirvoPopup.h"
#include "UI/popupFrame.h"
#include "UI/popupParams.h"
#include "engine/widget/Button.h"
#include "shared.h"
#include "ui_rig.h"

namespace {

// Opens the message and retry popups with counting callbacks. The callbacks capture the rig, so
// the counts can still be read after the popup has gone.
struct PopupRig : qvtest::UiRig {
  int calls = 0, closes = 0, retries = 0;

  // The default fade of 100 ms is why the tests wait 200 ms before they look at or tap a popup.
  void open(const char* path, UI::PopupParams p, double fadeMs = 100) {
    engine::OverlayOptions o;
    o.effect = engine::SceneEffect::fade;
    o.timeMs = fadeMs;
    o.isModal = true;
    o.params = std::move(p);
    scenes().showOverlay(path, std::move(o));
  }
  // An empty button selects the self-closing form of the popup; any text gives it a button and no
  // timer.
  void message(std::optional<std::string> button, bool withCallback = true) {
    UI::PopupParams p{.title = "Title", .message = "Message", .buttonText = std::move(button)};
    if (withCallback) p.callback = [this] { ++calls; };
    open(scenes::kPopup, std::move(p));
  }
  // Without callbackClose the popup closes itself on its close button; with it, closing is left to
  // the callback.
  void retry(bool withClose) {
    UI::PopupParams p{.title = "Offline", .message = "Try again", .callbackRetry = [this] { ++retries; }};
    if (withClose) p.callbackClose = [this] { ++closes; };
    open(scenes::kRetryPopup, std::move(p));
  }
  // Null when no overlay is open, so check it before reading the alpha where the popup may already
  // be gone.
  engine::Group* popupView() {
    auto* s = scenes().find(overlay());
    return s ? &s->view() : nullptr;
  }
  engine::DisplayObject* named(const char* name) { return eng().stage().findByName(name); }
};

TEST(PopupFrame, DimsTheContentAndCentresAPanelWithTitleMessageAndButton) {
  PopupRig r;
  r.message("OK");
  r.h.wait(200);
  auto* dim = dynamic_cast<engine::Rect*>(r.named("popupDim"));
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->contentBounds().xMin, 0);
  EXPECT_EQ(dim->contentBounds().yMax, 768);
  EXPECT_FLOAT_EQ(dim->fill.a, 0.7f);
  EXPECT_FLOAT_EQ(dim->fill.r, 0);
  auto* panel = dynamic_cast<engine::widget::Button*>(r.named("popupPanel"));
  ASSERT_NE(panel, nullptr);
  const auto pb = panel->contentBounds();
  EXPECT_NEAR(pb.width(), 568, 0.01);
  EXPECT_NEAR(pb.height(), 362, 0.01);
  EXPECT_NEAR((pb.xMin + pb.xMax) / 2, 512, 0.01);
  EXPECT_NEAR(pb.yMin, UI::kPanelTop, 0.01);
  auto* title = dynamic_cast<engine::Text*>(r.named("popupTitle"));
  auto* msg = dynamic_cast<engine::Text*>(r.named("popupMessage"));
  ASSERT_TRUE(title && msg);
  EXPECT_EQ(title->text(), "Title");
  EXPECT_EQ(msg->text(), "Message");
  EXPECT_DOUBLE_EQ(msg->wrapWidth(), 500);
  // Layout is checked by order, not by exact positions: title above message, message above button,
  // and the button within the panel's lower edge.
  EXPECT_LT(title->contentBounds().yMax, msg->contentBounds().yMin);
  auto* button = dynamic_cast<engine::widget::Button*>(r.named("popupButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->label(), "OK");
  const auto bb = button->box();
  EXPECT_DOUBLE_EQ(bb.width(), 225);
  EXPECT_DOUBLE_EQ(bb.height(), 60);
  EXPECT_NEAR(button->x, 512, 0.01);
  EXPECT_GT(button->contentBounds().yMin, msg->contentBounds().yMax);
  EXPECT_LT(button->contentBounds().yMax, pb.yMax);
}

TEST(MessagePopup, WithoutAButtonItClosesItselfAfterTwoSecondsWithAShortFadeAndCallsBackOnce) {
  PopupRig r;
  // Taken before the popup opens, so that the deadline is measured from the opening and not from
  // the end of the fade in.
  const double opened = r.now();
  r.message(std::nullopt);
  EXPECT_EQ(r.named("popupButton"), nullptr);
  // Stops 40 ms early, a little more than one frame of about 33 ms, so the last frame run here
  // cannot reach the deadline.
  r.h.wait(UI::kSelfCloseMs - 40);
  EXPECT_EQ(r.calls, 0);
  ASSERT_NE(r.popupView(), nullptr);
  EXPECT_DOUBLE_EQ(r.popupView()->alpha, 1);
  // The frame on or after the two seconds starts the fade and calls back.
  while (r.calls == 0 && r.now() < opened + UI::kSelfCloseMs + 100) r.frame();
  EXPECT_EQ(r.calls, 1);
  EXPECT_GE(r.now(), opened + UI::kSelfCloseMs);
  // 34 ms is one frame at 30 frames a second, rounded up, so the callback has to come on the first
  // frame that reaches the deadline.
  EXPECT_LT(r.now(), opened + UI::kSelfCloseMs + 34);
  EXPECT_EQ(r.overlay(), scenes::kPopup);  // fading out, and taking no input meanwhile
  EXPECT_TRUE(r.scenes().inputBlocked());
  r.frame();
  EXPECT_LT(r.popupView()->alpha, 1);
  // The length of the fade plus one frame, as its end is only noticed on a frame.
  r.h.wait(UI::kPopupCloseMs + 34);
  EXPECT_EQ(r.overlay(), "");
  r.h.wait(5000);
  EXPECT_EQ(r.calls, 1);
}

TEST(MessagePopup, WithoutAButtonOrCallbackItJustGoes) {
  PopupRig r;
  r.message(std::nullopt, false);
  r.h.wait(UI::kSelfCloseMs + UI::kPopupCloseMs + 70);
  EXPECT_EQ(r.overlay(), "");
  EXPECT_EQ(r.beneath().taps, 0);
}

TEST(MessagePopup, WithAButtonItStaysUntilReleasedAndCallsBackOnceThoughReleasedTwice) {
  PopupRig r;
  r.message("OK");
  r.h.wait(5000);
  EXPECT_EQ(r.overlay(), scenes::kPopup);
  EXPECT_EQ(r.calls, 0);
  auto* button = r.named("popupButton");
  ASSERT_NE(button, nullptr);
  const auto b = button->contentBounds();
  // The position is kept because the same spot is tapped again during the fade.
  const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  r.h.press(x, y);
  EXPECT_EQ(r.calls, 0);  // on release only
  r.h.release(x, y);
  EXPECT_EQ(r.calls, 1);
  EXPECT_TRUE(r.scenes().inputBlocked());  // the fade had begun when it called back
  r.h.tap(x, y);  // a second press and release during the fade
  EXPECT_EQ(r.calls, 1);
  r.h.wait(200);
  EXPECT_EQ(r.overlay(), "");
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.beneath().taps, 0);
  EXPECT_EQ(r.beneath().touches, 0);
}

// The first popup's timer has to end with it. One left running would fire at 2000 ms, while the
// second popup is showing, and then call the first callback or close the wrong popup.
TEST(MessagePopup, AReplacedPopupNeitherCallsBackNorClosesItsSuccessor) {
  PopupRig r;
  r.message(std::nullopt);
  r.h.wait(500);
  int secondCalls = 0;
  r.open(scenes::kPopup, {.title = "Second", .message = "Stays", .buttonText = "OK", .callback = [&] { ++secondCalls; }});
  // 500 + 2600 = 3100 ms since the first opening. The second popup has a button and so no timer of
  // its own that could close it.
  r.h.wait(2600);  // past the first one's two seconds
  EXPECT_EQ(r.calls, 0);
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(r.overlay(), scenes::kPopup);
  auto* title = dynamic_cast<engine::Text*>(r.named("popupTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Second");  // made anew with the second params
  EXPECT_DOUBLE_EQ(r.popupView()->alpha, 1);
}

// The callback runs when the first popup's fade has already begun, and opens the same scene name
// again. The end of that old fade must not hide or remove the new popup.
TEST(MessagePopup, ACallbackThatOpensTheNextPopupHandsOverToIt) {
  PopupRig r;
  r.open(scenes::kPopup, {.title = "First", .message = "", .buttonText = "Next", .callback = [&] {
                             ++r.calls;
                             r.open(scenes::kPopup, {.title = "Next", .message = "", .buttonText = "OK"});
                           }});
  r.h.wait(200);
  ASSERT_TRUE(r.h.tapName("popupButton"));
  EXPECT_EQ(r.calls, 1);
  // Longer than the first popup's fade out, so that a late end of it would show up here as a
  // missing or half-faded popup.
  r.h.wait(300);
  EXPECT_EQ(r.overlay(), scenes::kPopup);
  EXPECT_EQ(dynamic_cast<engine::Text*>(r.named("popupTitle"))->text(), "Next");
  EXPECT_DOUBLE_EQ(r.popupView()->alpha, 1);
}

TEST(Popups, NoTouchOrTapReachesTheScreenBeneath) {
  PopupRig r;
  r.message("OK");
  r.h.wait(200);
  const struct {
    const char* where;
    double x, y;
  } spots[] = {{"dimming layer", 40, 40}, {"panel", 300, 240}, {"title", 512, 265}, {"below the panel", 512, 700}};
  // The counters add up over the spots, so after a failure the later spots fail too; the first one
  // named is the cause.
  for (const auto& s : spots) {
    r.h.tap(s.x, s.y);
    EXPECT_EQ(r.beneath().taps, 0) << s.where;
    EXPECT_EQ(r.beneath().touches, 0) << s.where;
  }
  EXPECT_EQ(r.overlay(), scenes::kPopup);
  EXPECT_EQ(r.calls, 0);
}

// Retry never closes the popup by itself, with or without callbackClose, so the callback decides
// what happens next. Close removes it only when no callbackClose was given.
TEST(RetryPopup, CloseAndRetryFollowTheCallbacksGiven) {
  struct Case {
    const char* what;
    bool withClose;
    const char* button;
    int closes, retries;
    bool stays;
  };
  const Case cases[] = {
      {"close without callbackClose", false, "retryPopupClose", 0, 0, false},
      {"close with callbackClose", true, "retryPopupClose", 1, 0, true},
      {"retry", true, "retryPopupRetry", 0, 1, true},
      {"retry without callbackClose", false, "retryPopupRetry", 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PopupRig r;
    r.retry(c.withClose);
    r.h.wait(200);
    ASSERT_TRUE(r.h.tapName(c.button));
    // Waits past a possible fade out with about two frames to spare, so that a popup still there
    // afterwards is really staying.
    r.h.wait(UI::kPopupCloseMs + 70);
    EXPECT_EQ(r.closes, c.closes);
    EXPECT_EQ(r.retries, c.retries);
    EXPECT_EQ(r.overlay(), c.stays ? scenes::kRetryPopup : "");
    EXPECT_EQ(r.beneath().taps, 0);
  }
}

TEST(RetryPopup, ShowsTheCloseAndRetryTextsAndNeverClosesByItself) {
  PopupRig r;
  // Neither callback is given, and buttonText is filled in to show that this popup ignores it and
  // takes its labels from the shared texts.
  r.open(scenes::kRetryPopup, {.title = "Offline", .message = "m", .buttonText = "ignored"});
  r.h.wait(10000);
  EXPECT_EQ(r.overlay(), scenes::kRetryPopup);
  auto* close = dynamic_cast<engine::widget::Button*>(r.named("retryPopupClose"));
  auto* retry = dynamic_cast<engine::widget::Button*>(r.named("retryPopupRetry"));
  ASSERT_TRUE(close && retry);
  EXPECT_EQ(close->label(), shared().texts[147]);
  EXPECT_EQ(retry->label(), shared().texts[148]);
  EXPECT_LT(close->x, retry->x);
  EXPECT_EQ(r.named("popupButton"), nullptr);
  for (const auto& t : r.h.visibleTexts()) EXPECT_NE(t, "ignored");
  r.h.tapName("retryPopupRetry");  // no callbackRetry: nothing happens, nothing breaks
  EXPECT_EQ(r.overlay(), scenes::kRetryPopup);
}

// A popup that goes at once (no fade) on a button's release takes that release's tap with it.
class InstantPopup final : public engine::Scene {
 public:
  void create(engine::SceneEvent& e) override {
    // hideOverlay without options removes the scene inside the release handler, so the button is
    // already gone when the tap that follows the release is dealt out.
    UI::newTextButton(e.view, 512, 400, "Go", "instantButton", [this] { manager().hideOverlay(); });
  }
};

// The tap comes after the release, when nothing covers the screen any more. It still belongs to
// the popup that took the press, so the screen must see neither touches nor a tap.
TEST(Popups, AButtonThatRemovesItsPopupAtOnceLetsNoTapFallThrough) {
  PopupRig r;
  r.scenes().registerScene("test/instantPopup", [] { return std::make_unique<InstantPopup>(); });
  r.scenes().showOverlay("test/instantPopup");
  r.frame();
  r.h.tap(512, 400);
  EXPECT_EQ(r.overlay(), "");
  EXPECT_EQ(r.beneath().taps, 0);
  EXPECT_EQ(r.beneath().touches, 0);
  r.h.tap(512, 400);  // with the popup gone, the screen answers again
  EXPECT_EQ(r.beneath().taps, 1);
}

// A label longer than its button (the longer languages) shrinks inside the picture; a short one keeps the
// size every other button's label has, also after a long one stood there.
TEST(PopupFrame, AButtonLabelShrinksToStayInsideItsPicture) {
  PopupRig r;
  auto button = UI::newTextButton(r.eng().stage(), 512, 400, "OK", "fitButton", [] {});
  auto* label = button->labelText();
  ASSERT_NE(label, nullptr);
  // The size set for "OK", which fits, and so the one that short labels must get back.
  const double size = label->fontSize();
  const double room = button->box().width();
  struct Case { const char* text; bool shrinks; };
  // Long and short texts alternate, so that each short one has to undo the shrinking before it; a
  // label that only ever shrank would fail on "Go".
  for (const Case c : {Case{"Återuppliva gratis", true}, Case{"Go", false},
                       Case{"Возродиться бесплатно", true}, Case{"OK", false}}) {
    SCOPED_TRACE(c.text);
    UI::setButtonLabel(*button, c.text);
    EXPECT_EQ(button->label(), c.text);
    // Leaves 28 units free in all: in a picture 225 wide the label may take at most 197.
    EXPECT_LE(label->width(), room - 28);
    if (c.shrinks) EXPECT_LT(label->fontSize(), size);
    else EXPECT_DOUBLE_EQ(label->fontSize(), size);
  }
}

}  // namespace
