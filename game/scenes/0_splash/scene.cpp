#include "scenes/0_splash/scene.h"

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "globals.h"
#include "scripts/readcsv.h"
#include "shared.h"

namespace scenes::splash {

void Scene::create(engine::SceneEvent& event) {
  auto& view = event.view;
  auto bg = engine::newRect(&view, 512, 384, 1024, 768);
  bg->fill = {0.06f, 0.05f, 0.12f, 1};
  bg->name = "splashBackground";

  engine::TextOptions t;
  t.text = shared().texts[162] + "...";
  t.x = 512;
  t.y = G_displayBottom - 60;
  t.font = G_font;
  t.fontSize = 28;
  t.align = engine::TextAlign::center;
  t.color = {0.95f, 0.88f, 0.7f, 1};
  auto label = engine::current().display().newText(&view, t);
  label->name = "loadingText";
}

}  // namespace scenes::splash
