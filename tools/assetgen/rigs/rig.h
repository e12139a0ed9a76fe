#pragma once
// Rig descriptions as written by hand in assets/rigs/: a body plan (bones and parts in the setup pose, in
// the figure's own world space, y up), its clips, and the figures that wear it (which props, which costume,
// where the skeleton files and part images go).
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace assetgen::rigs {

// A bone as placed in the setup pose: where it starts and where it points, in world space.
struct BoneDef {
  std::string name, parent;  // parent empty only for the first bone
  double x = 0, y = 0;       // world position of its joint
  double angle = 0;          // world direction, degrees counter-clockwise from +x
  double length = 0;
  std::string prop;  // empty: every figure has it; else only figures that carry the prop
};

// One slot and the region attachment it shows, in its bone's space (x along the bone).
struct PartDef {
  std::string slot, bone, attachment;
  std::string kind;   // what the costume paints: "head", "thigh", "katana" ...
  bool back = false;  // the far side of the body: painted darker
  double x = 0, y = 0, rotation = 0;
  bool worldAt = false;  // x, y given in world space in the setup pose, not in bone space
  bool upright = false;  // rotation chosen so the image stands upright in the setup pose
  double width = 0, height = 0;
  bool shown = true;  // shows in the setup pose
  double alpha = 1;   // setup alpha
  std::string prop;
  // Further attachments of the slot, placed and sized as this one, painted as their own kind (a face that
  // changes); an animation's attachment keys switch between them.
  std::vector<PartDef> also;
};

enum class Channel { Rotate, Translate, Scale, Color, Attachment };

struct Key {
  double time = 0;
  double a = 0, b = 0;         // angle; x, y; scale (a = b)
  std::string text;            // colour "RRGGBBAA" or attachment name
  bool none = false;           // attachment key that empties the slot
  std::string curve;           // "" linear, "stepped"
  std::vector<double> bezier;  // four numbers, when given
};

struct Timeline {
  Channel channel = Channel::Rotate;
  std::string target;  // bone or slot name
  std::vector<Key> keys;
};

struct ClipDef {
  std::string name;
  bool loop = false;
  std::vector<Timeline> timelines;
  double duration() const;  // latest key time
};

struct RigDef {
  std::string name;
  std::vector<BoneDef> bones;
  std::vector<PartDef> parts;  // in draw order
  std::vector<ClipDef> clips;
  const BoneDef* bone(const std::string& n) const;
  const ClipDef* clip(const std::string& n) const;
};

// A folder of part images painted in one costume and palette.
struct ImageSet {
  std::string costume, palette, folder;
};

// One skeleton file made from a clip of the figure's rig.
struct SkeletonOut {
  std::string clip, path;
  double scale = 1;                           // on top of the figure's
  double lift = 0;                            // on top of the figure's
  std::map<std::string, std::string> rename;  // slot name -> name written
  std::set<std::string> drop;                 // props of the figure this file leaves out
};

struct FigureDef {
  std::string name, rig;
  std::set<std::string> props;
  double scale = 1;   // skeleton units per rig unit
  double lift = 0;    // raises the whole figure, in skeleton units after scaling
  bool mirror = false;  // faces left: every bone, part and key mirrored left to right
  std::vector<ImageSet> images;
  std::vector<SkeletonOut> skeletons;
};

struct Catalogue {
  std::map<std::string, RigDef> rigs;
  std::vector<FigureDef> figures;
  std::vector<std::string> hornetSheets;  // frame-sheet paths painted by the hornet painter
};

// Reads every *.json of the folder: rig files ("bones" ...) and the figures file ("figures" ...). Errors
// collected, nothing thrown.
std::optional<Catalogue> loadCatalogue(const std::filesystem::path& dir, std::vector<std::string>& errors);

}  // namespace assetgen::rigs
