/*
 * Simulates a game service for one local player, holding its state in memory and writing the whole
 * of it to a JSON file after a change. init must come first, since it loads the file; login then
 * creates or reuses the player, and the score, achievement and player-loading calls are refused
 * until both have happened. Results travel back through answer, which defers them to a later
 * frame. Newly unlocked achievements may also enter a banner queue, which timers work through one
 * at a time.
 */
#include "engine/services/DesktopGameServices.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Signature.h"
#include "engine/data/Json.h"
#include "engine/render/Viewport.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/NativeUi.h"

namespace engine {
namespace {

// load() ignores a file carrying any other number, so raising this discards existing saves unless
// load() learns to convert them.
constexpr int kFileVersion = 1;

std::string defaultAlias() {
  const char* user = std::getenv("USER");
  return user && *user ? std::string(user) : std::string("Player");
}

}  // namespace

DesktopGameServices::DesktopGameServices(DesktopGameServicesOptions options) : options_(std::move(options)) {}

DesktopGameServices::~DesktopGameServices() {
  // Pending answers and banner timers are dropped before anything else, as the banner timer
  // captures this.
  owner_.release();
  if (auto b = banner_.lock()) b->removeSelf();
}

void DesktopGameServices::answer(const Listener& listener, GameServicesEvent e) {
  // A listener passed with the call takes precedence over the one given to init; with neither, the
  // event is dropped. The choice is copied into the deferred call, so a later init does not
  // redirect an answer already on its way.
  const Listener& to = listener ? listener : listener_;
  if (!to) return;
  deliverLater(owner_, [to, e = std::move(e)] { to(e); });
}

// True means the error answer has already been queued, so the caller must return without answering
// again.
bool DesktopGameServices::notReady(const std::string& type, const Listener& listener) {
  if (initialised && signedIn_) return false;
  GameServicesEvent e;
  e.type = type;
  e.isError = true;
  e.errorMessage = initialised ? "not signed in" : "not started";
  answer(listener, std::move(e));
  return true;
}

void DesktopGameServices::init(Listener listener) {
  calls.push_back({"init"});
  listener_ = std::move(listener);
  // Only the first init reads the file. Later ones just replace the listener, so they cannot
  // overwrite scores or a sign-in held in memory.
  if (!initialised) {
    file_ = options_.file;
    if (file_.empty()) {
      const auto& docs = current().device().documentsDirectory;
      if (!docs.empty()) file_ = docs / "gameServices.json";
    }
    load();
  }
  initialised = true;
  answer({}, {.type = "init"});
}

void DesktopGameServices::load() {
  if (file_.empty()) return;
  auto text = readWholeFile(file_);
  if (!text) return;
  auto doc = json::parse(*text);
  if (!doc || !doc->is_object()) return;
  // Type by type: the file is outside input, and value() would throw on a version that is no number.
  auto version = doc->find("version");
  if (version == doc->end() || !version->is_number_integer() || *version != kFileVersion) return;
  // Each part is taken only when it has the expected shape; the rest of the file still counts.
  if (auto p = doc->find("player"); p != doc->end() && p->is_object()) {
    // Both fields must be strings and the id must not be empty, though the alias may be. Otherwise
    // no player is loaded, and the next sign-in the user asks for creates one with a new id.
    auto id = p->find("playerId");
    auto alias = p->find("alias");
    if (id != p->end() && id->is_string() && !id->get<std::string>().empty() && alias != p->end() &&
        alias->is_string()) {
      player_ = GamePlayer{id->get<std::string>(), alias->get<std::string>(), ""};
    }
  }
  // The stored flag only permits a silent login; signedIn_ stays false until login() runs. Without
  // a valid player the flag is ignored.
  if (auto s = doc->find("signedIn"); player_ && s != doc->end() && s->is_boolean()) signedInBefore_ = s->get<bool>();
  if (auto l = doc->find("leaderboards"); l != doc->end() && l->is_object()) {
    for (const auto& [id, v] : l->items()) {
      // Entries are judged one by one: from {"a": 10, "b": "x"} only a is kept.
      if (v.is_number_integer()) best_[id] = v.get<std::int64_t>();
    }
  }
  if (auto a = doc->find("achievements"); a != doc->end() && a->is_array()) {
    for (const auto& v : *a) {
      if (v.is_string()) achievements_.insert(v.get<std::string>());
    }
  }
}

bool DesktopGameServices::save() {
  // Having no file means memory only, which counts as success so that callers report no error.
  if (file_.empty()) return true;
  nlohmann::json doc = {{"version", kFileVersion}, {"signedIn", signedInBefore_}};
  if (player_) doc["player"] = {{"playerId", player_->playerId}, {"alias", player_->alias}};
  doc["leaderboards"] = nlohmann::json::object();
  for (const auto& [id, v] : best_) doc["leaderboards"][id] = v;
  doc["achievements"] = nlohmann::json::array();
  for (const auto& id : achievements_) doc["achievements"].push_back(id);
  return writeFileAtomically(file_, doc.dump(2) + "\n");
}

void DesktopGameServices::login(bool userInitiated, Listener listener) {
  calls.push_back({"login", {{"userInitiated", userInitiated}}});
  GameServicesEvent e;
  e.type = "login";
  if (!initialised) {
    e.isError = true;
    e.errorMessage = "not started";
    return answer(listener, std::move(e));
  }
  // After a logout signedInBefore_ is false, so a silent login fails here, while one the user asks
  // for goes on and reuses the same player.
  if (!userInitiated && !(player_ && signedInBefore_)) {
    e.isError = true;
    e.errorMessage = "sign-in needs the player";
    return answer(listener, std::move(e));
  }
  if (!player_) {
    // Eight bytes give 16 hexadecimal digits after the prefix. On failure player_ stays empty and
    // nobody is signed in.
    const std::string id = secureHex(8);
    if (id.empty()) {
      e.isError = true;
      e.errorMessage = "no secure random source";
      return answer(listener, std::move(e));
    }
    player_ = GamePlayer{"desktop:" + id, options_.alias.empty() ? defaultAlias() : options_.alias, ""};
  }
  signedIn_ = true;
  signedInBefore_ = true;
  // The proof is made once and kept, which holds because player_ is never replaced after it is
  // set. If signing fails the sign-in still succeeds, and the next login tries again.
  if (proof_.empty()) {
    auto sig = options_.signingKey.empty() ? std::nullopt : crypto::signEd25519(options_.signingKey, player_->playerId);
    if (sig) {
      proof_ = *sig;
    } else {
      log::error("game services: %s; the backend will not link or restore this player",
                 options_.signingKey.empty() ? "no signing key is set" : "the signing key is not an Ed25519 key");
    }
  }
  // A failed save marks the event as an error, yet the player stays signed in for this run and is
  // still included in the event.
  if (!save()) {
    e.isError = true;
    e.errorMessage = "could not save the player";
  }
  e.player = vouched();
  answer(listener, std::move(e));
}

// Requires player_ to be set. Callers ensure this by checking it, by creating it, or through
// signedIn_, which becomes true only once a player exists.
GamePlayer DesktopGameServices::vouched() const {
  GamePlayer p = *player_;
  p.proof = proof_;
  return p;
}

std::optional<GamePlayer> DesktopGameServices::localPlayer() const {
  if (!signedIn_ || !player_) return std::nullopt;
  return vouched();
}

void DesktopGameServices::loadLocalPlayer(Listener listener) {
  calls.push_back({"loadLocalPlayer"});
  if (notReady("loadLocalPlayer", listener)) return;
  answer(listener, {.type = "loadLocalPlayer", .player = vouched()});
}

void DesktopGameServices::logout(Listener listener) {
  calls.push_back({"logout"});
  GameServicesEvent e{.type = "logout"};
  // Either flag is enough: a permission loaded from the file can be withdrawn before any login in
  // this run. The player, scores and achievements are kept.
  if (signedIn_ || signedInBefore_) {
    signedIn_ = false;
    signedInBefore_ = false;
    if (!save()) {
      e.isError = true;
      e.errorMessage = "could not save";
    }
  }
  answer(listener, std::move(e));
}

void DesktopGameServices::submitScore(const std::string& leaderboardId, std::int64_t value, Listener listener) {
  calls.push_back({"submitScore", {{"leaderboardId", leaderboardId}, {"value", value}}});
  if (notReady("submitScore", listener)) return;
  GameServicesEvent e{.type = "submitScore", .leaderboardId = leaderboardId, .value = value};
  auto it = best_.find(leaderboardId);
  // With a best of 100, submitting 80 answers without an error and with value 80, but stores and
  // writes nothing. A first score is accepted whatever its value, even a negative one.
  if (it == best_.end() || value > it->second) {
    best_[leaderboardId] = value;
    if (!save()) {
      e.isError = true;
      e.errorMessage = "could not save the score";
    }
  }
  answer(listener, std::move(e));
}

void DesktopGameServices::unlockAchievement(const std::string& achievementId, bool showsBanner, Listener listener) {
  calls.push_back({"unlockAchievement", {{"achievementId", achievementId}, {"showsBanner", showsBanner}}});
  if (notReady("unlockAchievement", listener)) return;
  GameServicesEvent e{.type = "unlockAchievement", .achievementId = achievementId};
  // insert reports whether the id was new, so a repeated unlock is answered without a save or a
  // banner.
  e.newlyUnlocked = achievements_.insert(achievementId).second;
  if (e.newlyUnlocked) {
    if (!save()) {
      e.isError = true;
      e.errorMessage = "could not save the achievement";
    }
    if (showsBanner) queueBanner(achievementId);
  }
  answer(listener, std::move(e));
}

std::optional<std::int64_t> DesktopGameServices::bestScore(const std::string& leaderboardId) const {
  auto it = best_.find(leaderboardId);
  if (it == best_.end()) return std::nullopt;
  return it->second;
}

void DesktopGameServices::queueBanner(const std::string& achievementId) {
  banners_.push_back(achievementId);
  // While a banner is up the id just waits in the queue; the timer that removes the current banner
  // shows the next.
  if (!banner_.lock()) showNextBanner();
}

void DesktopGameServices::showNextBanner() {
  if (banners_.empty()) return;
  const std::string id = banners_.front();
  banners_.pop_front();
  auto titleIt = options_.achievementTitles.find(id);
  const std::string title = titleIt != options_.achievementTitles.end() ? titleIt->second : id;

  const double cx = kContentWidth / 2, cy = 56;
  auto b = nativeui::newLayer("achievementBanner");
  banner_ = b;
  nativeui::newPanel(*b, "achievementBannerPanel", cx, cy, 460, 80);
  nativeui::newLabel(*b, "achievementBannerHeading", "Achievement unlocked", cx, cy - 16, 18, {1, 0.85f, 0.3f, 1});
  nativeui::newLabel(*b, "achievementBannerTitle", title, cx, cy + 14, 24);

  // The banner goes by timers rather than a transition's end: it must leave even if its fade is cut short.
  std::weak_ptr<Group> weak = b;
  auto& timers = current().timers();
  timers.performWithDelay(
      options_.bannerMs,
      [weak, fade = options_.fadeMs] {
        if (auto g = weak.lock()) current().transitions().to(g, {.time = fade, .alpha = 0.0});
      },
      1, owner_);
  // With the default times the fade starts at 2000 ms and the removal comes at 2400 ms. The old
  // banner is removed before the next is built, and an empty queue ends the chain.
  timers.performWithDelay(
      options_.bannerMs + options_.fadeMs,
      [this, weak] {
        if (auto g = weak.lock()) g->removeSelf();
        showNextBanner();
      },
      1, owner_);
}

}  // namespace engine
