// Buttons: which touches press and release them, the pressed look, focus while dragging, disabled buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widget/Button.h"
#include "widget_rig.h"

using namespace engine;
using namespace engine::widget;
using qvtest::Rgba;

namespace {

// Injects touches into a headless engine, one frame per touch, and checks what a button makes of
// them. ButtonRig gives its button three callbacks that append to one shared log, so a test can
// compare which callbacks ran, and in what order, as a single joined string. The look and the
// pressed state are read between touches, because the log does not show them. Tests that need
// pictures or a plain view build on WidgetRig directly.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// A 200 x 100 shape button centred at 500, 400 (covering 400..600 x 350..450) that logs its callbacks.
struct ButtonRig : qvtest::WidgetRig {
  std::vector<std::string> log;
  std::shared_ptr<Button> button;

  // The options come by value: position, size and the three callbacks are overwritten, while the
  // caller's other settings, such as isEnabled or label, stay. The callbacks capture this, so a
  // rig must stay where it was built.
  explicit ButtonRig(ButtonOptions o = {}) {
    o.x = 500;
    o.y = 400;
    o.width = 200;
    o.height = 100;
    o.onPress = [this](const ButtonEvent&) { log.push_back("press"); };
    o.onRelease = [this](const ButtonEvent&) { log.push_back("release"); };
    o.onEvent = [this](const ButtonEvent& e) {
      // Indexed by the event's phase, so the order here must match the numeric values of began,
      // moved, ended and cancelled.
      static const char* names[] = {"began", "moved", "ended", "cancelled"};
      log.push_back(std::string(names[e.phase]) + (e.inside ? "+" : "-"));
    };
    button = newButton(&view(), o);
  }
  // The look after each step: P pressed, n normal.
  char look() const { return button->overLook().isVisible && !button->defaultLook().isVisible ? 'P' : 'n'; }
};

// The space depends on whether out is still empty, not on an index: {"press", "began+"} gives
// "press began+" and an empty list gives "".
std::string join(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
  return out;
}

struct Step {
  TouchEvent::Phase phase;
  double x, y;
};

struct PressCase {
  const char* name;
  std::vector<Step> steps;
  std::string looks;   // after each step
  std::string events;  // callbacks in order
};

// onPress comes before the began event and onRelease before the ended one. A release needs the
// touch to end inside: lifting at x 700 gives "ended-" alone, and a cancel gives no release even
// inside. A touch that began outside stays ignored after it slides in.
TEST(Button, PressAndReleaseFollowWhereTheTouchIs) {
  const PressCase cases[] = {
      {"tap inside", {{TouchEvent::began, 500, 400}, {TouchEvent::ended, 500, 400}}, "Pn", "press began+ release ended+"},
      {"released outside",
       {{TouchEvent::began, 450, 380}, {TouchEvent::moved, 700, 380}, {TouchEvent::ended, 700, 380}},
       "Pnn",
       "press began+ moved- ended-"},
      {"out and back in",
       {{TouchEvent::began, 450, 380}, {TouchEvent::moved, 450, 500}, {TouchEvent::moved, 590, 440},
        {TouchEvent::ended, 590, 440}},
       "PnPn",
       "press began+ moved- moved+ release ended+"},
      {"cancelled", {{TouchEvent::began, 500, 400}, {TouchEvent::cancelled, 500, 400}}, "Pn", "press began+ cancelled+"},
      {"began outside, slid in",
       {{TouchEvent::began, 300, 400}, {TouchEvent::moved, 500, 400}, {TouchEvent::ended, 500, 400}},
       "nnn",
       ""},
      {"edge pixels count as inside", {{TouchEvent::began, 400, 350}, {TouchEvent::ended, 600, 450}}, "Pn",
       "press began+ release ended+"},
  };
  for (const auto& c : cases) {
    // A new rig for each case, so no log entry or held touch carries over into the next.
    ButtonRig r;
    std::string looks;
    for (const auto& s : c.steps) {
      r.touch(s.phase, s.x, s.y);
      // touch() has already run its frame, so this letter is the look that the step led to.
      looks += r.look();
    }
    EXPECT_EQ(looks, c.looks) << c.name;
    EXPECT_EQ(join(r.log), c.events) << c.name;
    // The last step of each case ends or cancels its touch, so no press may outlive it.
    EXPECT_FALSE(r.button->isPressed()) << c.name;
  }
}

TEST(Button, HoldsTheTouchSoNothingBeneathSeesTheDrag) {
  ButtonRig r;
  // Covers 750..850, clear of the button's right edge at 600, so a point at 800 lies on this
  // object and not on the button.
  auto other = newRect(&r.view(), 800, 400, 100, 100);
  other->toBack();
  int otherTouches = 0, otherTaps = 0;
  // The comma expression counts the touch, then returns true to claim it.
  other->addTouchListener([&](TouchEvent&) { return ++otherTouches, true; });
  other->addTapListener([&](TapEvent&) { return ++otherTaps, true; });
  r.down(500, 400);
  EXPECT_EQ(r.eng->input().focus(0), r.button.get());
  r.move(800, 400);  // over the other object
  r.move(520, 410);  // back in
  r.move(800, 400);
  r.up(800, 400);
  EXPECT_EQ(otherTouches, 0);
  EXPECT_EQ(otherTaps, 0);
  EXPECT_EQ(join(r.log), "press began+ moved- moved+ moved- ended-");
  // Lifting must give the focus back, or the next tap would still go to the button.
  EXPECT_EQ(r.eng->input().focus(0), nullptr);
  // The next touch there is the other object's again.
  r.tap(800, 400);
  // One tap is two touch events, began and ended.
  EXPECT_EQ(otherTouches, 2);
}

TEST(Button, DisabledButtonsLetTouchesThrough) {
  ButtonOptions o;
  o.isEnabled = false;
  ButtonRig r(o);
  // Covers 300..700 x 200..600, so the whole button lies over it.
  auto beneath = newRect(&r.view(), 500, 400, 400, 400);
  beneath->toBack();
  int touches = 0;
  beneath->addTouchListener([&](TouchEvent&) { return ++touches, true; });
  r.tap(500, 400);
  EXPECT_EQ(touches, 2);
  EXPECT_TRUE(r.log.empty());
  EXPECT_EQ(r.look(), 'n');

  r.button->setEnabled(true);
  r.tap(500, 400);
  // Still the 2 from the first tap: once enabled, the button takes both touches itself.
  EXPECT_EQ(touches, 2);
  EXPECT_EQ(join(r.log), "press began+ release ended+");
}

TEST(Button, DisablingWhilePressedDropsThePress) {
  ButtonRig r;
  r.down(500, 400);
  ASSERT_TRUE(r.button->isPressed());
  // Takes effect at once, with no frame in between. The press is dropped without a release or
  // cancelled callback, and the later lift is not reported either.
  r.button->setEnabled(false);
  EXPECT_FALSE(r.button->isPressed());
  EXPECT_EQ(r.look(), 'n');
  EXPECT_EQ(r.eng->input().focus(0), nullptr);
  r.up(500, 400);
  EXPECT_EQ(join(r.log), "press began+");
}

TEST(Button, ASecondTouchNeitherStealsNorReleasesThePress) {
  ButtonRig r;
  r.down(500, 400, 0);
  // This point is inside the button too, so position cannot tell the touches apart; the id has to.
  r.down(520, 410, 1);
  r.up(520, 410, 1);
  EXPECT_TRUE(r.button->isPressed());
  r.up(500, 400, 0);
  EXPECT_EQ(join(r.log), "press began+ release ended+");
}

// The release callback runs before the ended event, so a button removed there still has one
// callback due. The counter shows that it is dropped.
TEST(Button, RemovedByItsOwnReleaseCallsNothingMore) {
  ButtonRig r;
  int after = 0;
  ButtonOptions o;
  o.x = 200;
  o.y = 200;
  o.width = o.height = 50;
  // Keeps the button alive after it leaves its parent, so isRemoved() can still be asked.
  std::shared_ptr<Button> self;
  o.onRelease = [&](const ButtonEvent& e) { e.target->removeSelf(); };
  o.onEvent = [&](const ButtonEvent& e) {
    if (e.phase == ButtonEvent::ended) ++after;
  };
  self = newButton(&r.view(), o);
  r.tap(200, 200);
  EXPECT_TRUE(self->isRemoved());
  EXPECT_EQ(after, 0);
  r.tap(200, 200);  // nothing there any more
  EXPECT_EQ(after, 0);
}

TEST(Button, LabelTakesItsOverColourWhilePressed) {
  ButtonOptions o;
  o.label = {.text = "OK", .font = "Serif", .fontSize = 20, .color = {1, 1, 1, 1}, .overColor = {1, 0, 0, 1}};
  ButtonRig r(o);
  ASSERT_NE(r.button->labelText(), nullptr);
  EXPECT_EQ(r.button->label(), "OK");
  // Reads the colour anew at each call. Green tells the two apart: 1 in the white, 0 in the red.
  auto colour = [&] { return r.button->labelText()->color; };
  EXPECT_EQ(colour().g, 1);
  r.down(500, 400);
  EXPECT_EQ(colour().g, 0);
  r.move(900, 400);
  EXPECT_EQ(colour().g, 1);
  r.up(900, 400);
  r.button->setLabel("Done");
  EXPECT_EQ(r.button->label(), "Done");
}

TEST(Button, LabelOverhangingTheLookDoesNotPress) {
  if (!std::filesystem::exists(qvtest::kWidgetFace)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  ButtonOptions o;
  o.label = {.text = "A very long label that overhangs", .fontSize = 40};
  ButtonRig r(o);
  // A label over 300 wide, centred on 500, reaches left past 350. The tap at 355 is then on the
  // label but 45 short of the look's edge at 400.
  ASSERT_GT(r.button->labelText()->width(), 300);
  r.tap(395 - 40, 400);  // on the label, left of the look
  EXPECT_TRUE(r.log.empty());
}

// Looks from pictures: a sheet of two frames (red | green) and two loose files (blue, green).
TEST(Button, SheetAndFileLooksDrawTheirPicturesAndSwapWhenPressed) {
  qvtest::WidgetRig r;
  qvtest::writePng(r.dir.path() / "two.png", 40, 20, {kRed, kGreen});
  qvtest::writePng(r.dir.path() / "up.png", 30, 30, {kBlue});
  qvtest::writePng(r.dir.path() / "down.png", 30, 30, {kGreen});
  ImageSheet sheet;
  sheet.texture = r.eng->display().loadTexture("two.png");
  sheet.frames = {{0, 0, 20, 20}, {20, 0, 20, 20}};
  sheet.sheetContentWidth = 40;
  sheet.sheetContentHeight = 20;

  ButtonOptions fromSheet;
  fromSheet.x = 200;
  fromSheet.y = 200;
  // Frame numbers count from 1: the red left frame is the normal look, the green right one the
  // pressed look.
  fromSheet.look = SheetLook{sheet, 1, 2};
  auto a = newButton(&r.view(), fromSheet);
  ButtonOptions fromFiles;
  fromFiles.x = 600;
  fromFiles.y = 200;
  fromFiles.width = 120;
  fromFiles.height = 60;
  fromFiles.look = FileLook{"up.png", "down.png"};
  auto b = newButton(&r.view(), fromFiles);

  // Sizes: the frame's own, and the asked one for both pictures.
  EXPECT_DOUBLE_EQ(a->box().width(), 20);
  EXPECT_DOUBLE_EQ(b->box().width(), 120);
  EXPECT_DOUBLE_EQ(b->box().height(), 60);

  auto px = r.render();
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 200, 200), kRed)) << qvtest::rgb(r.pixel(px, 200, 200));
  // This button covers 540..660 x 170..230, so a probe near its corner shows that the 30 x 30
  // picture was stretched to the asked size.
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 545, 175), kBlue)) << qvtest::rgb(r.pixel(px, 545, 175));
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 535, 200), {0, 0, 0, 255}));  // beyond the asked width

  r.down(200, 200, 0);
  // A second touch id keeps both buttons pressed in the same picture.
  r.down(650, 220, 1);
  px = r.render();
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 200, 200), kGreen)) << qvtest::rgb(r.pixel(px, 200, 200));
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 545, 175), kGreen)) << qvtest::rgb(r.pixel(px, 545, 175));
  r.up(200, 200, 0);
  r.up(650, 220, 1);
  px = r.render();
  EXPECT_TRUE(qvtest::sameRgb(r.pixel(px, 200, 200), kRed));
}

TEST(Button, ConsumesTapsOnlyWhenAsked) {
  for (bool consume : {false, true}) {
    qvtest::WidgetRig r;
    auto beneath = newRect(&r.view(), 500, 400, 400, 400);
    int taps = 0;
    beneath->addTapListener([&](TapEvent&) { return ++taps, true; });
    ButtonOptions o;
    o.x = 500;
    o.y = 400;
    o.width = o.height = 100;
    o.consumeTaps = consume;
    // The returned pointer is dropped, as the view keeps the button alive. Created after the
    // rectangle, it lies above it.
    newButton(&r.view(), o);
    r.tap(500, 400);
    EXPECT_EQ(taps, consume ? 0 : 1) << "consumeTaps " << consume;
  }
}

}  // namespace
