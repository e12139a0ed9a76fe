#include "scenes/2_menu_main/scene.h"

#include <string>

#include "UI/global.h"
#include "engine/core/Engine.h"
#include "engine/widget/Button.h"
#include "engine/display/DialogParts.h"
#include "globals.h"
#include "scripts/localStorage.h"
#include "scripts/spriteSheetController.h"
#include "scripts/user.h"
#include "shared.h"

namespace scenes::menu_main {

namespace {

constexpr int kLevels = 7;
constexpr engine::Color kParchmentInk{0.33f, 0.16f, 0.08f, 1};

std::shared_ptr<engine::Image> mainFrame(engine::Group& into, const char* format, const char* frame, double w,
                                         double h, double x, double y) {
  auto img = shared().spriteSheetController->getImageFromSpriteSheet("Main", format, frame, w, h);
  if (!img) return nullptr;
  img->name = frame;
  img->x = x;
  img->y = y;
  into.insert(img);
  return img;
}

std::shared_ptr<engine::Text> label(engine::Group& into, const std::string& text, double size, double x, double y,
                                    engine::Color color, const char* name) {
  engine::TextOptions t = engine::centredText(text, G_font, size, color);
  t.x = x;
  t.y = y;
  auto txt = engine::current().display().newText(&into, t);
  txt->name = name;
  return txt;
}

}  // namespace

void Scene::create(engine::SceneEvent& event) {
  auto& view = event.view;
  mainFrame(view, "RGB888", "qz_screen1_Map", 1024, 768, 512, 384);
  mainFrame(view, "RGBA8888", "tessmar_LOGO", 390, 120, 512, G_displayTop + 78);
  auto board = engine::newGroup(&view);
  board->name = "mapBoard";
  board_ = board.get();
}

void Scene::show(engine::SceneEvent& event) {
  if (event.will()) refresh();
  if (event.did()) manager().removeHidden();  // the splash or account creation are not shown again
}

void Scene::refresh() {
  namespace store = scripts::localStorage;
  auto& board = *board_;
  while (board.numChildren() > 0) board.child(0)->removeSelf();

  const double bottom = G_displayBottom;
  // The player's name on a plaque under the logo.
  auto plaque = getButtonBackground(320, 66);
  plaque->name = "mapNamePlaque";
  plaque->x = 512;
  plaque->y = G_displayTop + 165;
  board.insert(plaque);
  auto name = store::read(store::Keys.user);
  label(board, name && name->is_string() ? name->get<std::string>() : std::string(), 30, 512, G_displayTop + 165,
        kParchmentInk, "mapPlayerName");

  // The purse, top right.
  mainFrame(board, "RGBA8888", "qz_PopUp_KobanIcon_PlayerKobanAmount", 51, 51, 860, G_displayTop + 46);
  label(board, std::to_string(scripts::user::readGold()), 30, 930, G_displayTop + 46, {1, 0.9f, 0.45f, 1},
        "mapGold");

  // The seven levels along the bottom: open ones show their number, the others a lock.
  for (int level = 1; level <= kLevels; ++level) {
    const double x = 512 + (level - 4) * 120, y = bottom - 80;
    const auto state = scripts::user::readLevelLock(level);
    // Level 1 is open unless something says otherwise.
    const bool open = state ? scripts::user::isOpen(*state) : level == 1;
    auto tile = getButtonBackground(100, 100);
    tile->name = "mapLevelTile";
    tile->x = x;
    tile->y = y;
    board.insert(tile);
    if (open) {
      label(board, std::to_string(level), 34, x, y, kParchmentInk, "mapLevelOpen");
    } else {
      mainFrame(board, "RGBA8888", "lock", 46, 50, x, y);
    }
  }
}

}  // namespace scenes::menu_main
