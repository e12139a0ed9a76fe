// Per-frame cost of the run's figures: the hero's six clips (four of them animating), seven moon assassins
// (four skeletons each), seven hornets and the archer's three handles, updated and drawn on the offscreen
// renderer. Reads the generated skeletons when the resource directory holds them, else writes a stand-in
// rig of the same scale (14 bones, 16 parts) to a temporary directory.
//   anims_bench [frames] [resource directory]
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "anims/FigureAssets.h"
#include "anims/HeroAnimation.h"
#include "anims/Hornet.h"
#include "anims/MoonAssassin.h"
#include "anims/Samurai.h"
#include "engine/core/Engine.h"
#include "globals.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The parts outnumber the bones, so they wrap: in rigJson part14 lands on bone 0 again and part15
// on bone 1.
constexpr int kBones = 14;
constexpr int kParts = 16;

// prefix followed by the number (appended, not a literal plus a temporary: GCC 12 at -O3 misreads that).
std::string named(const char* prefix, int n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// Bones and their parents are both named through this function, so the references in the JSON
// match. Bone 13 gives "b13".
std::string boneName(int bone) { return bone == 0 ? std::string("root") : named("b", bone); }

// Bones in a binary tree, each swinging on a Bezier curve; parts spread over the bones.
std::string rigJson(const std::vector<std::string>& extraSlots) {
  // One bone adds to bones and rotate, one slot to slots and skin, so the four lists grow side by
  // side and are joined at the end.
  std::ostringstream bones, rotate, slots, skin;
  bones << R"({"name": "root"})";
  for (int b = 1; b < kBones; ++b) {
    // A parent's number is lower than its child's, so it is listed first: b3 and b4 hang on b1,
    // b13 on b6. The rotation stays below 90 degrees, for example 4 * 23 % 90 = 2.
    bones << R"(, {"name": ")" << boneName(b) << R"(", "parent": ")" << boneName(b <= 2 ? 0 : (b - 1) / 2)
          << R"(", "length": 40, "x": 30, "y": 10, "rotation": )" << b * 23 % 90 << "}";
    // The root has no timeline, so b1 opens this list without a comma, while the bones list
    // already holds the root. The angle ends where it began, at 0 after 0.8 s, so a repeat does
    // not jump.
    rotate << (b > 1 ? ", " : "") << '"' << boneName(b)
           << R"(": {"rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 0.4, "angle": 25},
                 {"time": 0.8, "angle": 0}]})";
  }
  int count = 0;
  // Each slot needs an entry under the same name in both lists, the skin's being the one that
  // gives the attachment its size.
  auto addSlot = [&](const std::string& name, int bone, const std::string& attachment) {
    // Taken once for both lists: a second count++ would put a comma before the first skin entry.
    const char* comma = count++ ? ", " : "";
    slots << comma << R"({"name": ")" << name << R"(", "bone": ")" << boneName(bone) << R"(", "attachment": ")"
          << attachment << R"("})";
    skin << comma << '"' << name << R"(": {")" << attachment
         << R"(": {"x": 20, "rotation": 10, "width": 60, "height": 36}})";
  };
  for (int p = 0; p < kParts; ++p) addSlot(named("part", p), p % kBones, named("p", p));
  const char* extraParts[] = {"katana", "mitsutama", "mitsutama_energy"};
  // Names and images pair by index, so extraSlots may hold at most three, in the order katana,
  // ball, energy. They all hang on the last bone, b13.
  for (std::size_t i = 0; i < extraSlots.size(); ++i) addSlot(extraSlots[i], kBones - 1, extraParts[i]);
  std::ostringstream json;
  json << R"({"skeleton": {"spine": "2.1.27"}, "bones": [)" << bones.str() << R"(], "slots": [)" << slots.str()
       << R"(], "skins": {"default": {)" << skin.str() << R"(}}, "animations": {"animation": {"bones": {)"
       << rotate.str() << "}}}}";
  return json.str();
}

void writeText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(file, std::ios::binary) << text;
}

void writePng(const fs::path& file, int w, int h, Uint8 shade) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, shade, 120, 255 - shade, 255));
  fs::create_directories(file.parent_path());
  IMG_SavePNG(s, file.string().c_str());
  SDL_FreeSurface(s);
}

