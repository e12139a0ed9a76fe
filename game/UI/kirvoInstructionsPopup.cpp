/*
 * Lays out a help panel over a dimmed stage, with either a single page or a pair of pages to leaf
 * through. create() places the panel and its close button, then puts each page's content in a
 * group of its own. Leafing builds nothing: showTutorialPage() only shifts the groups sideways,
 * while next() and previous() keep the page number and the two arrows in step with it. Closing
 * starts the fade and calls the opener's callback, once per popup.
 */
#include "UI/kirvoInstructionsPopup.h"

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/popupParts.h"
#include "UI/screens.h"
#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "engine/scene/SceneManager.h"
#include "globals.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace UI {
namespace {

constexpr double kPanelW = 876, kPanelH = 462;
// The panel is centred on (512, 384), so its top left corner is at 512 - 438 = 74 and 384 - 231 =
// 153. The pages measure their heights from this corner.
constexpr double kLeft = 512 - kPanelW / 2, kTop = 384 - kPanelH / 2;
constexpr double kTextWidth = 700;
constexpr double kOffStage = 5000;  // a page off the stage stands this far to the right
constexpr double kMarkerY = kTop + kPanelH - 38;
constexpr double kMarkerX[2] = {512 - 22, 512 + 22};

// Callers add listeners and set names on the result without a null check, so a picture that can't
// be had is replaced by a transparent rectangle of the same size, place and name.
std::shared_ptr<engine::DisplayObject> help(engine::Group& into, const char* frame, double w, double h, double x,
                                            double y) {
  std::shared_ptr<engine::DisplayObject> img =
      shared().spriteSheetController->getImageFromSpriteSheet("HelpPopUp", "RGBA8888", frame, w, h);
  // A missing picture still leaves a place that taps can find.
  if (!img) {
    auto r = engine::newRect(&into, x, y, w, h);
    r->fill = {0, 0, 0, 0};
    r->name = frame;
    return r;
  }
  img->name = frame;
  img->x = x;
  img->y = y;
  into.insert(img);
  return img;
}

// `room`: the height the text has before the next picture; its font shrinks until it fits there (longer
// languages wrap to more lines, which the picture would hide).
void text(engine::Group& into, int row, const char* font, double size, double x, double y, double anchorX,
          const char* name, double width = kTextWidth, double room = 0) {
  engine::TextOptions t = engine::centredText(shared().texts[row], font, size, kInk);
  t.x = x;
  t.y = y;
  t.width = width;
  auto txt = engine::current().display().newText(&into, t);
  // y is the top edge, so text that wraps grows downwards. anchorX decides which point of the text
  // sits on x: 0 its left edge, 0.5 its middle, 1 its right edge.
  txt->anchorX = anchorX;
  txt->anchorY = 0;
  txt->x = x;
  txt->y = y;
  txt->name = name;
  // A room of 0, the default, leaves the font at the size asked for.
  if (room > 0) fitText(*txt, {.maxHeight = room});
}

// Both properties change together, so an arrow that can't be seen takes no taps either.
void setActive(engine::DisplayObject& arrow, bool on) {
  arrow.alpha = on ? 1 : 0;
  arrow.isHitTestable = on;
}

}  // namespace

void KirvoInstructionsPopup::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<InstructionsPopupParams>()) params_ = *p;
  // The sheet stays loaded: the market's tutorial uses it too.
  shared().spriteSheetController->loadBothSpriteSheets("HelpPopUp");
  newDimLayer(event.view, "instructionsDim");
  auto& view = newBandBox(event.view, kPanelH, "instructionsPopup");
  help(view, "qz_screen7_HelpPopUp", kPanelW, kPanelH, 512, 384);
  auto close = help(view, "qz_screen7_PopUp_CloseButton", 42, 42, kLeft + kPanelW - 30, kTop + 30);
  makeTapButton(close, view, "instructionsClose", [this] { closeTutorial(); });
  auto page1 = engine::newGroup(&view);
  page1->name = "instructionsPage1";
  pages_.push_back(page1);
  // These tutorials get no arrows: nextArrow_ and previousArrow_ stay null. next() and previous()
  // use them unchecked, which holds because only the arrows' own listeners call them.
  if (tutorial_ != 1) {
    buildSinglePage(*page1);
    return;
  }
  buildPage1(*page1);
  auto page2 = engine::newGroup(&view);
  page2->name = "instructionsPage2";
  pages_.push_back(page2);
  buildPage2(*page2);
  // Moving the group moves all its children: one at x 512 now stands at 5512.
  page2->x = kOffStage;
  // The hollow unselected markers lie over the pages' selected ones.
  for (double x : kMarkerX) help(view, "qz_screen7_HelpPopUp_PageNav_unselected", 36, 29.5, x, kMarkerY);
  nextArrow_ = help(view, "qz_screen7_HelpPopUp_NextArrow", 42.5, 138, kLeft + kPanelW - 32, 384);
  nextArrow_->name = "instructionsNext";
  previousArrow_ = help(view, "qz_screen7_HelpPopUp_PreviousArrow", 42.5, 138, kLeft + 32, 384);
  previousArrow_->name = "instructionsPrevious";
  setActive(*previousArrow_, false);
  nextArrow_->addTapListener([this](engine::TapEvent&) {
    next();
    return true;
  });
  previousArrow_->addTapListener([this](engine::TapEvent&) {
    previous();
    return true;
  });
  G_makeButtonTouchable(nextArrow_, view);
  G_makeButtonTouchable(previousArrow_, view);
}

