// Text fields: focus, typing and deleting by characters, submitting, removal, and where the text is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/widget/TextField.h"
#include "engine/widget/Utf8.h"
#include "widget_rig.h"

using namespace engine;
using namespace engine::widget;

namespace {

std::string describe(const TextFieldEvent& e) {
  switch (e.phase) {
    case TextFieldEvent::began: return "began[" + e.text + "]";
    case TextFieldEvent::ended: return "ended[" + e.text + "]";
    case TextFieldEvent::submitted: return "submitted[" + e.text + "]";
    case TextFieldEvent::editing:
      return "editing[" + e.oldText + "->" + e.text + " +" + e.newCharacters + " -" + std::to_string(e.numDeleted) +
             " @" + std::to_string(e.startPosition) + "]";
  }
  return "?";
}

struct FieldRig : qvtest::WidgetRig {
  std::vector<std::string> log;
  std::shared_ptr<TextField> field(double x, double y, const std::string& tag = "") {
    TextFieldOptions o;
    o.x = x;
    o.y = y;
    o.width = 300;
    o.height = 40;
    o.font = "Serif";
    o.fontSize = 20;
    o.listener = [this, tag](const TextFieldEvent& e) { log.push_back(tag + describe(e)); };
    return newTextField(o);
  }
  Keyboard& keys() { return eng->keyboard(); }
  // Types the text, or presses the key when there is none; the one event it gave, or "" for none.
  std::string step(const char* text, const char* key) {
    log.clear();
    if (text) {
      keys().injectText(text);
    } else {
      keys().injectKey(key);
    }
    EXPECT_LE(log.size(), 1u) << (text ? text : key);
    return log.empty() ? "" : log.back();
  }
};

TEST(TextField, TypingDeletingAndSubmittingInOrder) {
  FieldRig r;
  auto f = r.field(512, 200);
  r.tap(512, 200);
  EXPECT_TRUE(f->isFocused());
  EXPECT_EQ(r.keys().focusOwner(), f.get());
  struct Step {
    const char* text;  // typed, or null for a key
    const char* key;
    const char* event;  // the event it gives, or "" for none
  };
  const Step steps[] = {
      {"a", nullptr, "editing[->a +a -0 @0]"},
      {"b", nullptr, "editing[a->ab +b -0 @1]"},
      {"\xC3\xA9", nullptr, "editing[ab->ab\xC3\xA9 +\xC3\xA9 -0 @2]"},                      // é, two bytes
      {"\xE6\x97\xA5", nullptr, "editing[ab\xC3\xA9->ab\xC3\xA9\xE6\x97\xA5 +\xE6\x97\xA5 -0 @3]"},  // 日, three
      {nullptr, "backspace", "editing[ab\xC3\xA9\xE6\x97\xA5->ab\xC3\xA9 + -1 @3]"},
      {nullptr, "backspace", "editing[ab\xC3\xA9->ab + -1 @2]"},
      {"\n\t", nullptr, ""},  // controls only: nothing typed
      {nullptr, "tab", ""},  // keys a one-line field does not use
  };
  for (const auto& s : steps) EXPECT_EQ(r.step(s.text, s.key), s.event) << (s.text ? s.text : s.key);
  EXPECT_EQ(f->text(), "ab");
  r.log.clear();
  r.keys().injectKey("enter");
  EXPECT_EQ(r.log, (std::vector<std::string>{"submitted[ab]", "ended[ab]"}));
  EXPECT_FALSE(f->isFocused());
  EXPECT_FALSE(r.keys().hasFocus());
  r.keys().injectText("c");  // the keyboard is dismissed: nobody types
  EXPECT_EQ(f->text(), "ab");
}

TEST(TextField, BackspaceOnEmptyTextDoesNothing) {
  FieldRig r;
  auto f = r.field(512, 200);
  f->focus();
  r.log.clear();
  r.keys().injectKey("backspace");
  EXPECT_TRUE(r.log.empty());
  EXPECT_EQ(f->text(), "");
}

TEST(TextField, FocusMovesBetweenFieldsEndingTheFirst) {
  FieldRig r;
  auto a = r.field(512, 200, "A:");
  auto b = r.field(512, 300, "B:");
  a->focus();
  r.keys().injectText("x");
  r.tap(512, 300);
  EXPECT_EQ(r.log, (std::vector<std::string>{"A:began[]", "A:editing[->x +x -0 @0]", "A:ended[x]", "B:began[]"}));
  r.keys().injectText("y");
  EXPECT_EQ(a->text(), "x");
  EXPECT_EQ(b->text(), "y");
  a->focus();
  EXPECT_FALSE(b->isFocused());
  b->focus();
  b->focus();  // already focused: no second "began"
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "B:began[y]"), 1);
}