void writeParts(const fs::path& folder) {
  // The shade tells the parts apart and still fits a byte at the last one: 15 * 15 = 225. The
  // images have twice the pixels of the 60 by 36 attachments in rigJson.
  for (int p = 0; p < kParts; ++p) writePng(folder / (named("p", p) + ".png"), 120, 72, static_cast<Uint8>(p * 15));
  for (const char* name : {"katana", "mitsutama", "mitsutama_energy"})
    writePng(folder / (std::string(name) + ".png"), 120, 24, 200);
}

// The stand-in assets at the paths the handles read (suitNormal only).
void writeStandIn(const fs::path& res) {
  const std::vector<std::string> hero = {"KATANA", "MITSUTAMA BALL", "MITSUTAMA ENERGY"};
  for (const char* folder :
       {"Quorvel_Run2_Tavik", "Quorvel_Jump_Tavik", "Quorvel_Jump2_Tavik", "Quorvel_Dying_Kirvo"}) {
    writeText(res / "anims" / folder / "Quorvel_1.json", rigJson(hero));
  }
  // This clip spells its second and third slots differently from the list above, but they take the
  // same images, since only the position counts.
  writeText(res / "anims/Quorvel_Slash_Tavik/Quorvel_1.json", rigJson({"KATANA", "Mitsutama ball", "energy"}));
  writeText(res / "anims/Quorvel_Revive_Kirvo/Quorvel_1.json", rigJson({}));
  writeParts(res / "anims/KirvoSprite_All/RightsuitNormal");
  writeParts(res / "anims/KirvoSprite_All/FrontsuitNormal");
  for (const char* clip : {"Attack_1", "Attack_2", "Jump", "Run"}) {
    writeText(res / "anims/MoonAssassin" / (std::string("Tessmar_MoonAssassin_") + clip + "_Tavik.json"), rigJson({}));
  }
  writeParts(res / "anims/MoonAssassin");
  for (const char* walk : {"SamuraiWalkingFront", "SamuraiWalkingBack"}) {
    writeText(res / "anims/Quorvel_Samurai" / walk / "Quorvel_1.json", rigJson({}));
    // Both walks have one skeleton each and three full sets of parts.
    for (const char* set : {"near", "halfway", "far"}) writeParts(res / "anims/Quorvel_Samurai" / walk / set);
  }
  writeText(res / "anims/Quorvel_Samurai/SamuraiShootingArrow/Quorvel_1.json", rigJson({}));
  writeParts(res / "anims/Quorvel_Samurai/SamuraiShootingArrow");
  writePng(res / "anims/Hornet/giant_hornet_animation.png", 1026, 654, 90);
}

// Owns the handles for the whole measurement; main empties it before it destroys the engine.
struct Figures {
  std::vector<std::shared_ptr<anims::HeroAnimation>> hero;
  std::vector<std::shared_ptr<anims::MoonAssassinAnimation>> assassins;
  std::vector<std::shared_ptr<anims::HornetAnimation>> hornets;
  std::shared_ptr<anims::SamuraiWalkAnimation> walkIn, walkOut;
  std::shared_ptr<anims::SamuraiShootAnimation> shoot;
};

