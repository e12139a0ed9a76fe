/*
 * Runs one play of a side-scroller in which the hero is held near a fixed x while platforms,
 * pickups and enemies scroll left past him. The loop lives on one-shot timers: runStep hands over
 * to the countdown or to runningStep, and whichever ran books the next tick, until a death leaves
 * nothing booked. When the distance left runs out, a chunk is built through the art, collider and
 * enemy methods, which fill the pools that later steps move, test and cull. The controls mostly
 * change shared state, such as heroState, hasJumped and the counts in record, and the next step
 * acts on it. Construction has to finish the HUD, the hero and the prompt before a run is
 * initialised, because the later stages use those objects without checking them.
 */
#include "scenes/3_game/run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "anims/HeroAnimation.h"
#include "anims/Hornet.h"
#include "anims/MoonAssassin.h"
#include "anims/Samurai.h"
#include "engine/display/Display.h"
#include "globals.h"

namespace scenes::game {

namespace phys = engine::physics;

// The switch has no default case, so a compiler that checks enum switches can point out a state
// added without a name. A value outside the enumerators gives the empty string.
const char* heroStateName(HeroState s) {
  switch (s) {
    case HeroState::Run2: return "Run2";
    case HeroState::Run: return "Run";
    case HeroState::Jump: return "Jump";
    case HeroState::Jump2: return "Jump2";
    case HeroState::Slash: return "Slash";
    case HeroState::Revive: return "Revive";
  }
  return "";
}

void DayClock::update() {
  // The cycle lasts 25000 units, and runStep adds 50 per call, so a full day takes 500 calls. At t
  // = 3000 it is dusk, at 10000 night and at 20000 day. The bounds are strict: at exactly 7000
  // isDuskOrNight is the one flag set, and at exactly 14000 none is.
  const double t = std::fmod(gameTimer, 25000);
  isDusk = t < 7000;
  isDay = t > 14000;
  isNight = t > 7000 && t < 14000;
  isDuskOrNight = t < 14000;
}

void Piece::moveTo(double nx, double ny) {
  // Art pieces have no body and move through obj alone. For colliders both are written, so the
  // body and its rectangle agree at once, even while the world is paused.
  if (body && body->isAlive()) {
    body->setPosition(nx, ny);
  }
  obj->x = nx;
  obj->y = ny;
}

// The resets make a second call do nothing, because both pointers are then null. This matters as
// pieces are destroyed from several places: culling, resetLevel and the destructor.
void Piece::destroy() {
  if (body) body->remove();
  if (obj) obj->removeSelf();
  body.reset();
  obj.reset();
}

void Thing::destroy() {
  if (body) body->remove();
  if (obj) obj->removeSelf();
  body.reset();
  obj.reset();
}

// The animation owns its own sprites, so the entry passes the call on and then drops its share.
void HornetEntry::destroy() {
  if (anim) anim->destroy();
  anim.reset();
}

void AssassinEntry::destroy() {
  if (anim) anim->destroy();
  anim.reset();
}

namespace {

constexpr const char* kJumpFrames[6] = {"jump_button_0", "jump_button_0_backward", "jump_button_0_foreward",
                                        "jump_button_1", "jump_button_1_backward", "jump_button_1_foreward"};
// These values index both kJumpFrames and jumpButtonImages, so the order here and the order of the
// frame names must change together.
enum JumpFrame { J0, J0Back, J0Fore, J1, J1Back, J1Fore };

// The rectangle is almost transparent but still counts as visible. It serves as a touch area, as
// the display object of a body and as a substitute for an image that could not be loaded. It is
// created at the origin, and the caller places it and inserts it into the view.
std::shared_ptr<engine::Rect> invisibleRect(double w, double h) {
  auto r = engine::newRect(nullptr, 0, 0, w, h);
  r->fill = {0, 0, 0, 1};
  r->alpha = 0.005;
  return r;
}

}  // namespace

// The level is clamped, so a request for 0 plays level 1, while params keeps the request as given.
// The view and world references are taken from s_, not from the moved-from argument, which works
// only if s_ is declared before them in the class.
Run::Run(RunServices services, const gameParameters& p)
    : level(std::clamp(p.level, 1, kLevels)), params(p), s_(std::move(services)), view_(*s_.view),
      world_(*s_.world) {
  auto& v = view_;
  // 1-2: the loadout and its counts.
  record.L_coins = 0;
  record.L_rangedWeapon = p.rangedWeapon;
  // An empty name means an empty slot, so its count is 0 without a lookup.
  record.L_rangedWeaponCount = p.rangedWeapon.empty() ? 0 : s_.itemCount(p.rangedWeapon);
  record.L_rangedWeaponCountOrig = record.L_rangedWeaponCount;
  record.L_yangPower = p.yangWeapon;
  record.L_yangPowerCount = p.yangWeapon.empty() ? 0 : s_.itemCount(p.yangWeapon);
  record.L_yangPowerCountOrig = record.L_yangPowerCount;
  // The chosen suit is worn only when exactly one is held. Any other count, or no choice, falls
  // back to the normal suit.
  record.L_suit = !p.suit.empty() && s_.itemCount(p.suit) == 1 ? p.suit : "suitNormal";

  // 5-6: the level's layers under everything.
  layers = std::make_unique<LevelArt>(level, v, s_.image);

  // 3-4: digits and blocker (re-stacked on top by orderLayers).
  static constexpr const char* digitFrames[3] = {"qz_CountDown_3", "qz_CountDown_2", "qz_CountDown_1"};
  static constexpr const char* digitNames[3] = {"number3", "number2", "number1"};
  for (int i = 0; i < 3; ++i) {
    digits[i] = s_.image("Game", "RGBA8888", digitFrames[i], 108.5, 160.5);
    // A digit whose image is missing stays null, and the countdown skips it, so a missing frame
    // costs the picture and not the timing.
    if (!digits[i]) continue;
    digits[i]->name = digitNames[i];
    digits[i]->x = 512;
    digits[i]->y = 384;
    digits[i]->isVisible = false;
    v.insert(digits[i]);
  }
  blocker = invisibleRect(1024, 768);
  blocker->name = "blocker";
  blocker->x = 512;
  blocker->y = 384;
  blocker->isVisible = false;
  // Hit testing is the blocker's real switch, since it stays invisible throughout. initRun turns
  // it on and the end of the countdown turns it off.
  blocker->isHitTestable = false;
  blocker->addTouchListener([](engine::TouchEvent&) { return true; });
  blocker->addTapListener([](engine::TapEvent&) { return true; });
  v.insert(blocker);

  // 7: the world's gravity; it starts paused.
  world_.setGravity(0, kGravity);
  if (s_.debugDraw) world_.setDebugDraw(&v);

  // The HUD and the hero read the loadout from record, so both are built after it has been filled
  // in.
  buildHud();
  const bool hasKatana = s_.itemCount("katana") > 0;
  buildHero(hasKatana);
  buildTutorialPrompt();

  // The order matters: initRun sets chunkDistance to 0 and resetLevel then gives it the starting
  // value of the layout. Swapped, level 1 would lose its 2000 units and build a chunk on the first
  // running step.
  initRun();
  resetLevel();
  orderLayers();
}

Run::~Run() {
  *alive_ = false;
  // The liveness flag is already down here, so a callback that still gets through finds it false
  // and does not touch this object.
  if (s_.timers) s_.timers->cancelOwner(s_.owner);
  pools.rocks.clearAll();
  pools.coins.clearAll();
  pools.shurikens.clearAll();
  pools.hornets.clearAll();
  pools.enemyKirvos.clearAll();
  pools.thrownShurikens.clearAll();
  pools.arrows.clearAll();
  for (auto& piece : pools.p) piece.destroy();
  for (auto* c : {&runClip, &jumpClip, &airJumpClip, &slashClip, &reviveClip, &dyingClip})
    if (*c) (*c)->destroy();
  if (walkInClip) walkInClip->destroy();
  if (walkOutClip) walkOutClip->destroy();
  if (shootClip) shootClip->destroy();
  // The world was given a pointer to the view in the constructor, so it is withdrawn before this
  // object goes.
  if (s_.debugDraw) world_.setDebugDraw(nullptr);
}

// Runs fn once after the delay, provided this Run still exists. The callbacks capture this, so the
// weak pointer is checked first; it must be passed through here rather than handed to the timers
// directly. Pausing cancels the step timer alone and leaves these calls pending.
void Run::after(double ms, std::function<void()> fn) {
  std::weak_ptr<bool> alive = alive_;
  s_.timers->performWithDelay(
      ms,
      [alive, fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a) fn();
      },
      1, s_.owner);
}

