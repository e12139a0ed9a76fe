/*
 * Turns a built skeleton into JSON text. Bones, slots, skin and animation are collected into one
 * body, the body is dumped compactly and hashed, and the header with that hash is put in front for
 * the final, indented dump. Because the JSON type keeps insertion order, the order of the
 * statements here is the order in the file, and moving one changes both the bytes and the hash.
 */
#include "tools/assetgen/rigs/writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/art/draw.h"

namespace assetgen::rigs {

namespace {

using Json = nlohmann::ordered_json;

double r2(double v) {
  const double r = std::round(v * 100) / 100;
  // Small negatives round to -0, for example -0.004, and -0 == 0 holds, so they come out as plain
  // 0.
  return r == 0 ? 0 : r;  // never "-0"
}

// Only what differs from the format's defaults is written.
void put(Json& o, const char* key, double v, double def = 0) {
  // The rounded value is compared, so 0.004 counts as 0 and is left out.
  if (r2(v) != def) o[key] = r2(v);
}

std::string alphaColor(double a) {
  // Eight hex digits and the terminator. White with the alpha in the last byte: 0.5 gives 127.5,
  // rounded to 128, hence "ffffff80".
  char buf[9];
  std::snprintf(buf, sizeof buf, "ffffff%02x", static_cast<int>(std::lround(std::clamp(a, 0.0, 1.0) * 255)));
  return buf;
}

void putCurve(Json& k, const Key& key) {
  // Stepped wins over control points. A key with neither gets no curve entry.
  if (key.curve == "stepped") {
    k["curve"] = "stepped";
  } else if (key.bezier.size() == 4) {
    Json c = Json::array();
    for (double v : key.bezier) c.push_back(r2(v));
    k["curve"] = c;
  }
}

}  // namespace

std::string skeletonJson(const Built& b) {
  Json bones = Json::array();
  for (const auto& bone : b.bones) {
    Json o;
    o["name"] = bone.name;
    if (!bone.parent.empty()) o["parent"] = bone.parent;
    put(o, "length", bone.length);
    put(o, "x", bone.x);
    put(o, "y", bone.y);
    put(o, "rotation", bone.rotation);
    bones.push_back(std::move(o));
  }
  Json slots = Json::array();
  Json skin = Json::object();
  for (const auto& s : b.slots) {
    Json o;
    o["name"] = s.name;
    o["bone"] = s.bone;
    // Alpha is rounded before the test, so 0.996 counts as opaque and writes no colour.
    if (r2(s.alpha) != 1) o["color"] = alphaColor(s.alpha);
    // A hidden slot starts empty, yet its attachment still goes into the skin below so that it can
    // be shown later.
    if (s.shown) o["attachment"] = s.part->attachment;
    slots.push_back(std::move(o));
    Json a;
    put(a, "x", s.x);
    put(a, "y", s.y);
    put(a, "rotation", s.rotation);
    a["width"] = r2(s.width);
    a["height"] = r2(s.height);
    // Extra attachments share the main one's placement and size. They are copied first, since the
    // last line moves the object away.
    for (const PartDef* more : s.more) skin[s.name][more->attachment] = a;
    skin[s.name][s.part->attachment] = std::move(a);
  }
  Json boneLines = Json::object(), slotLines = Json::object();
  for (const auto& t : b.timelines) {
    Json keys = Json::array();
    for (const auto& key : t.keys) {
      Json k;
      k["time"] = r2(key.time);
      switch (t.channel) {
        case Channel::Rotate:
          k["angle"] = r2(key.a);
          break;
        case Channel::Translate:
        case Channel::Scale:
          k["x"] = r2(key.a);
          k["y"] = r2(key.b);
          break;
        case Channel::Color:
          k["color"] = key.text;
          break;
        case Channel::Attachment:
          // A JSON null empties the slot at that time.
          k["name"] = key.none ? Json(nullptr) : Json(key.text);
          break;
      }
      putCurve(k, key);
      keys.push_back(std::move(k));
    }
    // Indexed by the channel's number, so the names must stay in the order of the Channel enum.
    static const char* kNames[] = {"rotate", "translate", "scale", "color", "attachment"};
    const char* name = kNames[static_cast<int>(t.channel)];
    // Bone and slot timelines go to separate groups, then by target and channel. A second timeline
    // with the same target and channel would replace the first.
    const bool boneLine = t.channel == Channel::Rotate || t.channel == Channel::Translate || t.channel == Channel::Scale;
    (boneLine ? boneLines : slotLines)[t.target][name] = std::move(keys);
  }
  Json anim = Json::object();
  if (!boneLines.empty()) anim["bones"] = std::move(boneLines);
  if (!slotLines.empty()) anim["slots"] = std::move(slotLines);

  Json body;
  body["bones"] = std::move(bones);
  body["slots"] = std::move(slots);
  body["skins"] = Json{{"default", std::move(skin)}};
  body["animations"] = Json{{"animation", std::move(anim)}};
  // Hashed before the header exists, as the hash cannot cover itself.
  const std::string text = body.dump();

  Json file;
  // Sixteen hex digits, zero-padded, and the terminator.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(draw::hashName(text)));
  file["skeleton"] = Json{{"hash", hash}, {"spine", "2.1"}};
  for (auto& [k, v] : body.items()) file[k] = v;
  return file.dump(1, '\t') + "\n";
}

}  // namespace assetgen::rigs
