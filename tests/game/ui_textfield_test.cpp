// The framed text field: where its parts go, and the clear button's states as the player types.
#include <gtest/gtest.h>

#include "UI/kirvoTextField.h"
#include "globals.h"
#include "ui_rig.h"

namespace {

// The field is built in the constructor body, after the base has the engine running and the test
// screen up. Its group goes into that screen's view, so taps the field doesn't take are counted by
// the screen.
struct FieldRig : qvtest::UiRig {
  UI::KirvoTextField f;
  explicit FieldRig(const UI::KirvoTextFieldOptions& o = {.x = 512, .top = 186, .width = 687, .height = 80}) {
    f = UI::newKirvoTextField(o);
    view().insert(f.group);
  }
  engine::DisplayObject& clear() { return *f.group->findByName("textFieldClear"); }
  void tapClear() {
    const auto b = clear().contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
};

TEST(KirvoTextField, TheAccountScreensFieldSitsWhereItsOptionsPutIt) {
  FieldRig r;
  EXPECT_DOUBLE_EQ(r.f.group->x, 512);
  // The group's origin is the middle of the frame: 186 + 80 / 2 = 226. The background therefore
  // sits at x 0 inside it.
  EXPECT_DOUBLE_EQ(r.f.group->y, 226);
  auto* bg = dynamic_cast<engine::Image*>(r.f.group->findByName("textFieldBackground"));
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->frameName(), "qz_TextField");
  EXPECT_DOUBLE_EQ(bg->width(), 687);
  EXPECT_DOUBLE_EQ(bg->height(), 80);
  EXPECT_DOUBLE_EQ(bg->x, 0);
  auto& field = *r.f.field;
  EXPECT_EQ(field.parent(), &r.eng().nativeLayer());  // above every display object, not in the group
  // The field isn't in the group, so its position is in stage coordinates and has to be worked out
  // separately. It lies 40 left of and 5 below the group's origin, and is 40 narrower than the
  // frame: 687 - 40 = 647.
  EXPECT_DOUBLE_EQ(field.x, 472);
  EXPECT_DOUBLE_EQ(field.y, 231);
  EXPECT_DOUBLE_EQ(field.fieldWidth(), 647);
  EXPECT_DOUBLE_EQ(field.fieldHeight(), 80);
  EXPECT_DOUBLE_EQ(field.shownText().fontSize(), 20);
  EXPECT_EQ(field.shownText().font(), G_font);
  EXPECT_EQ(field.returnKey(), "done");
  auto& clear = r.clear();
  EXPECT_DOUBLE_EQ(clear.width(), 40);
  // Relative to the group: 687 / 2 - 40 = 303.5.
  EXPECT_DOUBLE_EQ(clear.x, 303.5);  // 815.5 on the stage
  EXPECT_DOUBLE_EQ(clear.localToContent(0, 0).x, 815.5);
  EXPECT_DOUBLE_EQ(clear.alpha, 0);
}

TEST(KirvoTextField, OptionsDefaultToTheirEdgesAndSizes) {
  {
    FieldRig r(UI::KirvoTextFieldOptions{});
    EXPECT_DOUBLE_EQ(r.f.group->x, 384);  // left 0 + 768 / 2
    EXPECT_DOUBLE_EQ(r.f.group->y, 17.5);
    EXPECT_DOUBLE_EQ(r.f.field->fieldHeight(), 35);
  }
  FieldRig edges({.left = 100, .top = 50, .width = 300, .height = 40});
  // Without an x, the middle comes from the left edge: 100 + 300 / 2 = 250, and 50 + 40 / 2 = 70
  // downwards.
  EXPECT_DOUBLE_EQ(edges.f.group->x, 250);
  EXPECT_DOUBLE_EQ(edges.f.group->y, 70);
}

TEST(KirvoTextField, TheClearButtonFollowsTheEdit) {
  FieldRig r;
  auto& field = *r.f.field;
  struct Step {
    const char* what;
    std::function<void()> act;
    double alpha;
    bool active;  // a tap on it empties the field
  };
  // The steps run in order on one field, each starting from the text the last one left. The button
  // goes to 0.5 from two letters on and stays at 0.2 below that. The two-byte letter shows that
  // letters are counted, not bytes.
  const Step steps[] = {
      {"focus", [&] { field.focus(); }, 0.2, false /* checked below */},
      {"one letter", [&] { r.h.type("a"); }, 0.2, false},
      {"a second", [&] { r.h.type("b"); }, 0.5, true},
      {"back to one", [&] { r.h.key("backspace"); }, 0.2, false},
      {"one letter of two bytes", [&] { r.h.key("backspace"), r.h.type("\xC3\xA9"); }, 0.2, false},
      {"two letters again", [&] { r.h.type("x"); }, 0.5, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_NEAR(r.clear().alpha, s.alpha, 1e-6);
  }
  // Active now: a press dims it a little, the release empties the field and keeps the keyboard up.
  const auto b = r.clear().contentBounds();
  r.h.press((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_NEAR(r.clear().alpha, 0.5, 1e-6);
  EXPECT_EQ(r.beneath().touches, 0);
  r.h.release((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_EQ(field.text(), "");
  EXPECT_TRUE(field.isFocused());
  // Clearing hides the button although the field still has focus, unlike focusing an empty field,
  // which shows it at 0.2.
  EXPECT_DOUBLE_EQ(r.clear().alpha, 0);
  r.tapClear();  // inactive and invisible: the tap goes beneath
  // This is the only tap the screen has counted, so the earlier press and release stayed with the
  // button.
  EXPECT_EQ(r.beneath().taps, 1);
}

TEST(KirvoTextField, AnInactiveClearButtonLeavesTheTextAlone) {
  FieldRig r;
  r.f.field->focus();
  r.h.type("a");
  // With one letter the button is visible but inactive, so being visible isn't enough for a tap to
  // clear.
  r.tapClear();
  EXPECT_EQ(r.f.field->text(), "a");
  EXPECT_NEAR(r.clear().alpha, 0.2, 1e-6);
}

TEST(KirvoTextField, APressDraggedOffTheClearButtonCancels) {
  FieldRig r;
  r.f.field->focus();
  r.h.type("ab");
  const auto b = r.clear().contentBounds();
  r.h.press((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  // The point (900, 600) is well clear of the button, so the release happens outside it.
  r.h.move(900, 600);
  r.h.release(900, 600);
  EXPECT_EQ(r.f.field->text(), "ab");
  // The cancelled press leaves the button at 0.2 even though two letters remain.
  EXPECT_NEAR(r.clear().alpha, 0.2, 1e-6);
}

TEST(KirvoTextField, EndingTheEditHidesTheButtonOnlyWhenEmptyAndEnterPutsTheKeyboardAway) {
  FieldRig r;
  auto& field = *r.f.field;
  field.focus();
  r.h.type("ab");
  r.h.key("enter");
  EXPECT_FALSE(field.isFocused());
  EXPECT_FALSE(r.eng().keyboard().hasFocus());
  EXPECT_NEAR(r.clear().alpha, 0.5, 1e-6);  // text left: it stays
  field.focus();
  // Two backspaces remove "ab", so this time the edit ends on an empty field.
  r.h.key("backspace");
  r.h.key("backspace");
  field.blur();
  EXPECT_DOUBLE_EQ(r.clear().alpha, 0);
}

}  // namespace