// Cancelling first keeps at most one step pending, so two callers in a row cannot double the speed
// of the game.
void Run::scheduleStep(double delayMs) {
  cancelStep();
  std::weak_ptr<bool> alive = alive_;
  stepTimer = s_.timers->performWithDelay(
      delayMs,
      [this, alive] {
        if (auto a = alive.lock(); a && *a) {
          // The handle is cleared before the step runs, because the step books its successor
          // through scheduleStep and would otherwise try to cancel the timer that is firing now.
          stepTimer = 0;
          runStep();
        }
      },
      1, s_.owner);
}

// Zero stands for no pending step. The pause button reads it as a paused run, so the handle has to
// be cleared here as well as cancelled.
void Run::cancelStep() {
  if (stepTimer) s_.timers->cancel(stepTimer);
  stepTimer = 0;
}

double Run::heroX() const { return heroBody->x(); }
double Run::heroY() const { return heroBody->y(); }

// --- creation -----------------------------------------------------------------------------------------

void Run::buildHud() {
  auto& v = view_;
  const double top = s_.displayTop, bottom = s_.displayBottom;
  // Returns null for a missing image, which is why later uses of these members check them first.
  auto img = [&](const char* frame, double w, double h, double x, double y, const char* name) {
    auto i = s_.image("Game", "RGBA8888", frame, w, h);
    if (!i) return i;
    i->name = name;
    i->x = x;
    i->y = y;
    v.insert(i);
    return i;
  };
  auto text = [&](const std::string& t, double x, double y, double size, engine::TextAlign align, const char* name) {
    engine::TextOptions o;
    o.text = t;
    o.x = x;
    o.y = y;
    o.font = s_.font;
    o.fontSize = size;
    o.align = align;
    auto txt = s_.newText(o);
    txt->name = name;
    // Right-aligned text hangs from its right edge, so a growing coin total extends to the left
    // and its last digit stays at x = 988.
    if (align == engine::TextAlign::right) txt->anchorX = 1;
    v.insert(txt);
    return txt;
  };
  timeScorePlaque = img("qz_prop_TimeScorePlaque", 236, 40, 512, top + 34, "timeScorePlaque");
  scoreText = text("0", 512, top + 36, 26, engine::TextAlign::center, "scoreText");
  scorePlaque = img("score_plaque", 266, 80, 891, top + 40, "scorePlaque");
  kobanText = text("0", 988, top + 36, 26, engine::TextAlign::right, "kobanText");
  pauseButton = img("qz_prop_Pause", 75, 72, 50, top + 46, "pauseButton");

  weaponButton = img("qz_prop_Button1", 144, 144, 950, bottom - 75, "weaponButton");
  // An unknown or empty weapon name leaves the icon null. The button behind it is still created,
  // and its visibility is settled further down.
  if (record.L_rangedWeapon == "shuriken") {
    weaponIcon = img("qz_prop_ShurikenButton", 144, 144, 950, bottom - 75, "weaponIcon");
  } else if (record.L_rangedWeapon == "katana") {
    weaponIcon = img("qz_prop_KatanaIconButton", 90, 149, 940, bottom - 85, "weaponIcon");
  }
  weaponPlaque = img("qz_prop_MiniCounterPlaque", 55, 25, 989, bottom - 32, "weaponPlaque");
  weaponCountText = text(std::to_string(record.L_rangedWeaponCount), 984, bottom - 32, 16, engine::TextAlign::center,
                         "weaponCountText");
  powerButton = img("qz_prop_Button1", 144, 144, 800, bottom - 75, "powerButton");
  if (record.L_yangPower == "lightnessBeing") {
    powerIcon = img("qz_screen5_StorePopUp_LightnessOfBeing_PowerIcon", 90, 104, 800, bottom - 75, "powerIcon");
  } else if (record.L_yangPower == "mitsutama") {
    powerIcon = img("qz_screen5_StorePopUp_Mitsutama_PowerIcon", 130, 124, 803, bottom - 74, "powerIcon");
  } else if (record.L_yangPower == "hannyaGaze") {
    powerIcon = img("qz_screen5_StorePopUp_Hannya_PowerIcon", 88, 115, 798, bottom - 75, "powerIcon");
  }
  powerPlaque = img("qz_prop_MiniCounterPlaque", 55, 25, 839, bottom - 32, "powerPlaque");
  powerCountText = text(std::to_string(record.L_yangPowerCount), 834, bottom - 32, 16, engine::TextAlign::center,
                        "powerCountText");
  // The six images lie on the same spot with the first one showing, and showJumpFrame animates the
  // button by swapping which one is visible.
  for (int i = 0; i < 6; ++i) {
    jumpButtonImages[i] = img(kJumpFrames[i], 200, 168, 60, bottom - 75, kJumpFrames[i]);
    if (jumpButtonImages[i]) jumpButtonImages[i]->isVisible = i == 0;
  }
  // Touches go to this separate area, so a press works whichever button image is showing and even
  // while the images are faded out. It is 200 wide and centred on x = 100, so it covers x from 0
  // to 200.
  jumpArea = invisibleRect(200, 150);
  jumpArea->name = "jumpArea";
  jumpArea->x = 100;
  jumpArea->y = bottom - 72;
  jumpArea->isHitTestable = true;
  v.insert(jumpArea);

  // First visibility of the button sets.
  const bool weaponShown = !record.L_rangedWeapon.empty() && record.L_rangedWeaponCount != 0;
  setWeaponSetVisible(weaponShown);
  if (weaponShown && record.L_rangedWeapon == "katana") {
    if (weaponCountText) weaponCountText->isVisible = false;
    if (weaponPlaque) weaponPlaque->isVisible = false;
  }
  setPowerSetVisible(!record.L_yangPower.empty() && record.L_yangPowerCount != 0);

  // The controls.
  jumpArea->addTouchListener([this](engine::TouchEvent& e) {
    if (e.phase == engine::TouchEvent::began) jumpPress();
    if (e.phase == engine::TouchEvent::ended) jumpRelease();
    return true;
  });
  if (weaponButton) {
    weaponButton->addTouchListener([this](engine::TouchEvent& e) {
      if (e.phase == engine::TouchEvent::began) weaponPress();
      return true;
    });
  }
  if (powerButton) {
    powerButton->addTouchListener([this](engine::TouchEvent& e) {
      if (e.phase == engine::TouchEvent::began) powerPress();
      return true;
    });
  }
  if (pauseButton) {
    pauseButton->addTapListener([this](engine::TapEvent&) {
      // Nothing to pause while the hero is dead: the offer or the results own the run then.
      if (heroDead || record.revivalChoosen) return true;
      // An installed onPause handler takes over completely. Otherwise the button toggles on the
      // step timer: a pending step with the countdown finished pauses, and no pending step
      // resumes. A tap in mid-countdown, say at 2500, matches neither branch and does nothing.
      if (onPause) {
        onPause();
      } else if (stepTimer && countdown == 0) {
        pauseRun();
      } else if (!stepTimer) {
        resumeRun();
      }
      return true;
    });
  }
}

void Run::setWeaponSetVisible(bool visible) {
  for (auto* o : {static_cast<engine::DisplayObject*>(weaponButton.get()), static_cast<engine::DisplayObject*>(weaponIcon.get()),
                  static_cast<engine::DisplayObject*>(weaponPlaque.get()),
                  static_cast<engine::DisplayObject*>(weaponCountText.get())})
    if (o) o->isVisible = visible;
  // The katana is not used up, so its button appears without the counter. This has to follow the
  // loop, which has just made the counter visible.
  if (visible && record.L_rangedWeapon == "katana") {
    if (weaponCountText) weaponCountText->isVisible = false;
    if (weaponPlaque) weaponPlaque->isVisible = false;
  }
}

void Run::setPowerSetVisible(bool visible) {
  for (auto* o : {static_cast<engine::DisplayObject*>(powerButton.get()), static_cast<engine::DisplayObject*>(powerIcon.get()),
                  static_cast<engine::DisplayObject*>(powerPlaque.get()),
                  static_cast<engine::DisplayObject*>(powerCountText.get())})
    if (o) o->isVisible = visible;
}

