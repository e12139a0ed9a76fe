/*
 * Reads JSON descriptions into a Catalogue of rigs and figures. loadCatalogue takes the folder's
 * files in sorted order and passes each to readFigures or readRig, which use small lenient getters
 * for single values, and readTimelines and readKey for the clips. Errors travel back as a false
 * result plus a text in why, to which the callers add their context, while wrong types met by
 * direct conversions throw and are caught per file. A single error makes the whole load return
 * nothing, so half-filled results are not handed on.
 */
#include "tools/assetgen/rigs/rig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace assetgen::rigs {

namespace {

using nlohmann::json;

// A missing key and a value of the wrong type are treated alike: both give the default. The same
// holds for str and flag.
double num(const json& o, const char* key, double def = 0) {
  auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<double>() : def;
}
std::string str(const json& o, const char* key, const std::string& def = {}) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : def;
}
// The member, or an empty value of the kind asked for, by reference (no temporaries to iterate).
const json& member(const json& o, const char* key, bool object) {
  // Static, so the returned reference outlives the call; callers loop over it directly, and a
  // missing or wrongly typed member becomes a loop that does nothing.
  static const json kArray = json::array(), kObject = json::object();
  auto it = o.find(key);
  if (it != o.end() && (object ? it->is_object() : it->is_array())) return *it;
  return object ? kObject : kArray;
}
const json& list(const json& o, const char* key) { return member(o, key, false); }
const json& dict(const json& o, const char* key) { return member(o, key, true); }
bool flag(const json& o, const char* key, bool def = false) {
  auto it = o.find(key);
  return it != o.end() && it->is_boolean() ? it->get<bool>() : def;
}

// The eases a body moves with, by name: it sets off slowly (in), comes to rest slowly (out), or both.
const std::array<double, 4>* namedCurve(const std::string& name) {
  static const std::array<double, 4> kIn = {0.45, 0, 1, 1}, kOut = {0, 0, 0.55, 1}, kInOut = {0.45, 0, 0.55, 1};
  if (name == "easeIn") return &kIn;
  if (name == "easeOut") return &kOut;
  if (name == "easeInOut") return &kInOut;
  return nullptr;
}

// A key is an array: [time, values..., curve?]. The curve is "stepped", a named ease or four numbers in an array.
bool readKey(const json& v, Channel ch, Key& k, std::string& why) {
  // The comma operator sets why and then yields false, a form used throughout these readers.
  if (!v.is_array() || v.empty() || !v[0].is_number()) return why = "a key is [time, value...]", false;
  k.time = v[0].get<double>();
  // next walks along the key: [0.5, 30, "easeIn"] on a rotate channel reads time 0.5 and angle 30,
  // leaving next at 2, where the curve is looked for.
  std::size_t next = 1;
  auto number = [&](double& out) {
    if (next >= v.size() || !v[next].is_number()) return false;
    out = v[next++].get<double>();
    return true;
  };
  switch (ch) {
    case Channel::Rotate:
      if (!number(k.a)) return why = "rotate key needs an angle", false;
      break;
    case Channel::Translate:
      if (!number(k.a) || !number(k.b)) return why = "translate key needs x and y", false;
      break;
    case Channel::Scale:
      // With [0, 1.5, 2] the factor is 1.5 and the 2 falls in the curve's place, so the key is
      // refused as an unknown curve.
      if (!number(k.a)) return why = "scale key needs a factor", false;
      k.b = k.a;  // uniform only, so the file's and our matrix maths agree
      break;
    case Channel::Color:
    case Channel::Attachment:
      // Null empties the slot and is accepted for attachments only. The text is taken before the
      // curve, so in [0.1, "stepped"] the word is the text and the key stays linear.
      if (next < v.size() && v[next].is_null() && ch == Channel::Attachment) {
        k.none = true;
        ++next;
      } else if (next < v.size() && v[next].is_string()) {
        k.text = v[next++].get<std::string>();
      } else {
        return why = "colour or attachment key needs a text", false;
      }
      break;
  }
  if (next < v.size()) {
    const std::string name = v[next].is_string() ? v[next].get<std::string>() : "";
    if (name == "stepped") {
      k.curve = "stepped";
    } else if (const auto* eased = namedCurve(name)) {
      k.bezier.assign(eased->begin(), eased->end());
    } else if (v[next].is_array() && v[next].size() == 4) {
      for (const auto& c : v[next]) k.bezier.push_back(c.is_number() ? c.get<double>() : 0);
    } else {
      return why = "unknown curve", false;
    }
  }
  return true;
}

