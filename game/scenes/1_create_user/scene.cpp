#include "scenes/1_create_user/scene.h"

#include "UI/global.h"
#include "UI/kirvoLoadingSpinner.h"
#include "UI/popupFrame.h"
#include "UI/popupParams.h"
#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "engine/widget/Button.h"
#include "globals.h"
#include "scripts/spriteSheetController.h"
#include "scripts/user.h"
#include "shared.h"

namespace scenes::create_user {

namespace {

void showMessage(UI::PopupParams params) {
  engine::OverlayOptions o;
  o.effect = "fade";
  o.timeMs = 100;
  o.isModal = true;
  o.params = std::move(params);
  engine::current().scenes()->showOverlay("UI/kirvoPopup", std::move(o));
}

void onCreated(const scripts::parse::Reply& reply) {
  UI::kirvoLoadingSpinner::hide();
  const auto& texts = shared().texts;
  switch (reply.outcome) {
    case scripts::parse::Outcome::NoReply: G_showConnectivityErrorPopup(); break;
    case scripts::parse::Outcome::Failed:
      showMessage({.title = texts[79], .message = reply.error + texts[80], .buttonText = texts[81]});
      break;
    case scripts::parse::Outcome::Succeeded: engine::current().scenes()->gotoScene("scenes/2_menu_main/scene"); break;
  }
}

}  // namespace

void Scene::create(engine::SceneEvent& event) {
  auto& view = event.view;
  auto& sheets = *shared().spriteSheetController;
  sheets.loadBothSpriteSheets("NameScreen");
  if (auto bg = sheets.getImageFromSpriteSheet("NameScreen", "RGB888", "qz_screen00_Name", 1024, 768)) {
    bg->name = "createUserBackground";
    bg->x = 512;
    bg->y = 384;
    view.insert(bg);
  }
  field_ = UI::newKirvoTextField({.x = 512, .top = 186, .width = 687, .height = 80});
  view.insert(field_.group);
  field_.field->addInputListener([](const engine::widget::TextFieldEvent& e) {
    if (e.phase == engine::widget::TextFieldEvent::ended || e.phase == engine::widget::TextFieldEvent::submitted) {
      engine::current().keyboard().clearFocus();
    }
  });

  // The field draws above everything, popups included: it steps aside while one is open.
  addFrameListener([this](const engine::FrameEvent&) {
    if (!field_.field) return;
    const bool popup = !manager().overlayName().empty();
    if (popup && field_.field->isFocused()) field_.field->blur();
    field_.field->isVisible = !popup;
  });

  engine::TextOptions t = engine::centredText("Enter the name of your Kirvo", G_font, 30, {1, 1, 1, 1});
  t.x = 512;
  t.y = 310;
  engine::current().display().newText(&view, t)->name = "createUserTitle";

  // The golden button carries the submit text; it answers taps on its own picture.
  if (auto look = sheets.getSpriteSheetFromImageName("NameScreen", "RGBA8888", "qz_Golden_Button")) {
    const auto info = sheets.getSpriteInfoFromImageName("NameScreen", "RGBA8888", "qz_Golden_Button");
    engine::widget::ButtonOptions o;
    o.x = 512;
    o.y = 400;
    o.width = 226;
    o.height = 64;
    o.look = engine::widget::SheetLook{*look, info->getFrameIndex("qz_Golden_Button").value_or(1), 0};
    o.label = UI::buttonLabel(shared().texts[75], {0.3f, 0.16f, 0.02f, 1});
    o.id = "createUserSubmit";
    o.onRelease = [this](const engine::widget::ButtonEvent&) { submit(); };
    engine::widget::newButton(&view, o);
  }
}

void Scene::show(engine::SceneEvent& event) {
  if (event.did()) manager().removeHidden();  // the splash is not shown again
}

void Scene::hide(engine::SceneEvent& event) {
  // The field lives above the scenes, so it goes by hand.
  if (event.will() && field_.field) {
    field_.field->removeSelf();
    field_.field.reset();
  }
}

void Scene::submit() {
  if (!field_.field) return;
  const std::string name = field_.field->text();
  const auto& texts = shared().texts;
  if (name.empty() || name.size() > kMaxNameBytes) {
    showMessage({.title = texts[76], .message = texts[name.empty() ? 77 : 78]});
    return;
  }
  UI::kirvoLoadingSpinner::show();
  scripts::user::create({.username = name, .password = generateRandomPassword()}, onCreated);
}

}  // namespace scenes::create_user