void Run::buildHero(bool hasKatana) {
  auto& v = view_;
  phys::BodyDef hb;
  hb.type = phys::BodyType::Dynamic;
  hb.x = kHeroX;
  hb.y = 474;
  // Without fixed rotation the box would tip over on slopes and edges, and the ground and touch
  // tests, which assume an upright box, would no longer fit it.
  hb.fixedRotation = true;
  hb.allowSleep = false;
  hb.tag = "hero";
  auto heroRect = invisibleRect(2 * kHeroHalfW, 2 * kHeroHalfH);
  heroRect->name = "heroBody";
  v.insert(heroRect);
  hb.display = heroRect;
  phys::FixtureDef hf;
  hf.shape = phys::BoxShape{2 * kHeroHalfW, 2 * kHeroHalfH};
  hf.bounce = 0;
  heroBody = world_.createBody(hb, hf);
  heroBody->setMass(kHeroMass);
  // The shield disc is kept centred on the hero, so its contact with him is disabled. Otherwise a
  // static body would be pushing him out of its own middle.
  heroBody->setPreCollision([](phys::PreCollision& pc) {
    if (pc.other.tag == "mitsu") pc.disable();
  });

  phys::BodyDef sb;
  sb.type = phys::BodyType::Static;
  sb.x = kHeroX;
  sb.y = 474;
  // The shield body exists from the start but stays inactive until powerPress switches it on. That
  // active flag also tells powerPress whether a shield is already up.
  sb.active = false;
  sb.tag = "mitsu";
  auto shieldDisc = engine::newCircle(nullptr, 0, 0, 90);
  shieldDisc->fill = {0, 0, 0, 1};
  shieldDisc->alpha = 0.005;
  shieldDisc->name = "shieldBody";
  v.insert(shieldDisc);
  sb.display = shieldDisc;
  phys::FixtureDef sf;
  sf.shape = phys::CircleShape{90};
  sf.density = 1000;
  sf.bounce = 0;
  shieldBody = world_.createBody(sb, sf);

  const std::string& suit = record.L_suit;
  runClip = anims::Quorvel_Run2_Tavik::createAnimation(v, hasKatana, suit);
  jumpClip = anims::Quorvel_Jump_Tavik::createAnimation(v, hasKatana, suit);
  airJumpClip = anims::Quorvel_Jump2_Tavik::createAnimation(v, hasKatana, suit);
  slashClip = anims::Quorvel_Slash_Tavik::createAnimation(v, hasKatana, suit);
  reviveClip = anims::Quorvel_Revive_Tavik::createAnimation(v, hasKatana, suit);
  dyingClip = anims::Quorvel_Dying_Kirvo::createAnimation(v, hasKatana, suit);
  walkInClip = anims::Quorvel_SamuraiWalkIn::createAnimation(v);
  walkOutClip = anims::Quorvel_SamuraiWalkOut::createAnimation(v);
  shootClip = anims::Quorvel_SamuraiShoot::createAnimation(v);
  // The run clip is left going because it matches the starting state Run2. The others wait until
  // chooseClip calls for them.
  for (auto* c : {&jumpClip, &airJumpClip, &slashClip, &reviveClip, &dyingClip}) (*c)->pause();
  walkInClip->pause();
  walkOutClip->pause();
  shootClip->pause();
  heroState = HeroState::Run2;
}

void Run::buildTutorialPrompt() {
  auto& v = view_;
  // The dark layer is far larger than the stage, so it covers whatever display area lies around
  // it. Everything in the prompt starts hidden, and freeze shows it.
  auto layer = engine::newRect(nullptr, 512, 384, 4096, 4096);
  layer->fill = {0, 0, 0, 1};
  layer->alpha = 0.7;
  layer->name = "alphaLayerJumpTut";
  layer->isVisible = false;
  v.insert(layer);
  tutLayer = layer;
  if (auto box = s_.image("Game", "RGBA8888", "qz_HintBalloon", 359, 229)) {
    box->name = "alphaLayerJumpTutMessageBox";
    box->x = 200;
    box->y = s_.displayBottom - 290;
    // A negative scale turns the balloon upside down, while the texts are separate objects and
    // stay upright.
    box->yScale = -1;
    box->isVisible = false;
    v.insert(box);
    tutBox = box;
  }
  // Both texts occupy the same place, and freeze makes one of them visible according to the row it
  // is given. Without a text service they are empty strings.
  auto text = [&](int row, const char* name) {
    engine::TextOptions o;
    o.text = s_.text ? s_.text(row) : std::string();
    o.x = 200;
    o.y = s_.displayBottom - 290;
    o.width = 300;
    o.font = s_.font;
    o.fontSize = 22;
    o.align = engine::TextAlign::center;
    o.color = {0.2f, 0.1f, 0.05f, 1};
    auto t = s_.newText(o);
    t->name = name;
    t->isVisible = false;
    v.insert(t);
    return t;
  };
  tutText1 = text(163, "alphaLayerJumpTutText1");
  tutText2 = text(164, "alphaLayerJumpTutText2");
}

void Run::initRun() {
  // 1. The jump tutorial.
  const auto shown = s_.readFlag ? s_.readFlag("jumpTutorialShown") : std::nullopt;
  // A missing service or an unset flag counts as not shown, so a new player gets the tutorial.
  record.playJumpTutorial = shown.value_or(false);
  record.playJumpTutorialState = 10;
  record.playJumpCount = 0;
  // State 10 means no tutorial. On level 1 a player who has not seen it starts at 0 with the jump
  // button transparent, and the first freeze fades it in.
  if (level == 1 && !record.playJumpTutorial) {
    record.playJumpTutorialState = 0;
    for (auto& j : jumpButtonImages)
      if (j) j->alpha = 0;
  }
  freezeFadeStarted_ = false;
  // 2. The revive state; a shield from the run before ends silently.
  record.revivalChoosen = false;
  record.showCoinBuyDialogOpen = false;
  record.reviveTimerPause = false;
  record.reviveTimer = 1500;
  record.reviveNumber = 1;
  record.mitsutamaTimer = -1;
  endShield(false);
  // 5-6.
  record.L_coins = 0;
  record.L_score = 0;
  record.L_hornetsKilled = 0;
  // The current counts become the new reference here, so a later run on the same object compares
  // with what it started with and not with the first loadout.
  record.L_rangedWeaponCountOrig = record.L_rangedWeaponCount;
  record.L_yangPowerCountOrig = record.L_yangPowerCount;
  // The saved gold is kept apart from the coins of this run, and the HUD shows the sum. With 120
  // saved and 3 collected it reads 123.
  record.L_coinsOrig = s_.readNumber ? s_.readNumber("gold") : 0;
  if (kobanText) kobanText->setText(std::to_string(record.L_coins + record.L_coinsOrig));
  // 7.
  if (s_.audio) s_.audio("Background1Stop");
  blocker->isHitTestable = true;
  // 8. The countdown is set here too, so the first run counts down like a resumed one.
  countdown = kCountdownStart;
  chunkDistance = 0;
  levelSpeed = kSpeeds[levelIndex(level)].start;
  heroBody->setPosition(heroBody->x(), 430);
}

// The clips listed here are the same four that powerPress activates, and the two lists must stay
// alike or a clip would keep its shield look.
void Run::endShield(bool withSound) {
  for (auto* c : {&jumpClip, &airJumpClip, &runClip, &slashClip})
    if (*c) (*c)->deactivateMitsutama();
  if (shieldBody) shieldBody->setActive(false);
  if (withSound) s_.sound("Power_Mitsutama_DeactivatePower", 3);
}

// --- the start layouts --------------------------------------------------------------------------------

