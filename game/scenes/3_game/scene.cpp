/*
 * Hosts one run as an engine scene: it hands the run and its revive offer their engine services,
 * and turns deaths, pauses and popup choices into scene changes and stored results. `create`
 * builds the world, then the random source, the run and the offer, in that order because each is
 * made from earlier ones. `show` starts the loop, or leaves that to a tutorial popup's callback. A
 * death goes to `heroDied`, then to the offer, and to `endRun` if no offer opens or when it
 * reports its end. The flags `ended_`, `paused_` and `saved_` are shared by these paths, so late
 * or repeated callbacks do no work twice.
 */
#include "scenes/3_game/scene.h"

#include <cstdio>

#include "UI/kirvoInstructionsPopup.h"
#include "UI/kirvoPausePopup.h"
#include "UI/kirvoVillageBankPopup.h"
#include "UI/screens.h"
#include "anims/HeroAnimation.h"
#include "anims/MoonAssassin.h"
#include "anims/Samurai.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "globals.h"
#include "scenes/registry.h"
#include "scripts/achievements.h"
#include "scripts/audioController.h"
#include "scripts/chartboost_interstitials.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/products.h"
#include "scripts/spriteSheetController.h"
#include "scripts/user.h"
#include "scripts/wholeNumber.h"
#include "shared.h"

namespace scenes::game {

namespace {
// Gives an empty string both for a missing key and for a value that is not a string, so callers
// cannot tell the two apart.
std::string storedText(std::string_view key) {
  auto v = scripts::localStorage::read(key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}
}  // namespace

// Builds the parameters from the last used items in the local store; only the level comes from the
// caller, and it is not range-checked here because `create` refuses bad ones.
gameParameters storedLoadout(int level) {
  namespace store = scripts::localStorage;
  gameParameters p;
  p.level = level;
  p.rangedWeapon = storedText(store::Keys.lastUsedWeaponRanged);
  p.yangWeapon = storedText(store::Keys.lastUsedPowerYang);
  p.suit = storedText(store::Keys.lastUsedSuit);
  return p;
}

// The engine's seeded generator: the hornets and assassins draw from it too, so one stream serves the run.
class Scene::Random final : public RunRandom {
 public:
  explicit Random(engine::Random& r) : r_(r) {}
  int between(int lo, int hi) override { return r_.random(lo, hi); }

