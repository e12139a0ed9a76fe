/*
 * Builds the market street and drives it through the four scene events. create loads the sheets,
 * lays out sky, clouds, scrolling street, tap areas, props and icons from back to front, and adds
 * two frame listeners. Once the scene is shown, arrive picks what the player meets first; hide
 * stops the music and destroy unloads the sheets. The flag following_ links the scroll listener to
 * a frame listener: it tells whether the props still take their place from the street.
 */
#include "scenes/4_shop/scene.h"

#include <string>

#include "UI/global.h"
#include "UI/popupParts.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "globals.h"
#include "scripts/audioController.h"
#include "scripts/localStorage.h"
#include "scripts/spriteSheetController.h"
#include "shared.h"

namespace scenes::shop {
namespace {

// create loads this list and destroy unloads the same one, so the two stay in step. The icons'
// sheet, Main, is neither loaded nor released here.
constexpr const char* kSheets[] = {"Shop", "Village", "Products"};

// The building popups and the chart open plainly (each has its backdrop); the tutorial modal, with a fade.
void openOverlay(const char* path, bool modalWithFade) {
  engine::OverlayOptions o;
  if (modalWithFade) {
    o.effect = engine::SceneEffect::fade;
    o.isModal = true;
  }
  UI::openOverlay(path, std::move(o));
}

}  // namespace

void Scene::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<::ShopSceneParams>()) params_ = *p;
  for (const char* sheet : kSheets) shared().spriteSheetController->loadBothSpriteSheets(sheet);
  auto& view = event.view;

  UI::sheetImage(view, "Village", "RGB888", "qz_prop_MarketSky", 1024, 768, 512, 384);
  cloud1_ = UI::sheetImage(view, "Village", "RGBA8888", "qz_prop_MarketClouds_1", 1024, 238, 512, G_displayTop + 119);
  // Starts just off the stage: 1462 is 1024 plus 438, half of this cloud's width.
  cloud2_ = UI::sheetImage(view, "Village", "RGBA8888", "qz_prop_MarketClouds_2", 876, 238, 1462, G_displayTop + 119);

  engine::widget::ScrollViewOptions so;
  so.width = 1024;
  so.height = 768;
  so.scrollWidth = kStreetWidth;
  so.scrollHeight = 768;
  so.verticalScrollDisabled = true;
  so.isBounceEnabled = false;
  so.scrollTime = kStreetScrollMs;
  // A move that hits an end of the street freezes the props where they are, until the next began
  // event lets them follow again.
  so.listener = [this](const engine::widget::ScrollEvent& e) {
    if (e.phase == engine::widget::ScrollEvent::began) following_ = true;
    if (e.phase == engine::widget::ScrollEvent::moved && e.limitReached) following_ = false;
  };
  street_ = engine::widget::newScrollView(&view, so);
  street_->name = "marketStreet";
  auto& street = street_->content();
  // Placed by their centres, the three pictures meet edge to edge: 0 to 500, 500 to 1524 and 1524
  // to 2400, the whole of kStreetWidth.
  UI::sheetImage(street, "Village", "RGBA8888", "qz_prop_MarketBuildings_0", 500, 768, 250, 384);
  UI::sheetImage(street, "Village", "RGBA8888", "qz_prop_MarketBuildings_1", 1024, 768, 1012, 384);
  UI::sheetImage(street, "Village", "RGBA8888", "qz_prop_MarketBuildings_2", 876, 768, 1962, 384);
  for (const Building& b : kBuildings) {
    // newRect takes a centre, so half the size is added to left and top: the bank's area is
    // centred at 977.5, 379.5.
    auto area = engine::newRect(&street, b.left + b.width / 2, b.top + b.height / 2, b.width, b.height);
    area->name = std::string("market_") + b.name;
    area->isVisible = false;
    area->isHitTestable = true;
    // The reference to b points into kBuildings, which has static storage, so it outlives the
    // listener.
    area->addTapListener([this, &b](engine::TapEvent&) {
      onBuildingTap(b);
      return true;
    });
  }

  // Added to the view and not to the street's content, which would carry them along at full speed.
  propA_ = UI::sheetImage(view, "Village", "RGBA8888", "qz_prop_Market_fg_StoneAndPlant", 342, 218, propAX(0), 661);
  propB_ = UI::sheetImage(view, "Village", "RGBA8888", "qz_prop_Market_fg_Bamboos", 90, 768, propBX(0), 384);

  auto mapIcon = UI::sheetImage(view, "Main", "RGBA8888", "qz_PopUp_GoToMap_Icon", 83, 83, 452, G_displayTop + 56);
  auto chartIcon =
      UI::sheetImage(view, "Main", "RGBA8888", "qz_PopUp_GoToHighScoreChart_Icon", 83, 83, 572, G_displayTop + 56);
  if (mapIcon) {
    mapIcon->addTapListener([](engine::TapEvent&) {
      UI::goTo(kMenuMain);
      return true;
    });
    G_makeButtonTouchable(mapIcon, view);
  }
  if (chartIcon) {
    chartIcon->addTapListener([](engine::TapEvent&) {
      openOverlay(kHighScorePopup, false);
      return true;
    });
    G_makeButtonTouchable(chartIcon, view);
  }

  following_ = true;
  // Reading the position each frame covers glides started by scrollToPosition as well as drags. At
  // -520 prop A stands at 1390 and prop B at -60.
  addFrameListener([this](const engine::FrameEvent&) {
    if (!following_ || !street_) return;
    const double s = street_->getContentPosition().x;
    if (propA_) propA_->x = propAX(s);
    if (propB_) propB_->x = propBX(s);
  });
  // The second arguments are half the image widths, 1024 and 876; with smaller ones a cloud would
  // jump while still partly on stage.
  addFrameListener([this](const engine::FrameEvent&) {
    if (cloud1_) cloud1_->x = cloudStep(cloud1_->x, 512);
    if (cloud2_) cloud2_->x = cloudStep(cloud2_->x, 438);
  });
}

void Scene::show(engine::SceneEvent& event) {
  if (event.did()) arrive();
}

void Scene::arrive() {
  manager().removeHidden();
  UI::playBackgroundLoop(scripts::MusicKeys.Market_BackLoop);
  namespace store = scripts::localStorage;
  const auto shown = store::read(store::Keys.instructions2Shown);
  // A missing, non-boolean or false value counts as a first visit. The tutorial takes precedence
  // over gotoBank, and the street is then not scrolled either.
  if (!(shown && shown->is_boolean() && shown->get<bool>())) {
    // Stored before the popup opens, so leaving the tutorial early does not bring it back.
    store::write(store::Keys.instructions2Shown, true);
    openOverlay(kInstructions2Popup, true);
  } else if (params_.gotoBank) {
    openOverlay(kBankPopup, false);
  } else {
    street_->scrollToPosition({.x = kArrivalScroll});
  }
}

void Scene::onBuildingTap(const Building& b) {
  street_->scrollToPosition({.x = b.scrollTo});
  openOverlay(b.popup, false);
}

void Scene::hide(engine::SceneEvent& event) {
  if (event.will()) UI::stopBackgroundLoop();
}

void Scene::destroy(engine::SceneEvent&) {
  for (const char* sheet : kSheets) shared().spriteSheetController->unloadBothSpriteSheets(sheet);
}

}  // namespace scenes::shop