void Run::resetLevel() {
  chunkDistance = 0;
  // Pieces are destroyed before the list is cleared, so their bodies leave the world and their
  // images leave the stage.
  for (auto& piece : pools.p) piece.destroy();
  pools.p.clear();
  // Every entry goes, not only the newest window: the counters start again from 0 below, and what the
  // windows no longer reach would otherwise stay on the stage for ever.
  pools.rocks.clearAll();
  pools.coins.clearAll();
  pools.shurikens.clearAll();
  pools.thrownShurikens.clearAll();
  pools.arrows.clearAll();
  pools.hornets.clearAll();
  pools.enemyKirvos.clearAll();
  layers->resetPlaces();
  stepDelay = kStepDelayMs;
  heroDead = 0;
  onGround = 1;
  hasJumped = 0;
  jumpPoseHeld = 0;
  slashing = 0;
  startLayout();
  // The numbering restarts after the pools have been emptied. Doing it earlier would reset the
  // counters while old entries still used them.
  pools.rocks.last = pools.coins.last = pools.shurikens.last = pools.thrownShurikens.last = pools.arrows.last = 0;
  onGround = 1;
  // Run is left alone because it is the short throwing state, which returns to Run2 by its own
  // timer. A hero being revived also keeps his pose.
  if (heroState != HeroState::Run && !record.revivalChoosen) heroState = HeroState::Run2;
  showJumpFrame(J0);
  // The world stays still until the countdown ends and startPhysics lets it go.
  world_.pause();
}

// A platform is a picture from art plus a separate collider, and the first chunk follows when
// chunkDistance has been used up. A layout that leaves it at 0 gets its first chunk on the first
// running step; one that sets 2000 has that much ground to run first.
void Run::startLayout() {
  pools.lastP = 0;
  const char* sheet = level == 1 ? "Level1" : level == 2 ? "Level2" : level == 3 ? "Level3" : "Level4";
  switch (level) {
    case 1:
      art(sheet, "branch2b", 600, 180, 280, 550, 1, 0);
      collider(600, 10, 280, 530, 0, 700, 10, false);
      art(sheet, "tree1a", 308, 3072, 1500, 560, 1, 0);
      art(sheet, "branch2a", 800, 180, 1100, 560, 1, 0);
      // The last two sizes describe the ground test of a tilted strip, namely its upright bounds.
      // For 800 units at 8 degrees, 800 times the cosine is 792.21 and 800 times the sine is
      // 111.34. Changing the angle or the length means recomputing both.
      collider(800, 1, 1100, 555, -8, 792.21, 111.34, false);
      art(sheet, "tree1a", 308, 3072, 2700, 550, 1, 0);
      art(sheet, "branch2a", 800, 180, 2300, 550, 1, 0);
      collider(800, 1, 2300, 545, -8, 792.21, 111.34, false);
      chunkDistance = 2000;
      break;
    case 2:
      art(sheet, "qz_Level3_platform_Ruins_1", 470, 108, 200, 534, 1, 0);
      collider(470, 1, 200, 510, 0, 470, 10, false);
      chunkDistance = 0;
      break;
    case 3:
      art(sheet, "qz_Level2_platform_Mountain_2", 828, 674, 414, 817, 1, 0);
      collider(828, 1, 414, 535, 0, 828, 1, false);
      chunkDistance = 0;
      break;
    case 4:
      art(sheet, "qz_Level4_platform_BambooForest_1", 486, 566, 243, 743, 1, 0);
      collider(486, 1, 243, 490, 0, 486, 1, false);
      art(sheet, "qz_Level4_platform_BambooForest_1", 486, 566, 743, 743, 1, 0);
      collider(486, 1, 743, 490, 0, 486, 1, false);
      chunkDistance = 100;
      break;
    // Level 5 arrives here, since 1 to 4 have their own cases. It names its sheets directly
    // because it mixes two of them.
    default:
      art("Level4", "qz_Level4_platform_BambooForest_1", 486, 566, 443, 743, 1, 0);
      collider(486, 1, 243, 490, 0, 486, 1, false);
      art("Level4", "qz_Level4_platform_BambooForest_1", 486, 566, 743, 743, 1, 0);
      collider(686, 1, 743, 490, 0, 486, 1, false);
      art("Level5", "qz_Level5_EndLevel4", 448, 1024, 233, 480, 1, 0);
      chunkDistance = 100;
      break;
  }
}

// --- what chunks add ----------------------------------------------------------------------------------

void Run::art(std::string_view sheet, std::string_view frame, double w, double h, double x, double y, double yScale,
              int night) {
  Piece piece;
  auto img = s_.image(sheet, "RGBA8888", frame, w, h);
  if (img) {
    img->name = std::string(frame);
    img->yScale = yScale;
    view_.insert(img);
    piece.obj = img;
  } else {
    // A missing frame still takes its place, so the pieces and their numbering stay as built.
    auto r = invisibleRect(w, h);
    view_.insert(r);
    piece.obj = r;
  }
  piece.obj->x = x;
  piece.obj->y = y;
  piece.width = w;
  piece.height = h;
  // A value of 1 marks art that belongs to the dark hours. On level 5 scrollPieces fades it in at
  // dusk and out by day.
  piece.night = night;
  // This counts pieces added since the layout began, not pieces present: culling shortens the list
  // without lowering it.
  ++pools.lastP;
  pools.p.push_back(std::move(piece));
}

// Two sizes come in. The physics strip is w by h and carries the rotation, while l and gh give the
// upright box that holdAndGround uses to decide whether the hero is standing.
void Run::collider(double w, double h, double x, double y, double rotation, double l, double gh, bool isRoof) {
  Piece piece;
  auto r = invisibleRect(w, h);
  r->name = isRoof ? "roofCollider" : "platformCollider";
  view_.insert(r);
  phys::BodyDef def;
  def.type = phys::BodyType::Static;
  def.x = x;
  def.y = y;
  def.rotation = rotation;
  def.display = r;
  def.tag = isRoof ? "roof" : "platform";
  phys::FixtureDef f;
  f.shape = phys::BoxShape{w, h};
  f.bounce = 0;
  piece.body = world_.createBody(def, f);
  piece.obj = r;
  // This marks the piece for the ground test, which skips those where c is 0.
  piece.c = 1;
  piece.l = l;
  piece.h = gh;
  piece.isPlatform = !isRoof;
  piece.isRoof = isRoof;
  piece.width = w;
  piece.height = h;
  ++pools.lastP;
  pools.p.push_back(std::move(piece));
}

void Run::koban(double x, double y) {
  // With no image no coin is added, since it would be an invisible reward. It gets no body either:
  // collecting goes by distance in pickupsAndFlights.
  auto img = s_.image("Game", "RGBA8888", "coin", 70, 70);
  if (!img) return;
  img->name = "coin";
  img->x = x;
  img->y = y;
  view_.insert(img);
  pools.coins.add(Thing{img, nullptr});
}

void Run::pickup(double x, double y) {
  auto img = s_.image("Game", "RGBA8888", "shuriken", 75, 75);
  if (!img) return;
  img->name = "shurikenPickup";
  img->x = x;
  img->y = y;
  view_.insert(img);
  pools.shurikens.add(Thing{img, nullptr});
}

void Run::hornet() { pools.hornets.add(HornetEntry{anims::Hornet::createAnimation(view_)}); }

void Run::rock(std::string_view frame, double w, double h, double x, double y) {
  auto img = s_.image("Level3", "RGBA8888", frame, w, h);
  std::shared_ptr<engine::DisplayObject> obj = img;
  // A missing picture must not remove the obstacle, so the rock keeps its size and body behind a
  // transparent rectangle.
  if (!img) obj = invisibleRect(w, h);
  obj->name = "rock";
  view_.insert(obj);
  phys::BodyDef def;
  // Rocks are dynamic and so fall and bounce under the world's gravity, while the scrolling shifts
  // their bodies sideways.
  def.type = phys::BodyType::Dynamic;
  def.x = x;
  def.y = y;
  def.display = obj;
  def.allowSleep = false;
  def.tag = "rock";
  phys::FixtureDef f;
  f.shape = phys::BoxShape{w, h};
  f.bounce = 0.2;
  f.density = 3;
  pools.rocks.add(Thing{obj, world_.createBody(def, f)});
}

// The position is kept in the animation itself, and enemiesStep reads it from there for the touch
// test.
void Run::assassin(double x, double y, double distToJump, double speed) {
  auto a = anims::Quorvel_MoonAssassin::createAnimation(view_, x, y, distToJump, speed);
  a->play();
  a->playRun();
  pools.enemyKirvos.add(AssassinEntry{a});
}

void Run::sound(std::string_view key, int channel) {
  // Sound is optional, and without a handler the game plays on in silence.
  if (s_.sound) s_.sound(key, channel);
}

