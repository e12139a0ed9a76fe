// The generated skeletal figures as the game reads them: every file the clips open loads in the runtime with
// its one animation, the slots the game drives are there and never keyed, every timeline starts at 0, the
// timed clips last what their timers need, every part image is where the clip asks for it, the dying hero
// fits the revive offer and shuts his eyes, the run, the shield and the archer move as a player expects, and
// the hornet's sheet cuts into six frames that buzz.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace {
namespace fs = std::filesystem;
using namespace engine::skeleton;

const fs::path kRes = QV_TEST_RES_DIR;

// Each skeleton file and the folders its part images are read from ("<folder><attachment>.png").
struct Figure {
  std::string file;
  std::vector<std::string> folders;
  bool heroRight = false;  // driven as a right-facing hero clip: katana and shield slots
};

std::vector<std::string> suitFolders(bool front, bool zarad) {
  const std::string side = front ? "Front" : "Right";
  if (zarad) return {"anims/Zarad/KirvoSprite_All/" + side + "suitZaradGi/"};
  std::vector<std::string> out;
  for (const char* suit : {"suitNormal", "suitBrowneShadow", "suitTreeSpirit"})
    out.push_back("anims/KirvoSprite_All/" + side + suit + "/");
  return out;
}

std::vector<Figure> figures() {
  std::vector<Figure> f;
  for (bool zarad : {false, true}) {
    const std::string pre = zarad ? "anims/Zarad/" : "anims/";
    for (const char* clip : {"Quorvel_Run2_Tavik", "Quorvel_Jump_Tavik", "Quorvel_Jump2_Tavik", "Quorvel_Slash_Tavik",
                             "Quorvel_Dying_Kirvo"})
      f.push_back({pre + clip + "/Quorvel_1.json", suitFolders(false, zarad), true});
    f.push_back({pre + "Quorvel_Revive_Kirvo/Quorvel_1.json", suitFolders(true, zarad), false});
  }
  for (const char* a : {"Attack_1", "Attack_2", "Jump", "Run"})
    f.push_back({std::string("anims/MoonAssassin/Tessmar_MoonAssassin_") + a + "_Tavik.json", {"anims/MoonAssassin/"}});
  for (const char* walk : {"SamuraiWalkingFront", "SamuraiWalkingBack"}) {
    const std::string dir = std::string("anims/Quorvel_Samurai/") + walk + "/";
    f.push_back({dir + "Quorvel_1.json", {dir + "near/", dir + "halfway/", dir + "far/"}});
  }
  f.push_back({"anims/Quorvel_Samurai/SamuraiShootingArrow/Quorvel_1.json", {"anims/Quorvel_Samurai/SamuraiShootingArrow/"}});
  return f;
}

std::shared_ptr<const SkeletonData> load(const std::string& file) {
  const auto r = SkeletonData::loadFile(kRes / file);
  EXPECT_TRUE(r) << file << ": " << r.error << " (build the assets target)";
  return r.data;
}

bool isSlash(const std::string& file) { return file.find("Quorvel_Slash_Tavik") != std::string::npos; }

TEST(AnimsRigFiles, EveryClipLoadsWithItsOneAnimationAndAllItsImages) {
  for (const Figure& f : figures()) {
    SCOPED_TRACE(f.file);
    const auto data = load(f.file);
    if (!data) continue;
    ASSERT_EQ(data->animations.size(), 1u);
    EXPECT_EQ(data->animations[0].name, "animation");
    EXPECT_GT(data->animations[0].duration, 0);
    const Skin* skin = data->defaultSkin();
    ASSERT_NE(skin, nullptr);
    for (std::size_t slot = 0; slot < skin->slots.size(); ++slot)
      for (const auto& [name, att] : skin->slots[slot])
        for (const auto& folder : f.folders) {
          const fs::path png = kRes / (folder + att.path + ".png");
          SDL_Surface* s = IMG_Load(png.string().c_str());
          EXPECT_NE(s, nullptr) << "missing " << png;
          if (s) SDL_FreeSurface(s);
        }
  }
}

