/*
 * Drives the whole game headless for tests: it starts the app on a manual clock, feeds it touches,
 * text and keys, and reads back what the stage and the run show. Input helpers inject an event and
 * then call frame(), so a caller can check the result right after. Lookups walk the display tree
 * from the stage and count an object only if its whole parent chain is visible. An optional bot
 * can play on the same engine.
 */
#include "harness/Harness.h"

#include <functional>

#include "engine/display/Group.h"
#include "engine/display/Text.h"
#include "scenes/3_game/scene.h"
#include "scenes/registry.h"
#include "scripts/localStorage.h"

namespace harness {
namespace {

}  // namespace

// mkdtemp creates the directory and writes its unique name over the X's in tmpl itself, so tmpl
// then holds the real path.
std::filesystem::path makeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorvel-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) return std::filesystem::temp_directory_path() / "quorvel";
  return tmpl;
}

namespace {

// Visits a parent before its children, and children in stored order, which findVisible relies on.
void walk(engine::DisplayObject& obj, const std::function<void(engine::DisplayObject&)>& fn) {
  fn(obj);
  if (auto* g = dynamic_cast<engine::Group*>(&obj)) {
    for (const auto& c : g->children()) walk(*c, fn);
  }
}

}  // namespace

// One hidden, removed or fully transparent ancestor is enough to hide an object. Alphas are tested
// one by one, not multiplied: 0.1 inside 0.1 still counts as visible.
bool effectivelyVisible(const engine::DisplayObject& obj) {
  for (const engine::DisplayObject* o = &obj; o; o = o->parent()) {
    if (!o->isVisible || o->alpha <= 0 || o->isRemoved()) return false;
  }
  return true;
}

Harness::Harness(HarnessOptions options) {
  documents_ = options.documents;
  if (documents_.empty()) {
    documents_ = makeTempDir();
    ownsDocuments_ = true;
  }
  game::AppOptions ao;
  ao.headless = true;
  ao.manualClock = true;
  ao.windowWidth = options.width;
  ao.windowHeight = options.height;
  ao.seed = options.seed;
  ao.resourceDirectory = options.resources;
  ao.documentsDirectory = documents_;
  ao.locale = options.locale;
  ao.launch = options.launch;
  app_ = std::make_unique<game::App>(std::move(ao));
}

Harness::~Harness() {
  // The bot goes first: its destructor takes its listener off the engine, which it holds by
  // reference.
  bot_.reset();
  app_.reset();
  // Only a directory made by the constructor is deleted; one given in the options stays. The error
  // code keeps a failed removal from throwing out of the destructor.
  if (ownsDocuments_) {
    std::error_code ec;
    std::filesystem::remove_all(documents_, ec);
  }
}

void Harness::wait(double ms) { engine().advance(ms); }

void Harness::press(double x, double y) {
  engine().input().inject(0, engine::TouchEvent::began, x, y, engine().frameTimeMs());
  frame();
}

void Harness::move(double x, double y) {
  engine().input().inject(0, engine::TouchEvent::moved, x, y, engine().frameTimeMs());
  frame();
}

void Harness::release(double x, double y) {
  engine().input().inject(0, engine::TouchEvent::ended, x, y, engine().frameTimeMs());
  frame();
}

void Harness::tap(double x, double y) {
  press(x, y);
  release(x, y);
}

// Taps the centre of the bounds: x 100..300 and y 40..80 give (200, 60). When nothing visible has
// the name, no frame runs.
bool Harness::tapName(const std::string& name) {
  engine::DisplayObject* obj = find(name);
  if (!obj) return false;
  auto b = obj->contentBounds();
  tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  return true;
}

void Harness::type(const std::string& text) {
  engine().keyboard().injectText(text);
  frame();
}

void Harness::key(const std::string& name) {
  engine().keyboard().injectKey(name);
  frame();
}

bool Harness::shot(const std::filesystem::path& png) {
  std::error_code ec;
  if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ec);
  // ec decides, since create_directories also returns false for a directory that already exists.
  return !ec && engine().screenshot(png.string());
}

nlohmann::json Harness::tree() const { return app_->engine().dumpTree(); }

engine::DisplayObject* findVisible(engine::DisplayObject& root, const std::string& name) {
  engine::DisplayObject* found = nullptr;
  // Later in draw order is higher on the stage: the last match is the topmost.
  walk(root, [&](engine::DisplayObject& o) {
    if (o.name == name && effectivelyVisible(o)) found = &o;
  });
  return found;
}

engine::DisplayObject* Harness::find(const std::string& name) const { return findVisible(app_->engine().stage(), name); }

std::vector<std::string> Harness::visibleTexts() const {
  std::vector<std::string> out;
  walk(app_->engine().stage(), [&](engine::DisplayObject& o) {
    if (auto* t = dynamic_cast<engine::Text*>(&o); t && effectivelyVisible(o)) out.push_back(t->text());
  });
  return out;
}

std::optional<nlohmann::json> Harness::stored(std::string_view key) const { return scripts::localStorage::read(key); }

void Harness::setBot(bool on) {
  if (!on) {
    bot_.reset();
  } else if (!bot_) {
    // Switching on twice keeps the running bot and its counts; off and on again starts afresh,
    // with the revive answer back at none.
    bot_ = std::make_unique<Bot>(engine());
  }
}

nlohmann::json Harness::state() {
  nlohmann::json j;
  auto* scenes = engine().scenes();
  j["scene"] = scenes ? scenes->currentSceneName() : std::string();
  // Without a run the result holds only the scene name, so callers must check that a key exists.
  if (auto* run = currentRun(engine())) {
    j["level"] = run->level;
    j["score"] = run->record.L_score;
    j["coins"] = run->record.L_coins;
    j["heroDead"] = run->heroDead;
    j["steps"] = run->steps;
    j["heroX"] = run->heroX();
    j["heroY"] = run->heroY();
    j["speed"] = run->levelSpeed;
    j["reviveNumber"] = run->record.reviveNumber;
    j["reviveTimer"] = run->record.reviveTimer;
    j["revivalChoosen"] = run->record.revivalChoosen;
    j["reviveTimerPause"] = run->record.reviveTimerPause;
    // scenes cannot be null here, because currentRun returns null without it.
    if (auto* scene = dynamic_cast<scenes::game::Scene*>(scenes->find(scenes::kGame)); scene && scene->offer()) {
      j["offerOpen"] = scene->offer()->isOpen();
      j["offerTicking"] = scene->offer()->ticking();
      j["paused"] = scene->paused();
    }
  }
  return j;
}

}  // namespace harness