TEST(TextField, ClearingTheKeyboardFocusEndsTheEdit) {
  FieldRig r;
  auto f = r.field(512, 200);
  f->focus();
  r.keys().clearFocus();  // what a screen's "hide the keyboard" does
  EXPECT_EQ(r.log, (std::vector<std::string>{"began[]", "ended[]"}));
  EXPECT_FALSE(f->isFocused());
  EXPECT_FALSE(f->caret().isVisible);
}

TEST(TextField, RemovalReleasesTheKeyboardQuietly) {
  FieldRig r;
  auto f = r.field(512, 200);
  f->focus();
  r.log.clear();
  f->removeSelf();
  EXPECT_FALSE(r.keys().hasFocus());
  EXPECT_TRUE(r.log.empty());
  r.keys().injectText("z");
  EXPECT_EQ(f->text(), "");
  f->focus();  // a removed field cannot take it back
  EXPECT_FALSE(r.keys().hasFocus());
  auto other = r.field(512, 300);
  other->focus();
  EXPECT_TRUE(other->isFocused());
}

TEST(TextField, ListenerMayRemoveTheFieldOnSubmit) {
  FieldRig r;
  TextFieldOptions o;
  o.width = 300;
  o.height = 40;
  std::vector<int> phases;
  o.listener = [&](const TextFieldEvent& e) {
    phases.push_back(e.phase);
    if (e.phase == TextFieldEvent::submitted) e.target->removeSelf();
  };
  auto f = newTextField(o);
  f->focus();
  r.keys().injectKey("enter");
  EXPECT_EQ(phases, (std::vector<int>{TextFieldEvent::began, TextFieldEvent::submitted}));
  EXPECT_FALSE(r.keys().hasFocus());
}

TEST(TextField, DestroyedFieldLeavesNoKeyboardTarget) {
  FieldRig r;
  {
    auto f = r.field(512, 200);
    f->focus();
    r.eng->nativeLayer().detach(f.get());  // dropped without removeSelf
  }
  EXPECT_FALSE(r.keys().hasFocus());
  r.keys().injectText("q");  // reaches nothing, and nothing dangles
}

TEST(TextField, LivesAboveTheScenesAndSwallowsTouches) {
  FieldRig r;
  auto beneath = newRect(&r.view(), 512, 200, 600, 200);
  int touches = 0, taps = 0;
  beneath->addTouchListener([&](TouchEvent&) { return ++touches, true; });
  beneath->addTapListener([&](TapEvent&) { return ++taps, true; });
  auto f = r.field(512, 200);
  EXPECT_EQ(f->parent(), &r.eng->nativeLayer());
  r.tap(512, 200);
  EXPECT_EQ(touches, 0);
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(f->isFocused());
  r.tap(512, 260);  // beneath, off the field: reaches the scene and leaves the focus alone
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(f->isFocused());
}

TEST(TextField, SetTextIsQuietAndDropsControls) {
  FieldRig r;
  auto f = r.field(512, 200);
  f->setText("one\ntwo");
  EXPECT_EQ(f->text(), "onetwo");
  EXPECT_TRUE(r.log.empty());
}

TEST(TextField, BackspaceRemovesWholeCharacters) {
  struct Case {
    std::string text, after;
  };
  const Case cases[] = {
      {"ab", "a"},
      {"a\xC3\xA9", "a"},                  // two-byte
      {"a\xE6\x97\xA5", "a"},              // three-byte
      {"a\xF0\x9F\x8D\xA3", "a"},          // four-byte
      {"a\x80\x80", "a"},                  // stray continuation bytes go, the letter stays
      {"\xC3", ""},                        // a lone lead byte
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    s.erase(utf8::lastStart(s));
    EXPECT_EQ(s, c.after) << c.text;
  }
}

// Where the text is drawn: centred white text, clipped to the field, the end shown while typing.
struct InkRig : FieldRig {
  // Columns holding ink (non-black) in rows y0..y1.
  Bounds ink(int y0, int y1) {
    const auto px = render();
    Bounds b;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < 1024; ++x) {
        const auto p = pixel(px, x, y);
        if (p.r > 60 || p.g > 60 || p.b > 60) b.add(Point{double(x), double(y)});
      }
    }
    return b;
  }
};

