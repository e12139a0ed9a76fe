#pragma once
// The run's state: the record of one run, the object pools with their windows, the day clock and the
// per-level tables. Positions are centres in content units of the 1024 x 768 stage, y down; speeds and
// timers count in steps of the run's loop.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/display/DisplayObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/Units.h"

namespace anims {
class HornetAnimation;
class MoonAssassinAnimation;
}  // namespace anims

namespace scenes::game {

inline constexpr int kLevels = 5;

// Per-level tables; levels outside 1..5 are refused by the scene, and index() never reads past the end.
struct LevelSpeed {
  double start, step, cap;
};
inline constexpr std::array<LevelSpeed, kLevels> kSpeeds{{
    {15, 0.005, 30}, {16, 0.002, 25}, {16, 0.005, 25}, {15, 0.002, 26}, {15, 0.002, 26}}};
inline constexpr std::size_t levelIndex(int level) {
  return static_cast<std::size_t>(std::clamp(level, 1, kLevels) - 1);
}

// The hero body's half sizes, which the contact boxes use too.
inline constexpr double kHeroHalfW = 30, kHeroHalfH = 62.5;
inline constexpr double kHeroX = 150, kCentreLine = 384;
// Mass such that one 1.5 N·s pulse from a standstill gives 600 units/s upwards (1.5 * 30 / 0.075): the
// rise the levels' gaps and heights are built for.
inline constexpr double kHeroMass = 0.075;
inline constexpr double kJumpImpulse = 1.5;
inline constexpr int kMaxJumpPulses = 10;
inline constexpr double kGravity = 50;
// A falling body's speed gain in one physics step (one a frame), units a step squared, and the most it can
// travel in one.
inline constexpr double kFallPerStep =
    kGravity * engine::physics::kPixelsPerMetre / (engine::kFramesPerSecond * engine::kFramesPerSecond);
inline constexpr double kMaxFallPerStep = engine::physics::kMaxTravel;
inline constexpr double kDeathY = 825, kDeathX = -50;
inline constexpr int kCountdownStart = 4000;
inline constexpr double kStepDelayMs = 15, kSlowStepMs = 50;
inline constexpr double kShieldTime = 10000, kShieldPerStep = 15;

struct DayClock {
  double gameTimer = 14001;
  bool isDusk = false, isDay = true, isNight = false, isDuskOrNight = false;
  // The phases from gameTimer.
  void update();
};

// A platform piece: an art image (c 0) or an invisible collider with a static body (c 1).
struct Piece {
  std::shared_ptr<engine::DisplayObject> obj;
  std::shared_ptr<engine::physics::Body> body;
  int c = 0;
  double l = 0, h = 0;
  int night = 0;
  bool isPlatform = false, isRoof = false;
  double width = 0, height = 0;
  double x() const { return obj->x; }
  double y() const { return obj->y; }
  void moveTo(double x, double y);
  void destroy();
};

// Kobans, pickups, thrown shurikens, arrows and rocks: an image, a rock also a body.
struct Thing {
  std::shared_ptr<engine::DisplayObject> obj;
  std::shared_ptr<engine::physics::Body> body;  // rocks only
  double xDir = 0, yDir = 0;                    // arrows only
  void destroy();
};

struct HornetEntry {
  std::shared_ptr<anims::HornetAnimation> anim;
  void destroy();
};
struct AssassinEntry {
  std::shared_ptr<anims::MoonAssassinAnimation> anim;
  void destroy();
};

// A pool filled at its counter plus one; a removed entry leaves a hole. Slots are numbered from 1. An
// entry that a fill would overwrite (after a reset set the counter back) is destroyed first, and one that
// a fill pushes out of the window is destroyed too: the passes never reach it again, so it would
// otherwise hang on the stage (or fall for ever as a body).
template <class T>
class Pool {
 public:
  explicit Pool(int window) : window_(window) {}
  int last = 0;

  T& add(T entry) {
    ++last;
    if (static_cast<std::size_t>(last) >= slots_.size()) slots_.resize(static_cast<std::size_t>(last) + 1);
    if (auto& old = slots_[static_cast<std::size_t>(last)]) old->destroy();
    slots_[static_cast<std::size_t>(last)] = std::move(entry);
    if (const int gone = last - window_; gone >= 1) remove(gone);
    return *slots_[static_cast<std::size_t>(last)];
  }
  T* at(int i) {
    if (i < 1 || static_cast<std::size_t>(i) >= slots_.size() || !slots_[static_cast<std::size_t>(i)]) return nullptr;
    return &*slots_[static_cast<std::size_t>(i)];
  }
  void remove(int i) {
    if (T* e = at(i)) {
      e->destroy();
      slots_[static_cast<std::size_t>(i)].reset();
    }
  }
  int first() const { return std::max(1, last - window_ + 1); }
  // Calls fn(index, entry) for each live entry of the window, oldest first; fn may remove it.
  template <class Fn>
  void each(Fn&& fn) {
    for (int i = first(); i <= last; ++i)
      if (T* e = at(i)) fn(i, *e);
  }
  int live() const {
    int n = 0;
    for (const auto& s : slots_) n += s ? 1 : 0;
    return n;
  }
  void clearAll() {
    for (auto& s : slots_)
      if (s) {
        s->destroy();
        s.reset();
      }
  }

 private:
  int window_;
  std::vector<std::optional<T>> slots_;
};

// The object pools of the run.
struct runPools {
  std::vector<Piece> p;  // the platform pieces, walked whole; culled ones are erased
  int lastP = 0;         // pieces made since the last reset
  Pool<Thing> rocks{7};
  Pool<Thing> coins{21};
  Pool<Thing> shurikens{21};
  Pool<HornetEntry> hornets{7};
  Pool<AssassinEntry> enemyKirvos{7};
  Pool<Thing> thrownShurikens{21};
  Pool<Thing> arrows{6};
};

// The record of one run.
struct runRecord {
  int L_coins = 0;
  int L_score = 0;
  int L_hornetsKilled = 0;
  std::string L_rangedWeapon;
  int L_rangedWeaponCount = 0;
  int L_rangedWeaponCountOrig = 0;
  std::string L_yangPower;
  int L_yangPowerCount = 0;
  int L_yangPowerCountOrig = 0;
  std::string L_suit;
  int L_coinsOrig = 0;
  bool playJumpTutorial = false;
  int playJumpTutorialState = 10;
  int playJumpCount = 0;
  bool revivalChoosen = false;
  bool showCoinBuyDialogOpen = false;  // the bank or a video opened from the revive offer is showing
  bool reviveTimerPause = false;       // a purchase, the bank or a video holds the offer's countdown
  double reviveTimer = 1500;
  int reviveNumber = 1;
  double mitsutamaTimer = -1;
  int arrowsToFire = 0, arrowsFired = 0;
};

}  // namespace scenes::game
