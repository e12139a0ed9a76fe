#pragma once
// A resource directory holding a tiny skeleton at every path the clips read, with part images in every folder they ask,
// and a headless engine over it. The one animation moves the root right by 100 units a second, so a pose tells the time
// it was taken at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/skeleton/SkeletonView.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace qvtest {

struct RigSpec {
  std::vector<std::string> slots;  // besides "body": each on the hand bone, showing its first attachment
  double duration = 1;
};

inline const std::vector<std::string> kHeroSlots = {"KATANA", "MITSUTAMA BALL", "MITSUTAMA ENERGY"};
inline const std::vector<std::string> kSlashSlots = {"KATANA", "Mitsutama ball", "energy"};
inline const std::vector<std::string> kParts = {"torso", "katana", "mitsutama", "mitsutama_energy"};

// The attachment a slot of the rig holds.
inline std::string rigAttachment(const std::string& slot) {
  if (slot == "KATANA") return "katana";
  if (slot == "MITSUTAMA BALL" || slot == "Mitsutama ball") return "mitsutama";
  return "mitsutama_energy";
}

inline std::string rigJson(const RigSpec& spec) {
  std::string slots = R"({"name": "body", "bone": "body", "attachment": "torso"})";
  std::string skin = R"("body": {"torso": {"width": 60, "height": 200}})";
  for (const auto& s : spec.slots) {
    const std::string a = rigAttachment(s);
    slots += R"(, {"name": ")" + s + R"(", "bone": "hand", "attachment": ")" + a + R"("})";
    skin += R"(, ")" + s + R"(": {")" + a + R"(": {"width": 40, "height": 20}})";
  }
  const std::string d = std::to_string(spec.duration), x = std::to_string(100 * spec.duration);
  return R"({"skeleton": {"spine": "2.1.27"},
    "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 100},
              {"name": "hand", "parent": "body", "x": 30, "y": 50}],
    "slots": [)" +
         slots + R"(],
    "skins": {"default": {)" +
         skin + R"(}},
    "animations": {"animation": {"bones": {"root": {"translate": [
      {"time": 0, "x": 0, "y": 0}, {"time": )" +
         d + R"(, "x": )" + x + R"(, "y": 0}]}}}}})";
}

struct HeroRig {
  std::string folder;
  RigSpec spec;
};

inline const std::vector<HeroRig>& heroRigs() {
  static const std::vector<HeroRig> rigs = {
      {"Quorvel_Run2_Tavik", {kHeroSlots, 1}},    {"Quorvel_Jump_Tavik", {kHeroSlots, 0.5}},
      {"Quorvel_Jump2_Tavik", {kHeroSlots, 0.5}}, {"Quorvel_Slash_Tavik", {kSlashSlots, 0.9}},
      {"Quorvel_Revive_Kirvo", {{}, 1}},          {"Quorvel_Dying_Kirvo", {{"KATANA"}, 1.2}},
  };
  return rigs;
}

inline void writeParts(const TempDir& dir, const std::string& folder) {
  const std::vector<Rgba> colours = {{200, 40, 40, 255}, {230, 230, 240, 255}, {40, 90, 220, 255}, {250, 200, 40, 255}};
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    ASSERT_TRUE(writePng(dir.path() / folder / (kParts[i] + ".png"), 8, 8, {colours[i]}));
  }
}

inline void writeAnimsRes(const TempDir& dir) {
  for (const char* root : {"anims/", "anims/Zarad/"}) {
    for (const auto& rig : heroRigs()) dir.write(root + rig.folder + "/Quorvel_1.json", rigJson(rig.spec));
  }
  for (const char* folder :
       {"anims/KirvoSprite_All/RightsuitNormal/", "anims/KirvoSprite_All/FrontsuitNormal/",
        "anims/KirvoSprite_All/RightsuitBrowneShadow/", "anims/KirvoSprite_All/FrontsuitBrowneShadow/",
        "anims/KirvoSprite_All/RightsuitTreeSpirit/", "anims/KirvoSprite_All/FrontsuitTreeSpirit/",
        "anims/Zarad/KirvoSprite_All/RightsuitZaradGi/", "anims/Zarad/KirvoSprite_All/FrontsuitZaradGi/",
        "anims/MoonAssassin/", "anims/Quorvel_Samurai/SamuraiShootingArrow/"}) {
    writeParts(dir, folder);
  }
  for (const char* clip : {"Attack_1", "Attack_2", "Jump", "Run"}) {
    dir.write(std::string("anims/MoonAssassin/Tessmar_MoonAssassin_") + clip + "_Tavik.json", rigJson({{}, 0.8}));
  }
  for (const char* walk : {"SamuraiWalkingFront", "SamuraiWalkingBack"}) {
    const std::string folder = std::string("anims/Quorvel_Samurai/") + walk + "/";
    dir.write(folder + "Quorvel_1.json", rigJson({{}, 1}));
    for (const char* set : {"near/", "halfway/", "far/"}) writeParts(dir, folder + set);
  }
  dir.write("anims/Quorvel_Samurai/SamuraiShootingArrow/Quorvel_1.json", rigJson({{}, 1}));
  // The hornet's six frames, each a colour of its own.
  ASSERT_TRUE(writeGridPng(dir.path() / "anims/Hornet/giant_hornet_animation.png", 1026, 654, 3, 2,
                           {{255, 0, 0, 255},
                            {0, 255, 0, 255},
                            {0, 0, 255, 255},
                            {255, 255, 0, 255},
                            {0, 255, 255, 255},
                            {255, 0, 255, 255}}));
}

// A headless engine over a resource directory; frames are sent to the handles at the times a test picks.
struct AnimsEngine {
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<engine::Group> view = engine::newGroup();

  explicit AnimsEngine(const std::filesystem::path& res) {
    engine::EngineOptions o = headlessOptions();
    o.device.resourceDirectory = res;
    engine = std::make_unique<engine::Engine>(o);
  }
  void frameAt(double ms) { engine->frames().dispatch({ms, 0, 0}); }
  // Frames every `stepMs` after `fromMs`, up to and including `toMs`.
  void framesUntil(double fromMs, double toMs, double stepMs = 33) {
    for (double t = fromMs + stepMs; t <= toMs + 1e-9; t += stepMs) frameAt(t);
  }
};

// A suite over one resource directory of every clip, written once for the suite, and a fresh engine per test.
class AnimsResTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    res_ = std::make_unique<TempDir>("anims");
    writeAnimsRes(*res_);
  }
  static void TearDownTestSuite() { res_.reset(); }

  static inline std::unique_ptr<TempDir> res_;
  AnimsEngine rig_{res_->path()};
};

// What the slot shows: the path of its image, or "" when it shows nothing.
inline std::string shownPart(engine::skeleton::SkeletonView& view, const std::string& slot) {
  const int i = view.skeleton().data().findSlot(slot);
  if (i < 0) return "(no slot)";
  view.redraw();
  auto image = view.slotImage(static_cast<std::size_t>(i));
  return image ? image->frameName() : "";
}

// The root bone's x in the current pose: 100 units per second of animation time.
inline double rootX(engine::skeleton::SkeletonView& view) { return view.skeleton().bones()[0].x; }

}  // namespace qvtest