// Appends to c one timeline per target and channel. The bones flag decides which channel names are
// known, so "rotate" under slots is refused.
bool readTimelines(const json& group, bool bones, ClipDef& c, std::string& why) {
  for (const auto& [target, channels] : group.items()) {
    for (const auto& [name, keys] : channels.items()) {
      Timeline t;
      t.target = target;
      if (bones && name == "rotate") t.channel = Channel::Rotate;
      else if (bones && name == "translate") t.channel = Channel::Translate;
      else if (bones && name == "scale") t.channel = Channel::Scale;
      else if (!bones && name == "color") t.channel = Channel::Color;
      else if (!bones && name == "attachment") t.channel = Channel::Attachment;
      else return why = target + ": unknown timeline " + name, false;
      if (!keys.is_array()) return why = target + "." + name + ": expected a list of keys", false;
      for (const auto& kv : keys) {
        Key k;
        // The right-hand side is built from the old why before it is replaced, giving for example
        // "arm.rotate: rotate key needs an angle".
        if (!readKey(kv, t.channel, k, why)) return why = target + "." + name + ": " + why, false;
        t.keys.push_back(std::move(k));
      }
      c.timelines.push_back(std::move(t));
    }
  }
  return true;
}

bool readRig(const json& j, RigDef& r, std::string& why) {
  r.name = str(j, "name");
  if (r.name.empty()) return why = "a rig needs a name", false;
  for (const auto& b : list(j, "bones")) {
    BoneDef d;
    d.name = str(b, "name");
    d.parent = str(b, "parent");
    // Without a two-element array the joint stays at 0, 0. Elements that are not numbers make get
    // throw, which loadCatalogue turns into an error for the file.
    if (auto at = b.find("at"); at != b.end() && at->is_array() && at->size() == 2) {
      d.x = (*at)[0].get<double>();
      d.y = (*at)[1].get<double>();
    }
    d.angle = num(b, "angle");
    d.length = num(b, "length");
    d.prop = str(b, "prop");
    r.bones.push_back(std::move(d));
  }
  for (const auto& p : list(j, "parts")) {
    PartDef d;
    d.slot = str(p, "slot");
    d.bone = str(p, "bone");
    d.attachment = str(p, "attachment");
    d.kind = str(p, "kind");
    d.back = flag(p, "back");
    // "at" wins when both are given; "world" is only the fallback, and worldAt records which space
    // x and y are in.
    if (auto at = p.find("at"); at != p.end() && at->is_array() && at->size() == 2) {
      d.x = (*at)[0].get<double>();
      d.y = (*at)[1].get<double>();
    } else if (auto w = p.find("world"); w != p.end() && w->is_array() && w->size() == 2) {
      d.x = (*w)[0].get<double>();
      d.y = (*w)[1].get<double>();
      d.worldAt = true;
    }
    d.rotation = num(p, "rotation");
    d.upright = flag(p, "upright");
    if (auto sz = p.find("size"); sz != p.end() && sz->is_array() && sz->size() == 2) {
      d.width = (*sz)[0].get<double>();
      d.height = (*sz)[1].get<double>();
    }
    d.shown = flag(p, "shown", true);
    d.alpha = num(p, "alpha", 1);
    d.prop = str(p, "prop");
    for (const auto& a : list(p, "also")) {
      // The copy carries slot, bone, placing, size and alpha over, so those keys have to be read
      // before this loop.
      PartDef more = d;
      more.attachment = str(a, "attachment");
      more.kind = str(a, "kind");
      more.prop = str(a, "prop", d.prop);
      if (more.attachment.empty() || more.kind.empty()) return why = "part " + d.slot + ": an extra attachment needs a name and kind", false;
      d.also.push_back(std::move(more));
    }
    if (d.slot.empty() || d.bone.empty() || d.attachment.empty() || d.kind.empty() || d.width <= 0 ||
        d.height <= 0) {
      return why = "part " + d.slot + ": needs slot, bone, attachment, kind and a size", false;
    }
    r.parts.push_back(std::move(d));
  }
  for (const auto& c : list(j, "clips")) {
    ClipDef d;
    d.name = str(c, "name");
    d.loop = flag(c, "loop");
    if (!readTimelines(dict(c, "bones"), true, d, why) ||
        !readTimelines(dict(c, "slots"), false, d, why)) {
      return why = "clip " + d.name + ": " + why, false;
    }
    r.clips.push_back(std::move(d));
  }
  return true;
}

