// The global helpers: image buttons' touch areas, the connectivity popups, random texts and the panel.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "scenes/registry.h"
#include "UI/global.h"
#include "UI/popupParams.h"
#include "engine/widget/Button.h"
#include "scripts/audioController.h"
#include "shared.h"
#include "ui_rig.h"

namespace {

using Op = engine::RecordingBackend::Op;

// A 100 x 50 image button at 500, 400 (its touch area spans 440..560 by 375..425) that counts its taps.
struct ButtonRig : qvtest::UiRig {
  std::shared_ptr<engine::Rect> button;
  std::shared_ptr<engine::DisplayObject> area;
  int taps = 0;

  explicit ButtonRig(bool feedback = true, bool withTap = true) {
    button = engine::newRect(&view(), 500, 400, 100, 50);
    button->name = "imageButton";
    if (withTap) button->addTapListener([this](engine::TapEvent&) { return ++taps, true; });
    area = feedback ? G_makeButtonTouchable(button, view()) : G_makeButtonSound(button, view());
    audio->clearCalls();
  }
  int clicks() const {
    int n = 0;
    for (const auto& c : audio->callsOf(Op::Play)) n += c.channel == scripts::AudioChannel.buttons ? 1 : 0;
    return n;
  }
};

TEST(TouchArea, CoversOnePointTwoTimesTheButtonAndIsInvisibleButHitTestable) {
  ButtonRig r;
  EXPECT_EQ(r.area->parent(), &r.view());
  EXPECT_EQ(r.view().indexOf(r.area.get()), static_cast<int>(r.view().numChildren()) - 1);  // on top
  EXPECT_DOUBLE_EQ(r.area->x, 500);
  EXPECT_DOUBLE_EQ(r.area->y, 400);
  EXPECT_DOUBLE_EQ(r.area->width(), 120);
  EXPECT_DOUBLE_EQ(r.area->height(), 60);
  EXPECT_FALSE(r.area->isVisible);
  EXPECT_TRUE(r.area->isHitTestable);
  r.button->x = 100;  // it stays where the button was when it was made
  EXPECT_DOUBLE_EQ(r.area->x, 500);
}

TEST(TouchArea, PressShrinksClicksOnChannelSevenAndAnyReleaseRestores) {
  ButtonRig r;
  r.h.press(559, 424);  // inside the area's corner, outside the button
  EXPECT_DOUBLE_EQ(r.button->xScale, 0.9);
  EXPECT_DOUBLE_EQ(r.button->yScale, 0.9);
  EXPECT_EQ(r.clicks(), 1);
  EXPECT_EQ(r.audio->playing(scripts::AudioChannel.buttons), "audio/wav/GameButtons.wav");
  EXPECT_EQ(r.eng().input().focus(0), r.area.get());
  r.h.move(900, 700);  // moving changes nothing
  EXPECT_DOUBLE_EQ(r.button->xScale, 0.9);
  r.h.release(900, 700);  // far away: still restores and lets go
  EXPECT_DOUBLE_EQ(r.button->xScale, 1);
  EXPECT_DOUBLE_EQ(r.button->yScale, 1);
  EXPECT_EQ(r.eng().input().focus(0), nullptr);
  EXPECT_EQ(r.beneath().touches, 0);  // every phase was the area's
  EXPECT_EQ(r.taps, 0);               // not a tap: it ended far from where it began

  r.h.press(562, 400);  // just outside: the screen beneath gets it
  EXPECT_DOUBLE_EQ(r.button->xScale, 1);
  EXPECT_EQ(r.clicks(), 1);
  EXPECT_EQ(r.beneath().touches, 1);
  r.h.release(562, 400);
}

TEST(TouchArea, TheSoundOnlyVariantClicksWithoutShrinking) {
  ButtonRig r(false);
  r.h.press(500, 400);
  EXPECT_DOUBLE_EQ(r.button->xScale, 1);
  EXPECT_EQ(r.clicks(), 1);
  r.h.release(500, 400);
  EXPECT_EQ(r.taps, 1);
}

TEST(TouchArea, ReleasingAfterTheButtonWentInactiveStillRestoresIt) {
  ButtonRig r;
  r.h.press(500, 400);
  r.button->isVisible = false;
  r.h.release(500, 400);
  EXPECT_DOUBLE_EQ(r.button->xScale, 1);
  EXPECT_EQ(r.eng().input().focus(0), nullptr);
  EXPECT_EQ(r.taps, 0);  // inactive now: its tap passes on
}

TEST(TouchArea, TapsGoToTheButtonOnlyWhileItIsActive) {
  struct Case {
    const char* what;
    bool visible;
    double alpha;
    bool hitTestable;
    bool withTap;
    bool answered;  // the button's tap ran and the screen beneath saw nothing
  };
  const Case cases[] = {
      {"shown", true, 1, false, true, true},
      {"hidden but hit-testable", false, 1, true, true, true},
      {"transparent but hit-testable", true, 0, true, true, true},
      {"transparent", true, 0, false, true, false},
      {"hidden", false, 1, false, true, false},
      {"without a tap listener", true, 1, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonRig r(true, c.withTap);
    r.button->isVisible = c.visible;
    r.button->alpha = c.alpha;
    r.button->isHitTestable = c.hitTestable;
    r.h.tap(500, 400);
    EXPECT_EQ(r.taps, c.answered ? 1 : 0);
    EXPECT_EQ(r.beneath().taps, c.answered ? 0 : 1);
    // An inactive button neither shrinks nor clicks; one without a tap listener still does both.
    const bool active = c.hitTestable || (c.visible && c.alpha != 0);
    EXPECT_EQ(r.clicks(), active ? 1 : 0);
  }
}

TEST(RandomPassword, SixteenLettersAndDigitsWithBothCases) {
  std::set<std::string> seen;
  std::map<char, int> counts;
  int upper = 0, letters = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string p = generateRandomPassword();
    ASSERT_EQ(p.size(), 16u);
    for (char c : p) {
      ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << p;
      ++counts[c];
      if (std::isalpha(static_cast<unsigned char>(c))) {
        ++letters;
        upper += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
      }
    }
    seen.insert(p);
  }
  EXPECT_EQ(seen.size(), 4000u);  // never the same twice
  EXPECT_EQ(counts.size(), 62u);  // every symbol turns up
  EXPECT_NEAR(static_cast<double>(upper) / letters, 0.5, 0.02);
}

TEST(PanelBackground, IsANineSliceOfThePopupPictureThatSwallowsTaps) {
  qvtest::UiRig r;
  auto panel = getButtonBackground(568, 362);
  r.view().insert(panel);
  panel->x = 512;
  panel->y = 384;
  EXPECT_DOUBLE_EQ(panel->defaultLook().width(), 568);
  EXPECT_DOUBLE_EQ(panel->defaultLook().height(), 362);
  EXPECT_EQ(panel->label(), "");
  r.h.press(512, 384);
  EXPECT_TRUE(panel->overLook().isVisible);  // pressed: the same cells, so nothing visible changes
  r.h.release(512, 384);
  r.h.tap(300, 220);  // a corner cell
  EXPECT_EQ(r.beneath().taps, 0);
  EXPECT_EQ(r.beneath().touches, 0);
  r.h.tap(100, 100);  // off the panel
  EXPECT_EQ(r.beneath().taps, 1);
}

TEST(ConnectivityPopups, PauseTheAudioAndOpenTheModalPopupWithTheirTexts) {
  qvtest::UiRig r;
  const auto& texts = shared().texts;
  G_showConnectivityErrorPopup();
  EXPECT_EQ(r.audio->callsOf(Op::PauseAll).size(), 1u);
  EXPECT_EQ(r.overlay(), scenes::kPopup);
  r.h.wait(600);
  EXPECT_NE(r.eng().stage().findByName("overlayModalBlocker"), nullptr);
  const auto shown = r.h.visibleTexts();
  for (int row : {111, 112, 113}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), texts[row]), shown.end()) << row;
  }
  r.h.wait(5000);  // it has a button: it does not close by itself
  EXPECT_EQ(r.overlay(), scenes::kPopup);
  EXPECT_EQ(r.audio->callsOf(Op::ResumeAll).size(), 0u);  // nothing here resumes the audio

  int retries = 0;
  G_showConnectivityRetryPopup({}, [&] { ++retries; });
  EXPECT_EQ(r.overlay(), scenes::kRetryPopup);
  EXPECT_EQ(r.audio->callsOf(Op::PauseAll).size(), 2u);
  r.h.wait(600);
  ASSERT_TRUE(r.h.tapName("retryPopupRetry"));
  EXPECT_EQ(retries, 1);
}

}  // namespace
