/*
 * Checks a built skeleton in two passes, first each timeline by itself, then the whole file
 * against a table of what the clips in certain folders must have. The folder in the file's path
 * picks the table entry, and a path that matches none gets the timeline checks alone.
 * requiredDuration reads the same table, so the length handed to a caller and the length checked
 * here cannot drift apart. Broken rules are appended as text and checking goes on, so one pass can
 * report several. The skeleton itself is only read.
 */
#include "tools/assetgen/rigs/rules.h"

#include <cmath>
#include <string_view>

namespace assetgen::rigs {

namespace {

// The slot name is matched letter for letter, so the spelling has to be the one in the written
// file.
struct SlotNeed {
  const char* slot;
  const char* attachment;  // nullptr: any
};

struct ClipContract {
  const char* folder;  // the clip folder in the skeleton file's path
  double duration;     // seconds of clip time; negative: free
  std::vector<SlotNeed> slots;
};

// The slash shows for 600 ms at speed 1.6; the dying hero is moved on by 0.1 s at its reset, 0.05 s when
// the revive offer opens and 0.02 s on each of the offer's 50 ticks.
const std::vector<ClipContract>& contracts() {
  // Built on first use and kept until the program ends, so pointers into it stay valid. The
  // lengths come to 0.6 * 1.6 = 0.96 s for the slash and 0.1 + 0.05 + 1.0 = 1.15 s for the dying
  // clip. The slash entry spells its two mitsutama slots differently from the run and jumps.
  static const std::vector<ClipContract> k = {
      {"Quorvel_Run2_Tavik", -1, {{"KATANA", nullptr}, {"MITSUTAMA BALL", "mitsutama"}, {"MITSUTAMA ENERGY", "mitsutama_energy"}}},
      {"Quorvel_Jump_Tavik", -1, {{"KATANA", nullptr}, {"MITSUTAMA BALL", "mitsutama"}, {"MITSUTAMA ENERGY", "mitsutama_energy"}}},
      {"Quorvel_Jump2_Tavik", -1, {{"KATANA", nullptr}, {"MITSUTAMA BALL", "mitsutama"}, {"MITSUTAMA ENERGY", "mitsutama_energy"}}},
      {"Quorvel_Slash_Tavik", 0.6 * 1.6, {{"KATANA", nullptr}, {"Mitsutama ball", "mitsutama"}, {"energy", "mitsutama_energy"}}},
      {"Quorvel_Dying_Kirvo", 0.1 + 0.05 + 50 * 0.02, {{"KATANA", nullptr}}},
  };
  return k;
}

const ClipContract* contractOf(const std::string& path) {
  // The slashes on both sides make the whole folder name match, at any depth:
  // "anims/Zarad/Quorvel_Jump2_Tavik/x.json" finds the Jump2 entry. A path that begins with the
  // folder, with no slash before it, does not match.
  for (const auto& c : contracts())
    if (path.find(std::string("/") + c.folder + "/") != std::string::npos) return &c;
  return nullptr;
}

// Time and curve are left out, because the first and last key of a loop differ in time by design.
bool sameValue(const Key& a, const Key& b) {
  return std::abs(a.a - b.a) < 1e-6 && std::abs(a.b - b.b) < 1e-6 && a.text == b.text && a.none == b.none;
}

}  // namespace

// Both spellings are listed, so a slot is recognised before and after a figure renames it.
bool gameOwnedSlot(const std::string& slot) {
  for (std::string_view s : {"KATANA", "MITSUTAMA BALL", "MITSUTAMA ENERGY", "Mitsutama ball", "energy"})
    if (slot == s) return true;
  return false;
}

double requiredDuration(const std::string& path) {
  const ClipContract* c = contractOf(path);
  // A negative result covers both a path without a contract and a contract that leaves the length
  // free.
  return c ? c->duration : -1;
}

void checkRules(const Built& b, std::vector<std::string>& errors) {
  const std::string where = b.path + ": ";
  for (const auto& t : b.timelines) {
    const std::string line = where + t.target + ": ";
    if (t.channel == Channel::Attachment && gameOwnedSlot(t.target))
      errors.push_back(line + "the game sets this slot's attachment; a key would undo it every frame");
    if (t.keys.empty() || t.keys.front().time != 0) errors.push_back(line + "not keyed at time 0");
    for (const auto& k : t.keys) {
      // The runtime refuses a curve whose time would run backwards.
      if (k.bezier.size() == 4 && (k.bezier[0] < 0 || k.bezier[0] > 1 || k.bezier[2] < 0 || k.bezier[2] > 1))
        errors.push_back(line + "a curve's control points must lie within the key's time span");
    }
    // Starts at the second key, so timelines with no key or one key skip the comparisons.
    for (std::size_t i = 1; i < t.keys.size(); ++i) {
      // Written as "not greater" so that two keys at the same time are refused too.
      if (!(t.keys[i].time > t.keys[i - 1].time)) errors.push_back(line + "key times not increasing");
      // The limit itself is refused: 0 to 179 passes, 0 to 180 does not. A longer turn needs keys
      // in between.
      if (t.channel == Channel::Rotate && std::abs(t.keys[i].a - t.keys[i - 1].a) >= 180)
        errors.push_back(line + "rotate keys half a turn or more apart turn the short way round");
    }
    // The emptiness test guards front() and back(); a timeline without keys was already reported
    // above.
    if (b.loop && !t.keys.empty()) {
      if (!sameValue(t.keys.front(), t.keys.back()) && t.channel != Channel::Rotate)
        errors.push_back(line + "a looping clip must end where it starts");
      // A whole turn ends where it starts too.
      if (t.channel == Channel::Rotate && std::fmod(std::abs(t.keys.back().a - t.keys.front().a), 360.0) > 1e-6)
        errors.push_back(line + "a looping clip must end where it starts");
      // Ending the values alike is not enough: a timeline that stops early would hold its last
      // value until the clip wraps.
      if (std::abs(t.keys.back().time - b.duration) > 1e-9)
        errors.push_back(line + "a looping clip's timelines all end at its end");
    }
    if (t.channel == Channel::Attachment) {
      const OutSlot* s = b.slot(t.target);
      for (const auto& k : t.keys) {
        // A key that clears the slot names nothing to look up. The main attachment is tried first,
        // then the extra ones.
        if (!s || k.none || k.text == s->part->attachment) continue;
        bool more = false;
        for (const PartDef* m : s->more) more = more || k.text == m->attachment;
        if (!more) errors.push_back(line + "no attachment " + k.text + " in this slot");
      }
    }
  }
  if (const ClipContract* c = contractOf(b.path)) {
    // The slack is half of the hundredth that the writer rounds times to. A slash of 0.6 s misses
    // 0.96 by 0.36 and is refused.
    if (c->duration >= 0 && std::abs(b.duration - c->duration) > 0.005)
      errors.push_back(where + "lasts " + std::to_string(b.duration) + " s; the game's timing needs " +
                       std::to_string(c->duration) + " s");
    for (const auto& need : c->slots) {
      // A missing slot gives only the "missing" message, since there is no part whose attachment
      // could be compared.
      const OutSlot* s = b.slot(need.slot);
      if (!s) errors.push_back(where + "the game drives slot \"" + need.slot + "\", which is missing");
      else if (need.attachment && s->part->attachment != need.attachment)
        errors.push_back(where + "slot \"" + need.slot + "\" must hold the attachment " + need.attachment);
    }
  }
}

}  // namespace assetgen::rigs
