// Reading skeleton files: what the fixture gives, the scale, and the refusals of everything outside the
// supported subset, each with a message that says where.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"
#include "skeleton_fixture.h"
#include "support/TempDir.h"

using namespace engine::skeleton;

namespace {

// A minimal valid file with one part replaced.
std::string withBones(const std::string& bones) { return R"({"bones": )" + bones + "}"; }
// The root bone is supplied, so a refusal can only come from the slots given.
std::string withSlots(const std::string& slots) {
  return R"({"bones": [{"name": "root"}], "slots": )" + slots + "}";
}
// Skins refer to slots by name, so one slot "s" is there for them to use.
std::string withSkins(const std::string& skins) {
  return R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}], "skins": )" + skins + "}";
}
// The animation is called "a", which is why the errors expected below begin with "animations.a".
std::string withAnimation(const std::string& animation) {
  return R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}], "animations": {"a": )" +
         animation + "}}";
}
// Places the keys on the root bone's rotate timeline, so errors name them as rotate[0], rotate[1]
// and so on.
std::string withRotateKeys(const std::string& keys) {
  return withAnimation(R"({"bones": {"root": {"rotate": )" + keys + "}}}");
}

// Joins n copies with commas and no brackets, which the caller adds: "x" three times gives
// "x,x,x". The copies are identical, so slots made this way also share a name, and expecting the
// "more than 1024" error shows that the count is checked before duplicates.
std::string repeated(const std::string& item, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out;
}

// Every bone after b0 has its own name and hangs directly from b0. That keeps the list valid in
// all but its length, so 1025 bones can be refused only for their number. b0 is written even when
// n is 0.
std::string manyBones(std::size_t n) {
  std::string out = R"([{"name": "b0"})";
  for (std::size_t i = 1; i < n; ++i) {
    out += R"(,{"name": "b)" + std::to_string(i) + R"(", "parent": "b0"})";
  }
  return out + "]";
}

}  // namespace

TEST(SkeletonLoad, ReadsTheFigure) {
  auto result = SkeletonData::load(qvtest::kFigureJson);
  ASSERT_TRUE(result) << result.error;
  const SkeletonData& d = *result.data;
  EXPECT_EQ(d.hash, "fig");
  EXPECT_EQ(d.version, "2.1.27");
  EXPECT_EQ(d.width, 100);
  ASSERT_EQ(d.bones.size(), 3u);
  // Parents are indexes into bones, with -1 for the root. Since a parent must be listed first,
  // each index is smaller than the bone's own.
  EXPECT_EQ(d.bones[0].parent, -1);
  EXPECT_EQ(d.bones[1].parent, 0);
  EXPECT_EQ(d.bones[2].parent, 1);
  EXPECT_EQ(d.bones[2].scaleX, 2);
  EXPECT_EQ(d.bones[2].scaleY, 1) << "defaults fill what the file leaves out";
  EXPECT_TRUE(d.bones[2].inheritScale);
  ASSERT_EQ(d.slots.size(), 2u);
  // Slots hold the index of their bone as well: "hand" sits on "arm", the third bone, so 2.
  EXPECT_EQ(d.slots[1].bone, 2);
  EXPECT_EQ(d.slots[1].attachment, "fist");
  // The slot's colour is "ffffff80". The last two digits are alpha, and hex 80 is 128 of 255.
  EXPECT_FLOAT_EQ(d.slots[1].color.a, 128 / 255.0f);
  EXPECT_FLOAT_EQ(d.slots[0].color.r, 1) << "white by default";

  const Skin* skin = d.defaultSkin();
  ASSERT_NE(skin, nullptr);
  // Attachments are looked up by slot index and by their key in the skin, not by the name or path
  // inside the entry.
  const RegionAttachment* body = skin->find(0, "body");
  const RegionAttachment* fist = skin->find(1, "fist");
  const RegionAttachment* open = skin->find(1, "open");
  ASSERT_TRUE(body && fist && open);
  EXPECT_EQ(body->path, "parts/body");
  EXPECT_EQ(fist->path, "fist") << "the path defaults to the name, the name to the key";
  // This entry has a name but no path, so the path comes from the name, while the key stays the
  // name it is found by.
  EXPECT_EQ(open->path, "open_hand");
  EXPECT_EQ(open->name, "open") << "found by its key";
  EXPECT_EQ(skin->find(0, "fist"), nullptr) << "attachments belong to their slot";
  // There are only two slots. An index beyond them gives null.
  EXPECT_EQ(skin->find(7, "fist"), nullptr);

  const Animation* wave = d.findAnimation("wave");
  ASSERT_NE(wave, nullptr);
  // The duration is the time of the latest key: the torso's rotation ends at 2, later than the
  // slot keys at 1.5 and the other bone keys at 1.
  EXPECT_EQ(wave->duration, 2);
  // One timeline per bone and kind: root translate, torso rotate, arm rotate and arm scale.
  EXPECT_EQ(wave->bones.size(), 4u);
  EXPECT_EQ(wave->colors.size(), 1u);
  EXPECT_EQ(wave->attachments.size(), 1u);
  ASSERT_NE(d.findAnimation("nod"), nullptr);
  // Its only key is at time 0, so the animation is a still pose with no length.
  EXPECT_EQ(d.findAnimation("nod")->duration, 0);
  EXPECT_EQ(d.findAnimation("missing"), nullptr);
}

