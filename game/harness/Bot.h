#pragma once
// A player for tests and benches: it reads the run's state every frame and presses jump (slash, throw or the
// shield when it holds them) as a skilled player would, so a run can be played for minutes headless. It
// answers the jump tutorial's prompts, and it never takes a revive, so a sweep of seeds measures the levels.
#include <cstdint>
#include <memory>

#include "engine/core/FrameListeners.h"
#include "engine/core/Owner.h"

namespace engine {
class Engine;
}
namespace scenes::game {
class Run;
}

namespace harness {

class Bot {
 public:
  explicit Bot(engine::Engine& engine);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // One decision on this frame's state of the run (the frame listener calls it).
  void play(scenes::game::Run& run);
  std::int64_t presses() const { return presses_; }

 private:
  void press(scenes::game::Run& run, int holdFrames);
  engine::Engine& engine_;
  engine::OwnerId owner_ = engine::newOwnerId();
  engine::FrameListenerId listener_ = 0;
  const scenes::game::Run* seen_ = nullptr;
  int holdLeft_ = 0;
  int cooldown_ = 0;
  int sinceJump_ = 1000;  // frames since the bot's last jump press
  std::int64_t presses_ = 0;
};

// The run of the scene on screen, or null.
scenes::game::Run* currentRun(engine::Engine& engine);

}  // namespace harness