// Takes a snapshot of the run, lets buildChunk add its content through this object, and keeps the
// returned distance as the wait until the next chunk. A dead hero gets no new ground.
void Run::spawnChunk() {
  if (heroDead) return;
  ChunkInput in;
  in.level = level;
  in.score = record.L_score;
  in.weapon = record.L_rangedWeapon;
  in.weaponCount = record.L_rangedWeaponCount;
  in.isDuskOrNight = dayClock.isDuskOrNight;
  in.speed = levelSpeed;
  chunkDistance = buildChunk(in, *s_.random, *this);
  ++chunksBuilt;
  // The new pieces were inserted last and would cover the hero and the buttons until the stacking
  // is restored.
  orderLayers();
}

// --- layers -------------------------------------------------------------------------------------------

void Run::orderLayers() {
  // Whatever is brought forward later ends up higher, so the sequence of calls is the stacking
  // order. It runs from enemies and foregrounds through the hero to the buttons, the blocker and
  // the digits. The dark tutorial layer comes after the pause button and dims it, while the jump
  // images come after that layer and stay bright. The hero clips are used unchecked, so buildHero
  // must have run.
  pools.hornets.each([](int, HornetEntry& h) {
    if (h.anim && h.anim->sprite) h.anim->sprite->toFront();
  });
  pools.enemyKirvos.each([](int, AssassinEntry& a) {
    if (a.anim) a.anim->toFront();
  });
  pools.arrows.each([](int, Thing& t) { t.obj->toFront(); });
  layers->foregroundsToFront();
  jumpArea->toFront();
  for (auto* o : {static_cast<engine::DisplayObject*>(timeScorePlaque.get()),
                  static_cast<engine::DisplayObject*>(scorePlaque.get()), static_cast<engine::DisplayObject*>(scoreText.get()),
                  static_cast<engine::DisplayObject*>(kobanText.get())})
    if (o) o->toFront();
  for (auto* c : {&jumpClip, &airJumpClip, &runClip, &slashClip, &reviveClip}) (*c)->toFront();
  for (auto* o : {static_cast<engine::DisplayObject*>(weaponButton.get()), static_cast<engine::DisplayObject*>(weaponIcon.get()),
                  static_cast<engine::DisplayObject*>(powerButton.get()), static_cast<engine::DisplayObject*>(powerIcon.get()),
                  static_cast<engine::DisplayObject*>(weaponPlaque.get()),
                  static_cast<engine::DisplayObject*>(weaponCountText.get()),
                  static_cast<engine::DisplayObject*>(powerPlaque.get()),
                  static_cast<engine::DisplayObject*>(powerCountText.get()),
                  static_cast<engine::DisplayObject*>(pauseButton.get()), tutLayer.get(), tutBox.get(),
                  static_cast<engine::DisplayObject*>(tutText1.get()), static_cast<engine::DisplayObject*>(tutText2.get())})
    if (o) o->toFront();
  for (auto& j : jumpButtonImages)
    if (j) j->toFront();
  blocker->toFront();
  for (auto& d : digits)
    if (d) d->toFront();
}

void Run::showJumpFrame(int index) {
  // Setting the whole row leaves exactly one image visible, whichever was showing before.
  for (int i = 0; i < 6; ++i)
    if (jumpButtonImages[i]) jumpButtonImages[i]->isVisible = i == index;
}

// --- the loop -----------------------------------------------------------------------------------------

void Run::startPhysics() {
  // The lift raises the hero itself; gravity during it would fight the lift for ever.
  if (!record.revivalChoosen) world_.start();
}

void Run::runStep() {
  ++calls;
  // The clock advances by a fixed amount per call, whatever the timer delay, so it depends on the
  // number of steps and runs during the countdown too.
  dayClock.gameTimer += 50;
  if (countdown > 0) {
    countdownCall();
  } else {
    runningStep();
  }
}

void Run::countdownCall() {
  G_RunX = heroX();
  G_RunY = heroY();
  runClip->pauseDontHide();
  // This is an exact comparison, so the sound needs a start value at or above 3700 that reaches it
  // in steps of 50. Otherwise the cue would be skipped.
  if (countdown == 3700) sound("Start_321_Ajime", 2);
  countdown -= 50;
  const int c = countdown;
  // A digit grows through its second. With 3950 left the first one has scale 52 / 4000 + 0.75 =
  // 0.763, and with 3050 left 0.988. At exactly 3000 the next digit takes over at about 0.75.
  auto showDigit = [&](int which, double scale) {
    for (int i = 0; i < 3; ++i) {
      if (!digits[i]) continue;
      digits[i]->isVisible = i == which;
      digits[i]->xScale = digits[i]->yScale = scale;
    }
  };
  if (c > 3000) {
    showDigit(0, (4002.0 - c) / 4000 + 0.75);
  } else if (c > 2000) {
    showDigit(1, (3002.0 - c) / 4000 + 0.75);
  } else if (c > 1000) {
    showDigit(2, (2002.0 - c) / 4000 + 0.75);
  } else {
    for (auto& d : digits)
      if (d) d->isVisible = false;
    // The last second is cut off: at 1000 or less the value drops straight to 0, so the next
    // runStep goes to runningStep.
    countdown = 0;
    blocker->isHitTestable = false;
    if (s_.audio) s_.audio("Background1Play");
    startPhysics();
  }
  orderLayers();
  scheduleStep(kSlowStepMs);
}

// Even states wait for a score and odd ones mean that jumpPress has answered the prompt. With a
// score of 17 state 0 freezes the run; the press makes it 1, and the next step hides the prompt
// and moves on to 2. The result true means that freeze has booked the next step already, so the
// caller must return at once.
bool Run::tutorialGate() {
  auto& st = record.playJumpTutorialState;
  auto hidePrompt = [&] {
    tutLayer->isVisible = false;
    if (tutBox) tutBox->isVisible = false;
    tutText1->isVisible = false;
    tutText2->isVisible = false;
  };
  switch (st) {
    case 0:
      // The test uses greater-than because a coin adds 50 points in one go and could jump over an
      // exact value.
      if (record.L_score > 16) {
        freeze(163, true);
        return true;
      }
      break;
    case 1:
      st = 2;
      hidePrompt();
      break;
    case 2:
      if (record.L_score > 85) {
        freeze(163, false);
        return true;
      }
      break;
    case 3:
      st = 4;
      hidePrompt();
      break;
    case 4:
      if (record.L_score > 100) {
        freeze(164, false);
        return true;
      }
      break;
    case 5:
      st = 10;
      hidePrompt();
      // The flag is saved after the third prompt has been answered, so a player who leaves earlier
      // sees the tutorial again.
      if (s_.writeFlag) s_.writeFlag("jumpTutorialShown", true);
      break;
    default: break;
  }
  frozen = false;
  return false;
}

void Run::freeze(int row, bool fadeButtons) {
  // The runner stands still where he is instead of leaving the stage while the prompt shows.
  runClip->pauseDontHide();
  // The other poses are paused so that the standing runner is the one left on the stage.
  for (auto* c : {&slashClip, &jumpClip, &airJumpClip, &reviveClip}) (*c)->pause();
  world_.pause();
  // The buttons fade in once per freeze, not again at every re-entry.
  if (fadeButtons && !frozen) {
    for (auto& j : jumpButtonImages)
      if (j) j->alpha = 0;
    // The fade starts after 500 ms and takes ten steps of 50 ms: step 5 sets alpha 0.5 at 750 ms,
    // and step 10 reaches full at 1000 ms. Taking the maximum keeps a late step from darkening the
    // button again.
    after(500, [this] {
      for (int k = 1; k <= 10; ++k) {
        after(50.0 * k, [this, k] {
          for (auto& j : jumpButtonImages)
            if (j) j->alpha = std::max(j->alpha, k / 10.0);
        });
      }
    });
  }
  frozen = true;
  tutLayer->isVisible = true;
  if (tutBox) tutBox->isVisible = true;
  tutText1->isVisible = row == 163;
  tutText2->isVisible = row == 164;
  orderLayers();
  // The loop keeps ticking during the freeze, so the step after the answering jump notices the new
  // state. The score stands still, because runningStep returns before counting.
  scheduleStep(kSlowStepMs);
}

