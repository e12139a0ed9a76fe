// The generator refuses descriptions whose files would break the game, and places, scales and mirrors
// figures as the runtime will pose them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tools/assetgen/rigs/build.h"
#include "tools/assetgen/rigs/generate.h"
#include "tools/assetgen/rigs/rules.h"

namespace {
namespace fs = std::filesystem;
using namespace assetgen::rigs;

// A two-bone arm holding a katana, with one clip per case; the figure writes it as a slash file.
std::string rigText(const std::string& clip) {
  // Bones are placed in world space: the arm starts at (10, 100), points down and is 50 long, so
  // it ends at (10, 50), where the hand sits. The placement test relies on these numbers.
  return R"({"name": "arm", "bones": [
      {"name": "root"},
      {"name": "arm", "parent": "root", "at": [10, 100], "angle": -90, "length": 50},
      {"name": "hand", "parent": "arm", "at": [10, 50], "angle": -90, "length": 10}],
    "parts": [
      {"slot": "ARM", "bone": "arm", "attachment": "arm", "kind": "upperArm", "at": [25, 0], "size": [60, 20]},
      {"slot": "KATANA", "bone": "hand", "attachment": "katana", "kind": "katana", "at": [5, 0], "size": [80, 10]},
      {"slot": "MITSUTAMA BALL", "bone": "root", "attachment": "mitsutama", "kind": "mitsutama", "size": [20, 20], "shown": false},
      {"slot": "MITSUTAMA ENERGY", "bone": "root", "attachment": "mitsutama_energy", "kind": "mitsutama_energy", "size": [40, 40], "shown": false}],
    "clips": [)" + clip + "]}";
}

// The path puts every clip under the slash contract, so a clip must last 0.96 s to pass. The
// renames give the two mitsutama slots the spelling that contract asks for.
const char* kFigures = R"({"figures": [{"name": "hero", "rig": "arm",
    "images": [{"costume": "hero", "palette": "suitNormal", "folder": "parts/"}],
    "skeletons": [{"clip": "c", "path": "anims/Quorvel_Slash_Tavik/Quorvel_1.json",
                   "rename": {"MITSUTAMA BALL": "Mitsutama ball", "MITSUTAMA ENERGY": "energy"}}]}]})";

// Owns a directory for the length of a scope: it starts empty and is deleted with its contents at
// the end.
struct TempDir {
  fs::path path;
  // The process id keeps parallel runs of the suite (several build trees) apart.
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / ("rigs_test_" + std::to_string(::getpid()) + "_" + name)) {
    // Clears what a crashed run with the same process id may have left behind.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  // The stream is a temporary, so the file is flushed and closed before the call returns and can
  // be read at once.
  void write(const std::string& file, const std::string& text) const { std::ofstream(path / file) << text; }
};

// Loads the arm rig with the clip and generates it; the errors of both steps.
std::vector<std::string> run(const std::string& name, const std::string& clip) {
  TempDir dir(name);
  dir.write("arm.json", rigText(clip));
  dir.write("figures.json", kFigures);
  std::vector<std::string> errors;
  const auto cat = loadCatalogue(dir.path, errors);
  if (!cat) return errors;
  // Output goes to its own directory, apart from the descriptions.
  TempDir out(name + "_out");
  auto rep = generate(*cat, out.path);
  // The output is compared only after a generation without errors; a refused description would
  // just add follow-on messages.
  if (rep.errors.empty()) {
    const auto check = checkOutput(*cat, out.path);
    rep.errors.insert(rep.errors.end(), check.begin(), check.end());
  }
  return rep.errors;
}

// For rotate keys only a counts, so b may be left out.
Key key(double t, double a, double b = 0) {
  Key k;
  k.time = t;
  k.a = a;
  k.b = b;
  return k;
}

// Matches part of a message, so tests need not repeat the path and target in front of it.
bool mentions(const std::vector<std::string>& errors, const std::string& what) {
  for (const auto& e : errors)
    if (e.find(what) != std::string::npos) return true;
  return false;
}

