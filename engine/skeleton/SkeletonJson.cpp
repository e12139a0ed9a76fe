/*
 * Turns the text of a skeleton file into a filled SkeletonData, or into a null result with a
 * message saying where the text was refused. The text is walked twice: Precheck builds nothing and
 * stops at a syntax error or too deep a nesting, and only then is the JSON tree built and handed
 * to Reader. Reader takes the sections in a fixed order, because slots name bones, skins name
 * slots and animations name both; names become indices on the way through two shared lookup maps.
 * The first failure is kept in one error string, which stops the remaining steps and drops the
 * half-built data.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <cctype>
#include <cmath>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::skeleton {
namespace {

using nlohmann::json;
using L = SkeletonLimits;

// A first pass over the text that bounds the nesting and says where the text stops being JSON, before
// the tree is built.
class Precheck : public nlohmann::json_sax<json> {
 public:
  // Stays empty while the text is acceptable; parse_error and enter fill it just before they
  // return false.
  std::string error;

  // Returning true tells the parser to go on, false ends the parse at once. Scalars and keys
  // cannot break the nesting bound, so they are let through unread.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    // The parser's reason, without its exception tag and its own account of the place.
    std::string why = ex.what();
    if (auto tag = why.find("] "); tag != std::string::npos) why.erase(0, tag + 2);
    if (auto dash = why.find(" - "); dash != std::string::npos) why.erase(0, dash + 3);
    error = "not valid JSON (at byte " + std::to_string(position) + ": " + why + ")";
    return false;
  }

 private:
  int depth_ = 0;
  bool enter() {
    // The outermost array or object is level 1, so with a bound of 32 the 32nd level still passes
    // and opening a 33rd ends the parse.
    if (++depth_ <= L::kDepth) return true;
    error = "nested deeper than " + std::to_string(L::kDepth) + " levels";
    return false;
  }
  bool leave() {
    --depth_;
    return true;
  }
};

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Accepts exactly eight hex digits in either case, with no leading "#". The cast to unsigned char
// matters because isxdigit is undefined for negative values, which a plain char can hold for bytes
// above 127.
bool isHexColor(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Lowering the case first lets 'F' and 'f' both give 5 + 10 = 15. The result means nothing for a
  // character that is not a hex digit.
  return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// Only called on text that isHexColor accepted.
Color hexColor(const std::string& s) {
  // Two digits make one byte, scaled to 0..1: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about
  // 0.502; "ff" gives exactly 1.
  auto channel = [&](std::size_t i) { return static_cast<float>((hexDigit(s[i]) * 16 + hexDigit(s[i + 1])) / 255.0); };
  return {channel(0), channel(2), channel(4), channel(6)};
}

// Serves a single run: the name maps, the counters and the error are never reset, so a second file
// needs a new Reader.
class Reader {
 public:
  explicit Reader(double scale) : scale_(scale) {}

  LoadResult run(const json& root) {
    auto data = std::make_shared<SkeletonData>();
    // A bare pointer for the section readers to write through; the local shared_ptr owns the
    // object. When a section fails, that owner goes out of scope and the partly filled data is
    // freed with it.
    data_ = data.get();
    if (!root.is_object()) fail("the file", "expected an object at the top");
    // The section readers return nothing, so the error string is looked at before each one. The
    // order must stay: each section looks up names that the earlier ones registered.
    if (ok()) header(root);
    if (ok()) bones(root);
    if (ok()) slots(root);
    if (ok()) skins(root);
    if (ok()) animations(root);
    if (!ok()) return {nullptr, error_};
    return {std::move(data), {}};
  }

 private:
  double scale_;
  SkeletonData* data_ = nullptr;
  std::string error_;
  // Name to position in data_->bones and data_->slots. An entry is added only once its bone or
  // slot has been read in full, and reading stops at the first bad one, so the file index and the
  // vector index agree.
  std::map<std::string, int, std::less<>> boneIndex_, slotIndex_;
  // Running totals over the whole file, so that many small skins or timelines cannot add up past
  // the limits.
  std::size_t attachments_ = 0, keys_ = 0;

  bool ok() const { return error_.empty(); }
  // The first message wins, since later ones would only follow from it. It returns false so that a
  // caller can report and give up in a single return statement; the ": " keeps every message
  // non-empty, which ok() relies on.
  bool fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = where + ": " + what;
    return false;
  }

  // Optional members: absent keeps `out` as it is.
  bool number(const json& obj, const char* key, double& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    return numberValue(*it, out, where + "." + key);
  }
  bool numberValue(const json& v, double& out, const std::string& where) {
    if (!v.is_number()) return fail(where, "expected a number");
    const double d = v.get<double>();
    // The bound applies to the number as written, before the load scale; with the largest allowed
    // scale, a stored length stays within 1e9 * 1e6 = 1e15. The output is written only after the
    // check, so a refused number leaves it untouched.
    if (!std::isfinite(d) || std::abs(d) > L::kMagnitude) return fail(where, "number out of range");
    out = d;
    return true;
  }
  bool boolean(const json& obj, const char* key, bool& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return fail(where + "." + key, "expected true or false");
    out = it->get<bool>();
    return true;
  }
  // A string member; null reads as absent where the format allows it.
  bool string(const json& obj, const char* key, std::string& out, const std::string& where, bool nullable = false) {
    auto it = obj.find(key);
    // Absent, or null where allowed, counts as success and keeps the caller's default. Without
    // `nullable` a null falls through to the type check and is refused.
    if (it == obj.end() || (nullable && it->is_null())) return true;
    if (!it->is_string()) return fail(where + "." + key, "expected a string");
    out = it->get<std::string>();
    return true;
  }
  bool name(const json& obj, std::string& out, const std::string& where) {
    auto it = obj.find("name");
    if (it == obj.end()) return fail(where, "has no name");
    // An empty name is refused along with a non-string.
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) return fail(where + ".name", "expected a name");
    out = it->get<std::string>();
    return true;
  }
  // When v is an object the right side is not evaluated; otherwise fail records the message and
  // supplies the false.
  bool object(const json& v, const std::string& where) { return v.is_object() || fail(where, "expected an object"); }
  bool array(const json& v, std::size_t limit, const std::string& where) {
    if (!v.is_array()) return fail(where, "expected an array");
    if (v.size() > limit) return fail(where, "more than " + std::to_string(limit) + " entries");
    return true;
  }
  bool color(const json& obj, const char* key, Color& out, const std::string& where) {
    std::string text;
    if (!string(obj, key, text, where)) return false;
    // An absent colour and an empty string both leave `text` empty. This check tells them apart:
    // absent keeps the default in `out`, while a present "" goes on and is refused as no valid
    // colour.
    if (!obj.contains(key)) return true;
    if (!isHexColor(text)) return fail(where + "." + key, "expected a colour \"RRGGBBAA\"");
    out = hexColor(text);
    return true;
  }

  void header(const json& root) {
    auto it = root.find("skeleton");
    if (it == root.end()) return;
    const std::string where = "skeleton";
    if (!object(*it, where)) return;
    if (!string(*it, "hash", data_->hash, where) || !string(*it, "spine", data_->version, where)) return;
    // Later series lay the file out differently (skins as arrays, shear, constraints): refuse them whole.
    if (!data_->version.empty() && data_->version.rfind("2.", 0) != 0) {
      // A missing or empty version is let through. The prefix must sit at position 0 and include
      // the dot, so "2.1" passes while "3.8" and "20.1" end up here.
      fail(where + ".spine", "version " + inQuotes(data_->version) + " is not of the 2.x series");
      return;
    }
    // The && is there for its short circuit: height is not read after a bad width. The result can
    // be dropped because the failure is already in error_, which run looks at next.
    number(*it, "width", data_->width, where) && number(*it, "height", data_->height, where);
  }

  void bones(const json& root) {
    auto it = root.find("bones");
    if (it == root.end()) {
      // Bones are the one required section; slots, skins and animations may each be absent.
      fail("bones", "missing");
      return;
    }
    if (!array(*it, L::kBones, "bones")) return;
    if (it->empty()) {
      fail("bones", "no bones: a skeleton needs a root");
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      if (!bone((*it)[i], i)) return;
    }
  }

  bool bone(const json& v, std::size_t i) {
    std::string where = "bones[" + std::to_string(i) + "]";
    if (!object(v, where)) return false;
    BoneData b;
    // The name is read before the other members so that their messages can carry it, as in:
    // bones[3] "arm".x: expected a number.
    if (!name(v, b.name, where)) return false;
    where += " " + inQuotes(b.name);
    if (boneIndex_.count(b.name)) return fail(where, "a second bone of that name");
    auto parent = v.find("parent");
    if (parent != v.end()) {
      if (!parent->is_string()) return fail(where + ".parent", "expected a bone name");
      const std::string& p = parent->get_ref<const std::string&>();
      if (i == 0) return fail(where, "the first bone is the root and has no parent");
      // The map holds only the bones before this one, so a parent's index is always smaller than
      // its child's and no cycle can form. For bones[2], naming bones[0] gives parent 0, while
      // naming bones[5] is refused here.
      auto found = boneIndex_.find(p);
      if (found == boneIndex_.end()) {
        return fail(where + ".parent", p == b.name ? "a bone cannot be its own parent"
                                                   : inQuotes(p) + " is not a bone listed before it");
      }
      b.parent = found->second;
    } else if (i != 0) {
      return fail(where, "has no parent; only the first bone is the root");
    }
    if (!number(v, "length", b.length, where) || !number(v, "x", b.x, where) || !number(v, "y", b.y, where) ||
        !number(v, "rotation", b.rotation, where) || !number(v, "scaleX", b.scaleX, where) ||
        !number(v, "scaleY", b.scaleY, where) || !boolean(v, "inheritScale", b.inheritScale, where) ||
        !boolean(v, "inheritRotation", b.inheritRotation, where)) {
      return false;
    }
    // Only lengths and positions take the load scale; rotation and the scale factors have no
    // length in them. With a scale of 0.5, an x of 40 is stored as 20.
    b.length *= scale_;
    b.x *= scale_;
    b.y *= scale_;
    // Registered before the push, since the move below may empty b.name.
    boneIndex_.emplace(b.name, static_cast<int>(i));
    data_->bones.push_back(std::move(b));
    return true;
  }

  void slots(const json& root) {
    auto it = root.find("slots");
    if (it == root.end()) return;
    if (!array(*it, L::kSlots, "slots")) return;
    for (std::size_t i = 0; i < it->size(); ++i) {
      if (!slot((*it)[i], i)) return;
    }
  }

  bool slot(const json& v, std::size_t i) {
    std::string where = "slots[" + std::to_string(i) + "]";
    if (!object(v, where)) return false;
    SlotData s;
    if (!name(v, s.name, where)) return false;
    where += " " + inQuotes(s.name);
    if (slotIndex_.count(s.name)) return fail(where, "a second slot of that name");
    auto bone = v.find("bone");
    if (bone == v.end()) return fail(where, "has no bone");
    if (!bone->is_string()) return fail(where + ".bone", "expected a bone name");
    auto found = boneIndex_.find(bone->get_ref<const std::string&>());
    if (found == boneIndex_.end()) return fail(where + ".bone", "no bone " + inQuotes(bone->get<std::string>()));
    s.bone = found->second;
    // A null attachment is allowed and leaves the string empty, meaning none. The name is not
    // checked against the skins, which are read later.
    if (!color(v, "color", s.color, where) || !string(v, "attachment", s.attachment, where, true)) return false;
    slotIndex_.emplace(s.name, static_cast<int>(i));
    data_->slots.push_back(std::move(s));
    return true;
  }

  void skins(const json& root) {
    auto it = root.find("skins");
    if (it == root.end()) return;
    if (it->is_array()) {
      // Tested ahead of the general object check only to give a more telling message.
      fail("skins", "a list of skins is a later series' layout; 2.x keeps them in an object");
      return;
    }
    if (!object(*it, "skins")) return;
    if (it->size() > L::kSkins) {
      fail("skins", "more than " + std::to_string(L::kSkins) + " skins");
      return;
    }
    // The JSON object keeps its members sorted by key and holds each key once, so skins come out
    // in name order, not file order, and no check for duplicates is needed.
    for (const auto& [skinName, skinValue] : it->items()) {
      const std::string where = "skins." + skinName;
      if (!object(skinValue, where)) return;
      Skin skin;
      skin.name = skinName;
      // One map per slot, empty for slots this skin does not mention, so a slot index found in
      // slotIndex_ is always within range here.
      skin.slots.resize(data_->slots.size());
      for (const auto& [slotName, slotValue] : skinValue.items()) {
        const std::string slotWhere = where + "." + slotName;
        auto found = slotIndex_.find(slotName);
        if (found == slotIndex_.end()) {
          fail(slotWhere, "no slot of that name");
          return;
        }
        if (!object(slotValue, slotWhere)) return;
        auto& map = skin.slots[static_cast<std::size_t>(found->second)];
        for (const auto& [key, value] : slotValue.items()) {
          if (!attachment(key, value, slotWhere + "." + key, map)) return;
        }
      }
      data_->skins.push_back(std::move(skin));
    }
  }

  bool attachment(const std::string& key, const json& v, const std::string& where,
                  std::map<std::string, RegionAttachment, std::less<>>& map) {
    // An empty string stands for "no attachment" in a slot, so it cannot also serve as a name.
    if (key.empty()) return fail(where, "an attachment needs a name");
    if (++attachments_ > L::kAttachments) return fail(where, "more than " + std::to_string(L::kAttachments) + " attachments");
    if (!object(v, where)) return false;
    std::string type = "region";
    if (!string(v, "type", type, where)) return false;
    if (type != "region") return fail(where + ".type", "only region attachments are supported, not " + inQuotes(type));
    RegionAttachment a;
    a.name = key;
    // The image path falls back in steps: "path", else "name", else the key. Key "head" with name
    // "head-big" and no path gives the path "head-big", while a.name stays "head", the key that
    // slots look for.
    std::string regionName = key;
    if (!string(v, "name", regionName, where)) return false;
    a.path = regionName;
    if (!string(v, "path", a.path, where)) return false;
    if (!number(v, "x", a.x, where) || !number(v, "y", a.y, where) || !number(v, "rotation", a.rotation, where) ||
        !number(v, "scaleX", a.scaleX, where) || !number(v, "scaleY", a.scaleY, where) ||
        !number(v, "width", a.width, where) || !number(v, "height", a.height, where)) {
      return false;
    }
    a.x *= scale_;
    a.y *= scale_;
    // The default size is scaled as well: with no width in the file and a scale of 2, the width
    // becomes 32 * 2 = 64.
    a.width *= scale_;
    a.height *= scale_;
    map.emplace(key, std::move(a));
    return true;
  }

  void animations(const json& root) {
    auto it = root.find("animations");
    if (it == root.end()) return;
    if (!object(*it, "animations")) return;
    if (it->size() > L::kAnimations) {
      fail("animations", "more than " + std::to_string(L::kAnimations) + " animations");
      return;
    }
    for (const auto& [animName, animValue] : it->items()) {
      const std::string where = "animations." + animName;
      if (animName.empty()) {
        fail(where, "an animation needs a name");
        return;
      }
      if (!object(animValue, where)) return;
      Animation a;
      a.name = animName;
      for (const auto& [kind, value] : animValue.items()) {
        const std::string kindWhere = where + "." + kind;
        if (kind == "bones") {
          if (!boneTimelines(value, kindWhere, a)) return;
        } else if (kind == "slots") {
          if (!slotTimelines(value, kindWhere, a)) return;
        } else if (kind != "events" && kind != "drawOrder" && kind != "draworder" && kind != "ffd" && kind != "ik") {
          // Events, draw order, ffd and ik are accepted but not read, so their contents are not
          // checked and their keys do not lengthen the animation. Any other kind is refused.
          fail(kindWhere, "unsupported kind of timeline");
          return;
        }
      }
      data_->animations.push_back(std::move(a));
    }
  }

  bool boneTimelines(const json& v, const std::string& where, Animation& anim) {
    if (!object(v, where)) return false;
    for (const auto& [boneName, timelines] : v.items()) {
      const std::string boneWhere = where + "." + boneName;
      auto found = boneIndex_.find(boneName);
      if (found == boneIndex_.end()) return fail(boneWhere, "no bone of that name");
      if (!object(timelines, boneWhere)) return false;
      for (const auto& [type, keys] : timelines.items()) {
        BoneTimeline tl;
        tl.bone = found->second;
        if (type == "rotate") {
          tl.type = BoneTimeline::Type::Rotate;
        } else if (type == "translate") {
          tl.type = BoneTimeline::Type::Translate;
        } else if (type == "scale") {
          tl.type = BoneTimeline::Type::Scale;
        } else {
          return fail(boneWhere + "." + type, "unsupported bone timeline");
        }
        if (!boneKeys(keys, boneWhere + "." + type, tl, anim)) return false;
        // A timeline with no keys is valid in the file but is dropped, so each stored one has at
        // least a first key.
        if (!tl.keys.empty()) anim.bones.push_back(std::move(tl));
      }
    }
    return true;
  }

  // Common to every key: its time (not before the previous key's) and the count of keys.
  bool keyTime(const json& k, const std::string& where, double previous, double& time, Animation& anim) {
    // Also settles that the key is an object before the callers read their own members from it.
    if (!object(k, where)) return false;
    if (++keys_ > L::kKeys) return fail(where, "more than " + std::to_string(L::kKeys) + " keys in the file");
    auto t = k.find("time");
    if (t == k.end()) return fail(where, "has no time");
    if (!numberValue(*t, time, where + ".time")) return false;
    if (time < 0) return fail(where + ".time", "negative");
    // Equal times are allowed: 0, 0.5, 0.5 passes, but 0.5 followed by 0.4 does not. Keys are
    // therefore stored in time order without sorting.
    if (time < previous) return fail(where + ".time", "earlier than the key before it");
    // The duration grows to the latest key time over all the timelines that are read, whichever
    // bone or slot they belong to.
    if (time > anim.duration) anim.duration = time;
    return true;
  }

  bool boneKeys(const json& keys, const std::string& where, BoneTimeline& tl, Animation& anim) {
    if (!array(keys, L::kKeysPerTimeline, where)) return false;
    const bool rotate = tl.type == BoneTimeline::Type::Rotate;
    // What a missing x or y means: a factor of 1 for scale, an offset of 0 for translate. A scale
    // key with only x = 2 thus keeps y at 1 rather than collapsing it to 0.
    const double neutral = tl.type == BoneTimeline::Type::Scale ? 1 : 0;
    double previous = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string keyWhere = where + "[" + std::to_string(i) + "]";
      const json& k = keys[i];
      BoneKey key;
      key.x = key.y = neutral;
      if (!keyTime(k, keyWhere, previous, key.time, anim)) return false;
      previous = key.time;
      if (rotate) {
        // A rotate key carries its angle in key.x; key.y stays at 0.
        if (!number(k, "angle", key.x, keyWhere)) return false;
      } else if (!number(k, "x", key.x, keyWhere) || !number(k, "y", key.y, keyWhere)) {
        return false;
      }
      // Translate offsets are lengths and take the load scale like bone positions; angles and
      // scale factors must not.
      if (tl.type == BoneTimeline::Type::Translate) {
        key.x *= scale_;
        key.y *= scale_;
      }
      if (!curve(k, keyWhere, key.curve)) return false;
      tl.keys.push_back(key);
    }
    return true;
  }

  bool curve(const json& k, const std::string& where, Curve& out) {
    auto it = k.find("curve");
    // An absent curve, like the word "linear" below, leaves the key's curve as it was constructed.
    if (it == k.end()) return true;
    const std::string curveWhere = where + ".curve";
    if (it->is_string()) {
      const std::string& s = it->get_ref<const std::string&>();
      if (s == "stepped") {
        out.kind = Curve::Kind::Stepped;
      } else if (s != "linear") {
        return fail(curveWhere, "expected \"stepped\", \"linear\" or four numbers, not " + inQuotes(s));
      }
      return true;
    }
    if (!it->is_array() || it->size() != 4) return fail(curveWhere, "expected \"stepped\", \"linear\" or four numbers");
    double c[4];
    for (std::size_t i = 0; i < 4; ++i) {
      if (!numberValue((*it)[i], c[i], curveWhere + "[" + std::to_string(i) + "]")) return false;
    }
    // Control x outside [0, 1] would make the curve turn back in time.
    if (c[0] < 0 || c[0] > 1 || c[2] < 0 || c[2] > 1) return fail(curveWhere, "control x outside 0..1");
    // Only the control x values are held to 0..1. The y values may overshoot, so [0.2, -0.5, 0.8,
    // 1.5] is accepted.
    out.kind = Curve::Kind::Bezier;
    out.cx1 = c[0];
    out.cy1 = c[1];
    out.cx2 = c[2];
    out.cy2 = c[3];
    return true;
  }

  bool slotTimelines(const json& v, const std::string& where, Animation& anim) {
    if (!object(v, where)) return false;
    for (const auto& [slotName, timelines] : v.items()) {
      const std::string slotWhere = where + "." + slotName;
      auto found = slotIndex_.find(slotName);
      if (found == slotIndex_.end()) return fail(slotWhere, "no slot of that name");
      if (!object(timelines, slotWhere)) return false;
      for (const auto& [type, keys] : timelines.items()) {
        const std::string typeWhere = slotWhere + "." + type;
        if (type == "attachment") {
          AttachmentTimeline tl;
          tl.slot = found->second;
          if (!attachmentKeys(keys, typeWhere, tl, anim)) return false;
          // The move comes last, after all keys are in; as with bones, an empty timeline is left
          // out.
          if (!tl.keys.empty()) anim.attachments.push_back(std::move(tl));
        } else if (type == "color") {
          ColorTimeline tl;
          tl.slot = found->second;
          if (!colorKeys(keys, typeWhere, tl, anim)) return false;
          if (!tl.keys.empty()) anim.colors.push_back(std::move(tl));
        } else {
          return fail(typeWhere, "unsupported slot timeline");
        }
      }
    }
    return true;
  }

  bool attachmentKeys(const json& keys, const std::string& where, AttachmentTimeline& tl, Animation& anim) {
    if (!array(keys, L::kKeysPerTimeline, where)) return false;
    double previous = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string keyWhere = where + "[" + std::to_string(i) + "]";
      AttachmentKey key;
      if (!keyTime(keys[i], keyWhere, previous, key.time, anim)) return false;
      previous = key.time;
      // Null is accepted here just as for a slot's setup attachment; a null or absent name leaves
      // key.name as constructed.
      if (!string(keys[i], "name", key.name, keyWhere, true)) return false;
      tl.keys.push_back(std::move(key));
    }
    return true;
  }

  bool colorKeys(const json& keys, const std::string& where, ColorTimeline& tl, Animation& anim) {
    if (!array(keys, L::kKeysPerTimeline, where)) return false;
    double previous = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string keyWhere = where + "[" + std::to_string(i) + "]";
      ColorKey key;
      if (!keyTime(keys[i], keyWhere, previous, key.time, anim)) return false;
      previous = key.time;
      // Needed because color() treats an absent member as success, which would let a key without a
      // colour through with the default one.
      if (!keys[i].contains("color")) return fail(keyWhere, "has no color");
      if (!color(keys[i], "color", key.color, keyWhere) || !curve(keys[i], keyWhere, key.curve)) return false;
      tl.keys.push_back(key);
    }
    return true;
  }
};

}  // namespace

LoadResult parseSkeletonJson(std::string_view text, double scale) {
  // The finiteness test is essential: NaN compares false with everything and would slip past both
  // range checks.
  if (!std::isfinite(scale) || scale <= 0 || scale > L::kScale) return {nullptr, "the scale must be a positive number"};
  // Checked before any parsing, so oversized text costs nothing more; exactly 16 << 20 = 16777216
  // bytes still passes.
  if (text.size() > L::kTextBytes) return {nullptr, "the text is too large"};
  // The parser would read a NUL as the end of the text; no JSON holds a raw one.
  if (text.find('\0') != std::string_view::npos) return {nullptr, "not valid JSON (a NUL byte)"};
  Precheck check;
  // Fails for a syntax error as well as for a callback that returned false. Both normally leave a
  // message in check.error; the plain text below covers a failure without one.
  if (!json::sax_parse(text, &check) || !check.error.empty()) {
    return {nullptr, check.error.empty() ? "not valid JSON" : check.error};
  }
  // The second pass builds the tree, now that its depth is known to be bounded. With exceptions
  // off, a failure shows up as a discarded value, which must be tested before the tree is used.
  const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return {nullptr, "not valid JSON"};
  return Reader(scale).run(root);
}

}  // namespace engine::skeleton
