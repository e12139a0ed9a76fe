/*
 * Plays the hero's clips, each described by one row of a table: its files, looping, speed, slots
 * and how it pauses. The constructor turns the row into figure options, clears the mitsutama and,
 * except for the Manual style, subscribes to frames. Each frame then puts the figure at the hero's
 * run position and advances it. Manual clips get no frames from here and move on only through
 * reset and setTime.
 */
#include "anims/HeroAnimation.h"

#include <array>

#include "anims/suits.h"
#include "globals.h"

namespace anims {

// Parks: a pause stops the frames and moves the figure away. Hides: a pause only makes it
// transparent, and its time runs on. Manual: shown and hidden like Hides, but advanced by the
// caller.
enum class HeroStyle { Parks, Hides, Manual };

struct HeroClipKind {
  HeroClip clip;
  std::string_view folder;
  bool front;  // front-facing part images
  bool loop;
  // Factor on each frame's seconds: at 1.6 a frame of 0.05 s advances the clip by 0.08 s. reset
  // and setTime do not apply it.
  double speed;
  std::string_view ballSlot, energySlot;  // empty: no mitsutama
  bool katanaSlot;
  HeroStyle style;
};

namespace {

constexpr std::string_view kKatanaSlot = "KATANA";

// kindOf uses the clip's enum value as the index, so the rows must stand in the order of HeroClip.
constexpr std::array<HeroClipKind, 6> kKinds = {{
    {HeroClip::Run2, "Quorvel_Run2_Tavik", false, true, 1, "MITSUTAMA BALL", "MITSUTAMA ENERGY", true,
     HeroStyle::Parks},
    {HeroClip::Jump, "Quorvel_Jump_Tavik", false, false, 1, "MITSUTAMA BALL", "MITSUTAMA ENERGY", true,
     HeroStyle::Hides},
    {HeroClip::Jump2, "Quorvel_Jump2_Tavik", false, false, 1, "MITSUTAMA BALL", "MITSUTAMA ENERGY", true,
     HeroStyle::Hides},
    {HeroClip::Slash, "Quorvel_Slash_Tavik", false, false, 1.6, "Mitsutama ball", "energy", true, HeroStyle::Hides},
    {HeroClip::Revive, "Quorvel_Revive_Kirvo", true, false, 1.6, "", "", false, HeroStyle::Parks},
    {HeroClip::Dying, "Quorvel_Dying_Kirvo", false, false, 0, "", "", true, HeroStyle::Manual},
}};

const HeroClipKind& kindOf(HeroClip clip) { return kKinds[static_cast<std::size_t>(clip)]; }

// The Zarad-Gi suit has skeleton files and part images of its own under this folder.
std::string variantRoot(std::string_view suit) { return suit == kSuitZaradGi ? "anims/Zarad/" : "anims/"; }

FigureOptions heroFigure(const HeroClipKind& kind, std::string_view suit) {
  FigureOptions o;
  o.file = heroSkeletonFile(kind.clip, suit);
  o.imageFolders = {heroImageFolder(kind.clip, suit)};
  o.scale = kHeroScale;
  o.loop = kind.loop;
  // Slots the code will set later are required up front, so a file lacking one is rejected at
  // loading. Slash needs "Mitsutama ball", "energy" and "KATANA"; Revive needs none.
  if (!kind.ballSlot.empty()) o.requiredSlots = {std::string(kind.ballSlot), std::string(kind.energySlot)};
  if (kind.katanaSlot) o.requiredSlots.emplace_back(kKatanaSlot);
  return o;
}

}  // namespace

std::string heroSkeletonFile(HeroClip clip, std::string_view suit) {
  const auto& kind = kindOf(clip);
  return variantRoot(checkedSuit(suit)) + std::string(kind.folder) + "/Quorvel_1.json";
}

// The folder depends on the suit and the facing, not on the clip itself: all clips but Revive
// share the "Right" pictures of a suit.
std::string heroImageFolder(HeroClip clip, std::string_view suit) {
  const auto& kind = kindOf(clip);
  const std::string_view worn = checkedSuit(suit);
  return variantRoot(worn) + "KirvoSprite_All/" + (kind.front ? "Front" : "Right") + std::string(worn) + "/";
}

// The frame callback reads kind_, which is set only after the base class is built. That works
// because the clock merely stores the callback until the constructor's body subscribes.
HeroAnimation::HeroAnimation(HeroClip clip, engine::Group& parent, bool hasKatana, std::string_view suit)
    : ClockedFigure(heroFigure(kindOf(clip), suit), parent, [this](double seconds) { onFrame(seconds); }),
      clip_(clip),
      kind_(kindOf(clip)) {
  deactivateMitsutama();
  if (!hasKatana && kind_.katanaSlot) figure_.setAttachment(kKatanaSlot, "");
  if (kind_.style == HeroStyle::Manual) {
    skeleton = figure_.sharedView();
  } else {
    clock_.subscribe();
  }
}

void HeroAnimation::onFrame(double seconds) {
  // Moved before advancing, so the redraw happens at the hero's present position. Hidden clips
  // follow him as well and reappear in the right place.
  figure_.moveTo(G_RunX, G_RunY + kHeroDrop);
  figure_.advance(seconds * kind_.speed);
}

void HeroAnimation::play() {
  if (kind_.style == HeroStyle::Parks) {
    // A parked figure returns to the hero with its first frame, which has a step of 0, so the clip
    // resumes where it stopped.
    clock_.subscribe();
  } else {
    figure_.setAlpha(1);
  }
}

void HeroAnimation::pause() {
  if (kind_.style == HeroStyle::Parks) {
    // Already stopped: a figure held in place by pauseDontHide is not moved away by a later pause.
    if (!clock_.subscribed()) return;
    clock_.unsubscribe();
    figure_.moveTo(kParkX, kParkY);
  } else {
    figure_.setAlpha(0);
  }
}

void HeroAnimation::reset() {
  figure_.restart();
  // No frame will pose a Manual clip after the restart, so it is advanced 0.1 s here to show its
  // opening pose.
  if (kind_.style == HeroStyle::Manual) figure_.advance(0.1);
}

// Freezes the run clip in its last pose at the hero's place, still visible. Other clips ignore the
// call, Revive included, although it parks too.
void HeroAnimation::pauseDontHide() {
  if (kind_.clip != HeroClip::Run2) return;
  figure_.moveTo(G_RunX, G_RunY + kHeroDrop);
  clock_.unsubscribe();
}

void HeroAnimation::activateMitsutama() {
  if (kind_.ballSlot.empty()) return;
  figure_.setAttachment(kind_.ballSlot, "mitsutama");
  figure_.setAttachment(kind_.energySlot, "mitsutama_energy");
}

void HeroAnimation::deactivateMitsutama() {
  if (kind_.ballSlot.empty()) return;
  figure_.setAttachment(kind_.ballSlot, "");
  figure_.setAttachment(kind_.energySlot, "");
}

// The seconds are a step added to the clip's time, not a position in it: 0.1 right after reset
// brings it to 0.2.
void HeroAnimation::setTime(double seconds) {
  if (kind_.style == HeroStyle::Manual) figure_.advance(seconds);
}

}  // namespace anims
