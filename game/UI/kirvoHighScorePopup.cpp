/*
 * Shows the stored high scores of one level at a time under a strip of five level tabs. create
 * asks for a download, then builds the fixed parts and an empty chart group. showLevelChart fills
 * that group, and selectLevel runs it again when a tab is tapped. Beneath the ten lines stands the
 * player's own best in another colour. close fades the popup out and then runs the opener's
 * callbacks.
 */
#include "UI/kirvoHighScorePopup.h"

#include <algorithm>
#include <string>

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/popupParts.h"
#include "engine/scene/SceneManager.h"
#include "globals.h"
#include "scripts/highScoresStorage.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace UI {
namespace {

constexpr engine::Color kOwn{0.55f, 0.1f, 0.05f, 1};
constexpr double kPanelW = 963, kPanelH = 559;
constexpr double kBoxLeft = 512 - kPanelW / 2, kBoxTop = 384 - kPanelH / 2;
constexpr double kStripW = 883, kStripY = kBoxTop + 78;
constexpr double kLineTop = kBoxTop + 160, kLineStep = 32;
// With the panel's left edge at 30.5, ranks stand at 92.5, names start at 140.5 and scores end at
// 913.5.
constexpr double kNameX = kBoxLeft + 110, kRankX = kBoxLeft + 62, kScoreRight = kBoxLeft + kPanelW - 80;
constexpr int kLevels = 5, kLines = 10;

struct Tab {
  const char* frame;
  double w, h;
};
constexpr Tab kTabs[kLevels] = {{"qz_PopUp_HighScoreChart_Level1_Icon", 107, 97},
                                {"qz_PopUp_HighScoreChart_Level2_Icon", 134, 97},
                                {"qz_PopUp_HighScoreChart_Level3_Icon", 102, 97},
                                {"qz_PopUp_HighScoreChart_Level4_Icon", 74, 91},
                                {"qz_PopUp_HighScoreChart_Level5_Icon", 137, 97}};

// The centre of the level's fifth of the strip. Each fifth is 176.6 wide, so level 1 lies at
// 158.8, level 3 at 512 and level 5 at 865.2.
double tabX(int level) { return 512 - kStripW / 2 + kStripW / kLevels * (level - 0.5); }

}  // namespace

void KirvoHighScorePopup::create(engine::SceneEvent& event) {
  scripts::highScoresStorage::downloadHighScores();
  shared().spriteSheetController->loadBothSpriteSheets("HighScore");
  if (const auto* p = event.paramsAs<HighScorePopupParams>()) params_ = *p;
  // Keeps the level within the tabs: 0 becomes 1 and 7 becomes 5.
  level_ = std::clamp(params_.level, 1, kLevels);

  newBackdrop(event.view);
  // The close button stands 7 units out of the panel's corner.
  auto& view = newBandBox(event.view, kPanelH + 14, "highScorePopup");
  sheetImage(view, "HighScore", "RGBA8888", "qz_screen4_HighScore_PopUp", kPanelW, kPanelH, 512, 384);
  sheetImage(view, "HighScore", "RGBA8888", "qz_PopUp_HighScoreChart_LevelIcons", kStripW, 97, 512, kStripY);
  // Drawn before the icons, so it lies behind the selected one.
  highlight_ = sheetImage(view, "HighScore", "RGBA8888", "qz_PopUp_HighScoreChart_IconHighlight", 115, 115, tabX(level_),
                          kStripY);
  for (int level = 1; level <= kLevels; ++level) {
    const Tab& t = kTabs[level - 1];
    auto icon = sheetImage(view, "HighScore", "RGBA8888", t.frame, t.w, t.h, tabX(level), kStripY);
    if (!icon) continue;
    icon->name = "highScoreTab" + std::to_string(level);
    // Transparent while another tab is selected, and still taking taps.
    icon->isHitTestable = true;
    icon->addTapListener([this, level](engine::TapEvent&) {
      selectLevel(level);
      return true;
    });
    G_makeButtonTouchable(icon, view);
    tabs_.push_back(icon);
  }
  auto closeButton = sheetImage(view, "HighScore", "RGBA8888", "qz_screen5_PopUp_CloseButton", 42, 42,
                          kBoxLeft + kPanelW - 14, kBoxTop + 14);
  makeTapButton(closeButton, view, "highScoreClose", [this] { close(); });
  // Must exist before showLevelChart runs, which empties and refills it without a null check.
  chart_ = engine::newGroup(&view);
  chart_->name = "highScoreChart";
  showLevelChart();
}

