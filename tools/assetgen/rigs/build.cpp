/*
 * Resolves one figure's clip against its rig in three passes, each relying on the one before.
 * Bones come first and are recorded in `kept`; parts then become slots on kept bones, and
 * `slotName` records their written names; timelines are last, retargeted through both maps. Faults
 * are appended to `errors` and the offending item is usually skipped, so one run can report
 * several. The results hold pointers into the rig's parts, so the rig must outlive them.
 */
#include "tools/assetgen/rigs/build.h"

#include <cmath>
#include <map>

namespace assetgen::rigs {

namespace {

// An empty prop means the item belongs to every figure.
bool wears(const std::string& prop, const FigureDef& fig) { return prop.empty() || fig.props.count(prop) > 0; }

constexpr double kDeg = M_PI / 180.0;

}  // namespace

// The pointer refers into `slots`, so adding a slot may invalidate it.
const OutSlot* Built::slot(const std::string& name) const {
  for (const auto& s : slots)
    if (s.name == name) return &s;
  return nullptr;
}

// The first worn part with a given attachment name wins, in rig order. An `also` entry is reached
// only when its main part is worn, and must pass its own prop test too.
std::vector<const PartDef*> figureParts(const RigDef& rig, const FigureDef& fig) {
  std::vector<const PartDef*> parts;
  std::map<std::string, bool> seen;
  for (const auto& p : rig.parts) {
    if (!wears(p.prop, fig)) continue;
    if (!seen[p.attachment]) {
      seen[p.attachment] = true;
      parts.push_back(&p);
    }
    for (const auto& a : p.also) {
      if (!wears(a.prop, fig) || seen[a.attachment]) continue;
      seen[a.attachment] = true;
      parts.push_back(&a);
    }
  }
  return parts;
}

Built buildSkeleton(const RigDef& rig, const FigureDef& fig, const SkeletonOut& out, std::vector<std::string>& errors) {
  Built b;
  b.path = out.path;
  b.clip = out.clip;
  const std::string where = fig.name + " " + out.path;
  const ClipDef* clip = rig.clip(out.clip);
  if (!clip) {
    errors.push_back(where + ": rig " + rig.name + " has no clip " + out.clip);
    return b;
  }
  b.loop = clip->loop;
  b.duration = clip->duration();
  const double s = fig.scale * out.scale;
  // Drops are applied to a copy, so they affect this skeleton alone and `fig` keeps its props.
  FigureDef worn = fig;
  for (const auto& p : out.drop) worn.props.erase(p);

  // Bones: world setup placement to the parent's space, then scale and mirror.
  std::map<std::string, const BoneDef*> kept;
  for (const auto& d : rig.bones) {
    if (!wears(d.prop, worn)) continue;
    const bool root = b.bones.empty();
    // The first accepted bone must have no parent and every later one must name one; both
    // mismatches are caught here.
    if (root != d.parent.empty()) {
      errors.push_back(where + ": bone " + d.name + (root ? " must be the root" : " has no parent"));
      continue;
    }
    if (!root && !kept.count(d.parent)) {
      errors.push_back(where + ": bone " + d.name + ": parent " + d.parent + " is not an earlier bone of the figure");
      continue;
    }
    if (kept.count(d.name)) {
      errors.push_back(where + ": a second bone " + d.name);
      continue;
    }
    OutBone o;
    o.name = d.name;
    o.parent = d.parent;
    o.length = d.length * s;
    if (root) {
      o.x = d.x * s;
      // Both lifts are added after scaling, so they are in output units.
      o.y = d.y * s + fig.lift + out.lift;
      o.rotation = d.angle;
    } else {
      const BoneDef& p = *kept[d.parent];
      // Turning the offset by minus the parent's angle gives parent space. With scale 1, a parent
      // at (10, 0) angled 90 and a child at (10, 20) angled 120 give x 20, y 0, rotation 30.
      const double a = -p.angle * kDeg, dx = d.x - p.x, dy = d.y - p.y;
      o.x = (dx * std::cos(a) - dy * std::sin(a)) * s;
      o.y = (dx * std::sin(a) + dy * std::cos(a)) * s;
      o.rotation = d.angle - p.angle;
    }
    if (fig.mirror) {
      // The mirrored frame keeps a proper rotation: x along the mirrored bone, y turned over.
      if (root) {
        // A root at 30 becomes 150; a child turned 20 from it becomes -20, so its world angle is
        // 130, the mirror of 50.
        o.x = -o.x;
        o.rotation = 180 - o.rotation;
      } else {
        o.y = -o.y;
        o.rotation = -o.rotation;
      }
    }
    // The unscaled, unmirrored definition is kept, because children and parts measure from the
    // setup pose.
    kept[d.name] = &d;
    b.bones.push_back(std::move(o));
  }

  std::map<std::string, std::string> slotName;  // rig slot -> written slot
  for (const auto& p : rig.parts) {
    if (!wears(p.prop, worn)) continue;
    auto bone = kept.find(p.bone);
    if (bone == kept.end()) {
      errors.push_back(where + ": part " + p.slot + " on bone " + p.bone + ", which the figure lacks");
      continue;
    }
    OutSlot o;
    auto r = out.rename.find(p.slot);
    o.name = r == out.rename.end() ? p.slot : r->second;
    o.bone = p.bone;
    o.part = &p;
    for (const auto& a : p.also)
      if (wears(a.prop, worn)) o.more.push_back(&a);
    o.shown = p.shown;
    o.alpha = p.alpha;
    double px = p.x, py = p.y;
    if (p.worldAt) {
      const BoneDef& bd = *bone->second;
      const double a = -bd.angle * kDeg, dx = p.x - bd.x, dy = p.y - bd.y;
      px = dx * std::cos(a) - dy * std::sin(a);
      py = dx * std::sin(a) + dy * std::cos(a);
    }
    o.x = px * s;
    o.y = py * s;
    // Subtracting the bone's setup angle cancels it, leaving the part at its own rotation in the
    // unmirrored setup pose.
    o.rotation = p.rotation + (p.upright ? -bone->second->angle : 0);
    o.width = p.width * s;
    o.height = p.height * s;
    if (fig.mirror) {
      o.y = -o.y;
      o.rotation = -o.rotation;
    }
    // The duplicate is still added after the error, and `slot()` then returns the earlier one.
    if (b.slot(o.name)) errors.push_back(where + ": a second slot " + o.name);
    slotName[p.slot] = o.name;
    b.slots.push_back(std::move(o));
  }

  const std::string rootName = b.bones.empty() ? std::string() : b.bones.front().name;
  for (const auto& t : clip->timelines) {
    const bool boneLine = t.channel == Channel::Rotate || t.channel == Channel::Translate || t.channel == Channel::Scale;
    OutTimeline o;
    o.channel = t.channel;
    o.keys = t.keys;
    if (boneLine) {
      const BoneDef* d = rig.bone(t.target);
      if (!d) {
        errors.push_back(where + ": clip " + clip->name + " keys an unknown bone " + t.target);
        continue;
      }
      if (!kept.count(t.target)) continue;  // a prop this figure does not carry
      o.target = t.target;
      const bool root = t.target == rootName;
      for (auto& k : o.keys) {
        if (t.channel == Channel::Translate) {
          k.a *= s;
          k.b *= s;
          // The flipped axis must match the one flipped in the bone's setup position: x for the
          // root, y for the others.
          if (fig.mirror) (root ? k.a : k.b) *= -1;
        } else if (t.channel == Channel::Rotate && fig.mirror) {
          // Negation suits the root as well, since 180 - (r + a) equals (180 - r) - a.
          k.a = -k.a;
        }
      }
    } else {
      bool inRig = false;
      for (const auto& p : rig.parts) inRig = inRig || p.slot == t.target;
      if (!inRig) {
        errors.push_back(where + ": clip " + clip->name + " keys an unknown slot " + t.target);
        continue;
      }
      auto n = slotName.find(t.target);
      // The slot exists in the rig but was not written for this figure, so its timeline is dropped
      // without an error.
      if (n == slotName.end()) continue;
      o.target = n->second;
    }
    b.timelines.push_back(std::move(o));
  }
  return b;
}

}  // namespace assetgen::rigs