void Run::reviveLift() {
  double best = 1000, rise = 1000;
  for (auto& piece : pools.p) {
    if (piece.isPlatform && piece.x() > 0 && piece.x() - 500 < best) {
      best = piece.x();
      // The goal lies 110 units above the platform. With the hero at 700 and the platform at 500
      // the rise is 310, and this step lifts him by 310 / 13, about 24.
      rise = heroY() - piece.y() + 110;
    }
  }
  // Scrolling stops for this step only, since levelSpeed itself is untouched and the run picks up
  // at its old pace.
  stepSpeed = 0;
  const double move = rise / 13;
  // The steps shrink as he nears the goal, so a minimum of 3 keeps the lift from creeping.
  heroBody->setPosition(heroX(), heroY() - (move < 3 ? 3 : move));
  // The lift ends when less than 13 units remain. The flag has to be cleared first, because
  // startPhysics refuses to start while it is set.
  if (move < 1) {
    record.revivalChoosen = false;
    startPhysics();
    if (s_.audio) s_.audio("resume");
    heroState = HeroState::Run2;
    hasJumped = 0;
  }
  // Clearing this lets the rest of the step run and the next one be booked, even though he died
  // before the lift.
  heroDead = 0;
}

void Run::runningStep() {
  ++steps;
  // 1.
  stepSpeed = levelSpeed;
  // 2. The gate waits while the hero is dead or lifted, so a freeze never keeps a second loop alive.
  if (record.playJumpTutorialState != 10 && !heroDead && !record.revivalChoosen && tutorialGate()) return;
  // 3.
  if (record.revivalChoosen) reviveLift();
  // 4.
  chunkDistance -= stepSpeed;
  if (chunkDistance < 0) spawnChunk();
  // 5.
  shieldBody->setPosition(heroX(), heroY());
  // 6.
  if (heroDead) return;
  // 7.
  if (level == 5) {
    dayClock.update();
    layers->dayClockStep(dayClock);
  }
  // 8-9.
  const double d = kCentreLine - heroY();
  camera(d);
  enemiesStep(d);
  // 10-11.
  layers->scrollBackgrounds(stepSpeed);
  if (level == 4) archerStep();
  layers->scrollForegrounds(stepSpeed);
  // 12-13.
  scrollPieces();
  cullAndScrollThings();
  // 14.
  const auto& sp = kSpeeds[levelIndex(level)];
  // The speed grows a little per step until it reaches the cap, and may pass it by less than one
  // increment. During a lift stepSpeed is 0 and differs, so the speed holds.
  if (levelSpeed < sp.cap && stepSpeed == levelSpeed) levelSpeed += sp.step;
  // 15-16.
  if (!record.revivalChoosen) deathTests();
  // The death may come from an enemy earlier in this step as well as from the tests just made. By
  // now deathCause is set, so the handler can read it.
  if (heroDead) {
    heroDead = 1;
    if (onHeroDead) onHeroDead();
  }
  // 17.
  if (!heroDead) scoreAndShield();
  // 18-19.
  holdAndGround();
  // 20.
  pickupsAndFlights();
  // 21.
  heroBody->applyLinearImpulseToCentre(0, 0.000001);
  G_RunX = heroX();
  G_RunY = heroY();
  // 22.
  if (!heroDead) chooseClip();
  // 23.
  orderLayers();
  scheduleStep(stepDelay);
}

// Keeps the hero on the centre line by shifting the world by the same offset instead. Foregrounds
// get half of it, which makes them lag behind.
void Run::camera(double d) {
  const double hy = heroY();
  if (hy < kCentreLine) {
    if (level == 3) {
      // On level 3 the view does not climb while the lower edge of some roof is below the hero's
      // centre. The check comes before anything has moved, so the shift happens whole or not at
      // all.
      for (auto& piece : pools.p)
        if (piece.isRoof && piece.y() + piece.height / 2 > hy) return;
    }
    pools.hornets.each([d](int, HornetEntry& h) { h.anim->setY(h.anim->y() + d); });
    for (auto& piece : pools.p) piece.moveTo(piece.x(), piece.y() + d);
    layers->cameraForegrounds(d / 2, false);
    for (auto* pool : {&pools.coins, &pools.shurikens, &pools.thrownShurikens, &pools.arrows})
      pool->each([d](int, Thing& t) { t.obj->y += d; });
    heroBody->setPosition(heroX(), kCentreLine);
  } else if (hy > kCentreLine) {
    // The view stops following downwards once a platform lies higher than this limit. The hero
    // then really sinks on the screen; if he were put back on the line in every step, a fall could
    // not reach the death line.
    const double limit = level == 2 ? 400 : 200;
    for (auto& piece : pools.p)
      if (piece.isPlatform && piece.y() < limit) return;
    for (auto& piece : pools.p) piece.moveTo(piece.x(), piece.y() + d);
    pools.hornets.each([d](int, HornetEntry& h) { h.anim->setY(h.anim->y() + d); });
    layers->cameraForegrounds(d / 2, true);
    for (auto* pool : {&pools.coins, &pools.shurikens, &pools.thrownShurikens})
      pool->each([d](int, Thing& t) { t.obj->y += d; });
    heroBody->setPosition(heroX(), kCentreLine);
  }
}

// Tests a single point against the hero's box, so the size of an enemy's picture plays no part. A
// point exactly on the edge does not count.
bool Run::touchesHero(double x, double y) const {
  const double hx = heroX(), hy = heroY();
  return hx - kHeroHalfW < x && x < hx + kHeroHalfW && hy - kHeroHalfH < y && y < hy + kHeroHalfH;
}

// A square reach, more generous than the touch test: 74 away on both axes collects, 75 on either
// does not.
bool Run::nearHero(double x, double y) const {
  return std::abs(x - heroX()) < 75 && std::abs(y - heroY()) < 75;
}

void Run::enemiesStep(double d) {
  if (level == 5) {
    // Touching the hero uses up the attacker whether or not he is guarded; the guard decides who
    // dies.
    pools.enemyKirvos.each([&](int i, AssassinEntry& a) {
      a.anim->updatePos(stepSpeed, -d);
      if (touchesHero(a.anim->x, a.anim->y)) {
        if (guarded()) {
          sound("Enemies_Osuzumebachi_die", 6);
        } else {
          heroDead = 1;
          deathCause = "assassin";
        }
        pools.enemyKirvos.remove(i);
      }
    });
  }
  pools.hornets.each([&](int i, HornetEntry& h) {
    h.anim->update(stepSpeed);
    if (touchesHero(h.anim->x(), h.anim->y())) {
      if (guarded()) {
        ++record.L_hornetsKilled;
        sound("Enemies_Osuzumebachi_die", 6);
      } else {
        heroDead = 1;
        deathCause = "hornet";
      }
      pools.hornets.remove(i);
    }
  });
  // A guarded hero does not stop arrows, they fly on through him. If several things kill him in
  // one step, deathCause keeps the one written last.
  pools.arrows.each([&](int i, Thing& a) {
    if (!guarded() && touchesHero(a.obj->x, a.obj->y)) {
      heroDead = 1;
      deathCause = "arrow";
      pools.arrows.remove(i);
    }
  });
}

void Run::archerStep() {
  // The position of this background layer is the archer's timetable. As its x falls he walks in,
  // draws, shoots, and walks out again, and without the layer he does not appear.
  if (!layers->background[3]) return;
  const double x = layers->background[3]->x;
  G_SamuraiX = x;
  G_SamuraiY = 550;
  if (1000 < x && x < 1050) {
    // The draw repeats on every step inside this band, and the last result stands. A total of -1
    // is possible and simply means no arrows, since 0 is not below it.
    record.arrowsToFire = s_.random->between(0, 3);
    if (record.L_score < 2000 && s_.random->between(0, 2) < 1) record.arrowsToFire -= 1;
    record.arrowsFired = 0;
  }
  if (950 < x && x < 1000) {
    walkInClip->play1();
  } else if (900 < x && x < 950) {
    walkInClip->play2();
  } else if (850 < x && x < 900) {
    walkInClip->play3();
  } else {
    walkInClip->pause();
  }
  auto& fired = record.arrowsFired;
  if (830 < x && x < 860) {
    // The shooting clip is rewound just before the first arrow, so his movement starts from its
    // beginning on each appearance.
    shootClip->reset();
  } else if (750 < x && x < 800 && fired < 1 && fired < record.arrowsToFire) {
    fireArrow();
    fired = 1;
  } else if (700 < x && x < 750 && fired < 2 && fired < record.arrowsToFire) {
    fireArrow();
    fired = 2;
  } else if (650 < x && x < 700 && fired < 3 && fired < record.arrowsToFire) {
    fireArrow();
    fired = 3;
  }
  if (390 < x && x < 860) {
    shootClip->play();
    shootClip->lookLeft();
  } else {
    shootClip->pause();
  }
  if (350 < x && x < 400) {
    walkOutClip->play1();
  } else if (300 < x && x < 350) {
    walkOutClip->play2();
  } else if (250 < x && x < 300) {
    walkOutClip->play3();
  } else {
    walkOutClip->pause();
  }
}