TEST(SkeletonLoad, ScaleAppliesToLengthsAndPositionsOnly) {
  auto result = SkeletonData::load(qvtest::kFigureJson, 0.5);
  ASSERT_TRUE(result) << result.error;
  const SkeletonData& d = *result.data;
  // Exact comparison works here because halving these whole numbers loses nothing in a double.
  EXPECT_EQ(d.bones[0].x, 5);
  EXPECT_EQ(d.bones[1].y, 25);
  EXPECT_EQ(d.bones[1].length, 20);
  EXPECT_EQ(d.bones[1].rotation, 90);
  EXPECT_EQ(d.bones[2].scaleX, 2);
  // Offset and size both shrink: x 20, width 40 and height 10 become 10, 20 and 5.
  const RegionAttachment* body = d.defaultSkin()->find(0, "body");
  EXPECT_EQ(body->x, 10);
  EXPECT_EQ(body->width, 20);
  EXPECT_EQ(body->height, 5);
  const Animation* wave = d.findAnimation("wave");
  // The last key of each timeline tells scaled from unscaled. The root's translate ends at 100,
  // -10 in the file and must read 50, -5.
  for (const auto& tl : wave->bones) {
    const BoneKey& last = tl.keys.back();
    switch (tl.type) {
      case BoneTimeline::Type::Translate:
        EXPECT_EQ(last.x, 50);
        EXPECT_EQ(last.y, -5);
        break;
      case BoneTimeline::Type::Scale:
        EXPECT_EQ(last.x, 3) << "scale keys are factors";
        break;
      case BoneTimeline::Type::Rotate:
        // Rotate keys keep their angle in x. The torso ends at 0 and the arm at -170, and a scaled
        // arm would give -85.
        EXPECT_TRUE(last.x == 0 || last.x == -170) << "angles stay";
        break;
    }
  }
}

TEST(SkeletonLoad, ReadsFilesAndNamesTheFileItRefuses) {
  qvtest::TempDir dir("skeleton");
  const auto good = dir.path() / "figure.json";
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // loadFile opens it.
  std::ofstream(good) << qvtest::kFigureJson;
  auto result = SkeletonData::loadFile(good);
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(result.data->bones.size(), 3u);

  const auto bad = dir.path() / "broken.json";
  // The second bone has no parent, which only the first may lack. The error has to carry both the
  // file name and the place in it, bones[1].
  std::ofstream(bad) << R"({"bones": [{"name": "root"}, {"name": "x"}]})";
  result = SkeletonData::loadFile(bad);
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("broken.json"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("bones[1]"), std::string::npos) << result.error;

  // A file that cannot be opened is reported in the same way as one that cannot be used.
  result = SkeletonData::loadFile(dir.path() / "absent.json");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("absent.json"), std::string::npos) << result.error;
}