// Adds to cat instead of replacing its contents, so several files may each bring figures and
// sheets. Whether a named rig exists is not checked here, because its file may be read later;
// generate looks it up.
bool readFigures(const json& j, Catalogue& cat, std::string& why) {
  for (const auto& f : list(j, "figures")) {
    FigureDef d;
    d.name = str(f, "name");
    d.rig = str(f, "rig");
    for (const auto& p : list(f, "props")) d.props.insert(p.get<std::string>());
    d.scale = num(f, "scale", 1);
    d.lift = num(f, "lift");
    d.mirror = flag(f, "mirror");
    for (const auto& i : list(f, "images"))
      d.images.push_back({str(i, "costume"), str(i, "palette"), str(i, "folder")});
    for (const auto& s : list(f, "skeletons")) {
      SkeletonOut o;
      o.clip = str(s, "clip");
      o.path = str(s, "path");
      o.scale = num(s, "scale", 1);
      o.lift = num(s, "lift");
      for (const auto& p : list(s, "drop")) o.drop.insert(p.get<std::string>());
      for (const auto& [from, to] : dict(s, "rename").items()) o.rename[from] = to.get<std::string>();
      d.skeletons.push_back(std::move(o));
    }
    if (d.name.empty() || d.rig.empty() || d.scale <= 0) return why = "figure " + d.name + ": needs a name, rig, scale", false;
    cat.figures.push_back(std::move(d));
  }
  for (const auto& h : list(j, "hornetSheets")) cat.hornetSheets.push_back(h.get<std::string>());
  return true;
}

}  // namespace

// Takes the maximum over all timelines, so keys need not be in order: timelines ending at 0.4 and
// 0.6 give 0.6, and a clip without keys gives 0.
double ClipDef::duration() const {
  double d = 0;
  for (const auto& t : timelines)
    for (const auto& k : t.keys) d = std::max(d, k.time);
  return d;
}

// Null when there is no such name. The pointer goes into bones, so it holds only while that vector
// is unchanged; clip works the same way.
const BoneDef* RigDef::bone(const std::string& n) const {
  for (const auto& b : bones)
    if (b.name == n) return &b;
  return nullptr;
}

const ClipDef* RigDef::clip(const std::string& n) const {
  for (const auto& c : clips)
    if (c.name == n) return &c;
  return nullptr;
}

std::optional<Catalogue> loadCatalogue(const std::filesystem::path& dir, std::vector<std::string>& errors) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  if (ec) {
    errors.push_back(dir.string() + ": " + ec.message());
    return std::nullopt;
  }
  std::sort(files.begin(), files.end());  // the same order on every machine
  Catalogue cat;
  for (const auto& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The last two arguments turn exceptions off, so bad text gives a discarded value, and allow
    // comments in the descriptions.
    const json j = json::parse(text.str(), nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
      errors.push_back(file.string() + ": not a JSON object");
      continue;
    }
    std::string why;
    try {
      // The presence of this key alone picks the reader; an object without it is taken as a rig.
      if (j.contains("figures")) {
        if (!readFigures(j, cat, why)) errors.push_back(file.string() + ": " + why);
      } else {
        RigDef r;
        if (!readRig(j, r, why)) errors.push_back(file.string() + ": " + why);
        else if (!cat.rigs.emplace(r.name, r).second) errors.push_back(file.string() + ": a second rig " + r.name);
      }
    } catch (const json::exception& e) {
      // Wrong value types deep inside: a description error, not a crash of the build.
      errors.push_back(file.string() + ": " + e.what());
    }
  }
  // Checked only after the loop, so that the errors of all files are listed together. Errors
  // already in the caller's list count too.
  if (!errors.empty()) return std::nullopt;
  return cat;
}

}  // namespace assetgen::rigs
