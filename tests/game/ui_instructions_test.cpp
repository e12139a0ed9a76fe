// The run's first-play tutorials: their content, tutorial 1's two pages and arrows, and one close.
#include <gtest/gtest.h>

#include "UI/kirvoInstructionsPopup.h"
#include "engine/display/Text.h"
#include "shared.h"
#include "ui_rig.h"

namespace {

// Opens a tutorial by its scene path as a modal overlay and counts how often its submit callback
// runs. The callback captures the rig, so the rig has to outlive the popup.
struct InstructionsRig : qvtest::UiRig {
  int submits = 0;
  void open(const char* path) {
    engine::OverlayOptions o;
    o.effect = engine::SceneEffect::fade;
    o.isModal = true;
    o.params = UI::InstructionsPopupParams{[this] { ++submits; }};
    scenes().showOverlay(path, std::move(o));
    h.wait(300);
  }
  // Dereferences the cast without a check, so call it only while a tutorial of this type is the
  // current overlay.
  UI::KirvoInstructionsPopup& popup() { return *dynamic_cast<UI::KirvoInstructionsPopup*>(scenes().find(overlay())); }
  bool shows(const std::string& s) {
    const auto t = h.visibleTexts();
    return std::find(t.begin(), t.end(), s) != t.end();
  }
  // On the stage: inside the content, whatever its parent's offset.
  bool onStage(const char* name) {
    auto* o = eng().stage().findByName(name);
    if (!o) return false;
    // Only the horizontal extent is compared. A page parked at x 1024 or beyond has xMin >= 1024
    // and counts as off the stage, although the object still exists and can be found by name.
    const auto b = o->contentBounds();
    return b.xMax > 0 && b.xMin < 1024;
  }
  double alphaOf(const char* name) { return eng().stage().findByName(name)->alpha; }
};

TEST(Instructions, EachTutorialShowsItsOwnTitleTextAndPicture) {
  struct Case {
    const char* path;
    int title, text;
    const char* picture;
    double w, h;
  } cases[] = {
      {"UI/kirvoInstructions1Popup", 48, 49, "qz_screen7_HelpPopUp_Jump1", 627.5, 136},
      {"UI/kirvoInstructions3Popup", 68, 69, "qz_screen7_HelpPopUp_ShurikenVSOsuzumebachi", 627.5, 136},
      {"UI/kirvoInstructions4Popup", 71, 72, "qz_falling_rocks", 259, 246},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A fresh rig for each case keeps the submit count and the overlay of one tutorial out of the
    // next.
    InstructionsRig rig;
    rig.open(c.path);
    const auto& texts = shared().texts;
    EXPECT_TRUE(rig.shows(texts[c.title]));
    EXPECT_TRUE(rig.shows(texts[c.text]));
    auto* picture = rig.eng().stage().findByName(c.picture);
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(picture->width(), c.w, 0.01);
    EXPECT_NEAR(picture->height(), c.h, 0.01);
    // The backdrop keeps taps and touches from the screen beneath.
    rig.h.tap(60, 60);
    EXPECT_EQ(rig.beneath().taps + rig.beneath().touches, 0);
    EXPECT_EQ(rig.overlay(), c.path);
    EXPECT_EQ(rig.submits, 0);
  }
}

TEST(Instructions, TutorialOneTurnsBetweenItsTwoPages) {
  InstructionsRig rig;
  rig.open("UI/kirvoInstructions1Popup");
  EXPECT_EQ(rig.popup().page(), 1);
  EXPECT_TRUE(rig.onStage("instructionsPage1"));
  EXPECT_EQ(rig.alphaOf("instructionsNext"), 1);
  EXPECT_EQ(rig.alphaOf("instructionsPrevious"), 0);
  // The transparent previous arrow takes no tap.
  auto* prev = rig.eng().stage().findByName("instructionsPrevious");
  const auto pb = prev->contentBounds();
  // Tapped by coordinates taken from its bounds, which are there even at alpha 0.
  rig.h.tap((pb.xMin + pb.xMax) / 2, (pb.yMin + pb.yMax) / 2);
  EXPECT_EQ(rig.popup().page(), 1);
  // The second round shows that turning back restores page 1 completely, so the arrows work again
  // from there.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(rig.h.tapName("instructionsNext"));
    EXPECT_EQ(rig.popup().page(), 2);
    EXPECT_TRUE(rig.shows(shared().texts[51]));
    EXPECT_FALSE(rig.onStage("qz_screen7_HelpPopUp_Jump1"));
    EXPECT_EQ(rig.alphaOf("instructionsNext"), 0);
    EXPECT_EQ(rig.alphaOf("instructionsPrevious"), 1);
    ASSERT_TRUE(rig.h.tapName("instructionsPrevious"));
    EXPECT_EQ(rig.popup().page(), 1);
    // The picture belongs to page 1, so it leaves the stage with that page and comes back with it.
    EXPECT_TRUE(rig.onStage("qz_screen7_HelpPopUp_Jump1"));
    EXPECT_EQ(rig.alphaOf("instructionsPrevious"), 0);
  }
  // Closed from page 2: one call back, however often the button is tapped during the fade.
  ASSERT_TRUE(rig.h.tapName("instructionsNext"));
  ASSERT_TRUE(rig.h.tapName("instructionsClose"));
  // The result is ignored on purpose: whether or not the button can still be found during the
  // fade, submits must end at 1.
  rig.h.tapName("instructionsClose");
  rig.h.wait(300);
  EXPECT_EQ(rig.submits, 1);
  EXPECT_EQ(rig.overlay(), "");
}

}  // namespace
