#include "scenes/1_create_user/scene.h"

#include <cstdio>
#include <ctime>

#include "UI/global.h"
#include "UI/kirvoLoadingSpinner.h"
#include "UI/popupFrame.h"
#include "UI/popupParams.h"
#include "engine/core/Engine.h"
#include "engine/display/DialogParts.h"
#include "engine/widget/Button.h"
#include "globals.h"
#include "nameGenerator/nameGenerator.h"
#include "scenes/registry.h"
#include "scripts/spriteSheetController.h"
#include "scripts/user.h"
#include "shared.h"
#include "textRows.h"

namespace scenes::create_user {

namespace {

constexpr double kRandomX = 340, kSubmitX = 684;

void showMessage(UI::PopupParams params) {
  engine::OverlayOptions o;
  o.effect = engine::SceneEffect::fade;
  o.timeMs = 100;
  o.isModal = true;
  o.params = std::move(params);
  engine::current().scenes()->showOverlay(scenes::kPopup, std::move(o));
}

void onCreated(const scripts::parse::Reply& reply) {
  const auto& texts = shared().texts;
  switch (reply.outcome) {
    case scripts::parse::Outcome::NoReply: G_showConnectivityErrorPopup(); break;
    case scripts::parse::Outcome::Failed:
      showMessage({.title = texts[textRows::kSignUpFailedTitle],
                   .message = reply.error + texts[textRows::kSignUpFailedAdvice],
                   .buttonText = texts[textRows::kSignUpFailedOk]});
      break;
    case scripts::parse::Outcome::Succeeded: engine::current().scenes()->gotoScene(scenes::kMenuMain); break;
  }
}

}  // namespace

bool hideKeyboard() {
  engine::current().keyboard().clearFocus();
  return true;
}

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
  field_.field->addInputListener([this](const engine::widget::TextFieldEvent& e) {
    using P = engine::widget::TextFieldEvent;
    // The name that was sent stays in the field until the backend has answered.
    if (signingUp_ && e.phase == P::editing && field_.field) field_.field->setText(e.oldText);
    if (e.phase == P::ended || e.phase == P::submitted) hideKeyboard();
  });

  // The field draws above everything, popups included: it steps aside while one is open, and its frame
  // with it, which would otherwise stand out above the popup's panel with nothing in it.
  addFrameListener([this](const engine::FrameEvent&) {
    if (!field_.field) return;
    const bool popup = !manager().overlayName().empty();
    if (popup && field_.field->isFocused()) field_.field->blur();
    field_.field->isVisible = !popup;
    if (field_.group) field_.group->isVisible = !popup;
  });

  engine::TextOptions t = engine::centredText("Enter the name of your Kirvo", G_font, 30, {1, 1, 1, 1});
  t.x = 512;
  t.y = 310;
  engine::current().display().newText(&view, t)->name = "createUserTitle";
  const auto& texts = shared().texts;

  // The two golden buttons answer taps on their own pictures, without a click. They stand apart so that
  // the loading spinner, at the stage's centre, turns between them.
  goldenButton(view, kRandomX, texts[textRows::kRandomName], "createUserRandom", [this] { randomName(); });
  goldenButton(view, kSubmitX, texts[textRows::kSignUp], "createUserSubmit", [this] { submit(); });

  // The way back to an account made on another device, through the platform's game services.
  const bool android = engine::current().device().platformName == "Android";
  const int restoreRow = android ? textRows::kRestoreWithGooglePlay : textRows::kRestoreWithGameCenter;
  engine::TextOptions l = engine::centredText(texts[restoreRow], G_font, 22, {1, 0.92f, 0.6f, 1});
  l.x = kRandomX;
  l.y = 462;
  auto link = engine::current().display().newText(&view, l);
  link->name = "createUserRestore";
  link->addTapListener([](engine::TapEvent&) {
    restoreAccount();
    return true;
  });
}

void Scene::goldenButton(engine::Group& view, double x, const std::string& text, const char* id,
                         std::function<void()> action) {
  auto& sheets = *shared().spriteSheetController;
  auto look = sheets.getSpriteSheetFromImageName("NameScreen", "RGBA8888", "qz_Golden_Button");
  if (!look) return;
  const auto info = sheets.getSpriteInfoFromImageName("NameScreen", "RGBA8888", "qz_Golden_Button");
  engine::widget::ButtonOptions o;
  o.x = x;
  o.y = 400;
  o.width = 226;
  o.height = 64;
  o.look = engine::widget::SheetLook{*look, info->getFrameIndex("qz_Golden_Button").value_or(1), 0};
  o.label = UI::buttonLabel(text, {0.3f, 0.16f, 0.02f, 1});
  o.id = id;
  o.onRelease = [fn = std::move(action)](const engine::widget::ButtonEvent&) { fn(); };
  engine::widget::newButton(&view, o);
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
  if (!field_.field || signingUp_) return;
  const std::string name = field_.field->text();
  const auto& texts = shared().texts;
  if (name.empty() || name.size() > kMaxNameBytes) {
    showMessage({.title = texts[textRows::kInvalidNameTitle],
                 .message = texts[name.empty() ? textRows::kNameMissing : textRows::kNameTooLong]});
    return;
  }
  field_.field->blur();
  signingUp_ = true;
  UI::kirvoLoadingSpinner::show();
  std::weak_ptr<bool> alive = alive_;
  scripts::user::create({.username = name, .password = generateRandomPassword()},
                        [this, alive](const scripts::parse::Reply& reply) {
                          UI::kirvoLoadingSpinner::hide();
                          if (alive.lock()) signingUp_ = false;
                          onCreated(reply);
                        });
}

std::int64_t Scene::nowSeconds() {
  auto& e = engine::current();
  // A scripted run keeps its own time, so that its names come out the same at every replay of one seed. Each
  // seed's clock starts a second after the one before: replays with other seeds against one backend draw
  // other names, which it would refuse as taken.
  if (e.manualClock()) {
    const auto seedSeconds = static_cast<std::int64_t>(e.options().seed % kScriptedSeedSeconds);
    return kScriptedEpoch + seedSeconds + static_cast<std::int64_t>(e.frameTimeMs() / 1000);
  }
  return static_cast<std::int64_t>(std::time(nullptr));
}

void Scene::randomName() {
  if (!field_.field || signingUp_) return;
  engine::current().random().seed(static_cast<std::uint64_t>(nowSeconds()));
  nameGenerator::open();
  field_.field->setText(nameGenerator::generateName(female_));
  female_ = !female_;
  nameGenerator::close();
}

void Scene::restoreAccount() {
  std::fprintf(stderr, "quorvel: restoring an account through the game services is not available in this build\n");
}

}  // namespace scenes::create_user
