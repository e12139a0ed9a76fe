// Maps the interface's frames and loose images to their painters.
#include <string>
#include <string_view>

#include "tools/assetgen/art/paint.h"
#include "tools/assetgen/art/ui/painters.h"

namespace assetgen {

namespace {

using ui::Painter;

// Ties one exact name to the function that draws it. Both tables below hold these and are searched
// from the top by plain string equality, so case and punctuation count, and of two entries with
// the same name only the first would run. The tables need no sorting; their grouping is for
// readers.
struct Entry {
  // The view does not own its characters. That works here because the tables are filled from
  // string literals, which live as long as the program; a name built at run time would have to be
  // kept alive elsewhere.
  std::string_view name;
  // Called with the whole FrameSpec and not just a context, which lets one painter serve several
  // names. jump_button_0 and jump_button_1_backward both lead to paintJumpButton, and the name in
  // the spec is there to tell them apart.
  Painter paint;
};

// Frames whose picture is the same on every sheet that has them.
constexpr Entry kFrames[] = {
    {"Quorvel_GameOver", ui::paintGameOverPicture},
    {"lock", ui::paintLock},
    {"message_box_close_icon", ui::paintCloseIcon},
    {"qz_Music_OFF", ui::paintMusicOff},
    {"qz_Music_ON", ui::paintMusicOn},
    {"qz_Sounds_OFF", ui::paintSoundsOff},
    {"qz_Sounds_ON", ui::paintSoundsOn},
    {"qz_PopUp_BackArrow_Button", ui::paintBackArrow},
    {"qz_PopUp_ContinueGame_Icon", ui::paintContinueIcon},
    {"qz_PopUp_GoToAchievements_Badge_1", ui::paintBadge},
    {"qz_PopUp_GoToAchievements_Icon", ui::paintAchievementsIcon},
    {"qz_PopUp_GoToHighScoreChart_Icon", ui::paintHighScoreIcon},
    {"qz_PopUp_GoToMap_Icon", ui::paintMapIcon},
    {"qz_PopUp_KobanIcon_ItemCost", ui::paintKobanSingle},
    {"qz_PopUp_KobanIcon_PlayerKobanAmount", ui::paintKobanPair},
    {"qz_PopUp_PurchasePlusIcon", ui::paintPlusIcon},
    {"qz_PopUp_RestartGame_Icon", ui::paintRestartIcon},
    {"qz_PopUp_VillageMarketButton2", ui::paintMarketWideButton},
    {"qz_prop_SettingsButton", ui::paintSettingsIcon},
    {"qz_PopUp_Settings_Icon", ui::paintSettingsIcon},
    {"qz_prop_VillageMarketButton", ui::paintMarketTopButton},
    {"qz_screen6_GameOver_KobanIcon", ui::paintKobanPile},
    {"tessmar_LOGO", ui::paintLogo},
    {"c42_message_box_new", ui::paintMessageBox},
    {"coins_plaque", ui::paintCoinsPlaque},
    {"qz_Market_ComingSoon_NoText", ui::paintComingSoonBanner},
    {"popup_background", ui::paintNineSlice},
    {"qz_PopUp_InsideBottom_1", ui::paintInsideBottom},
    {"qz_PopUp_Raiting_bg", ui::paintRatingPicture},
    {"qz_PopUp_SenseiMessage_bg", ui::paintSenseiPicture},
    {"qz_screen6_GameOver_PopUp", ui::paintGameOverPanel},
    {"qz_prop_Pause", ui::paintPause},
    {"qz_screen6_GameOver_PowerAdBox", ui::paintAdBox},
    {"TouchToPlay", ui::paintTouchToPlay},
    {"qz_Golden_Button", ui::paintGoldenButton},
    {"qz_TextField", ui::paintTextField},
    // The run.
    {"coin", ui::paintCoin},
    {"jump_button_0", ui::paintJumpButton},
    {"jump_button_0_backward", ui::paintJumpButton},
    {"jump_button_0_foreward", ui::paintJumpButton},
    {"jump_button_1", ui::paintJumpButton},
    {"jump_button_1_backward", ui::paintJumpButton},
    {"jump_button_1_foreward", ui::paintJumpButton},
    {"qz_CountDown_1", ui::paintCountDown},
    {"qz_CountDown_2", ui::paintCountDown},
    {"qz_CountDown_3", ui::paintCountDown},
    {"qz_HintBalloon", ui::paintHintBalloon},
    {"qz_PopUp_PowerIcon_Revive_forPocket", ui::paintVideoRevive},
    {"qz_PopUp_withPocket", ui::paintRevivePanel},
    {"qz_PopUp_withoutPocket", ui::paintRevivePanel},
    {"qz_prop_Button1", ui::paintRoundBackdrop},
    {"qz_prop_KatanaIconButton", ui::paintKatanaButton},
    {"qz_prop_MiniCounterPlaque", ui::paintMiniPlaque},
    {"qz_prop_ShurikenButton", ui::paintShurikenButton},
    {"qz_prop_TimeScorePlaque", ui::paintTimePlaque},
    {"qz_screen12_Revive_PopUp_BackgroundImageLeft", ui::paintReviveLeftLight},
    {"qz_screen12_Revive_PopUp_LightBelowPowerIcon", ui::paintReviveIconLight},
    {"qz_screen5_PopUp_CloseButton", ui::paintCloseIcon},
    {"qz_screen7_PopUp_CloseButton", ui::paintCloseIcon},
    {"score_plaque", ui::paintScorePlaque},
    {"shuriken", ui::paintShuriken},
    {"shuriken_0", ui::paintShuriken},
    {"KirvoSprite_Power1b", ui::paintHeroPower},
    {"KirvoSprite_Power1b_noKatana", ui::paintHeroPower},
    // Help popups.
    {"qz_falling_rocks", ui::paintHelpRocks},
    {"qz_screen7_HelpPopUp", ui::paintHelpPanel},
    {"qz_screen7_HelpPopUp_Jump1", ui::paintHelpJump1},
    {"qz_screen7_HelpPopUp_Jump2", ui::paintHelpJump2},
    {"qz_screen7_HelpPopUp_KobansAndMarket", ui::paintHelpKobans},
    {"qz_screen7_HelpPopUp_NextArrow", ui::paintNextArrow},
    {"qz_screen7_HelpPopUp_PreviousArrow", ui::paintPrevArrow},
    {"qz_screen7_HelpPopUp_PageNav_selected", ui::paintPageDotOn},
    {"qz_screen7_HelpPopUp_PageNav_unselected", ui::paintPageDotOff},
    {"qz_screen7_HelpPopUp_PageNav", ui::paintPageDots},
    {"qz_screen7_HelpPopUp_PowerAndWeapons", ui::paintHelpPowers},
    {"qz_screen7_HelpPopUp_ShurikenVSOsuzumebachi", ui::paintHelpHornet},
    {"qz_osuzumebachi", ui::paintHornetFrame},
    // High scores.
    {"qz_PopUp_HighScoreChart_IconHighlight", ui::paintTabHighlight},
    {"qz_PopUp_HighScoreChart_Level1_Icon", ui::paintLevelIcon},
    {"qz_PopUp_HighScoreChart_Level2_Icon", ui::paintLevelIcon},
    {"qz_PopUp_HighScoreChart_Level3_Icon", ui::paintLevelIcon},
    {"qz_PopUp_HighScoreChart_Level4_Icon", ui::paintLevelIcon},
    {"qz_PopUp_HighScoreChart_Level5_Icon", ui::paintLevelIcon},
    {"qz_PopUp_HighScoreChart_LevelIcons", ui::paintTabStrip},
    {"qz_screen4_HighScore_PopUp", ui::paintHighScorePanel},
    {"qz_HighScores_Power_DragonSpirit", ui::paintItemIcon},
    {"qz_HighScores_Power_HannyaGaze", ui::paintItemIcon},
    {"qz_HighScores_Power_LightnessOfBeing", ui::paintItemIcon},
    {"qz_HighScores_Power_Mitsutama", ui::paintItemIcon},
    {"qz_PopUp_HighScoreChart_PowerIcon_IMAGE_HOLDER", ui::paintPowerHolder},
    // Achievements.
    {"kobansurround", ui::paintKobanSurround},
    {"qz_achievement_Achievement_Box", ui::paintAchievementBox},
    {"qz_achievement_Achievement_PopUp", ui::paintAchievementsPanel},
    {"qz_achievement_Achievement_PopUp_Icon", ui::paintTrophyIcon},
    {"qz_achievement_GreenTick", ui::paintGreenTick},
    {"qz_achievement_ICON_1_FirstSteps", ui::paintAchievementIcon},
    {"qz_achievement_ICON_2_KirvoGraduate", ui::paintAchievementIcon},
    {"qz_achievement_ICON_3_ExpertKirvo", ui::paintAchievementIcon},
    {"qz_achievement_ICON_4_Hoarder", ui::paintAchievementIcon},
    {"qz_achievement_ICON_5_PestControl", ui::paintAchievementIcon},
    {"qz_screen5_StorePopUp_GreenButton", ui::paintGreenButton},
    // Changing room.
    {"qz_screen8_KirvoChangingRoom_ItemSelectionBase_GARB", ui::paintSlotBase},
    {"qz_screen8_KirvoChangingRoom_ItemSelectionBase_POWERS", ui::paintSlotBase},
    {"qz_screen8_KirvoChangingRoom_ItemSelectionBase_POWERS_Empty", ui::paintSlotEmpty},
    {"qz_screen8_KirvoChangingRoom_ItemSelectionBase_WEAPONS", ui::paintSlotBase},
    {"qz_screen8_KirvoChangingRoom_ItemSelectionBase_WEAPONS_Empty", ui::paintSlotEmpty},
    {"qz_screen8_KirvoChangingRoom_POP-UP_2SlotItems", ui::paintChangingRoomFrame},
    {"qz_screen8_KirvoChangingRoom_POP-UP_ShopWindow_Frame", ui::paintShopWindowFrame},
    {"qz_facebook_per_kobans_button", ui::paintBlueKobanButton},
    // Products.
    {"qz_Garb_1_KeshSuit_DEFAULT", ui::paintGarbCard},
    {"qz_Garb_2_BrownShadow", ui::paintGarbCard},
    {"qz_Garb_3_Zarad-Gi", ui::paintGarbCard},
    {"qz_Garb_4_TreeSpirit", ui::paintGarbCard},
    {"qz_KirvoGarb_1_KeshSuit_DEFAULT", ui::paintGarbFigure},
    {"qz_KirvoGarb_2_BrownShadow", ui::paintGarbFigure},
    {"qz_KirvoGarb_3_Zarad-Gi", ui::paintGarbFigure},
    {"qz_KirvoGarb_4_TreeSpirit", ui::paintGarbFigure},
    {"qz_screen5_StorePopUp_DragonSpirit_PowerIcon", ui::paintItemIcon},
    {"qz_screen5_StorePopUp_Hannya_PowerIcon", ui::paintItemIcon},
    {"qz_screen5_StorePopUp_Houroku-hiya_RangeWeaponIcon", ui::paintItemIcon},
    {"qz_screen5_StorePopUp_Katana_MeleeWeaponIcon", ui::paintItemIcon},
    {"qz_screen5_StorePopUp_Kusarigama_MeleeWeaponIcon", ui::paintItemIcon},
    {"qz_screen5_StorePopUp_LightnessOfBeing_PowerIcon", ui::paintItemIcon},
    {"qz_screen5_StorePopUp_Mitsutama_PowerIcon", ui::paintItemIcon},
    {"qz_screen5_StorePopUp_Revive_PowerIcon_2", ui::paintItemIcon},
    {"qz_screen5_StorePopUp_Revive_PowerIcon_2_dark", ui::paintItemIcon},
    {"qz_screen5_StorePopUp_Shuriken_RangeWeaponIcon", ui::paintItemIcon},
    {"qz_screen5_Tailor_FlipBack_Arrow", ui::paintFlipBackArrow},
    {"qz_screen5_Tailor_Flip_Arrow", ui::paintFlipArrow},
    {"qz_screen8_KirvoChangingRoom_ITEM_selected_DRAGON_SPIRIT", ui::paintItemSelected},
    {"qz_screen8_KirvoChangingRoom_ITEM_selected_HANNYA_GRAZE", ui::paintItemSelected},
    {"qz_screen8_KirvoChangingRoom_ITEM_selected_HOUROKUHIYA", ui::paintItemSelected},
    {"qz_screen8_KirvoChangingRoom_ITEM_selected_KATANA", ui::paintItemSelected},
    {"qz_screen8_KirvoChangingRoom_ITEM_selected_KUSARIGAMA", ui::paintItemSelected},
    {"qz_screen8_KirvoChangingRoom_ITEM_selected_LIGHTNESS_OF_BEING", ui::paintItemSelected},
    {"qz_screen8_KirvoChangingRoom_ITEM_selected_MITSUTAMA", ui::paintItemSelected},
    {"qz_screen8_KirvoChangingRoom_ITEM_selected_REVIVE", ui::paintItemSelected},
    {"qz_screen8_KirvoChangingRoom_ITEM_selected_SHURIKEN", ui::paintItemSelected},
    // Village popups.
    {"qz_screen5_StorePopUp", ui::paintStorePanel},
    {"qz_screen5_StorePopUp_BankBox", ui::paintBankBox},
    {"qz_screen5_StorePopUp_BankIcon", ui::paintShopIcon},
    {"qz_screen5_StorePopUp_BlacksmithIcon", ui::paintShopIcon},
    {"qz_screen5_StorePopUp_TailorIcon", ui::paintShopIcon},
    {"qz_screen5_StorePopUp_TempleIcon", ui::paintShopIcon},
    {"qz_screen5_StorePopUp_GoldenButton", ui::paintGoldenButton},
    {"qz_screen5_StorePopUp_KobanIcon", ui::paintKobanPile},
    {"qz_screen5_StorePopUp_ShopsBox2", ui::paintCardBox},
};

// Sheets whose frames are all scenery, painted elsewhere.
bool sceneryOnly(std::string_view sheet) {
  // Village has to match in full, while Level is tested as a prefix: Level and Level3 both count
  // as scenery, Village2 does not. substr clamps the length, so a sheet name shorter than five
  // characters, even an empty one, is compared as it stands and gives false instead of throwing.
  return sheet == "Village" || sheet.substr(0, 5) == "Level";
}

// Keys here keep the file extension, unlike those in kFrames, so popup_background.png and the
// frame popup_background need an entry each although paintNineSlice draws both. A key must not
// hold a slash, because paintLoose strips the folders before it compares; with one it could never
// match.
constexpr Entry kLoose[] = {
    {"popup_background.png", ui::paintNineSlice},
    {"popup_background2.png", ui::paintNineSlice2},
    {"submit_button.png", ui::paintSubmitButton},
    {"submit_button4.png", ui::paintVideoButton},
    {"spinner_64.png", ui::paintSpinner},
    {"clear_btn.png", ui::paintClearButton},
    {"giant_hornet_animation.png", ui::paintHornetSheet},
};

// Gives back a view into the same characters as the argument, without a copy, so the result is
// good only while the caller's string lives and stays unchanged.
std::string_view baseName(std::string_view path) {
  // Only the forward slash counts as a separator. For ui/popup/spinner_64.png the last one is at
  // index 8 and the text from index 9 on, spinner_64.png, is returned; a backslash would stay part
  // of the name.
  const auto slash = path.rfind('/');
  // A path without a slash is already a bare name and passes through. A path that ends in a slash
  // makes the start equal to the length, which substr accepts: the result is empty and matches no
  // entry in kLoose.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Looks the frame up by name and lets its painter draw. The result tells the caller whether a
// painter ran: on false nothing has been drawn and the context is as it was, so the frame can
// still be handled some other way.
bool paintUi(cairo_t* cr, const FrameSpec& f) {
  // Scenery is ruled out before the name is looked at, so a frame called coin on a Level sheet
  // gets false although kFrames has a coin. Zero or negative sizes stop here too, so a painter can
  // count on a width and height above zero.
  if (sceneryOnly(f.sheet) || f.width <= 0 || f.height <= 0) return false;
  for (const Entry& e : kFrames) {
    if (e.name == f.name) {
      // The pair around the call undoes what a painter does to transform, clip, colour, line
      // settings and fill rule, so that none of it leaks into the next drawing. Cairo does not
      // keep the current path in this state, so a path that a painter leaves behind does outlive
      // the restore.
      cairo_save(cr);
      e.paint(cr, f);
      cairo_restore(cr);
      return true;
    }
  }
  return false;
}

// Works like paintUi for images that stand alone. The sheet is not looked at, so the scenery rule
// does not apply, and the name is reduced to its last path part, so files of the same name in
// different folders share a painter.
bool paintLoose(cairo_t* cr, const FrameSpec& f) {
  if (f.width <= 0 || f.height <= 0) return false;
  const std::string_view name = baseName(f.name);
  for (const Entry& e : kLoose) {
    if (e.name == name) {
      cairo_save(cr);
      e.paint(cr, f);
      cairo_restore(cr);
      return true;
    }
  }
  return false;
}

}  // namespace assetgen
