#pragma once
// One run of one level: its state, the start layouts, the loop `runStep`, the controls, the chunks and the
// hazards. It works on what it is given (its group, the physics world, the timers under its owner tag, the
// seeded random source, images and sounds) and never on the global engine, so a test can build one on a
// bare world and step it. The scene (scene.h) makes one and hands it the engine's services.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Owner.h"
#include "engine/core/Timers.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"
#include "engine/physics/World.h"
#include "scenes/3_game/chunks.h"
#include "scenes/3_game/levelArt.h"
#include "scenes/3_game/params.h"
#include "scenes/3_game/runState.h"

namespace anims {
class HeroAnimation;
class SamuraiWalkAnimation;
class SamuraiShootAnimation;
}  // namespace anims

namespace scenes::game {

struct RunServices {
  engine::Group* view = nullptr;
  engine::physics::World* world = nullptr;
  engine::Timers* timers = nullptr;
  engine::OwnerId owner = engine::kNoOwner;  // every timer of the run carries it
  RunRandom* random = nullptr;
  ImageMaker image;
  // A text, unparented.
  std::function<std::shared_ptr<engine::Text>(const engine::TextOptions&)> newText;
  std::function<void(std::string_view sound, int channel)> sound;
  // "Background1Play", "Background1Stop", "pause", "resume".
  std::function<void(std::string_view what)> audio;
  // The item store's count of an item, and its write-back.
  std::function<int(std::string_view item)> itemCount;
  std::function<void(std::string_view item, int count)> writeItem;
  // The local store's key-value pairs the run reads and writes (gold, jumpTutorialShown).
  std::function<int(std::string_view key)> readNumber;
  std::function<std::optional<bool>(std::string_view key)> readFlag;
  std::function<void(std::string_view key, bool value)> writeFlag;
  // Text rows of the texts table.
  std::function<std::string(int row)> text;
  std::string font;
  double displayTop = 0, displayBottom = 768;
  bool debugDraw = false;
};

enum class HeroState { Run2, Run, Jump, Jump2, Slash, Revive };
const char* heroStateName(HeroState s);

class Run final : private ChunkBuilder {
 public:
  Run(RunServices services, const gameParameters& params);
  ~Run() override;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // --- lifecycle -------------------------------------------------------------------------------------
  // The first countdown call (the scene's show "did").
  void start() { runStep(); }
  // The one way to ask for the next call: a pending one is cancelled first, so two loops never run.
  void scheduleStep(double delayMs);
  void cancelStep();
  bool stepPending() const { return stepTimer != 0; }
  void runStep();
  void initRun();
  void resetLevel();
  // The pause button's hook: stops the loop; resumeRun gives a fresh countdown.
  void pauseRun();
  void resumeRun();
  // Where the run goes when the hero has died: the revive offer and the results take over from here.
  std::function<void()> onHeroDead;
  std::function<void()> onPause;
  const RunServices& services() const { return s_; }

  // --- controls --------------------------------------------------------------------------------------
  void jumpPress();
  void jumpRelease();
  void weaponPress();
  void powerPress();
  void persistItemCounts();
  // Ends a raised shield as when its time runs out (with its sound) or silently.
  void endShield(bool withSound);

  // --- state -----------------------------------------------------------------------------------------
  const int level;
  const gameParameters params;
  runRecord record;
  runPools pools;
  DayClock dayClock;
  double levelSpeed = 15;
  double stepSpeed = 0;
  double chunkDistance = 0;
  int countdown = kCountdownStart;
  double stepDelay = kStepDelayMs;
  int heroDead = 0, onGround = 1, hasJumped = 0, jumpPoseHeld = 0, slashing = 0;
  int airJumpReady = 1, jumpHeld = 0, jumpPulsesLeft = kMaxJumpPulses;
  HeroState heroState = HeroState::Run2;
  bool frozen = false;          // a jump-tutorial freeze is on
  std::int64_t steps = 0;       // running steps since the run was made
  std::int64_t chunksBuilt = 0;
  std::int64_t calls = 0;       // every call of runStep, countdown included
  engine::TimerId stepTimer = 0;
  std::string deathCause;  // what ended the hero last: fell, pushed off, hornet, assassin, arrow

  std::shared_ptr<engine::physics::Body> heroBody, shieldBody;
  bool shieldUp() const { return shieldBody && shieldBody->isActive(); }
  bool guarded() const { return slashing == 1 || record.revivalChoosen || record.mitsutamaTimer > 0; }
  double heroX() const;
  double heroY() const;

  // Display: the countdown digits, the blocker, the art, the HUD.
  std::array<std::shared_ptr<engine::Image>, 3> digits{};  // 3, 2, 1
  std::shared_ptr<engine::Rect> blocker, jumpArea;
  std::unique_ptr<LevelArt> layers;
  std::shared_ptr<engine::Image> timeScorePlaque, scorePlaque, pauseButton;
  std::shared_ptr<engine::Text> scoreText, kobanText, weaponCountText, powerCountText;
  std::shared_ptr<engine::Image> weaponButton, weaponIcon, weaponPlaque, powerButton, powerIcon, powerPlaque;
  std::array<std::shared_ptr<engine::Image>, 6> jumpButtonImages{};
  std::shared_ptr<engine::DisplayObject> tutLayer, tutBox;
  std::shared_ptr<engine::Text> tutText1, tutText2;
  std::shared_ptr<anims::HeroAnimation> runClip, jumpClip, airJumpClip, slashClip, reviveClip, dyingClip;
  std::shared_ptr<anims::SamuraiWalkAnimation> walkInClip, walkOutClip;
  std::shared_ptr<anims::SamuraiShootAnimation> shootClip;

  void orderLayers();
  // Shows one of the six jump-button frames.
  void showJumpFrame(int index);

 private:
  // ChunkBuilder: what a chunk adds.
  void art(std::string_view sheet, std::string_view frame, double w, double h, double x, double y, double yScale,
           int night) override;
  void collider(double w, double h, double x, double y, double rotation, double l, double gh, bool isRoof) override;
  void koban(double x, double y) override;
  void pickup(double x, double y) override;
  void hornet() override;
  void rock(std::string_view frame, double w, double h, double x, double y) override;
  void assassin(double x, double y, double distToJump, double speed) override;
  void sound(std::string_view key, int channel) override;

  void buildHud();
  void buildHero(bool hasKatana);
  void buildTutorialPrompt();
  void startLayout();
  void spawnChunk();
  void countdownCall();
  void runningStep();
  bool tutorialGate();
  void freeze(int row, bool fadeButtons);
  void reviveLift();
  void camera(double d);
  void enemiesStep(double d);
  void archerStep();
  void fireArrow();
  void scrollPieces();
  void cullAndScrollThings();
  void deathTests();
  void scoreAndShield();
  void holdAndGround();
  void pickupsAndFlights();
  void chooseClip();
  void jumpPulse();
  void after(double ms, std::function<void()> fn);
  void startPhysics();
  void setWeaponSetVisible(bool visible);
  void setPowerSetVisible(bool visible);
  bool touchesHero(double x, double y) const;
  bool nearHero(double x, double y) const;

  RunServices s_;
  engine::Group& view_;
  engine::physics::World& world_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool freezeFadeStarted_ = false;
  bool firstFreezeFade_ = false;
};

}  // namespace scenes::game