TEST(AnimsRigFiles, GameDrivenSlotsExistAndNoTimelineTouchesThem) {
  for (const Figure& f : figures()) {
    if (!f.heroRight) continue;
    SCOPED_TRACE(f.file);
    const auto data = load(f.file);
    if (!data) continue;
    const bool slash = isSlash(f.file);
    const std::string ball = slash ? "Mitsutama ball" : "MITSUTAMA BALL";
    const std::string energy = slash ? "energy" : "MITSUTAMA ENERGY";
    const bool dying = f.file.find("Dying") != std::string::npos;
    std::vector<std::string> owned = {"KATANA"};
    if (!dying) owned.insert(owned.end(), {ball, energy});
    for (const auto& s : owned) ASSERT_GE(data->findSlot(s), 0) << s;
    const Animation& anim = data->animations[0];
    for (const auto& t : anim.attachments)
      for (const auto& s : owned) EXPECT_NE(t.slot, data->findSlot(s)) << "attachment keys on " << s;
    if (dying) continue;
    // The shield and the taken katana survive a whole play of the clip.
    auto skel = std::make_shared<Skeleton>(data);
    ASSERT_TRUE(skel->setAttachment(ball, "mitsutama"));
    ASSERT_TRUE(skel->setAttachment(energy, "mitsutama_energy"));
    ASSERT_TRUE(skel->setAttachment("KATANA", ""));
    AnimationState state(data);
    ASSERT_TRUE(state.setAnimation(0, "animation", false));
    for (int i = 0; i < 40; ++i) {
      state.update(anim.duration / 30);
      state.apply(*skel);
    }
    EXPECT_NE(skel->findSlot(ball)->attachment, nullptr);
    EXPECT_NE(skel->findSlot(energy)->attachment, nullptr);
    EXPECT_EQ(skel->findSlot("KATANA")->attachment, nullptr);
  }
}

TEST(AnimsRigFiles, EveryTimelineIsKeyedAtTheStart) {
  for (const Figure& f : figures()) {
    SCOPED_TRACE(f.file);
    const auto data = load(f.file);
    if (!data) continue;
    const Animation& a = data->animations[0];
    for (const auto& t : a.bones) EXPECT_EQ(t.keys.front().time, 0) << "bone " << data->bones[t.bone].name;
    for (const auto& t : a.colors) EXPECT_EQ(t.keys.front().time, 0) << "slot " << data->slots[t.slot].name;
    for (const auto& t : a.attachments) EXPECT_EQ(t.keys.front().time, 0) << "slot " << data->slots[t.slot].name;
  }
}

TEST(AnimsRigFiles, TimedClipsLastWhatTheirTimersNeed) {
  struct Case {
    const char* file;
    double seconds;
  };
  // The slash shows 600 ms at speed 1.6; the dying hero is moved on by 0.1 + 0.05 s, then 50 ticks of 0.02 s.
  const Case cases[] = {
      {"anims/Quorvel_Slash_Tavik/Quorvel_1.json", 0.96},
      {"anims/Zarad/Quorvel_Slash_Tavik/Quorvel_1.json", 0.96},
      {"anims/Quorvel_Dying_Kirvo/Quorvel_1.json", 1.15},
      {"anims/Zarad/Quorvel_Dying_Kirvo/Quorvel_1.json", 1.15},
  };
  for (const Case& c : cases) {
    const auto data = load(c.file);
    if (data) {
      EXPECT_NEAR(data->animations[0].duration, c.seconds, 0.005) << c.file;
    }
  }
}

// The quads of the shown attachments, in skeleton space.
struct Extent {
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
};

void addPose(const Skeleton& s, Extent& e) {
  for (const Slot& slot : s.slots()) {
    const RegionAttachment* a = slot.attachment;
    if (!a) continue;
    const Bone& b = s.bones()[static_cast<std::size_t>(slot.data->bone)];
    const double r = a->rotation * M_PI / 180;
    for (int k = 0; k < 4; ++k) {
      const double u = (k & 1 ? 0.5 : -0.5) * a->width, v = (k & 2 ? 0.5 : -0.5) * a->height;
      const double lx = a->x + std::cos(r) * u - std::sin(r) * v, ly = a->y + std::sin(r) * u + std::cos(r) * v;
      const double x = b.m00 * lx + b.m01 * ly + b.worldX, y = b.m10 * lx + b.m11 * ly + b.worldY;
      e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x), e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
    }
  }
}