void KirvoInstructionsPopup::buildPage1(engine::Group& layer) {
  text(layer, 48, G_fontKirvo.c_str(), 34, 512, kTop + 28, 0.5, "instructionsTitle");
  // The text starts at kTop + 78 = 231 and its room of 32 ends at 263, just where the picture
  // begins (centre 331, less half of 136). The second text fits the same way: 403 + 34 = 437 = 497
  // - 60.
  text(layer, 49, G_font.c_str(), 22, 512, kTop + 78, 0.5, "instructionsText", kTextWidth, 32);
  help(layer, "qz_screen7_HelpPopUp_Jump1", 627.5, 136, 512, kTop + 178);
  text(layer, 50, G_font.c_str(), 22, 512, kTop + 250, 0.5, "instructionsText", kTextWidth, 34);
  help(layer, "qz_screen7_HelpPopUp_Jump2", 627.5, 120, 512, kTop + 344);
  help(layer, "qz_screen7_HelpPopUp_PageNav_selected", 36, 29.5, kMarkerX[0], kMarkerY);
}

void KirvoInstructionsPopup::buildPage2(engine::Group& layer) {
  const double pictureLeft = 512 - 627.5 / 2, pictureRight = 512 + 627.5 / 2;
  // The picture stands low enough for two lines of the text above it.
  const double pictureY = kTop + 234;
  text(layer, 51, G_fontKirvo.c_str(), 34, 512, kTop + 28, 0.5, "instructionsTitle");
  // The room runs from the text's top to the picture's: 387 - 88 - 231 = 68, where 88 is half the
  // picture's height of 176.
  text(layer, 52, G_font.c_str(), 22, 512, kTop + 78, 0.5, "instructionsText", kTextWidth, pictureY - 88 - (kTop + 78));
  help(layer, "qz_screen7_HelpPopUp_PowerAndWeapons", 627.5, 176, 512, pictureY);
  // The three labels hang from the picture's left, middle and right by their anchors, so each
  // stays in its place whatever its text's length.
  text(layer, 53, G_font.c_str(), 18, pictureLeft + 20, pictureY + 60, 0, "instructionsLabel", 200);
  text(layer, 54, G_font.c_str(), 18, 512, pictureY + 60, 0.5, "instructionsLabel", 200);
  text(layer, 55, G_font.c_str(), 18, pictureRight - 20, pictureY + 60, 1, "instructionsLabel", 200);
  // This text ends above the page markers: 577 - 15 - 489 = 73 units of room, 15 being about half
  // a marker's height.
  text(layer, 56, G_font.c_str(), 20, pictureRight, pictureY + 102, 1, "instructionsText", 600, kMarkerY - 15 - (pictureY + 102));
  help(layer, "qz_screen7_HelpPopUp_PageNav_selected", 36, 29.5, kMarkerX[1], kMarkerY);
}

// Tutorial 3 gets the hornet page; whatever else reaches this method gets the falling rocks.
void KirvoInstructionsPopup::buildSinglePage(engine::Group& layer) {
  const bool hornet = tutorial_ == 3;
  text(layer, hornet ? 68 : 71, G_fontKirvo.c_str(), 34, 512, kTop + 28, 0.5, "instructionsTitle");
  text(layer, hornet ? 69 : 72, G_font.c_str(), 22, 512, kTop + 82, 0.5, "instructionsText");
  if (hornet) {
    help(layer, "qz_screen7_HelpPopUp_ShurikenVSOsuzumebachi", 627.5, 136, 512, kTop + 300);
  } else {
    help(layer, "qz_falling_rocks", 259, 246, 512, kTop + 300);
  }
}

void KirvoInstructionsPopup::showTutorialPage(int page) {
  // Pages count from 1 and the vector from 0: page 2 puts pages_[1] at 0 and pages_[0] at
  // kOffStage.
  for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->x = static_cast<int>(i) + 1 == page ? 0 : kOffStage;
}

// There is no page after the second, so one step forward always hides this arrow. Hiding it is
// also what keeps page_ from running past the last page.
void KirvoInstructionsPopup::next() {
  setActive(*nextArrow_, false);
  setActive(*previousArrow_, true);
  showTutorialPage(++page_);
}

void KirvoInstructionsPopup::previous() {
  // Tested before page_ goes down: leaving page 2 leads to page 1, which has nothing before it.
  if (page_ <= 2) setActive(*previousArrow_, false);
  setActive(*nextArrow_, true);
  showTutorialPage(--page_);
}

void KirvoInstructionsPopup::closeTutorial() {
  // Once: a second tap during the fade must not start a second countdown.
  if (closing_) return;
  closing_ = true;
  manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
  // An opener that gave no callback is skipped. The call follows hideOverlay() directly and isn't
  // tied to the end of the fade.
  if (auto fn = params_.onSubmitCallback) fn();
}

}  // namespace UI
