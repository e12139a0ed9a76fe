/*
 * Shows the result of a run and turns each way out of it into a button. create lays out the panel
 * from params_ and a small table of frames, positions and actions. Each action first calls leave
 * to silence the game-over sounds, and then opens a popup, closes this one or changes the scene.
 * show starts the soundtrack and the bells. Without an audio controller the buttons still work, in
 * silence.
 */
#include "UI/kirvoDeadPopup.h"

#include <functional>
#include <string>

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/popupParams.h"
#include "UI/popupParts.h"
#include "UI/screens.h"
#include "engine/core/Engine.h"
#include "scenes/registry.h"
#include "engine/display/DialogParts.h"
#include "globals.h"
#include "scripts/achievements.h"
#include "scripts/audioController.h"
#include "shared.h"

namespace UI {

namespace {

// The panel's halves: the picture on the left, the texts on the right.
constexpr double kLeftX = 330, kRightX = 700;

scripts::AudioController* audio() { return shared().audioController.get(); }

// Looks the key up in the music table or the sounds table; a missing controller or key gives null.
scripts::AudioController::Handle track(std::string_view key, bool music) {
  auto* a = audio();
  if (!a) return nullptr;
  const auto& from = music ? a->music : a->sounds;
  const auto it = from.find(key);
  return it == from.end() ? nullptr : it->second;
}

std::shared_ptr<engine::Text> text(engine::Group& view, const std::string& s, const std::string& font, double size,
                                   double x, double y, const char* name) {
  return newLabel(view, s, x, y, {.font = font, .size = size, .color = kInk}, name);
}

// Every button first stops all audio; all but the market's then start the map's music again.
void leave(bool mapMusic) {
  auto* a = audio();
  if (!a) return;
  // Stopping comes first, or it would also cut off the map's music started on the next line.
  a->stop();
  if (mapMusic) a->Background2Play();
}

}  // namespace

void KirvoDeadPopup::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<DeadPopupParams>()) params_ = *p;
  auto& view = event.view;
  newDimLayer(view, "popupDim");
  // The panel shrinks to the band of a wide screen.
  auto box = engine::newGroup(&view);
  box->name = "deadPopup";
  fitToBand(*box, 480);
  auto& panelView = *box;

  auto panel = sheetImage(panelView, "Main", "RGBA8888", "qz_screen6_GameOver_PopUp", 788, 467, 512, 384);
  // The panel takes the input that lands on it, so a tap beside the buttons does not reach what
  // lies beneath.
  if (panel) engine::swallowInput(*panel);
  sheetImage(panelView, "Main", "RGBA8888", "Quorvel_GameOver", 433.5, 369, kLeftX, 360);

  const auto& texts = shared().texts;
  // Between the picture and the frame: long titles (Spanish, Russian) shrink to that room.
  fitText(*text(panelView, texts[59], G_fontKirvo, 48, kRightX, 215, "deadTitle"), {.size = 48, .maxWidth = 320, .minSize = 24});
  text(panelView, texts[95], G_font, 26, kRightX, 280, "deadScoreLabel");
  text(panelView, std::to_string(params_.score), G_fontKirvo, 44, kRightX, 330, "deadScore");
  auto coins = text(panelView, std::to_string(params_.coins), G_fontKirvo, 36, kRightX + 20, 395, "deadCoins");
  // Placed from the measured width of the number, so the label must exist first. For a text 60
  // wide the icon sits at 720 - 30 - 35 = 655, and it moves left as the number grows.
  sheetImage(panelView, "Main", "RGBA8888", "qz_screen6_GameOver_KobanIcon", 53.5, 45,
             coins->x - coins->width() / 2 - 35, 395);

  const int level = params_.level;
  struct Way {
    const char* frame;
    double x;
    std::function<void()> tap;
  };
  const Way ways[] = {
      {"qz_PopUp_RestartGame_Icon", 200,
       [level] {
         leave(true);
         LevelPopupParams p;
         p.gameParameters.level = level;
         openModal(scenes::kLevelPopup, std::move(p));
       }},
      {"qz_PopUp_GoToMap_Icon", 300,
       [this] {
         leave(true);
         manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
         // A copy is called, so the function does not depend on params_ should the callback bring
         // this popup to an end.
         if (auto fn = params_.callback) fn();
       }},
      {"qz_PopUp_GoToHighScoreChart_Icon", 400,
       [level] {
         leave(true);
         engine::OverlayOptions o;
         o.params = HighScorePopupParams{.level = level};
         openOverlay(scenes::kHighScorePopup, std::move(o));
       }},
      {"qz_PopUp_GoToAchievements_Icon", 500,
       [this] {
         leave(true);
         engine::OverlayOptions o;
         // The achievements popup gets the callback handed in for it, not the one used for the way
         // to the map.
         o.params = AchievementsPopupParams{.callback = params_.callbackFromAchievements};
         openOverlay(scenes::kAchievementsPopup, std::move(o));
       }},
  };
  const double rowY = 540;
  for (const auto& w : ways) {
    // The buttons stand 100 apart and are 83 wide. Their touch areas, 1.2 times as large, are 99.6
    // wide, so neighbours just miss each other; a larger picture or a smaller step would make them
    // overlap.
    auto img = sheetImage(panelView, "Main", "RGBA8888", w.frame, 83, 83, w.x, rowY);
    if (!img) continue;
    // Holds its own copy of the action, as the table ends with create.
    img->addTapListener([tap = w.tap](engine::TapEvent&) {
      tap();
      return true;
    });
    G_makeButtonTouchable(img, panelView);
  }
  // The badge is as the achievements stand at opening.
  if (scripts::achievements::anyUnclaimedAchievements()) {
    sheetImage(panelView, "Main", "RGBA8888", "qz_PopUp_GoToAchievements_Badge_1", 32, 32, 525, rowY - 25);
  }

  auto market = sheetImage(panelView, "Main", "RGBA8888", "qz_PopUp_VillageMarketButton2", 248, 135, 760, 525);
  if (market) {
    // Light on the plaque's dark lacquer.
    text(panelView, texts[150], G_fontKirvo, 30, 760, 540, "deadMarketLabel")->color = {1, 0.9f, 0.6f, 1};
    market->addTapListener([](engine::TapEvent&) {
      // The map's music stays off, because this way leads to another scene.
      leave(false);
      goTo(scenes::kShop);
      return true;
    });
    // No press feedback here: the label is a separate object and would keep its size while the
    // plaque shrank. The area is added after the label, so it lies above both.
    G_makeButtonSound(market, panelView);
  }
}

void KirvoDeadPopup::show(engine::SceneEvent& event) {
  auto* a = audio();
  if (!a) return;
  // Started in both phases: the map starts its own music between them, and the soundtrack must win.
  a->BackgroundPlay(track(scripts::MusicKeys.GameOver_SoundTrack, true));
  // The bells belong to the first phase alone, or they would be started twice in one opening.
  if (event.will()) {
    a->play(track(scripts::SoundKeys.GameOver_FuneralBells_Sound, false),
            scripts::PlayOptions(scripts::AudioChannel.hero));
  }
}

}  // namespace UI