void Run::fireArrow() {
  auto img = s_.image("Level4", "RGBA8888", "ARROW", 9, 80);
  std::shared_ptr<engine::DisplayObject> obj = img;
  if (!img) obj = invisibleRect(9, 80);
  obj->name = "arrow";
  obj->x = G_SamuraiX;
  obj->y = G_SamuraiY;
  view_.insert(obj);
  obj->toFront();
  const double dx = heroX() - G_SamuraiX;
  // The random part shifts the aim from the hero's centre up to 300 units higher, so shots vary.
  // The 550 is the same height archerStep gives the archer, and the two must agree.
  const double dy = heroY() - 550 + s_.random->between(-300, 0);
  const double len = std::sqrt(dx * dx + dy * dy);
  Thing t{obj, nullptr};
  // The direction is scaled to length 1: an offset of -400 and -300 has length 500 and gives -0.8
  // and -0.6. With no distance at all the arrow flies straight left, which avoids dividing by
  // zero.
  t.xDir = len > 0 ? dx / len : -1;
  t.yDir = len > 0 ? dy / len : 0;
  pools.arrows.add(std::move(t));
}

void Run::scrollPieces() {
  for (auto& piece : pools.p) {
    piece.moveTo(piece.x() - stepSpeed, piece.y());
    // Night art changes by 0.05 per step, so a full fade takes about 20 steps. Anything that is
    // not day fades it in.
    if (level == 5 && piece.night == 1) {
      if (dayClock.isDay) {
        if (piece.obj->alpha > 0) piece.obj->alpha = std::max(0.0, piece.obj->alpha - 0.05);
      } else if (piece.obj->alpha < 1) {
        piece.obj->alpha = std::min(1.0, piece.obj->alpha + 0.05);
      }
    }
  }
  // A piece goes when its right edge has passed -1000, so one that is 800 wide lasts until its
  // centre is left of -1400. It is destroyed before being erased, so its body and image go too.
  auto gone = std::remove_if(pools.p.begin(), pools.p.end(), [](Piece& piece) {
    if (piece.x() + piece.width / 2 >= -1000) return false;
    piece.destroy();
    return true;
  });
  pools.p.erase(gone, pools.p.end());
}

void Run::cullAndScrollThings() {
  pools.hornets.each([&](int i, HornetEntry& h) {
    if (h.anim->x() < -100) pools.hornets.remove(i);
  });
  pools.enemyKirvos.each([&](int i, AssassinEntry& a) {
    if (a.anim->x < -100) pools.enemyKirvos.remove(i);
  });
  pools.rocks.each([&](int i, Thing& r) {
    // Rocks are moved through the body because physics owns their position. The cull then reads
    // the display object.
    if (r.body && r.body->isAlive()) r.body->setPosition(r.body->x() - stepSpeed, r.body->y());
    if (r.obj->x < -1500) pools.rocks.remove(i);
  });
  // Coins and pickups have no body, so shifting the picture moves the whole thing.
  for (auto* pool : {&pools.coins, &pools.shurikens}) {
    pool->each([&](int i, Thing& t) {
      t.obj->x -= stepSpeed;
      if (t.obj->x < -1500) pool->remove(i);
    });
  }
}

void Run::deathTests() {
  // Falling is tested first and also stops the world, so he does not drop further behind the
  // game-over display. Being pushed off to the left leaves the world running.
  if (heroY() > kDeathY) {
    heroDead = 1;
    deathCause = "fell";
    world_.pause();
  } else if (heroX() < kDeathX) {
    heroDead = 1;
    deathCause = "pushed off";
  }
}

void Run::scoreAndShield() {
  // Surviving a step is worth one point, so the score also measures the steps run, apart from the
  // bonus for coins.
  ++record.L_score;
  scoreText->setText(std::to_string(record.L_score));
  kobanText->setText(std::to_string(record.L_coins + record.L_coinsOrig));
  weaponCountText->setText(std::to_string(record.L_rangedWeaponCount));
  powerCountText->setText(std::to_string(record.L_yangPowerCount));
  // A negative timer means that no shield is running.
  if (record.mitsutamaTimer >= 0) {
    record.mitsutamaTimer -= kShieldPerStep;
    if (record.mitsutamaTimer <= 0) endShield(true);
  }
}

void Run::holdAndGround() {
  // Obstacles can push the hero back, and a small impulse brings him forward again. Once past his
  // place he is set back exactly and loses his sideways speed but keeps the vertical one, so a
  // jump is not cut short.
  if (heroX() < kHeroX) {
    heroBody->applyLinearImpulseToCentre(1, 0);
  } else if (heroX() > kHeroX) {
    heroBody->setPosition(kHeroX, heroY());
    heroBody->setLinearVelocity(0, heroBody->linearVelocity().y);
  }
  onGround = 0;
  const double hx = heroX(), hy = heroY();
  for (auto& piece : pools.p) {
    if (piece.c == 0) continue;
    // The piece's box is widened by half the hero's size on all sides, so testing his centre
    // equals testing whether the two boxes meet. A piece with l = 700 at x = 280 reaches from -70
    // to 630, plus his half width at both ends.
    const bool inside = hx >= piece.x() - piece.l / 2 - kHeroHalfW && hx <= piece.x() + piece.l / 2 + kHeroHalfW &&
                        hy >= piece.y() - piece.h / 2 - kHeroHalfH && hy <= piece.y() + piece.h / 2 + kHeroHalfH;
    // Before the first jump any collider counts as ground, so he can run and jump from the start
    // wherever he stands.
    if (hasJumped == 0 || inside) {
      onGround = 1;
      airJumpReady = 1;
      showJumpFrame(J0);
      // Right after take-off he is still inside the box, and without jumpPoseHeld the jump pose
      // would be replaced by running at once. The slash is protected the same way.
      if (heroState != HeroState::Run && jumpPoseHeld != 1 && slashing != 1 && !record.revivalChoosen)
        heroState = HeroState::Run2;
    }
  }
}

void Run::pickupsAndFlights() {
  pools.coins.each([&](int i, Thing& t) {
    if (nearHero(t.obj->x, t.obj->y)) {
      pools.coins.remove(i);
      sound("ItemCollected_Koban", 4);
      ++record.L_coins;
      record.L_score += 50;
    }
  });
  pools.shurikens.each([&](int i, Thing& t) {
    if (nearHero(t.obj->x, t.obj->y)) {
      pools.shurikens.remove(i);
      ++record.L_rangedWeaponCount;
      sound("ItemCollected_Weapon", 4);
      // The count rises whichever weapon is equipped, but the button returns only for a shuriken
      // carrier, whose set was hidden when the last one was thrown.
      if (record.L_rangedWeapon == "shuriken") setWeaponSetVisible(true);
    }
  });
  pools.thrownShurikens.each([&](int i, Thing& t) {
    t.obj->x += 30;
    t.obj->rotation += 25;
    if (t.obj->x > 2500) {
      pools.thrownShurikens.remove(i);
      return;
    }
    const double sx = t.obj->x, sy = t.obj->y;
    bool hit = false;
    // The visit cannot be stopped early, so the hit flag makes the rest return at once and one
    // shuriken takes one enemy. Assassins are tried only if no hornet was hit.
    pools.hornets.each([&](int j, HornetEntry& h) {
      if (hit || !(std::abs(h.anim->x() - sx) < 75 && std::abs(h.anim->y() - sy) < 75)) return;
      hit = true;
      ++record.L_hornetsKilled;
      sound("Enemies_Osuzumebachi_die", 6);
      pools.hornets.remove(j);
    });
    if (!hit) {
      pools.enemyKirvos.each([&](int j, AssassinEntry& a) {
        if (hit || !(std::abs(a.anim->x - sx) < 75 && std::abs(a.anim->y - sy) < 75)) return;
        hit = true;
        sound("Enemies_Osuzumebachi_die", 6);
        pools.enemyKirvos.remove(j);
      });
    }
    if (hit) pools.thrownShurikens.remove(i);
  });
  pools.arrows.each([&](int i, Thing& a) {
    a.obj->x -= stepSpeed;
    // The arrow adds its own flight to the scrolling. For a direction of -0.8 and -0.6 that is 8
    // units left and 9 up per step.
    a.obj->x += a.xDir * 10;
    a.obj->y += a.yDir * 15;
    // The arcsine of a ratio that stays below 1 for every aim the archer can take; clamped all the same.
    const double ratio = std::abs(a.xDir) > 0 ? std::min(1.0, std::abs(a.yDir) / std::abs(a.xDir)) : 1.0;
    a.obj->rotation = std::asin(ratio) * 180 / std::numbers::pi - 115;
    if (a.obj->x > 1300 || a.obj->x < -50) pools.arrows.remove(i);
  });
}