TEST(RigRules, SoundSlashIsWrittenAndReadBack) {
  // Each step turns 90 degrees, under the half-turn limit, and the last key at 0.96 meets the
  // slash's length.
  const auto errors = run("sound", R"({"name": "c", "bones": {"arm": {"rotate": [[0, 0], [0.5, 90], [0.96, 0]]}}})");
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// A named ease is written as the format's curve, and a slot's extra attachment (a changing face) is written
// into the skin, painted, and may be keyed; an attachment the slot lacks still may not.
TEST(RigRules, EasesAndExtraAttachmentsAreWritten) {
  TempDir dir("eased");
  std::string rig = rigText(R"({"name": "c", "bones": {"arm": {"rotate": [[0, 0, "easeOut"], [0.96, 10]]}},
      "slots": {"ARM": {"attachment": [[0, "arm"], [0.5, "arm_bent"]]}}})");
  // Must match the arm's part in rigText letter for letter. If it is not found, replace throws on
  // the bad position.
  const std::string part = R"("kind": "upperArm", "at": [25, 0], "size": [60, 20])";
  rig.replace(rig.find(part), part.size(), part + R"(, "also": [{"attachment": "arm_bent", "kind": "foreArm"}])");
  dir.write("arm.json", rig);
  dir.write("figures.json", kFigures);
  std::vector<std::string> errors;
  const auto cat = loadCatalogue(dir.path, errors);
  // Asserts rather than expects, because the lines below dereference the catalogue.
  ASSERT_TRUE(cat) << (errors.empty() ? "" : errors.front());
  TempDir out("eased_out");
  const auto rep = generate(*cat, out.path);
  ASSERT_TRUE(rep.errors.empty()) << rep.errors.front();
  EXPECT_TRUE(checkOutput(*cat, out.path).empty());
  std::ifstream in(out.path / "anims/Quorvel_Slash_Tavik/Quorvel_1.json");
  const auto j = nlohmann::json::parse(in);
  // The curve stands on the key that starts the segment, here the one at time 0.
  const auto& key = j["animations"]["animation"]["bones"]["arm"]["rotate"][0];
  // Exact comparison works: the writer's rounding gives the same double as parsing 0.55, and the
  // JSON library compares 0 and 0.0 by value.
  EXPECT_EQ(key["curve"], nlohmann::json::parse("[0, 0, 0.55, 1]"));
  EXPECT_TRUE(j["skins"]["default"]["ARM"].contains("arm_bent"));
  EXPECT_TRUE(fs::exists(out.path / "parts/arm_bent.png"));

  std::string wrong = rig;
  // Only the key changes. The part still offers "arm" and "arm_bent", so "leg" belongs to neither
  // its main nor its extra attachments.
  wrong.replace(wrong.find("[0.5, \"arm_bent\"]"), std::string("[0.5, \"arm_bent\"]").size(), "[0.5, \"leg\"]");
  dir.write("arm.json", wrong);
  errors.clear();
  const auto cat2 = loadCatalogue(dir.path, errors);
  // The wrong name gets through loading and is refused by generate.
  ASSERT_TRUE(cat2);
  EXPECT_TRUE(mentions(generate(*cat2, out.path).errors, "no attachment leg"));
}

// Runs each faulty clip through loading and generation and looks for one telling message. Other
// errors may come with it, as the search ignores them.
TEST(RigRules, BrokenDescriptionsAreRefused) {
  struct Case {
    const char* name;
    const char* clip;
    const char* message;
  };
  // Most clips end at 0.96 so that the slash's length does not add an error of its own. The shield
  // case uses the rig's slot name, which is game-owned under either spelling. In the curve case
  // the first control point's time is 1.5, past the end of the segment at 1.
  const Case cases[] = {
      {"katana_key", R"({"name": "c", "bones": {"arm": {"rotate": [[0, 0], [0.96, 10]]}},
          "slots": {"KATANA": {"attachment": [[0, "katana"], [0.5, null]]}}})", "the game sets this slot's attachment"},
      {"shield_key", R"({"name": "c", "bones": {"arm": {"rotate": [[0, 0], [0.96, 10]]}},
          "slots": {"MITSUTAMA BALL": {"attachment": [[0, "mitsutama"]]}}})", "the game sets this slot's attachment"},
      {"late_start", R"({"name": "c", "bones": {"arm": {"rotate": [[0.1, 0], [0.96, 10]]}}})", "not keyed at time 0"},
      {"half_turn", R"({"name": "c", "bones": {"arm": {"rotate": [[0, 0], [0.5, 180], [0.96, 0]]}}})", "half a turn"},
      {"short_slash", R"({"name": "c", "bones": {"arm": {"rotate": [[0, 0], [0.6, 10]]}}})", "the game's timing needs"},
      {"unknown_bone", R"({"name": "c", "bones": {"elbow": {"rotate": [[0, 0], [0.96, 10]]}}})", "unknown bone elbow"},
      {"foreign_attachment", R"({"name": "c", "bones": {"arm": {"rotate": [[0, 0], [0.96, 10]]}},
          "slots": {"ARM": {"attachment": [[0, "leg"]]}}})", "no attachment leg"},
      {"bad_key", R"({"name": "c", "bones": {"arm": {"translate": [[0, 5]]}}})", "translate key needs x and y"},
      {"curve_back_in_time", R"({"name": "c", "bones": {"arm": {"rotate": [[0, 0, [1.5, 0, 0.5, 1]], [0.96, 10]]}}})",
       "within the key's time span"},
      {"unknown_curve", R"({"name": "c", "bones": {"arm": {"rotate": [[0, 0, "bouncy"], [0.96, 10]]}}})", "unknown curve"},
  };
  for (const Case& c : cases) {
    // Names the case in a failure; the loop then carries on with the next one.
    SCOPED_TRACE(c.name);
    const auto errors = run(c.name, c.clip);
    EXPECT_TRUE(mentions(errors, c.message)) << (errors.empty() ? "accepted" : errors.front());
  }
}

