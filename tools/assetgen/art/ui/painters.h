/*
 * Declares the free functions that each draw one frame onto a cairo context, all with the
 * signature of Painter so that a table can hold them and call them alike. A painter takes
 * everything from its arguments: the size comes from the FrameSpec, usually through frameBox, and
 * the panel painters also use the name to seed their texture or choose a variant. Drawing starts
 * at the context's current origin, so a caller translates first to place a frame elsewhere. One
 * painter may call another this way, as the tab strip does with the level icons.
 */
#pragma once
// One painter per kind of frame; ui.cpp maps frame names to them.
#include "tools/assetgen/art/paint.h"
#include "tools/assetgen/art/ui/kit.h"

namespace assetgen::ui {

using Painter = void (*)(cairo_t*, const FrameSpec&);

// Starts at the origin, not at any position in a sheet. The doubles let painters take fractions of
// the size without integer truncation.
inline Box frameBox(const FrameSpec& f) { return {0, 0, static_cast<double>(f.width), static_cast<double>(f.height)}; }

// Buttons and icons (buttons.cpp).
void paintMapIcon(cairo_t*, const FrameSpec&);
void paintHighScoreIcon(cairo_t*, const FrameSpec&);
void paintRestartIcon(cairo_t*, const FrameSpec&);
void paintContinueIcon(cairo_t*, const FrameSpec&);
void paintAchievementsIcon(cairo_t*, const FrameSpec&);
void paintSettingsIcon(cairo_t*, const FrameSpec&);
void paintBadge(cairo_t*, const FrameSpec&);
void paintBackArrow(cairo_t*, const FrameSpec&);
void paintPlusIcon(cairo_t*, const FrameSpec&);
void paintCloseIcon(cairo_t*, const FrameSpec&);
void paintLock(cairo_t*, const FrameSpec&);
void paintMusicOn(cairo_t*, const FrameSpec&);
void paintMusicOff(cairo_t*, const FrameSpec&);
void paintSoundsOn(cairo_t*, const FrameSpec&);
void paintSoundsOff(cairo_t*, const FrameSpec&);
void paintPause(cairo_t*, const FrameSpec&);
void paintKobanSingle(cairo_t*, const FrameSpec&);
void paintKobanPair(cairo_t*, const FrameSpec&);
void paintKobanPile(cairo_t*, const FrameSpec&);
void paintMarketTopButton(cairo_t*, const FrameSpec&);
void paintMarketWideButton(cairo_t*, const FrameSpec&);
void paintComingSoonBanner(cairo_t*, const FrameSpec&);
void paintGoldenButton(cairo_t*, const FrameSpec&);
void paintGreenButton(cairo_t*, const FrameSpec&);
void paintBlueKobanButton(cairo_t*, const FrameSpec&);
void paintTextField(cairo_t*, const FrameSpec&);
void paintNextArrow(cairo_t*, const FrameSpec&);
void paintPrevArrow(cairo_t*, const FrameSpec&);
void paintPageDotOn(cairo_t*, const FrameSpec&);
void paintPageDotOff(cairo_t*, const FrameSpec&);
void paintPageDots(cairo_t*, const FrameSpec&);
void paintFlipArrow(cairo_t*, const FrameSpec&);
void paintFlipBackArrow(cairo_t*, const FrameSpec&);
void paintGreenTick(cairo_t*, const FrameSpec&);
void paintTrophyIcon(cairo_t*, const FrameSpec&);
void paintShopIcon(cairo_t*, const FrameSpec&);

// Heads-up display of the run (hud.cpp).
void paintCoin(cairo_t*, const FrameSpec&);
void paintShuriken(cairo_t*, const FrameSpec&);
void paintJumpButton(cairo_t*, const FrameSpec&);
void paintCountDown(cairo_t*, const FrameSpec&);
void paintHintBalloon(cairo_t*, const FrameSpec&);
void paintRoundBackdrop(cairo_t*, const FrameSpec&);
void paintShurikenButton(cairo_t*, const FrameSpec&);
void paintKatanaButton(cairo_t*, const FrameSpec&);
void paintMiniPlaque(cairo_t*, const FrameSpec&);
void paintTimePlaque(cairo_t*, const FrameSpec&);
void paintScorePlaque(cairo_t*, const FrameSpec&);
void paintReviveLeftLight(cairo_t*, const FrameSpec&);
void paintReviveIconLight(cairo_t*, const FrameSpec&);
void paintVideoRevive(cairo_t*, const FrameSpec&);
void paintHeroPower(cairo_t*, const FrameSpec&);

// Panels and boxes (panels.cpp).
void paintStorePanel(cairo_t*, const FrameSpec&);
// Adds a header band of 14% of the paper field's height, so a field 500 high gets a band of 70.
void paintHelpPanel(cairo_t*, const FrameSpec&);
// Passes a header share of zero, which skips the band altogether.
void paintHighScorePanel(cairo_t*, const FrameSpec&);
void paintAchievementsPanel(cairo_t*, const FrameSpec&);
void paintGameOverPanel(cairo_t*, const FrameSpec&);
// A name containing "withPocket" adds a drawer: a frame 439 high keeps 383 for the panel. The
// drawer is painted first, and the panel overlaps its top.
void paintRevivePanel(cairo_t*, const FrameSpec&);
void paintMessageBox(cairo_t*, const FrameSpec&);
void paintInsideBottom(cairo_t*, const FrameSpec&);
void paintCardBox(cairo_t*, const FrameSpec&);
void paintBankBox(cairo_t*, const FrameSpec&);
// The icon recess is placed by the card's height, so a wider box keeps it at the left.
void paintAchievementBox(cairo_t*, const FrameSpec&);
void paintKobanSurround(cairo_t*, const FrameSpec&);
void paintCoinsPlaque(cairo_t*, const FrameSpec&);
void paintAdBox(cairo_t*, const FrameSpec&);
// Calls paintLevelIcon for five tabs inside a group, so each icon fades as a whole without its
// overlapping shapes showing through.
void paintTabStrip(cairo_t*, const FrameSpec&);
void paintTabHighlight(cairo_t*, const FrameSpec&);
// The name picks the colours: "POWERS" is tested first, then "WEAPONS", and anything else is
// lacquer red.
void paintSlotBase(cairo_t*, const FrameSpec&);
// Must cover the dais of paintSlotBase: in a box of 200 its radius is 50 against 48.88.
void paintSlotEmpty(cairo_t*, const FrameSpec&);
// The middle has to stay transparent, so an even-odd clip keeps the shadow and frame out of the
// opening before the two solid bands go on.
void paintChangingRoomFrame(cairo_t*, const FrameSpec&);
void paintShopWindowFrame(cairo_t*, const FrameSpec&);
// Cells are a third of the width and the height is not consulted, so a square frame is expected.
void paintNineSlice(cairo_t*, const FrameSpec&);
void paintNineSlice2(cairo_t*, const FrameSpec&);

// Items (items.cpp).
void paintGarbCard(cairo_t*, const FrameSpec&);
void paintGarbFigure(cairo_t*, const FrameSpec&);
void paintItemIcon(cairo_t*, const FrameSpec&);
void paintItemSelected(cairo_t*, const FrameSpec&);
void paintLevelIcon(cairo_t*, const FrameSpec&);
void paintAchievementIcon(cairo_t*, const FrameSpec&);
void paintPowerHolder(cairo_t*, const FrameSpec&);

// Illustrations (pictures.cpp).
void paintGameOverPicture(cairo_t*, const FrameSpec&);
void paintRatingPicture(cairo_t*, const FrameSpec&);
void paintSenseiPicture(cairo_t*, const FrameSpec&);
void paintHelpJump1(cairo_t*, const FrameSpec&);
void paintHelpJump2(cairo_t*, const FrameSpec&);
void paintHelpPowers(cairo_t*, const FrameSpec&);
void paintHelpHornet(cairo_t*, const FrameSpec&);
void paintHelpRocks(cairo_t*, const FrameSpec&);
void paintHelpKobans(cairo_t*, const FrameSpec&);
void paintHornetFrame(cairo_t*, const FrameSpec&);

// Lettering (logo.cpp).
void paintLogo(cairo_t*, const FrameSpec&);
void paintTouchToPlay(cairo_t*, const FrameSpec&);

// Loose images (loose.cpp).
void paintSubmitButton(cairo_t*, const FrameSpec&);
void paintVideoButton(cairo_t*, const FrameSpec&);
void paintSpinner(cairo_t*, const FrameSpec&);
void paintClearButton(cairo_t*, const FrameSpec&);
void paintHornetSheet(cairo_t*, const FrameSpec&);

}  // namespace assetgen::ui