void Run::chooseClip() {
  anims::HeroAnimation* show = nullptr;
  switch (heroState) {
    case HeroState::Run2: show = runClip.get(); break;
    case HeroState::Jump: show = jumpClip.get(); break;
    case HeroState::Jump2: show = airJumpClip.get(); break;
    case HeroState::Slash: show = slashClip.get(); break;
    case HeroState::Revive: show = reviveClip.get(); break;
    // Run returns before the loop and leaves the clips as they are. A shuriken throw uses it for a
    // quarter of a second.
    case HeroState::Run: return;
  }
  for (auto* c : {&runClip, &jumpClip, &airJumpClip, &slashClip, &reviveClip}) {
    if (c->get() == show) {
      (*c)->play();
    } else {
      (*c)->pause();
    }
  }
}

void Run::pauseRun() {
  // Only a loop that has been scheduled has clips and a world in motion to stop.
  if (!stepTimer) return;
  for (auto* c : {&dyingClip, &runClip, &airJumpClip, &jumpClip, &slashClip, &reviveClip})
    if (*c) (*c)->pause();
  world_.pause();
  // Cancelling also clears the handle, and that is what lets the pause button resume on the next
  // tap.
  cancelStep();
}

void Run::resumeRun() {
  // The countdown is set before the step, so the run goes through it again and physics restarts at
  // its end, not at the tap.
  countdown = kCountdownStart;
  if (s_.audio) s_.audio("resume");
  runStep();
}

// --- controls -----------------------------------------------------------------------------------------

void Run::jumpPress() {
  // A dead hero has no controls: the offer or the results own the run then.
  if (heroDead) return;
  auto& st = record.playJumpTutorialState;
  // Until the score reaches the next prompt the tutorial ignores presses. A press at exactly 16 is
  // already accepted, one point before the gate would freeze.
  if ((st == 0 && record.L_score < 16) || (st == 2 && record.L_score < 85) || (st == 4 && record.L_score < 100))
    return;
  if (st == 0 || st == 2 || st == 4) {
    // The odd state tells tutorialGate that the prompt was answered. Physics has to be started
    // again because freeze paused it.
    st += 1;
    frozen = false;
    startPhysics();
  }
  ++record.playJumpCount;
  // Outside the tutorial, a sixth press or later below 100 points clears the saved flag, so the
  // next run on level 1 shows the tutorial again.
  if (st == 10 && record.L_score < 100 && record.playJumpCount > 5 && s_.writeFlag)
    s_.writeFlag("jumpTutorialShown", false);
  hasJumped = 1;
  // One jump starts from the ground and one more is allowed in the air. holdAndGround renews the
  // second on landing.
  if (onGround == 1 || airJumpReady == 1) {
    const bool fromGround = onGround == 1;
    if (fromGround) {
      heroState = HeroState::Jump;
      sound("Kirvo_Somersault", 2);
      showJumpFrame(J1);
      // The nested delays play the button animation at 20, 100, 180 and 260 ms. The last one also
      // releases the jump pose.
      after(20, [this] {
        showJumpFrame(J0Back);
        after(80, [this] {
          showJumpFrame(J0Fore);
          after(80, [this] {
            showJumpFrame(J1);
            after(80, [this] { jumpPoseHeld = 0; });
          });
        });
      });
    } else {
      airJumpReady = 0;
      heroState = HeroState::Jump2;
      sound("Kirvo_Jump", 2);
      showJumpFrame(J0);
      after(20, [this] {
        showJumpFrame(J1Back);
        after(80, [this] {
          showJumpFrame(J1Fore);
          // The longer wait makes this sequence end at 260 ms as well, so both jumps hold their
          // pose for the same time.
          after(160, [this] {
            jumpPoseHeld = 0;
            showJumpFrame(J0);
          });
        });
      });
    }
    jumpPoseHeld = 1;
    jumpHeld = 1;
    jumpPulsesLeft = kMaxJumpPulses;
    jumpClip->reset();
    airJumpClip->reset();
    reviveClip->reset();
    jumpPulse();
  }
}

// Nothing is stopped directly: the pending pulse finds the flag cleared and ends the chain.
void Run::jumpRelease() { jumpHeld = 0; }

void Run::jumpPulse() {
  if (heroDead != 0 || jumpHeld != 1 || jumpPulsesLeft <= 0) return;
  const int st = record.playJumpTutorialState;
  if (st != 0 && st != 2 && st != 4) {
    // Clearing the speed first makes every pulse give the same upward speed instead of adding up,
    // so holding the button prolongs the rise. A touch of 60 ms gets pulses at 0, 25 and 50 ms, if
    // the limit allows three. While the tutorial waits, no pulse is spent, but the chain goes on
    // checking until the release.
    heroBody->setLinearVelocity(0, 0);
    heroBody->applyLinearImpulseToCentre(0, -kJumpImpulse);
    --jumpPulsesLeft;
  }
  after(25, [this] { jumpPulse(); });
}

void Run::weaponPress() {
  if (heroDead) return;
  if (record.L_rangedWeapon == "katana") {
    heroState = HeroState::Slash;
    slashClip->reset();
    sound("Katana_extract_and_hit", 3);
    // This keeps the ground check from returning him to running before the slash has played for
    // 600 ms.
    slashing = 1;
    after(600, [this] { slashing = 0; });
  } else if (record.L_rangedWeapon == "shuriken" && record.L_rangedWeaponCount > 0) {
    --record.L_rangedWeaponCount;
    auto img = s_.image("Game", "RGBA8888", "shuriken", 50, 50);
    std::shared_ptr<engine::DisplayObject> obj = img;
    if (!img) obj = invisibleRect(50, 50);
    obj->name = "thrownShuriken";
    obj->x = heroX();
    obj->y = heroY();
    view_.insert(obj);
    obj->toFront();
    pools.thrownShurikens.add(Thing{obj, nullptr});
    if (heroState == HeroState::Run2) {
      heroState = HeroState::Run;
      after(250, [this] {
        // The state is changed back only if it is still Run, since a jump or slash started
        // meanwhile has its own pose.
        if (heroState == HeroState::Run) heroState = HeroState::Run2;
      });
    }
    if (record.L_rangedWeaponCount == 0) setWeaponSetVisible(false);
  }
}

void Run::powerPress() {
  if (heroDead) return;
  if (record.L_yangPower == "lightnessBeing") {
    --record.L_yangPowerCount;
  } else if (record.L_yangPower == "mitsutama" && !shieldBody->isActive()) {
    for (auto* c : {&jumpClip, &airJumpClip, &runClip, &slashClip}) (*c)->activateMitsutama();
    sound("Power_Mitsutama_ActivatePower", 3);
    shieldBody->setActive(true);
    // Setting the timer starts the shield's clock, which scoreAndShield runs down once per living
    // step, so a pause does not use it up.
    record.mitsutamaTimer = kShieldTime;
    --record.L_yangPowerCount;
  }
  setPowerSetVisible(record.L_yangPowerCount != 0);
}

// Writes back what is left of both items. Empty slots are skipped because they have no name to
// store a count under.
void Run::persistItemCounts() {
  if (!s_.writeItem) return;
  if (!record.L_rangedWeapon.empty()) s_.writeItem(record.L_rangedWeapon, record.L_rangedWeaponCount);
  if (!record.L_yangPower.empty()) s_.writeItem(record.L_yangPower, record.L_yangPowerCount);
}

}  // namespace scenes::game
