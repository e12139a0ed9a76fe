// filmstrip: every skeleton file of the rig catalogue drawn at eight moments of its animation (the first
// at 0, the last at its end), one row per set of part images, one PNG per file; prints each clip's extent.
//   filmstrip --rigs <descriptions dir> --res <resdir> --out <dir> [--shield]
// --shield adds a row with the mitsutama shown, for the clips that carry it. Also writes stage.png (the
// figures at the run's scales) and revive-offer.png (the dying hero in the offer's backdrop).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/display/Display.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonView.h"
#include "tools/assetgen/rigs/rig.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace engine::skeleton;

namespace {

constexpr int kMoments = 8;
constexpr int kOutScale = 2;  // output pixels per content unit

struct Extent {
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  void add(double x, double y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  double w() const { return x1 - x0; }
  double h() const { return y1 - y0; }
};

// The quads of every shown attachment, in skeleton space (y up).
void addPose(const Skeleton& s, Extent& e) {
  for (const Slot& slot : s.slots()) {
    const RegionAttachment* a = slot.attachment;
    if (!a || slot.color.a <= 0.01) continue;
    const Bone& b = s.bones()[static_cast<std::size_t>(slot.data->bone)];
    const double r = a->rotation * M_PI / 180, c = std::cos(r), sn = std::sin(r);
    for (int k = 0; k < 4; ++k) {
      const double u = (k & 1 ? 0.5 : -0.5) * a->width * a->scaleX, v = (k & 2 ? 0.5 : -0.5) * a->height * a->scaleY;
      const double lx = a->x + c * u - sn * v, ly = a->y + sn * u + c * v;
      e.add(b.m00 * lx + b.m01 * ly + b.worldX, b.m10 * lx + b.m11 * ly + b.worldY);
    }
  }
}

void pose(Skeleton& s, const AnimationState& state) {
  s.setToSetupPose();
  state.apply(s);
  s.updateWorldTransform();
}

// A new view of the file's skeleton posed `time` seconds into its animation, dressed from the folder.
std::shared_ptr<SkeletonView> posedView(Display& display, const std::shared_ptr<const SkeletonData>& data,
                                        const std::string& folder, double time, Group* parent, bool shield = false) {
  auto s = std::make_shared<Skeleton>(data);
  if (shield) {
    for (const char* slot : {"MITSUTAMA BALL", "Mitsutama ball"}) s->setAttachment(slot, "mitsutama");
    for (const char* slot : {"MITSUTAMA ENERGY", "energy"}) s->setAttachment(slot, "mitsutama_energy");
  }
  AnimationState st(data);
  st.setAnimation(0, "animation", false);
  st.update(time);
  st.apply(*s);
  s->updateWorldTransform();
  auto view = std::make_shared<SkeletonView>(
      s, [&display, folder](const std::string& name) { return display.newImage(nullptr, folder + name + ".png"); },
      parent);
  view->redraw();
  return view;
}

struct Row {
  std::string folder;
  bool shield = false;
};

int renderFile(Display& display, const fs::path& res, const fs::path& out, const std::string& file,
               const std::vector<Row>& rows) {
  const auto loaded = SkeletonData::loadFile(res / file);
  if (!loaded) {
    std::fprintf(stderr, "filmstrip: %s: %s\n", file.c_str(), loaded.error.c_str());
    return 1;
  }
  const auto data = loaded.data;
  const Animation* anim = data->findAnimation("animation");
  if (!anim) {
    std::fprintf(stderr, "filmstrip: %s: no animation\n", file.c_str());
    return 1;
  }
  const double d = anim->duration;
  std::vector<double> times;
  for (int i = 0; i < kMoments; ++i) times.push_back(d * i / (kMoments - 1));

  // Extent over the whole clip, with the shield when a row shows it.
  Extent all;
  for (double t : times) {
    auto s = std::make_shared<Skeleton>(data);
    AnimationState st(data);
    st.setAnimation(0, "animation", false);
    st.update(t);
    pose(*s, st);
    addPose(*s, all);
  }
  std::printf("%-70s %.2f s  extent x %.0f..%.0f  y %.0f..%.0f  (%.0f x %.0f)\n", file.c_str(), d, all.x0, all.x1,
              all.y0, all.y1, all.w(), all.h());

  const int n = static_cast<int>(rows.size());
  const double cellW = kContentWidth / kMoments, cellH = std::min(kContentHeight / n, 300.0);
  const double scale = std::min(0.9 * cellW / all.w(), 0.9 * cellH / all.h());
  auto root = newGroup();
  auto back = newRect(root.get(), kContentWidth / 2, kContentHeight / 2, kContentWidth, kContentHeight);
  back->fill = {0.2, 0.21, 0.25, 1};
  std::vector<std::shared_ptr<SkeletonView>> views;
  for (int r = 0; r < n; ++r) {
    for (int i = 0; i < kMoments; ++i) {
      const double cx = cellW * (i + 0.5), cy = cellH * (r + 0.5);
      auto cell = newRect(root.get(), cx, cy, cellW - 4, cellH - 4);
      cell->fill = (i + r) % 2 ? Color{0.80, 0.84, 0.88, 1} : Color{0.86, 0.89, 0.92, 1};
      const Row& row = rows[static_cast<std::size_t>(r)];
      auto view = posedView(display, data, row.folder, times[static_cast<std::size_t>(i)], root.get(), row.shield);
      // The skeleton's origin at the cell's centre of the clip's extent.
      view->group()->x = cx - (all.x0 + all.x1) / 2 * scale;
      view->group()->y = cy + (all.y0 + all.y1) / 2 * scale;
      view->group()->xScale = view->group()->yScale = scale;
      auto origin = newRect(root.get(), view->group()->x, view->group()->y, 5, 5);
      origin->fill = {0.9, 0.1, 0.1, 1};
      views.push_back(view);
    }
  }
  auto renderer = Renderer::createOffscreen(static_cast<int>(kContentWidth) * kOutScale,
                                            static_cast<int>(kContentHeight) * kOutScale);
  if (!renderer) return 1;
  renderer->render(*root);
  std::string name = file;
  std::replace(name.begin(), name.end(), '/', '_');
  name = name.substr(std::string("anims_").size());
  name = name.substr(0, name.size() - std::string(".json").size()) + ".png";
  fs::create_directories(out);
  if (!renderer->screenshot((out / name).string())) return 1;
  return 0;
}

bool savePicture(const Group& root, const fs::path& file) {
  auto renderer = Renderer::createOffscreen(static_cast<int>(kContentWidth) * kOutScale,
                                            static_cast<int>(kContentHeight) * kOutScale);
  if (!renderer) return false;
  renderer->setClearColor({0.55, 0.75, 0.88, 1});
  renderer->render(root);
  fs::create_directories(file.parent_path());
  return renderer->screenshot(file.string());
}

// Figures at the scales and places the run draws them: the hero's clips with their group at the body's
// centre plus 10 (the body held at x 150, y 384), the level-5 assassin on a roof, the archer at y 550, a
// hornet frame at 0.4; then the dying hero at the revive offer's 1.2 in its 240 x 300 backdrop.
int renderStage(Display& display, const fs::path& res, const fs::path& out) {
  struct Placed {
    const char* file;
    const char* folder;
    double x, y, scale, at;  // at: fraction of the clip's length
  };
  const Placed stage[] = {
      {"anims/Quorvel_Run2_Tavik/Quorvel_1.json", "anims/KirvoSprite_All/RightsuitNormal/", 150, 394, 0.3, 0.3},
      {"anims/Quorvel_Jump_Tavik/Quorvel_1.json", "anims/KirvoSprite_All/RightsuitBrowneShadow/", 280, 394, 0.3, 1},
      {"anims/Zarad/Quorvel_Jump2_Tavik/Quorvel_1.json", "anims/Zarad/KirvoSprite_All/RightsuitZaradGi/", 410, 394, 0.3, 0.5},
      {"anims/Quorvel_Slash_Tavik/Quorvel_1.json", "anims/KirvoSprite_All/RightsuitTreeSpirit/", 540, 394, 0.3, 0.45},
      {"anims/Quorvel_Revive_Kirvo/Quorvel_1.json", "anims/KirvoSprite_All/FrontsuitNormal/", 690, 394, 0.3, 0.4},
      {"anims/MoonAssassin/Tessmar_MoonAssassin_Run_Tavik.json", "anims/MoonAssassin/", 850, 394, 0.25, 0.2},
      {"anims/Quorvel_Samurai/SamuraiWalkingFront/Quorvel_1.json", "anims/Quorvel_Samurai/SamuraiWalkingFront/far/", 620, 600, 0.25, 0},
      {"anims/Quorvel_Samurai/SamuraiWalkingFront/Quorvel_1.json", "anims/Quorvel_Samurai/SamuraiWalkingFront/near/", 700, 600, 0.25, 0},
      {"anims/Quorvel_Samurai/SamuraiShootingArrow/Quorvel_1.json", "anims/Quorvel_Samurai/SamuraiShootingArrow/", 800, 600, 0.25, 0.6},
  };
  auto root = newGroup();
  // The hero body's box (60 x 125 about its centre) and the ground under it.
  auto ground = newRect(root.get(), 512, 470 + 60, 1024, 120);
  ground->fill = {0.35, 0.5, 0.3, 1};
  std::vector<std::shared_ptr<SkeletonView>> views;
  for (const Placed& p : stage) {
    const auto loaded = SkeletonData::loadFile(res / p.file);
    if (!loaded) return 1;
    if (p.scale == 0.3) {
      auto body = newRect(root.get(), p.x, 384, 60, 125);
      body->fill = {0, 0, 0, 0};
      body->stroke = {1, 0.2, 0.2, 1};
      body->strokeWidth = 1;
    }
    auto v = posedView(display, loaded.data, p.folder, loaded.data->animations[0].duration * p.at, root.get());
    v->group()->x = p.x;
    v->group()->y = p.y;
    v->group()->xScale = v->group()->yScale = p.scale;
    views.push_back(v);
  }
  // The hornet's first frame, as its sprite shows it.
  if (auto tex = display.loadTexture("anims/Hornet/giant_hornet_animation.png")) {
    auto hornet = std::make_shared<Image>(tex, FrameRect{0, 0, 342, 327}, 342, 327);
    hornet->x = 950;
    hornet->y = 250;
    hornet->xScale = hornet->yScale = 0.4;
    root->insert(hornet);
  }
  if (!savePicture(*root, out / "stage.png")) return 1;

  auto offer = newGroup();
  auto dim = newRect(offer.get(), 512, 384, 1024, 768);
  dim->fill = {0, 0, 0, 0.7};
  const auto dying = SkeletonData::loadFile(res / "anims/Quorvel_Dying_Kirvo/Quorvel_1.json");
  if (!dying) return 1;
  // reset (0.1 s) and the offer's opening (0.05 s), halfway through its ticks, and its last tick.
  const double moments[] = {0.15, 0.65, 1.15};
  for (int i = 0; i < 3; ++i) {
    const double cx = 200 + i * 310, cy = 384;
    auto panel = newRect(offer.get(), cx, cy, 284, 383);
    panel->fill = {0.96, 0.92, 0.82, 1};
    auto back = newRect(offer.get(), cx, cy, 240, 300);
    back->fill = {0.85, 0.78, 0.62, 1};
    back->stroke = {0.6, 0.2, 0.1, 1};
    back->strokeWidth = 2;
    auto v = posedView(display, dying.data, "anims/KirvoSprite_All/RightsuitNormal/", moments[i], offer.get());
    v->group()->x = cx;
    v->group()->y = cy;
    v->group()->xScale = v->group()->yScale = 1.2;
    views.push_back(v);
  }
  return savePicture(*offer, out / "revive-offer.png") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rigs, res, out;
  bool shield = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rigs" && i + 1 < argc) rigs = argv[++i];
    else if (a == "--res" && i + 1 < argc) res = argv[++i];
    else if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--shield") shield = true;
  }
  if (rigs.empty() || res.empty() || out.empty()) {
    std::fprintf(stderr, "usage: filmstrip --rigs <dir> --res <resdir> --out <dir> [--shield]\n");
    return 2;
  }
  std::vector<std::string> errors;
  const auto cat = assetgen::rigs::loadCatalogue(rigs, errors);
  for (const auto& e : errors) std::fprintf(stderr, "filmstrip: %s\n", e.c_str());
  if (!cat) return 1;
  Display display(res);
  int rc = renderStage(display, res, out);
  for (const auto& fig : cat->figures) {
    for (const auto& s : fig.skeletons) {
      std::vector<Row> rows;
      for (const auto& look : fig.images) rows.push_back({look.folder});
      if (shield && fig.props.count("mitsutama")) rows.push_back({fig.images.front().folder, true});
      rc |= renderFile(display, res, out, s.path, rows);
    }
  }
  return rc;
}