void KirvoHighScorePopup::selectLevel(int level) {
  level_ = std::clamp(level, 1, kLevels);
  showLevelChart();
}

// Redraws everything that depends on level_. Old labels are taken from the front until none is
// left, as removing one shifts the rest. The scores are read from storage on each call, so a tap
// on a tab shows what is stored by then.
void KirvoHighScorePopup::showLevelChart() {
  // Index 0 stands for level 1, so tabs_ has to be filled in level order.
  for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->alpha = static_cast<int>(i) + 1 == level_ ? 1 : 0;
  if (highlight_) highlight_->x = tabX(level_);
  while (chart_->numChildren() > 0) chart_->child(0)->removeSelf();

  namespace hs = scripts::highScoresStorage;
  const auto rows = hs::readHighScoresForLevel(level_);
  // The name may take 913.5 - 140.5 - 160 = 613 units. The right-aligned score takes at most 150,
  // so 10 stay free between them.
  const LabelOptions name{.font = G_font, .size = 24, .color = kInk, .align = engine::TextAlign::left,
                          .maxWidth = kScoreRight - kNameX - 160};
  const LabelOptions score{.font = G_font, .size = 24, .color = kInk, .align = engine::TextAlign::right,
                           .maxWidth = 150};
  // A shorter list leaves the lower lines blank; the tenth stands at 552.5.
  for (int i = 0; i < std::min<int>(kLines, static_cast<int>(rows.size())); ++i) {
    const double y = kLineTop + i * kLineStep;
    newLabel(*chart_, std::to_string(i + 1) + ".", kRankX, y, {.font = G_font, .size = 22, .color = kInk, .maxWidth = 60},
             "highScoreRank");
    newLabel(*chart_, hs::field(rows[i], hs::Keys.user), kNameX, y, name, "highScoreName");
    newLabel(*chart_, hs::field(rows[i], hs::Keys.score), kScoreRight, y, score, "highScoreScore");
  }
  // The player's own line stands at 596.5 however many lines are above it, so it does not jump
  // between levels. Just the first entry is used, and its rank is read from the entry, not counted
  // from the chart. With no entry nothing is drawn.
  const auto mine = hs::readMyBestHighScoresForLevel(level_);
  if (!mine.empty()) {
    const double y = kLineTop + kLines * kLineStep + 12;
    LabelOptions own = name;
    own.color = kOwn;
    LabelOptions ownScore = score;
    ownScore.color = kOwn;
    newLabel(*chart_, hs::field(mine[0], hs::Keys.rank), kRankX, y,
             {.font = G_font, .size = 22, .color = kOwn, .maxWidth = 76}, "highScoreOwnRank");
    newLabel(*chart_, hs::field(mine[0], hs::Keys.user), kNameX, y, own, "highScoreOwnName");
    newLabel(*chart_, hs::field(mine[0], hs::Keys.score), kScoreRight, y, ownScore, "highScoreOwnScore");
  }
}

void KirvoHighScorePopup::close() {
  if (closing_) return;
  closing_ = true;
  manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
  // Copies: a callback may open the next popup, which replaces this one.
  auto onSubmit = params_.onSubmitCallback;
  auto callback = params_.callback;
  // Either may be empty; when both are set, the submit callback runs first.
  if (onSubmit) onSubmit();
  if (callback) callback();
}

void KirvoHighScorePopup::destroy(engine::SceneEvent&) {
  shared().spriteSheetController->unloadBothSpriteSheets("HighScore");
}

}  // namespace UI