 private:
  engine::Random& r_;
};

Scene::Scene() = default;
// The run borrows `random_` by plain pointer, so it goes while that member still exists. After
// `destroy` the pointer is already empty and this does nothing.
Scene::~Scene() { run_.reset(); }

void Scene::create(engine::SceneEvent& event) {
  auto& engine = engine::current();
  // Without parameters of this type in the event, `params_` keeps the value it had.
  if (const auto* p = event.paramsAs<gameParameters>()) params_ = *p;
  if (params_.level < 1 || params_.level > kLevels) {
    // Levels 6 and 7 may be open on the backend, but the run has no content for them.
    std::fprintf(stderr, "quorvel: the run has no level %d; back to the map\n", params_.level);
    // Returning here leaves the run and the offer unmade. `show` reads the flag to go back to the
    // map, and `destroy` reads it to skip unloading sheets that were not loaded.
    refused_ = true;
    return;
  }
  auto& sheets = *shared().spriteSheetController;
  // Loaded before the run exists, since its image service draws on this controller; `destroy`
  // unloads the same list, so the two calls must stay paired by level.
  for (auto sheet : LevelArt::sheets(params_.level)) sheets.loadBothSpriteSheets(sheet);

  engine::physics::WorldDef wd;
  // Positive y gravity pulls downwards because the stage's y axis points down.
  wd.gravity = {0, kGravity};
  world_ = &makePhysics(wd);
  random_ = std::make_unique<Random>(engine.random());

  RunServices s;
  s.view = &event.view;
  s.world = world_;
  s.timers = &engine.timers();
  // Timers of the run and of the offer both carry the scene's owner tag.
  s.owner = owner();
  s.random = random_.get();
  s.image = [](std::string_view sheet, std::string_view format, std::string_view frame, double w, double h) {
    return shared().spriteSheetController->getImageFromSpriteSheet(sheet, format, frame, w, h);
  };
  s.newText = [](const engine::TextOptions& o) { return engine::current().display().newText(nullptr, o); };
  s.sound = [](std::string_view key, int channel) {
    auto& audio = *shared().audioController;
    // A key with no loaded sound is skipped silently.
    if (auto it = audio.sounds.find(key); it != audio.sounds.end()) audio.play(it->second, {channel});
  };
  s.audio = [](std::string_view what) {
    auto& audio = *shared().audioController;
    if (what == "Background1Play") audio.Background1Play();
    if (what == "Background1Stop") audio.Background1Stop();
    if (what == "pause") audio.pause();
    if (what == "resume") audio.resume();
  };
  s.itemCount = [](std::string_view item) { return scripts::localStorageSecure::read(item); };
  s.writeItem = [](std::string_view item, int count) { scripts::localStorageSecure::write(item, count); };
  // Only "gold" is backed by a store here; any other key reads as 0, so a new numeric key needs
  // its own branch.
  s.readNumber = [](std::string_view key) {
    return key == "gold" ? static_cast<int>(scripts::user::readGold()) : 0;
  };
  // An empty result means missing or not a boolean, which the run can tell apart from a stored
  // false.
  s.readFlag = [](std::string_view key) -> std::optional<bool> {
    auto v = scripts::localStorage::read(key);
    if (v && v->is_boolean()) return v->get<bool>();
    return std::nullopt;
  };
  s.writeFlag = [](std::string_view key, bool value) { scripts::localStorage::write(key, value); };
  s.text = [](int row) { return shared().texts[row]; };
  s.font = G_font;
  s.displayTop = G_displayTop;
  s.displayBottom = G_displayBottom;
  s.debugDraw = G_isDebug == 1;
  run_ = std::make_unique<Run>(std::move(s), params_);
  run_->onHeroDead = [this] { heroDied(); };
  run_->onPause = [this] { pauseRun(); };

  namespace store = scripts::localStorage;
  ReviveServices r;
  r.view = &event.view;
  r.timers = &engine.timers();
  r.owner = owner();
  // `s` has been moved into the run by now, so the image maker is copied back from the run's own
  // services.
  r.image = run_->services().image;
  r.text = [](int row) { return shared().texts[row]; };
  r.freeRevives = [] { return static_cast<int>(scripts::countOf(store::read(store::Keys.freeRevives))); };
  r.writeFreeRevives = [](int n) { store::write(store::Keys.freeRevives, n); };
  // Empty means no balance is stored, as distinct from a balance of 0.
  r.gold = []() -> std::optional<std::int64_t> {
    auto v = store::read(store::Keys.gold);
    if (!v) return std::nullopt;
    return scripts::wholeNumber(*v);
  };
  r.reviveCost = [](int n) { return scripts::products::getReviveCost(n); };
  r.reviveId = [](int n) { return scripts::products::getReviveID(n); };
  r.buyItem = [](const std::string& item, std::function<void()> bought) {
    return scripts::user::buyItem(item, [bought = std::move(bought)](const scripts::user::BuyItemReply&) { bought(); });
  };
  r.openBank = [](std::int64_t minimum, std::function<void()> closed) {
    return UI::openModal(kBankPopup, UI::BankPopupParams{.callback = std::move(closed), .fromRevive = true,
                                                        .minimumPurchase = minimum});
  };
  r.videoCached = [] { return scripts::chartboost_interstitials::isVideoCached(); };
  r.showVideo = [](std::function<void(bool)> done) { scripts::chartboost_interstitials::showVideo(std::move(done)); };
  r.audio = run_->services().audio;
  // The offer works on this very run object, which is why `destroy` releases the offer first.
  offer_ = std::make_unique<ReviveOffer>(std::move(r), *run_);
  offer_->onEnd = [this] { endRun(); };
  run_->orderLayers();
}

void Scene::show(engine::SceneEvent& event) {
  if (!event.did()) return;
  if (refused_) {
    manager().gotoScene(kMenuMain);
    return;
  }
  // The "did" phase can come again; `shown_` keeps a second one from starting the loop anew.
  if (shown_ || !run_) return;
  shown_ = true;
  // The level map that started the run goes now.
  manager().removeHidden();
  scripts::chartboost_interstitials::cacheAd();
  scripts::chartboost_interstitials::cacheVideo();
  // When a tutorial opens, the run is not started here: the popup's submit callback reaches
  // `resumeRun`, which gives the countdown.
  if (!openTutorial()) run_->start();
}

// Returns true only if a popup is now showing and will start the run itself. False covers levels
// without a tutorial, one already seen and a popup that failed to open; `show` then starts the run
// at once.
bool Scene::openTutorial() {
  namespace store = scripts::localStorage;
  struct Tutorial {
    int level;
    std::string_view key;
    const char* path;
  };
  // Key numbers do not match levels: level 2 uses `instructions3Shown` and level 3 uses
  // `instructions4Shown`. Levels 4 and 5 have no row and fall through to false.
  static const Tutorial tutorials[] = {{1, store::Keys.instructions1Shown, kInstructions1Popup},
                                       {2, store::Keys.instructions3Shown, kInstructions3Popup},
                                       {3, store::Keys.instructions4Shown, kInstructions4Popup}};
  for (const auto& t : tutorials) {
    if (t.level != params_.level) continue;
    auto shown = store::read(t.key);
    if (shown && shown->is_boolean() && shown->get<bool>()) return false;
    // Stored first: leaving the app while it shows does not bring it back.
    store::write(t.key, true);
    run_->pauseRun();
    // Under the tutorial the runner stands where the countdown will show him, not where the clips were made.
    G_RunX = run_->heroX();
    G_RunY = run_->heroY();
    if (run_->runClip) run_->runClip->pauseDontHide();
    // Set before the popup opens, so a press of the pause button cannot put a pause popup over the
    // tutorial. `resumeRun` clears it, or the next line but one if the popup does not open.
    paused_ = true;
    if (UI::openModal(t.path, UI::InstructionsPopupParams{.onSubmitCallback = [this] { resumeRun(); }})) return true;
    paused_ = false;
    return false;
  }
  return false;
}

// Works in two phases: "will" only removes the level map scene, while the later one cancels the
// step timer and pauses the world, so neither advances behind the next scene.
void Scene::hide(engine::SceneEvent& event) {
  if (event.will()) {
    manager().removeScene(kMenuMain);
    return;
  }
  if (!run_) return;
  run_->cancelStep();
  world_->pause();
}

// Releases in reverse order of making: the offer uses the run, and the run's images come from the
// sheets unloaded last.
void Scene::destroy(engine::SceneEvent&) {
  offer_.reset();
  run_.reset();
  if (!refused_) {
    auto& sheets = *shared().spriteSheetController;
    for (auto sheet : LevelArt::sheets(params_.level)) sheets.unloadBothSpriteSheets(sheet);
  }
}

// If `open` succeeds the run's fate is left to the offer, which calls `endRun` through `onEnd`; if
// it is refused, the run ends at once.
void Scene::heroDied() {
  if (ended_) return;
  if (!offer_ || !offer_->open()) endRun();
}

// Stores a run's result once, however many exits lead here; a second call would credit the coins
// again. It reads the live record, so it must come before anything resets or releases the run.
void Scene::saveRunResults() {
  if (saved_ || !run_) return;
  saved_ = true;
  // Counts results stored by this scene: one restart followed by a death gives 2.
  ++rowsSaved_;
  namespace store = scripts::localStorage;
  const auto& r = run_->record;
  // The record holds only this run's coins, so they are added to the stored balance: 120 with 30
  // collected becomes 150.
  scripts::user::writeGold(scripts::user::readGold() + r.L_coins);
  auto text = [](std::string_view key) {
    auto v = store::read(key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
  };
  scripts::highScoresStorage::writeHighScore({.objectId = "",
                                              .userId = text(store::Keys.id),
                                              .username = text(store::Keys.user),
                                              .score = r.L_score,
                                              .level = params_.level,
                                              .gold = r.L_coins,
                                              .rangedType = r.L_rangedWeapon,
                                              .rangedDelta = r.L_rangedWeaponCount - r.L_rangedWeaponCountOrig,
                                              .yangType = r.L_yangPower,
                                              .yangDelta = r.L_yangPowerCount - r.L_yangPowerCountOrig,
                                              .armourType = r.L_suit});
  scripts::achievements::checkAfterLevelComplete(params_.level, r.L_score, r.L_coins, r.L_hornetsKilled);
  scripts::highScoresStorage::trySyncScores();
}

void Scene::destroyClips(bool withRevive) {
  auto& r = *run_;
  // Walks pointers to the run's members, so empty clips are skipped without copying the shared
  // pointers.
  for (auto* c : {&r.dyingClip, &r.jumpClip, &r.airJumpClip, &r.runClip, &r.slashClip})
    if (*c) (*c)->destroy();
  if (withRevive && r.reviveClip) r.reviveClip->destroy();
  if (r.walkInClip) r.walkInClip->destroy();
  if (r.walkOutClip) r.walkOutClip->destroy();
  if (r.shootClip) r.shootClip->destroy();
}

// The end after a death, and the one exit here that changes scene itself. `ended_` is set first,
// so a callback arriving during the teardown finds nothing to do.
void Scene::endRun() {
  if (ended_ || !run_) return;
  ended_ = true;
  if (offer_) offer_->cancel();
  run_->cancelStep();
  run_->pools.enemyKirvos.each([](int, AssassinEntry& a) {
    if (a.anim) a.anim->destroy();
  });
  run_->persistItemCounts();
  // Puts the shared runner position far outside the 1024 x 768 stage.
  G_RunX = G_RunY = 2500;
  // A score of 99 clears the flag and 100 leaves it alone, so a very short run makes the jump
  // tutorial count as not yet shown.
  if (run_->record.L_score < 100) scripts::localStorage::write(scripts::localStorage::Keys.jumpTutorialShown, false);
  // Every clip goes, the revive clip too: the scene dies with them.
  destroyClips(true);
  saveRunResults();
  GameOverParams over;
  over.dead = true;
  over.score = run_->record.L_score;
  over.coins = run_->record.L_coins;
  over.level = params_.level;
  over.rangedWeapon = params_.rangedWeapon;
  over.yangWeapon = params_.yangWeapon;
  over.suit = params_.suit;
  if (auto* audio = shared().audioController.get()) audio->stop();
  engine::GotoOptions go;
  go.params = over;
  manager().gotoScene(kMenuMain, std::move(go));
}

// The exit chosen in the pause popup: it stores results as `endRun` does, but neither changes
// scene nor touches the jump tutorial flag.
void Scene::quitRun() {
  if (ended_ || !run_) return;
  ended_ = true;
  if (offer_) offer_->cancel();
  run_->cancelStep();
  G_RunX = G_RunY = 2500;
  destroyClips(true);
  run_->pools.enemyKirvos.each([](int, AssassinEntry& a) {
    if (a.anim) a.anim->destroy();
  });
  run_->persistItemCounts();
  saveRunResults();
  // The effects the pause held would come back at the next resume of any channel: they end here. The
  // music is left to the level map, which starts its own.
  if (auto* audio = shared().audioController.get()) {
    for (int channel = 2; channel <= 7; ++channel) audio->stopChannel(channel);
  }
}

// Reuses the same run and offer objects. Audio resumes first because the pause held it and ending
// the shield plays a sound; counts and results are stored while the old record still stands,
// before the run is set up again.
void Scene::restartRun() {
  if (ended_ || !run_) return;
  if (auto* audio = shared().audioController.get()) audio->resume();
  if (run_->shieldUp()) run_->endShield(true);
  run_->persistItemCounts();
  saveRunResults();
  run_->initRun();
  run_->resetLevel();
  if (offer_) offer_->reset();
  // Cleared only after the old result is stored; left set, the new run's coins and score would
  // never be saved.
  saved_ = false;
  run_->orderLayers();
}

void Scene::resumeRun() {
  if (ended_ || !run_) return;
  paused_ = false;
  // Paused over the offer, the offer's countdown goes on; otherwise the run, after a fresh countdown. The
  // offer's hold ends either way, or the next death's offer would never count down.
  const bool overOffer = offer_ && offer_->isOpen();
  if (offer_) offer_->resumeTick();
  if (overOffer) {
    // This path returns without resuming the run, so the paused audio is brought back here.
    if (auto* audio = shared().audioController.get()) audio->resume();
    return;
  }
  run_->resumeRun();
}

// Holds both the run's loop and the offer's countdown, since the button may be pressed over
// either. `paused_` makes a second press harmless, and the popup leaves through one of three
// callbacks: resume, quit or restart.
void Scene::pauseRun() {
  if (ended_ || paused_ || !run_) return;
  paused_ = true;
  run_->pauseRun();
  if (offer_) offer_->pauseTick();
  UI::PausePopupParams p;
  p.onSubmitCallback = [this] { resumeRun(); };
  p.callBackDestroy = [this](const UI::PausePopupParams&) { quitRun(); };
  p.callBackRestartLevel = [this](const UI::PausePopupParams&) { restartRun(); };
  p.score = run_->record.L_score;
  p.coins = run_->record.L_coins;
  p.level = params_.level;
  p.rangedWeapon = params_.rangedWeapon;
  p.yangWeapon = params_.yangWeapon;
  p.suit = params_.suit;
  if (auto* audio = shared().audioController.get()) audio->pause();
  // With no popup, none of its callbacks would ever come and the run would stay held, so it
  // resumes at once.
  if (!UI::openModal(kPausePopup, std::move(p))) resumeRun();
}

}  // namespace scenes::game