TEST(RigRules, LoopingClipMustCloseAndOnceClipNeedNot) {
  EXPECT_TRUE(mentions(
      [] {
        // Built by hand, without the loader. The Walk folder has no contract, so only the timeline
        // rules apply.
        Built b;
        b.path = "anims/Walk/Quorvel_1.json";
        b.loop = true;
        b.duration = 1;
        // Both keys sit at the clip's ends, so the sole fault is y going from 0 to 5.
        b.timelines.push_back({Channel::Translate, "body", {key(0, 0, 0), key(1, 0, 5)}});
        std::vector<std::string> e;
        checkRules(b, e);
        return e;
      }(),
      "must end where it starts"));
  Built whole;
  whole.path = "anims/Flip/Quorvel_1.json";
  whole.loop = true;
  whole.duration = 1;
  // Three steps of 120 degrees keep each one under half a turn, and fmod(360, 360) is 0, so the
  // loop closes. A single step from 0 to -360 would break the half-turn rule.
  whole.timelines.push_back({Channel::Rotate, "body", {key(0, 0), key(0.3, -120), key(0.6, -240), key(1, -360)}});
  std::vector<std::string> e;
  checkRules(whole, e);
  EXPECT_TRUE(e.empty()) << "a whole turn closes the loop: " << (e.empty() ? "" : e.front());
}

// World placement to bone space, scale and mirroring: the hand's joint must come out where the rig put it.
TEST(RigRules, BonesKeepTheirWorldPlaceThroughScaleAndMirror) {
  TempDir dir("place");
  dir.write("arm.json", rigText(R"({"name": "c", "bones": {"arm": {"rotate": [[0, 0], [0.96, 30]]}}})"));
  dir.write("figures.json", kFigures);
  std::vector<std::string> errors;
  const auto cat = loadCatalogue(dir.path, errors);
  ASSERT_TRUE(cat);
  const RigDef& rig = cat->rigs.at("arm");
  struct Case {
    double scale;
    bool mirror;
    double handX, handY;  // the hand's joint in skeleton space, worked out by hand
  };
  // The hand's (10, 50) doubles to (20, 100) at scale 2, and mirroring negates x alone.
  for (const Case c : {Case{1, false, 10, 50}, Case{2, false, 20, 100}, Case{1, true, -10, 50}}) {
    // A copy, so the scale and mirroring of one case do not carry over to the next.
    FigureDef fig = cat->figures.front();
    fig.scale = c.scale;
    fig.mirror = c.mirror;
    const Built b = buildSkeleton(rig, fig, fig.skeletons.front(), errors);
    ASSERT_TRUE(errors.empty());
    // Forward kinematics of the written numbers (2.x: rotation then translation, parents first).
    double x = 0, y = 0, a = 0;
    // One running position and angle suffice because the bones form a single chain. A rig with
    // branches would need them kept per bone.
    for (const auto& bone : b.bones) {
      // The angle is still the parent's here; the bone's own is added after its offset is applied.
      // For the hand the parent points to -90, so an offset of (50, 0) moves it from (10, 100) to
      // (10, 50).
      const double r = a * M_PI / 180;
      x += std::cos(r) * bone.x - std::sin(r) * bone.y;
      y += std::sin(r) * bone.x + std::cos(r) * bone.y;
      a += bone.rotation;
    }
    EXPECT_NEAR(x, c.handX, 1e-9) << "scale " << c.scale << " mirror " << c.mirror;
    EXPECT_NEAR(y, c.handY, 1e-9);
    // The hand points down either way; mirrored keys turn the other way.
    EXPECT_NEAR(std::fmod(a + 3600, 360.0), 270, 1e-9);
    // Mirroring only flips the sign of the key, so the values can be compared exactly.
    EXPECT_EQ(b.timelines.front().keys.back().a, c.mirror ? -30 : 30);
  }
}

}  // namespace