TEST(SkeletonLoad, AcceptsWhatTheFormatLeavesOptional) {
  // These mark the edges of the rules tested below. Two keys may share a time, since only an
  // earlier one is refused. A rotate key may omit its angle and an attachment key its name, hex
  // digits may be in either case, and sections for events, draw order, ffd and ik may be present.
  const std::string cases[] = {
      withBones(R"([{"name": "root"}])"),
      withSlots(R"([{"name": "s", "bone": "root", "attachment": null}])"),
      withSkins(R"({})"),
      withSkins(R"({"default": {"s": {"a": {"type": "region"}}}, "other": {}})"),
      withAnimation(R"({})"),
      withAnimation(R"({"bones": {"root": {"rotate": []}}})"),
      withRotateKeys(R"([{"time": 0, "curve": "linear"}, {"time": 0}, {"time": 1}])"),
      withAnimation(R"({"slots": {"s": {"attachment": [{"time": 0}], "color": [{"time": 0, "color": "00FFaa10"}]}}})"),
      withAnimation(R"({"events": {}, "drawOrder": [], "ffd": {}, "ik": {}})"),
      R"({"skeleton": {}, "bones": [{"name": "root"}], "ik": [], "events": {}})",
  };
  for (const auto& text : cases) {
    auto result = SkeletonData::load(text);
    EXPECT_TRUE(result) << text << "\n" << result.error;
  }
}