TEST(TextField, CentredTextIsDrawnAboutTheFieldsCentre) {
  if (!std::filesystem::exists(qvtest::kWidgetFace)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  InkRig r;
  auto f = newTextField({.x = 512,
                         .y = 384,
                         .width = 400,
                         .height = 60,
                         .text = "WWWW",
                         .fontSize = 24,
                         .color = {1, 1, 1, 1},
                         .align = TextAlign::center});
  const Bounds b = r.ink(340, 430);
  ASSERT_FALSE(b.empty());
  EXPECT_NEAR((b.xMin + b.xMax) / 2, 512, 3);
  EXPECT_GT(b.width(), 40);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, 384, 8);
  // Focused, the caret stands just after the text's end.
  f->focus();
  EXPECT_TRUE(f->caret().isVisible);
  EXPECT_NEAR(f->caret().x, f->shownText().x + f->shownText().width() / 2, 2);
}

TEST(TextField, LongTextIsClippedAndShowsItsEndWhileTyping) {
  if (!std::filesystem::exists(qvtest::kWidgetFace)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  InkRig r;
  auto f = newTextField({.x = 512, .y = 384, .width = 200 /* 412..612 */, .height = 40, .fontSize = 24, .color = {1, 1, 1, 1}});
  f->focus();
  r.keys().injectText("a long name that does not fit");
  Bounds b = r.ink(360, 410);
  ASSERT_FALSE(b.empty());
  EXPECT_GE(b.xMin, 412);
  EXPECT_LE(b.xMax, 612);
  EXPECT_GT(b.xMax, 590);  // the end, with the caret, sits at the right edge
  EXPECT_NEAR(f->caret().x, 100 - 1, 7);
  f->blur();
  EXPECT_LT(f->shownText().x, -90);  // unfocused: its start again
}

TEST(TextField, PlaceholderShowsWhileEmpty) {
  FieldRig r;
  TextFieldOptions o;
  o.placeholder = "Name";
  o.placeholderColor = {0.5f, 0.5f, 0.5f, 1};
  o.color = {1, 1, 1, 1};
  auto f = newTextField(o);
  EXPECT_EQ(f->shownText().text(), "Name");
  EXPECT_FLOAT_EQ(f->shownText().color.r, 0.5f);
  f->focus();
  r.keys().injectText("K");
  EXPECT_EQ(f->shownText().text(), "K");
  EXPECT_FLOAT_EQ(f->shownText().color.r, 1);
  r.keys().injectKey("backspace");
  EXPECT_EQ(f->shownText().text(), "Name");
}

// The caret moves by whole characters; typing goes in at it and both deletions work around it.
TEST(TextField, EditingAtTheCaret) {
  FieldRig r;
  auto f = r.field(512, 200);
  f->focus();
  r.keys().injectText("a\xC3\xA9" "c");  // aéc
  struct Step {
    const char* text;  // typed, or null for a key
    const char* key;
    const char* event;  // "" for none
    int caret;
  };
  const Step steps[] = {
      {nullptr, "left", "", 2},
      {nullptr, "left", "", 1},
      {"X", nullptr, "editing[a\xC3\xA9" "c->aX\xC3\xA9" "c +X -0 @1]", 2},
      {nullptr, "delete", "editing[aX\xC3\xA9" "c->aXc + -1 @2]", 2},
      {nullptr, "backspace", "editing[aXc->ac + -1 @1]", 1},
      {nullptr, "home", "", 0},
      {nullptr, "backspace", "", 0},  // nothing before the caret
      {nullptr, "left", "", 0},
      {nullptr, "end", "", 2},
      {nullptr, "delete", "", 2},  // nothing after it
      {nullptr, "right", "", 2},
      {"\xE6\x97\xA5", nullptr, "editing[ac->ac\xE6\x97\xA5 +\xE6\x97\xA5 -0 @2]", 3},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(r.step(s.text, s.key), s.event) << (s.text ? s.text : s.key);
    EXPECT_EQ(f->caretPosition(), s.caret) << (s.text ? s.text : s.key);
  }
  f->setText("new");
  EXPECT_EQ(f->caretPosition(), 3);
  f->setCaretPosition(99);
  EXPECT_EQ(f->caretPosition(), 3);
  f->setCaretPosition(-4);
  EXPECT_EQ(f->caretPosition(), 0);
}

TEST(TextField, CaretStandsAfterTheCharactersBeforeIt) {
  if (!std::filesystem::exists(qvtest::kWidgetFace)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  FieldRig r;
  auto f = r.field(512, 200);
  f->focus();
  r.keys().injectText("WWWW");
  const double atEnd = f->caret().x;
  r.keys().injectKey("left");
  r.keys().injectKey("left");
  const double inMiddle = f->caret().x;
  r.keys().injectKey("home");
  const double atStart = f->caret().x;
  EXPECT_LT(atStart, inMiddle);
  EXPECT_LT(inMiddle, atEnd);
  EXPECT_NEAR(inMiddle - atStart, atEnd - inMiddle, 1.5);  // equal letters, equal steps
  EXPECT_NEAR(atStart, f->shownText().x + 1, 1.5);         // left-aligned: the text starts where the caret is
}

// An input method composes at the caret; only its commit is typed text.
TEST(TextField, CompositionShowsAtTheCaretAndOnlyItsCommitIsTyped) {
  FieldRig r;
  auto f = r.field(512, 200);
  f->focus();
  r.keys().injectText("ab");
  r.keys().injectKey("left");
  r.log.clear();
  r.keys().injectComposition("ni", 2);
  EXPECT_EQ(f->composition(), "ni");
  EXPECT_EQ(f->text(), "ab");
  EXPECT_EQ(f->shownText().text(), "anib");
  EXPECT_TRUE(f->compositionUnderline().isVisible);
  r.keys().injectKey("backspace");  // the input method's own key while it composes
  r.keys().injectKey("left");
  EXPECT_EQ(f->text(), "ab");
  EXPECT_EQ(f->caretPosition(), 1);
  EXPECT_TRUE(r.log.empty()) << "composing is not editing";
  r.keys().injectComposition("\xE4\xBD\xA0", 1);  // 你
  r.keys().injectText("\xE4\xBD\xA0");
  EXPECT_EQ(r.log, (std::vector<std::string>{"editing[ab->a\xE4\xBD\xA0" "b +\xE4\xBD\xA0 -0 @1]"}));
  EXPECT_EQ(f->composition(), "");
  EXPECT_FALSE(f->compositionUnderline().isVisible);
  EXPECT_EQ(f->caretPosition(), 2);
  // A composition abandoned by an empty one, or by losing the focus, leaves the text alone.
  r.keys().injectComposition("x", 1);
  r.keys().injectComposition("", 0);
  EXPECT_EQ(f->shownText().text(), "a\xE4\xBD\xA0" "b");
  r.keys().injectComposition("y", 1);
  f->blur();
  EXPECT_EQ(f->composition(), "");
  EXPECT_EQ(f->text(), "a\xE4\xBD\xA0" "b");
}

TEST(TextField, FurtherListenersHearEveryEventAfterTheFirst) {
  FieldRig r;
  auto f = r.field(512, 200, "first:");
  std::vector<std::string> more;
  const int id = f->addInputListener([&](const TextFieldEvent& e) { more.push_back(describe(e)); });
  f->focus();
  r.keys().injectText("q");
  EXPECT_EQ(r.log, (std::vector<std::string>{"first:began[]", "first:editing[->q +q -0 @0]"}));
  EXPECT_EQ(more, (std::vector<std::string>{"began[]", "editing[->q +q -0 @0]"}));
  EXPECT_TRUE(f->removeInputListener(id));
  EXPECT_FALSE(f->removeInputListener(id));
  r.keys().injectText("r");
  EXPECT_EQ(more.size(), 2u);
  EXPECT_EQ(r.log.size(), 3u);
}

// The keyboard tells the holder it lost the focus, once, and only when someone else took it.
TEST(Keyboard, BlurGoesToThePreviousHolderOnly) {
  Keyboard k;
  int aBlur = 0, bBlur = 0;
  const int a = 0, b = 0;
  k.setFocus({.onText = [](const std::string&) {}, .onKey = {}, .onBlur = [&] { ++aBlur; }}, &a);
  k.setFocus({.onText = [](const std::string&) {}, .onKey = {}, .onBlur = [&] { ++aBlur; }}, &a);  // same owner
  EXPECT_EQ(aBlur, 0);
  k.setFocus({.onText = [](const std::string&) {}, .onKey = {}, .onBlur = [&] { ++bBlur; }}, &b);
  EXPECT_EQ(aBlur, 1);
  k.clearFocus(&a);  // not the holder: nothing
  EXPECT_EQ(bBlur, 0);
  EXPECT_EQ(k.focusOwner(), &b);
  k.clearFocus();
  EXPECT_EQ(bBlur, 1);
  k.clearFocus();
  EXPECT_EQ(bBlur, 1);
}

}  // namespace