TEST(AnimsRigFiles, DyingHeroStaysInsideTheReviveBackdropAtTheOffersScale) {
  // The offer scales the clip's group by 1.2 and centres it on its 240 x 300 backdrop.
  constexpr double kScale = 1.2, kHalfW = 240 / 2.0, kHalfH = 300 / 2.0;
  for (const char* file : {"anims/Quorvel_Dying_Kirvo/Quorvel_1.json", "anims/Zarad/Quorvel_Dying_Kirvo/Quorvel_1.json"}) {
    SCOPED_TRACE(file);
    const auto data = load(file);
    if (!data) continue;
    auto skel = std::make_shared<Skeleton>(data);
    AnimationState state(data);
    state.setAnimation(0, "animation", false);
    Extent e;
    // reset (0.1 s), the offer's first 0.05 s, then its ticks of 0.02 s until past the end.
    state.update(0.15);
    for (int tick = 0; tick <= 60; ++tick) {
      state.apply(*skel);
      skel->updateWorldTransform();
      addPose(*skel, e);
      state.update(0.02);
    }
    EXPECT_GE(e.x0 * kScale, -kHalfW);
    EXPECT_LE(e.x1 * kScale, kHalfW);
    EXPECT_GE(e.y0 * kScale, -kHalfH);
    EXPECT_LE(e.y1 * kScale, kHalfH);
    // And big enough to read: at least two thirds of the backdrop's height.
    EXPECT_GE((e.y1 - e.y0) * kScale, 300 * 2.0 / 3);
  }
}

// The file's skeleton posed `t` seconds into its animation.
std::shared_ptr<Skeleton> posedAt(const std::shared_ptr<const SkeletonData>& data, double t) {
  auto skel = std::make_shared<Skeleton>(data);
  AnimationState state(data);
  state.setAnimation(0, "animation", false);
  state.update(t);
  state.apply(*skel);
  skel->updateWorldTransform();
  return skel;
}

const Bone& boneOf(Skeleton& s, const char* name) {
  const Bone* b = s.findBone(name);
  EXPECT_NE(b, nullptr) << name;
  static const Bone kNone;
  return b ? *b : kNone;
}

// A run, unlike a walk, sinks as a foot lands and rises while both feet are off the ground.
TEST(AnimsRigFiles, RunIsLowestAtContactAndHighestInFlight) {
  for (const char* file : {"anims/Quorvel_Run2_Tavik/Quorvel_1.json", "anims/Zarad/Quorvel_Run2_Tavik/Quorvel_1.json"}) {
    SCOPED_TRACE(file);
    const auto data = load(file);
    if (!data) continue;
    struct Sample {
      double body, lowFoot;
    };
    std::vector<Sample> samples;
    const double d = data->animations[0].duration;
    double ground = std::numeric_limits<double>::max();
    for (int i = 0; i < 96; ++i) {
      auto s = posedAt(data, d * i / 96);
      const double low = std::min(boneOf(*s, "foot_f").worldY, boneOf(*s, "foot_b").worldY);
      samples.push_back({boneOf(*s, "body").worldY, low});
      ground = std::min(ground, low);
    }
    auto lowest = std::min_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.body < b.body; });
    auto highest = std::max_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.body < b.body; });
    EXPECT_LT(lowest->lowFoot - ground, 4) << "at its lowest the body has a foot on the ground";
    EXPECT_GT(highest->lowFoot - ground, 12) << "at its highest both feet are off the ground";
    EXPECT_GT(highest->body - lowest->body, 10) << "the body bobs";
  }
}

// The shield is a bubble around the hero: it neither turns with the somersault nor tilts with the slash.
TEST(AnimsRigFiles, ShieldStaysUprightThroughEveryClipThatCarriesIt) {
  for (const Figure& f : figures()) {
    if (!f.heroRight || f.file.find("Dying") != std::string::npos) continue;
    SCOPED_TRACE(f.file);
    const auto data = load(f.file);
    if (!data) continue;
    const std::string energy = isSlash(f.file) ? "energy" : "MITSUTAMA ENERGY";
    const int slot = data->findSlot(energy);
    ASSERT_GE(slot, 0);
    const double d = data->animations[0].duration;
    for (int i = 0; i <= 20; ++i) {
      auto s = posedAt(data, d * i / 20);
      const Bone& b = s->bones()[static_cast<std::size_t>(s->slots()[static_cast<std::size_t>(slot)].data->bone)];
      EXPECT_NEAR(std::remainder(b.worldRotation, 360.0), 0, 1e-6) << "at " << d * i / 20 << " s";
    }
  }
}