TEST(SkeletonLoad, RefusesMalformedFilesWithAClearError) {
  // The fragment is only part of the message, chosen to show which rule refused the file, and
  // often where.
  struct Case {
    std::string what;
    std::string text;
    std::string fragment;  // the error must say this
  };
  // Limits are tested one step beyond: 1025 bones or slots against 1024, 65537 keys against 65536.
  // The keys all have time 0, which is allowed, so only their number is wrong. 1e999 does not fit
  // a double and fails in parsing, while 1e300 does fit and needs the range check. The NUL is
  // added as a single char because a C string would end at it.
  const std::vector<Case> cases = {
      {"empty text", "", "not valid JSON"},
      {"truncated", R"({"bones": [{"name": "root"})", "not valid JSON"},
      {"NaN literal", withBones(R"([{"name": "root", "x": NaN}])"), "not valid JSON"},
      {"NUL byte", std::string(R"({"bones": [{"name": "ro)") + '\0' + R"(ot"}]})", "NUL"},
      {"not an object", "[1, 2]", "expected an object"},
      {"missing bones", R"({"slots": []})", "bones: missing"},
      {"bones not an array", withBones(R"({"root": {}})"), "bones: expected an array"},
      {"no bones", withBones("[]"), "no bones"},
      {"bone not an object", withBones(R"(["root"])"), "bones[0]: expected an object"},
      {"bone without name", withBones(R"([{"x": 1}])"), "bones[0]: has no name"},
      {"bone name a number", withBones(R"([{"name": 7}])"), "bones[0].name: expected a name"},
      {"child before parent",
       withBones(R"([{"name": "root"}, {"name": "arm", "parent": "torso"}, {"name": "torso", "parent": "root"}])"),
       R"(bones[1] "arm".parent: "torso" is not a bone listed before it)"},
      {"unknown parent", withBones(R"([{"name": "root"}, {"name": "arm", "parent": "ghost"}])"),
       R"("ghost" is not a bone listed before it)"},
      {"own parent", withBones(R"([{"name": "root"}, {"name": "arm", "parent": "arm"}])"), "its own parent"},
      {"parent a number", withBones(R"([{"name": "root"}, {"name": "arm", "parent": 0}])"), "expected a bone name"},
      {"second root", withBones(R"([{"name": "root"}, {"name": "other"}])"), "only the first bone is the root"},
      {"root with a parent", withBones(R"([{"name": "root", "parent": "root"}])"), "the first bone is the root"},
      {"duplicate bone", withBones(R"([{"name": "root"}, {"name": "root", "parent": "root"}])"), "a second bone"},
      {"x as text", withBones(R"([{"name": "root", "x": "10"}])"), R"(bones[0] "root".x: expected a number)"},
      {"rotation as bool", withBones(R"([{"name": "root", "rotation": true}])"), "rotation: expected a number"},
      {"inheritScale as number", withBones(R"([{"name": "root", "inheritScale": 1}])"), "expected true or false"},
      {"infinite x", withBones(R"([{"name": "root", "x": 1e999}])"), "number overflow"},
      {"negative infinite y", withBones(R"([{"name": "root", "y": -1e999}])"), "number overflow"},
      {"absurd scale", withBones(R"([{"name": "root", "scaleX": 1e300}])"), "out of range"},
      {"too many bones", withBones(manyBones(1025)), "more than 1024"},
      {"deep nesting", withBones(std::string(40, '[') + std::string(40, ']')), "nested deeper"},
      {"later series", R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}]})", "not of the 2.x series"},
      {"header not an object", R"({"skeleton": 2, "bones": [{"name": "root"}]})", "skeleton: expected an object"},
      {"slots not an array", withSlots("{}"), "slots: expected an array"},
      {"slot without bone", withSlots(R"([{"name": "s"}])"), "has no bone"},
      {"slot on unknown bone", withSlots(R"([{"name": "s", "bone": "leg"}])"), R"(no bone "leg")"},
      {"duplicate slot", withSlots(R"([{"name": "s", "bone": "root"}, {"name": "s", "bone": "root"}])"), "a second slot"},
      {"short colour", withSlots(R"([{"name": "s", "bone": "root", "color": "fff"}])"), "RRGGBBAA"},
      {"colour not hex", withSlots(R"([{"name": "s", "bone": "root", "color": "zzzzzzzz"}])"), "RRGGBBAA"},
      {"colour a number", withSlots(R"([{"name": "s", "bone": "root", "color": 255}])"), "expected a string"},
      {"attachment a number", withSlots(R"([{"name": "s", "bone": "root", "attachment": 3}])"), "expected a string"},
      {"too many slots", withSlots("[" + repeated(R"({"name": "s", "bone": "root"})", 1025) + "]"), "more than 1024"},
      {"skins as a list", withSkins(R"([{"name": "default"}])"), "2.x keeps them in an object"},
      {"skin on unknown slot", withSkins(R"({"default": {"ghost": {}}})"), "skins.default.ghost: no slot"},
      {"mesh attachment", withSkins(R"({"default": {"s": {"m": {"type": "mesh"}}}})"), "only region attachments"},
      {"attachment not an object", withSkins(R"({"default": {"s": {"a": 5}}})"), "skins.default.s.a: expected an object"},
      {"width as text", withSkins(R"({"default": {"s": {"a": {"width": "wide"}}}})"), "width: expected a number"},
      {"empty attachment name", withSkins(R"({"default": {"s": {"": {}}}})"), "needs a name"},
      {"animations a list", R"({"bones": [{"name": "root"}], "animations": []})", "animations: expected an object"},
      {"animation not an object", withAnimation("3"), "animations.a: expected an object"},
      {"timeline on unknown bone", withAnimation(R"({"bones": {"ghost": {"rotate": []}}})"), "animations.a.bones.ghost"},
      {"timeline on unknown slot", withAnimation(R"({"slots": {"ghost": {"color": []}}})"), "animations.a.slots.ghost"},
      {"shear timeline", withAnimation(R"({"bones": {"root": {"shear": []}}})"), "unsupported bone timeline"},
      {"unknown slot timeline", withAnimation(R"({"slots": {"s": {"tint": []}}})"), "unsupported slot timeline"},
      {"deform timelines", withAnimation(R"({"deform": {}})"), "unsupported kind of timeline"},
      {"keys not an array", withRotateKeys("{}"), "rotate: expected an array"},
      {"key without time", withRotateKeys(R"([{"angle": 3}])"), "rotate[0]: has no time"},
      {"time as text", withRotateKeys(R"([{"time": "0"}])"), "time: expected a number"},
      {"negative time", withRotateKeys(R"([{"time": -1}])"), "negative"},
      {"times out of order", withRotateKeys(R"([{"time": 1}, {"time": 0.5}])"), "rotate[1].time: earlier than"},
      {"angle as text", withRotateKeys(R"([{"time": 0, "angle": "90"}])"), "angle: expected a number"},
      {"unknown curve name", withRotateKeys(R"([{"time": 0, "curve": "bouncy"}])"), R"(not "bouncy")"},
      {"curve of three", withRotateKeys(R"([{"time": 0, "curve": [0.5, 0, 0.5]}])"), "four numbers"},
      {"curve a number", withRotateKeys(R"([{"time": 0, "curve": 1}])"), "four numbers"},
      {"curve with text", withRotateKeys(R"([{"time": 0, "curve": [0, "a", 1, 1]}])"), "curve[1]: expected a number"},
      {"curve back in time", withRotateKeys(R"([{"time": 0, "curve": [1.5, 0, 0.5, 1]}])"), "control x outside"},
      {"too many keys", withRotateKeys("[" + repeated(R"({"time": 0})", 65537) + "]"), "more than 65536"},
      {"colour key without colour", withAnimation(R"({"slots": {"s": {"color": [{"time": 0}]}}})"), "has no color"},
      {"attachment key name a number", withAnimation(R"({"slots": {"s": {"attachment": [{"time": 0, "name": 1}]}}})"),
       "name: expected a string"},
  };
  std::vector<std::string> logged;
  // The log's setting is shared by the whole process, so it is remembered here and put back after
  // the loop. Logging has to be on for the count at the end.
  const bool wasEnabled = engine::log::enabled();
  engine::log::setEnabled(true);
  engine::log::setSink([&](const std::string& line) { logged.push_back(line); });
  for (const auto& c : cases) {
    auto result = SkeletonData::load(c.text);
    EXPECT_FALSE(result) << c.what;
    // A refusal gives no partly read skeleton: data is null whenever there is an error.
    EXPECT_EQ(result.data, nullptr) << c.what;
    EXPECT_NE(result.error.find(c.fragment), std::string::npos) << c.what << ": " << result.error;
  }
  // The sink refers to the local list, so it must be gone before the test returns.
  engine::log::setSink(nullptr);
  engine::log::setEnabled(wasEnabled);
  EXPECT_EQ(logged.size(), cases.size()) << "every refusal is logged once";
}

TEST(SkeletonLoad, RefusesBadScalesAndOversizedText) {
  // Zero, a negative number, NaN and a huge value are all refused. NaN needs care, since every
  // ordering comparison with it is false and a plain "scale <= 0" would let it through.
  for (double scale : {0.0, -1.0, std::nan(""), 1e9}) {
    auto result = SkeletonData::load(qvtest::kFigureJson, scale);
    EXPECT_FALSE(result) << scale;
    EXPECT_NE(result.error.find("scale"), std::string::npos) << result.error;
  }
  std::string big = R"({"bones": [{"name": "root"}]})";
  // 17 << 20 is 17825792 spaces, or 17 MiB. Trailing spaces are valid JSON, so the size is the
  // only reason to refuse this text.
  big.append(17u << 20, ' ');
  auto result = SkeletonData::load(big);
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("too large"), std::string::npos) << result.error;
}