Figures makeFigures(engine::Group& view) {
  Figures f;
  using namespace anims;
  // The order matters: the loop below pauses everything from index 1 on, so the clip left running
  // must come first.
  f.hero = {Quorvel_Run2_Tavik::createAnimation(view, true, "suitNormal"),
            Quorvel_Jump_Tavik::createAnimation(view, true, "suitNormal"),
            Quorvel_Jump2_Tavik::createAnimation(view, true, "suitNormal"),
            Quorvel_Slash_Tavik::createAnimation(view, true, "suitNormal"),
            Quorvel_Revive_Tavik::createAnimation(view, true, "suitNormal"),
            Quorvel_Dying_Kirvo::createAnimation(view, true, "suitNormal")};
  // The run's way: Run2 shown, the others hidden or parked.
  for (std::size_t i = 1; i < f.hero.size(); ++i) f.hero[i]->pause();
  // The figures are spread over the stage: assassins start from x 500 to 920, hornets from 400 to
  // 880.
  for (int i = 0; i < 7; ++i) {
    auto a = Quorvel_MoonAssassin::createAnimation(view, 500 + 70 * i, 420, 300, 300);
    a->play();
    a->playRun();
    f.assassins.push_back(a);
    auto h = Hornet::createAnimation(view);
    h->setX(400 + 80 * i);
    f.hornets.push_back(h);
  }
  f.walkIn = Quorvel_SamuraiWalkIn::createAnimation(view);
  f.walkOut = Quorvel_SamuraiWalkOut::createAnimation(view);
  f.shoot = Quorvel_SamuraiShoot::createAnimation(view);
  f.walkIn->play3();
  f.walkOut->pause();
  f.shoot->pause();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  fs::path res = argc > 2 ? fs::path(argv[2]) : fs::path(QV_RES_DIR);
  fs::path scratch;
  const bool generated = fs::is_regular_file(res / "anims/Quorvel_Run2_Tavik/Quorvel_1.json");
  if (!generated) {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and tmpl holds the
    // real path afterwards.
    std::string tmpl = (fs::temp_directory_path() / "qv-anims-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    // scratch is set only here. It stays empty when the assets were found, which keeps the
    // remove_all at the end away from the caller's directory.
    scratch = res = tmpl;
    writeStandIn(res);
  }

  engine::EngineOptions options;
  options.headless = true;
  options.manualClock = true;
  // Must follow the block above, which may have pointed res at the temporary directory.
  options.device.resourceDirectory = res;
  auto e = std::make_unique<engine::Engine>(options);
  engine::Renderer* renderer = e->renderer();
  if (!renderer) return 1;
  auto view = engine::newGroup(&e->sceneLayer());
  const auto held = anims::preloadEnemies();
  // Set before makeFigures, which passes no position to the hero's or the archer's handles.
  G_RunX = 300;
  G_RunY = 420;
  G_SamuraiX = 820;
  G_SamuraiY = 550;
  Figures figures = makeFigures(*view);
  // Left out of the timing, so this one-off cost does not count towards the first frame's draw.
  renderer->render(e->stage());  // uploads the textures

  double updateMs = 0, stepMs = 0, drawMs = 0;
  int drawn = 0;
  for (int f = 1; f <= frames; ++f) {
    // Thirty frames a second of simulated time, whatever the machine's speed: frame 3 is at 100
    // ms, frame 300 at 10 s. Working it out from f keeps rounding errors from adding up.
    const double now = f * 100.0 / 3;
    // Neighbouring phases share a time stamp, so the three intervals cover the frame's work
    // without gap or overlap.
    auto t0 = Clock::now();
    e->frames().dispatch({now, 100.0 / 3, f});
    auto t1 = Clock::now();
    // The run's step, twice a frame: the enemies move, the hornets wobble back onto the stage.
    for (int s = 0; s < 2; ++s) {
      for (auto& a : figures.assassins) {
        a->updatePos(0, 0);
        // Adding keeps the overshoot, so -5 becomes 995, and the seven do not bunch up at one
        // spot.
        if (a->x < 0) a->x += 1000;  // a new one in the old one's place, as the generator would make
      }
      for (auto& h : figures.hornets) {
        h->update(0);
        // Hornets that drop or drift too far are put back, so the draw load stays about the same
        // through the run.
        if (h->y() > 700) h->setY(250);
        if (h->x() < -100) h->setX(1100);
      }
    }
    auto t2 = Clock::now();
    renderer->render(e->stage());
    auto t3 = Clock::now();
    updateMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    stepMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    drawMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
    // Overwritten each time, so the report shows the last frame's count and not an average.
    drawn = renderer->lastStats().drawn;
  }
  // Comes after the loop, so saving the picture is in none of the sums.
  if (frames > 0 && std::getenv("QV_BENCH_SHOT")) renderer->screenshot(std::getenv("QV_BENCH_SHOT"));
  std::printf("assets: %s\n", generated ? res.string().c_str() : "stand-in rig (14 bones, 16 parts)");
  std::printf("frames %d, objects drawn per frame %d\n", frames, drawn);
  std::printf("%-28s %8.3f ms/frame\n", "frame listeners (animate)", updateMs / frames);
  std::printf("%-28s %8.3f ms/frame\n", "run steps (move)", stepMs / frames);
  std::printf("%-28s %8.3f ms/frame\n", "draw (offscreen, software)", drawMs / frames);
  std::printf("%-28s %8.3f ms/frame\n", "total", (updateMs + stepMs + drawMs) / frames);
  // The handles were made in the engine's scene, so they are let go while it still exists. The
  // temporary assets go last, once the engine is gone.
  figures = {};
  e.reset();
  if (!scratch.empty()) fs::remove_all(scratch);
  return 0;
}
