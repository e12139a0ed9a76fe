#pragma once
// A player for tests and benches: it reads the run's state every frame and presses jump (slash, throw or the
// shield when it holds them) as a skilled player would, so a run can be played for minutes headless. It
// answers the jump tutorial's prompts and closes the first-play tutorials with their close button. The
// revive offer it answers as it is told: by default not at all (the offer runs out, so a sweep of seeds
// measures the levels), or by declining, taking only free revives, or taking any revive it can pay for.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/FrameListeners.h"
#include "engine/core/Owner.h"

namespace engine {
class Engine;
}
namespace scenes::game {
class Run;
}

namespace harness {

enum class ReviveAnswer { none, decline, free, paid };
// "none", "decline", "free", "paid"; nullopt for any other word.
std::optional<ReviveAnswer> reviveAnswerFromName(std::string_view name);
namespace plan {
struct Scene;
struct Hero;
}  // namespace plan

class Bot {
 public:
  explicit Bot(engine::Engine& engine);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // One decision on this frame's state of the run (the frame listener calls it).
  void play(scenes::game::Run& run);
  std::int64_t presses() const { return presses_; }
  void setReviveAnswer(ReviveAnswer answer) { reviveAnswer_ = answer; }
  ReviveAnswer reviveAnswer() const { return reviveAnswer_; }
  // Time spent deciding, so that a bench can tell the game's own cost from the player's.
  double thinkSeconds() const { return thinkSeconds_; }

 private:
  void decide(scenes::game::Run& run);
  void press(scenes::game::Run& run, int holdFrames);
  // A tap on the named button as a finger gives it: down on this frame, up on the next. False when the
  // button is not on screen.
  bool tapButton(const char* name);
  // The tutorials' close button and the revive offer; true when this frame went to them.
  bool answerPopups();
  void useWeapons(scenes::game::Run& run, const plan::Scene& scene, const plan::Hero& hero);
  engine::Engine& engine_;
  engine::OwnerId owner_ = engine::newOwnerId();
  engine::FrameListenerId listener_ = 0;
  const scenes::game::Run* seen_ = nullptr;
  int holdLeft_ = 0;
  int cooldown_ = 0;
  int sinceJump_ = 1000;  // frames since the bot's last jump press
  std::int64_t presses_ = 0;
  ReviveAnswer reviveAnswer_ = ReviveAnswer::none;
  std::optional<std::pair<double, double>> lift_;  // a finger to lift on the next frame
  double thinkSeconds_ = 0;
};

// The run of the scene on screen, or null.
scenes::game::Run* currentRun(engine::Engine& engine);

}  // namespace harness
