/*
 * Builds the pause panel from a table of icons and two stored switches, then routes each tap on an
 * icon to one way out. Continue and the close button share closePausePopup, and restart runs its
 * own callback before going the same way. The map and chart paths leave without it, except when
 * the chart cannot be opened. All of them test done_ first, and whichever path sets it shuts out
 * the others. The switches stand apart: a tap on one is stored at once and leaves done_ alone.
 */
#include "UI/kirvoPausePopup.h"
#include "UI/popupParts.h"

#include "UI/global.h"
#include "UI/screens.h"
#include "UI/popupFrame.h"
#include "UI/popupParams.h"
#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "engine/scene/SceneManager.h"
#include "gameParameters.h"
#include "globals.h"
#include "scenes/registry.h"
#include "scripts/audioController.h"
#include "scripts/localStorage.h"
#include "shared.h"

namespace UI {
namespace {

constexpr double kW = 560, kH = 345;
// The panel is centred on 384, so its top edge is 384 - 172.5 = 211.5; that puts the icons at
// 351.5 and the switches at 464.5.
constexpr double kTopY = 384 - kH / 2;
constexpr double kIconY = kTopY + 140;
constexpr double kSwitchY = kTopY + kH - 92;

std::shared_ptr<engine::DisplayObject> mainImage(engine::Group& into, const char* frame, double w, double h,
                                                 double x, double y) {
  std::shared_ptr<engine::DisplayObject> img = sheetImage(into, "Main", "RGBA8888", frame, w, h, x, y);
  if (img) return img;
  // A missing picture still leaves its place to tap.
  auto r = engine::newRect(&into, x, y, w, h);
  // Only the fill is transparent; the object's own alpha stays free for buildSwitch, which uses it
  // to tell the two images apart.
  r->fill = {0, 0, 0, 0};
  r->name = frame;
  return r;
}

// An absent key counts as on and is stored so at once; a stored value that is not a boolean reads
// as off.
bool storedOn(std::string_view key) {
  auto v = scripts::localStorage::read(key);
  if (!v) {
    scripts::localStorage::write(key, true);
    return true;
  }
  return v->is_boolean() && v->get<bool>();
}

}  // namespace

void KirvoPausePopup::create(engine::SceneEvent& event) {
  // Opened without params, the defaults stand: level 1, zero score and empty callbacks, hence the
  // test before each callback is called here.
  if (const auto* p = event.paramsAs<PausePopupParams>()) params_ = *p;
  auto& view = event.view;
  newDimLayer(view, "pauseDim");
  auto panel = getButtonBackground(kW, kH);
  panel->x = 512;
  panel->y = 384;
  panel->name = "pausePanel";
  view.insert(panel);
  mainImage(view, "qz_PopUp_InsideBottom_1", 538, 154, 512, kSwitchY);
  engine::TextOptions t = engine::centredText(shared().texts[151], G_fontKirvo, 40, kInk);
  t.x = 512;
  t.y = kTopY + 52;
  engine::current().display().newText(&view, t)->name = "pauseTitle";
  struct Icon {
    const char* frame;
    const char* name;
    void (KirvoPausePopup::*action)();
  } icons[] = {{"qz_PopUp_GoToMap_Icon", "pauseMap", &KirvoPausePopup::toMap},
               {"qz_PopUp_GoToHighScoreChart_Icon", "pauseHighScores", &KirvoPausePopup::toHighScores},
               {"qz_PopUp_RestartGame_Icon", "pauseRestart", &KirvoPausePopup::restart},
               {"qz_PopUp_ContinueGame_Icon", "pauseContinue", &KirvoPausePopup::closePausePopup}};
  for (int i = 0; i < 4; ++i) {
    // The offset (i - 1.5) centres four icons on 512, 120 apart: 332, 452, 572 and 692.
    auto icon = mainImage(view, icons[i].frame, 83, 83, 512 + (i - 1.5) * 120, kIconY);
    icon->name = icons[i].name;
    // The action is copied into the listener because the icons array is gone once create returns.
    icon->addTapListener([this, action = icons[i].action](engine::TapEvent&) {
      (this->*action)();
      return true;
    });
    G_makeButtonTouchable(icon, view);
  }
  // 3-4.
  buildSwitch(view, "qz_Music_ON", "qz_Music_OFF", scripts::localStorage::Keys.volumeMusic, 512 - 60, kSwitchY);
  buildSwitch(view, "qz_Sounds_ON", "qz_Sounds_OFF", scripts::localStorage::Keys.volumeSounds, 512 + 60, kSwitchY);
  auto close = mainImage(view, "message_box_close_icon", 44, 44, 512 + kW / 2 - 14, kTopY + 14);
  close->name = "pauseClose";
  close->addTapListener([this](engine::TapEvent&) {
    closePausePopup();
    return true;
  });
  G_makeButtonSound(close, view);
}

void KirvoPausePopup::buildSwitch(engine::Group& view, const char* onFrame, const char* offFrame,
                                  std::string_view key, double x, double y) {
  auto on = mainImage(view, onFrame, 70, 90, x, y);
  auto off = mainImage(view, offFrame, 70, 90, x, y);
  // Both images lie on the same spot, so exactly one may have alpha 1 at a time.
  auto show = [on, off](bool isOn) {
    on->alpha = isOn ? 1 : 0;
    off->alpha = isOn ? 0 : 1;
  };
  show(storedOn(key));
  // The listeners run after this call has returned, so they keep their own copy of the key's text.
  const std::string k(key);
  auto flip = [show, k](bool to) {
    show(to);
    // Stored before updateVolume, which is passed no value. Without an audio controller the choice
    // is still kept.
    scripts::localStorage::write(k, to);
    if (auto* audio = shared().audioController.get()) audio->updateVolume();
  };
  // Touchable only while opaque: the transparent one lets the tap through to its twin.
  on->addTapListener([flip](engine::TapEvent&) {
    flip(false);
    return true;
  });
  off->addTapListener([flip](engine::TapEvent&) {
    flip(true);
    return true;
  });
  G_makeButtonTouchable(on, view);
  G_makeButtonTouchable(off, view);
}

void KirvoPausePopup::closePausePopup() {
  if (done_) return;
  done_ = true;
  manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
  // A copy is called, so the function outlives the popup should the callback take it away.
  if (auto fn = params_.onSubmitCallback) fn();
}

// Leaves done_ unset, since closePausePopup would otherwise return at once and the popup would
// stay. A restart therefore runs two callbacks: callBackRestartLevel, then onSubmitCallback.
void KirvoPausePopup::restart() {
  if (done_) return;
  if (auto fn = params_.callBackRestartLevel) fn(params_);
  closePausePopup();
}

// Does not call onSubmitCallback, because this way leads out of the run and not back into it.
void KirvoPausePopup::toMap() {
  if (done_) return;
  done_ = true;
  const PausePopupParams p = params_;  // the callback may take the popup away
  if (p.callBackDestroy) p.callBackDestroy(p);
  GameOverParams over{true, p.score, p.coins, p.level, p.rangedWeapon, p.yangWeapon, p.suit};
  goTo(scenes::kMenuMain, {.params = over});
}

void KirvoPausePopup::toHighScores() {
  if (done_) return;
  done_ = true;
  // Modal, unlike a plain overlay: no touch may reach the paused run under the chart.
  engine::OverlayOptions o;
  o.isModal = true;
  // The chart receives onSubmitCallback in place of this popup, which does not call it when the
  // chart opens.
  o.params = HighScorePopupParams{.level = params_.level, .onSubmitCallback = params_.onSubmitCallback};
  if (!openOverlay(scenes::kHighScorePopup, std::move(o))) {
    // No chart in this build: the run goes on as if the chart had been closed.
    done_ = false;
    closePausePopup();
  }
}

}  // namespace UI