// The archer stands his ground while he shoots; walking, his feet leave it.
TEST(AnimsRigFiles, ArcherPlantsHisFeetToShootAndLiftsThemToWalk) {
  struct Case {
    const char* file;
    std::vector<const char*> feet;
    double minLift, maxLift;  // how far each foot rises above its lowest over the clip
  };
  const Case cases[] = {
      {"anims/Quorvel_Samurai/SamuraiShootingArrow/Quorvel_1.json", {"foot_f", "foot_b"}, 0, 0.5},
      {"anims/Quorvel_Samurai/SamuraiWalkingFront/Quorvel_1.json", {"foot_l", "foot_r"}, 30, 1000},
      {"anims/Quorvel_Samurai/SamuraiWalkingBack/Quorvel_1.json", {"foot_l", "foot_r"}, 30, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto data = load(c.file);
    if (!data) continue;
    const double d = data->animations[0].duration;
    for (const char* foot : c.feet) {
      double lo = std::numeric_limits<double>::max(), hi = -lo, x0 = lo, x1 = -lo;
      for (int i = 0; i <= 40; ++i) {
        auto s = posedAt(data, d * i / 40);
        const Bone& b = boneOf(*s, foot);
        lo = std::min(lo, b.worldY), hi = std::max(hi, b.worldY);
        x0 = std::min(x0, b.worldX), x1 = std::max(x1, b.worldX);
      }
      EXPECT_GE(hi - lo, c.minLift) << foot;
      EXPECT_LE(hi - lo, c.maxLift) << foot;
      if (c.maxLift < 1) {
        EXPECT_LE(x1 - x0, 0.5) << foot << " slides";
      }
    }
  }
}

// The dying hero's face changes: his eyes shut before the offer's last tick.
TEST(AnimsRigFiles, DyingHeroShutsHisEyes) {
  for (const char* file : {"anims/Quorvel_Dying_Kirvo/Quorvel_1.json", "anims/Zarad/Quorvel_Dying_Kirvo/Quorvel_1.json"}) {
    SCOPED_TRACE(file);
    const auto data = load(file);
    if (!data) continue;
    auto head = [&](double t) {
      auto s = posedAt(data, t);
      const auto* a = s->findSlot("HEAD")->attachment;
      return a ? a->name : std::string();
    };
    EXPECT_EQ(head(0), "head");
    const std::string last = head(data->animations[0].duration);
    EXPECT_NE(last, "head");
    EXPECT_FALSE(last.empty());
  }
}

TEST(AnimsRigFiles, HornetSheetHoldsSixFramesThreeAcrossTwoDown) {
  SDL_Surface* raw = IMG_Load((kRes / "anims/Hornet/giant_hornet_animation.png").string().c_str());
  ASSERT_NE(raw, nullptr) << "missing hornet sheet (build the assets target)";
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1026);
  EXPECT_EQ(s->h, 654);
  // Every 342 x 327 frame holds a hornet.
  auto pixel = [&](int f, int x, int y) {
    return static_cast<const unsigned char*>(s->pixels) + (f / 3 * 327 + y) * s->pitch + (f % 3 * 342 + x) * 4;
  };
  for (int f = 0; f < 6; ++f) {
    int opaque = 0, all = 0;
    for (int y = 0; y < 327; y += 3)
      for (int x = 0; x < 342; x += 3, ++all) opaque += pixel(f, x, y)[3] > 128;
    EXPECT_GT(opaque, all / 10) << "frame " << f + 1;
  }
  // At 7.5 frames a second the wings buzz only if each frame, the loop's wrap included, shows them
  // somewhere else: a frame that is its neighbour moved up or down a little reads as a held pose.
  auto differing = [&](int a, int b, int shift) {
    int n = 0;
    for (int y = 16; y < 327 - 16; y += 2)
      for (int x = 0; x < 342; x += 2) {
        const auto* p = pixel(a, x, y);
        const auto* q = pixel(b, x, y + shift);
        int diff = 0;
        for (int c = 0; c < 4; ++c) diff += std::abs(int(p[c]) - int(q[c]));
        n += diff > 96;
      }
    return n;
  };
  for (int f = 0; f < 6; ++f) {
    const int next = (f + 1) % 6;
    int least = std::numeric_limits<int>::max();
    for (int shift = -12; shift <= 12; ++shift) least = std::min(least, differing(f, next, shift));
    EXPECT_GT(least, 800) << "frames " << f + 1 << " and " << next + 1 << " are near-duplicates";
  }
  SDL_FreeSurface(s);
}

}  // namespace
