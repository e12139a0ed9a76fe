#pragma once
// The chunk generator: one stretch of a level beyond the right edge of the screen, from x 1200 on, with its
// kobans, pickups and hazards, and the gap to the next one. It only decides; a ChunkBuilder makes the
// objects (the run's, or a test's recorder), so every level's rules can be checked with a scripted random.
#include <string>
#include <string_view>

namespace scenes::game {

// The run's seeded source of whole numbers, both ends included.
class RunRandom {
 public:
  virtual ~RunRandom() = default;
  virtual int between(int lo, int hi) = 0;
};

class ChunkBuilder {
 public:
  virtual ~ChunkBuilder() = default;
  // An art piece of the level's sheet (RGBA8888); yScale -1 mirrors it; night 1 marks a house's twin.
  virtual void art(std::string_view sheet, std::string_view frame, double w, double h, double x, double y,
                   double yScale = 1, int night = 0) = 0;
  // An invisible static collider; l and h are the extents the ground test uses.
  virtual void collider(double w, double h, double x, double y, double rotation, double l, double gh,
                        bool isRoof = false) = 0;
  virtual void koban(double x, double y) = 0;
  virtual void pickup(double x, double y) = 0;
  // The hornet places itself (its own draws follow in the same generator).
  virtual void hornet() = 0;
  virtual void rock(std::string_view frame, double w, double h, double x, double y) = 0;
  virtual void assassin(double x, double y, double distToJump, double speed) = 0;
  virtual void sound(std::string_view key, int channel) = 0;
};

struct ChunkInput {
  int level = 1;
  int score = 0;
  std::string weapon;  // the equipped ranged weapon
  int weaponCount = 0;
  bool isDuskOrNight = false;
  double speed = 0;  // the level's scroll speed, units a step
};

// How far a mountain fall should pass from the hero as he crosses the hole.
inline constexpr double kFallClearance = 80;

// Whether a mountain fall started at depth D (the rocks at y -D, -D - 30, -D - 60) comes down on the hero
// where the camera holds him over the hole, at this scroll speed.
bool fallMeetsHero(int D, double speed);
// How near that fall comes to him (negative: it meets him).
double fallClearance(int D, double speed);
// D itself when that fall passes him by kFallClearance, else the nearest depth from 100 to 1000 that does, or
// where none does, the one that passes him widest.
int fallDepthMissingHero(int D, double speed);

// Builds one chunk of the level and returns the gap to the next one.
double buildChunk(const ChunkInput& in, RunRandom& random, ChunkBuilder& out);

}  // namespace scenes::game
