/*
 * Shows the two sound switches and the game services button, and keeps that button's label in step
 * with the connection. Each switch writes its stored key and then updates the volume. The button's
 * label is refreshed by a timer that re-arms itself, not by the tap, so a connection that changes
 * later is shown too. Closing clears relabelling_, which ends that chain, and starts the fade.
 */
#include "UI/kirvoSettingsPopup.h"

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/popupParts.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "globals.h"
#include "scripts/audioController.h"
#include "scripts/gameServicesController.h"
#include "scripts/localStorage.h"
#include "shared.h"

namespace UI {
namespace {

constexpr double kPanelW = 560, kPanelH = 345;
constexpr double kBoxLeft = 512 - kPanelW / 2, kBoxTop = 384 - kPanelH / 2;

namespace gs = scripts::gameServicesController;
namespace store = scripts::localStorage;

bool onAndroid() { return engine::current().device().platformName == "Android"; }

// Android has its own pair of text rows, 99 when connected and 100 when not; the other platforms
// use 118 and 119.
std::string gameServicesLabel() {
  const bool connected = gs::isConnected();
  return shared().texts[onAndroid() ? (connected ? 99 : 100) : (connected ? 118 : 119)];
}

// The stored switch; absent is on, and is stored as on.
bool readSwitch(std::string_view key) {
  auto v = store::read(key);
  if (!v) {
    store::write(key, true);
    return true;
  }
  // Only a stored false turns the switch off; a value of another type counts as on.
  return !(v->is_boolean() && !v->get<bool>());
}

void updateVolume() {
  if (auto* audio = shared().audioController.get()) audio->updateVolume();
}

}  // namespace

// The key is held as a view by the tap listeners, so its text must outlive the images. The pair is
// returned so that create can name the images.
KirvoSettingsPopup::Switch KirvoSettingsPopup::makeSwitch(engine::Group& view, const char* onFrame,
                                                          const char* offFrame, std::string_view key, double x,
                                                          double y) {
  Switch s{sheetImage(view, "Main", "RGBA8888", onFrame, 70, 90, x, y),
           sheetImage(view, "Main", "RGBA8888", offFrame, 70, 90, x, y)};
  // With either picture missing the switch gets no listeners, and the caller may receive a null
  // image; create checks for that before naming.
  if (!s.on || !s.off) return s;
  const bool on = readSwitch(key);
  s.on->alpha = on ? 1 : 0;
  s.off->alpha = on ? 0 : 1;
  // Weak, because the images hold the listeners: shared pointers here would let the pair keep
  // itself alive.
  std::weak_ptr<engine::Image> weakOn = s.on, weakOff = s.off;
  auto set = [weakOn, weakOff, key](bool value) {
    auto a = weakOn.lock();
    auto b = weakOff.lock();
    if (!a || !b) return;
    a->alpha = value ? 1 : 0;
    b->alpha = value ? 0 : 1;
    store::write(key, value);
    updateVolume();
  };
  // Only the opaque image of the pair answers: the touch areas pass taps on a transparent one.
  s.on->addTapListener([set](engine::TapEvent&) {
    set(false);
    return true;
  });
  s.off->addTapListener([set](engine::TapEvent&) {
    set(true);
    return true;
  });
  G_makeButtonTouchable(s.on, view);
  G_makeButtonTouchable(s.off, view);
  return s;
}

void KirvoSettingsPopup::create(engine::SceneEvent& event) {
  auto& view = event.view;
  const auto& texts = shared().texts;
  newBackdrop(view);
  auto panel = getButtonBackground(kPanelW, kPanelH);
  panel->x = 512;
  panel->y = 384;
  panel->name = "settingsPanel";
  view.insert(panel);
  // The inner box is 154 high, so 77 is half of it and 14 the gap below: 211.5 + 345 - 14 - 77 =
  // 465.5.
  const double innerY = kBoxTop + kPanelH - 14 - 77;
  sheetImage(view, "Main", "RGBA8888", "qz_PopUp_InsideBottom_1", 538, 154, 512, innerY);
  newLabel(view, texts[94], 512, kBoxTop + 48, {.font = G_fontKirvo, .size = 38, .color = kInk, .maxWidth = 460},
           "settingsTitle");

  auto music = makeSwitch(view, "qz_Music_ON", "qz_Music_OFF", store::Keys.volumeMusic, 462, innerY);
  auto sounds = makeSwitch(view, "qz_Sounds_ON", "qz_Sounds_OFF", store::Keys.volumeSounds, 562, innerY);
  if (music.on) music.on->name = "settingsMusicOn";
  if (music.off) music.off->name = "settingsMusicOff";
  if (sounds.on) sounds.on->name = "settingsSoundsOn";
  if (sounds.off) sounds.off->name = "settingsSoundsOff";

  engine::widget::ButtonOptions bo;
  bo.x = 512;
  bo.y = kBoxTop + 128;
  bo.width = 420;
  bo.height = kTextButtonHeight;
  bo.look = engine::widget::FileLook{"submit_button.png", ""};
  bo.label = buttonLabel(gameServicesLabel(), {1, 1, 1, 1});
  bo.id = "settingsGameServices";
  bo.onRelease = [](const engine::widget::ButtonEvent&) {
    // Asks for the connection at the moment of release, since the label may be up to a second old.
    if (gs::isConnected()) {
      gs::disconnect();
    } else {
      gs::loginIfRequired();
    }
  };
  button_ = engine::widget::newButton(&view, bo);
  // 390 of the button's 420 units leaves 15 free at each side.
  if (auto* label = button_->labelText()) fitText(*label, {.font = G_font, .maxWidth = 390, .minSize = 14});

  // Must be set before the first timer falls due, or the relabelling would stop at its first
  // check.
  relabelling_ = true;
  // A timer of this popup: it dies with it, so it never touches a removed button.
  performWithDelay(kRelabelMs, [this] { relabelGameServicesButton(); });
  // Runs at each opening while connected, on platforms other than Android.
  if (gs::isConnected() && !onAndroid()) gs::loginAndRegisterUser();

  auto closeButton = sheetImage(view, "Shop", "RGBA8888", "qz_screen5_PopUp_CloseButton", 42, 42, kBoxLeft + kPanelW - 10,
                          kBoxTop + 10);
  makeTapButton(closeButton, view, "settingsClose", [this] { close(); });
}

void KirvoSettingsPopup::relabelGameServicesButton() {
  if (!relabelling_ || !button_) return;
  button_->setLabel(gameServicesLabel());
  if (auto* label = button_->labelText()) {
    // Starts again from 26, so that a short label does not keep the size a longer one was shrunk
    // to.
    label->setFontSize(26);
    fitText(*label, {.font = G_font, .maxWidth = 390, .minSize = 14});
  }
  // Each run arms the next one; an early return above therefore ends the relabelling for good.
  performWithDelay(kRelabelMs, [this] { relabelGameServicesButton(); });
}

void KirvoSettingsPopup::close() {
  if (closing_) return;
  closing_ = true;
  // Stops a timer that falls due during the fade from relabelling the button.
  relabelling_ = false;
  manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
}

}  // namespace UI
