#include "harness/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Time.h"

#include "UI/global.h"
#include "UI/popupParams.h"
#include "UI/screens.h"
#include "engine/scene/SceneManager.h"
#include "scenes/open.h"
#include "scenes/registry.h"
#include "scripts/chartboost_interstitials.h"
#include "shared.h"
#include "engine/scene/SceneManager.h"
#include "scripts/achievements.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"

namespace harness {
namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool twoNumbers(std::istringstream& in, double& x, double& y) {
  std::string extra;
  return static_cast<bool>(in >> x >> y) && !(in >> extra);
}

bool safeShotName(const std::string& name) {
  if (name.empty() || name.size() > 100) return false;
  for (char c : name) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  }
  return name != "." && name != "..";
}

// Game time runs as fast as it can, but a live backend answers in real time: while a request is out, frames
// pass at the real rate, so a script's "wait" also gives the server that long to reply.
void waitFrames(Harness& h, double ms) {
  for (engine::Ticks left = engine::msToTicks(ms); left > 0;) {
    const engine::Ticks step = std::min(left, engine::kTicksPerFrame);
    const bool waitingForReplies = h.engine().http().pending() > 0;
    h.wait(engine::ticksToMs(step));
    if (waitingForReplies) std::this_thread::sleep_for(std::chrono::microseconds(step * 1000 / engine::kTicksPerMs));
    left -= step;
  }
}

// The popups a script may open by a short name.
const char* overlayPath(const std::string& name) {
  if (name == "bank") return scenes::kBankPopup;
  if (name == "kobansPurchased") return scenes::kKobansPurchasedPopup;
  if (name == "instructions1") return scenes::kInstructions1Popup;
  if (name == "instructions3") return scenes::kInstructions3Popup;
  if (name == "instructions4") return scenes::kInstructions4Popup;
  return nullptr;
}

}  // namespace

ScriptResult ScriptRunner::command(const std::string& raw) {
  std::string line = trim(raw.substr(0, raw.find('#')));
  if (line.empty()) return {};
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  std::string rest = trim(line.substr(cmd.size()));
  double x = 0, y = 0;
  auto bad = [&](const std::string& why) { return ScriptResult{false, 0, why}; };

  if (cmd == "wait") {
    double ms = 0;
    std::string extra;
    if (!(in >> ms) || (in >> extra) || ms < 0) return bad("wait needs one duration in ms");
    waitFrames(h_, ms);
  } else if (cmd == "waitfor") {
    // Until the named object shows (a popup, the revive offer), at most MS of game time.
    std::string name, extra;
    double ms = -1;
    if (!(in >> name >> ms) || (in >> extra) || ms < 0) return bad("waitfor needs NAME and at most how many ms");
    double waited = 0;
    for (; !h_.find(name) && waited < ms; waited += 1000.0 / engine::kFramesPerSecond) waitFrames(h_, 1000.0 / engine::kFramesPerSecond);
    if (!h_.find(name)) return bad("'" + name + "' did not show within " + std::to_string(static_cast<long long>(ms)) + " ms");
  } else if (cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "release") {
    if (!twoNumbers(in, x, y)) return bad(cmd + " needs X Y in content units");
    if (cmd == "tap") h_.tap(x, y);
    if (cmd == "press") h_.press(x, y);
    if (cmd == "move") h_.move(x, y);
    if (cmd == "release") h_.release(x, y);
  } else if (cmd == "tapname") {
    if (rest.empty()) return bad("tapname needs a NAME");
    if (!h_.tapName(rest)) return bad("no visible display object named '" + rest + "'");
  } else if (cmd == "expect") {
    // What must be on screen at this point of a session; the replay stops when it is not.
    if (rest.empty()) return bad("expect needs a NAME");
    if (!h_.find(rest)) return bad("expected a visible display object named '" + rest + "'");
  } else if (cmd == "tapif") {
    // For what may or may not be on screen (a popup of a first visit): taps it when it is there.
    if (rest.empty()) return bad("tapif needs a NAME");
    h_.tapName(rest);
  } else if (cmd == "type") {
    h_.type(rest);
  } else if (cmd == "key") {
    if (rest.empty()) return bad("key needs a NAME (enter, backspace, ...)");
    h_.key(rest);
  } else if (cmd == "popup") {
    // The connectivity popups, which no screen opens without a failing backend call.
    if (rest == "connectivityError") {
      G_showConnectivityErrorPopup();
    } else if (rest == "connectivityRetry") {
      G_showConnectivityRetryPopup({}, {});
    } else if (const char* path = overlayPath(rest)) {
      std::any params;
      if (rest == "kobansPurchased") {
        const auto& texts = shared().texts;
        params = UI::PopupParams{.title = texts[82], .message = texts[83], .buttonText = texts[84]};
      }
      UI::openModal(path, std::move(params));
    } else {
      return bad("popup needs connectivityError, connectivityRetry, bank, kobansPurchased, instructions1, "
                 "instructions3 or instructions4");
    }
    h_.frame();
  } else if (cmd == "advert") {
    // Fetches one as the game does ahead of use, then shows it.
    namespace ads = scripts::chartboost_interstitials;
    if (rest == "interstitial") {
      ads::cacheAd();
      waitFrames(h_, 600);
      ads::showAd();
    } else if (rest == "video") {
      ads::cacheVideo();
      waitFrames(h_, 600);
      ads::showVideo({});
    } else {
      return bad("advert needs interstitial or video");
    }
    h_.frame();
  } else if (cmd == "bot") {
    // `bot revive ANSWER` tells the bot how to answer the revive offer (and turns it on).
    std::string word, answer, extra;
    in >> word >> answer >> extra;
    if (word == "revive") {
      const auto a = reviveAnswerFromName(answer);
      if (!a || !extra.empty()) return bad("bot revive needs none, decline, free or paid");
      h_.setBot(true);
      h_.bot()->setReviveAnswer(*a);
    } else if (rest == "on" || rest == "off") {
      h_.setBot(rest == "on");
    } else {
      return bad("bot needs on, off or revive ANSWER");
    }
  } else if (cmd == "store") {
    // State a session needs before it starts (a balance, a counter): KEY JSON.
    std::string key;
    in >> key;
    const std::string value = trim(rest.substr(key.size()));
    auto j = nlohmann::json::parse(value, nullptr, false);
    if (key.empty() || j.is_discarded()) return bad("store needs KEY JSON");
    scripts::localStorage::write(key, j);
  } else if (cmd == "items") {
    std::string key;
    int count = -1;
    std::string extra;
    if (!(in >> key >> count) || (in >> extra) || count < 0) return bad("items needs ITEM COUNT");
    scripts::localStorageSecure::write(key, count);
  } else if (cmd == "runresult") {
    // A finished run as the run stores it: its score row and the achievements it earns.
    long long level = 0, score = 0, coins = 0, hornets = 0;
    std::string extra;
    if (!(in >> level >> score >> coins >> hornets) || (in >> extra) || level < 1 || level > 5 || score < 0 ||
        coins < 0 || hornets < 0) {
      return bad("runresult needs LEVEL(1-5) SCORE COINS HORNETS");
    }
    namespace store = scripts::localStorage;
    auto text = [](std::string_view key) {
      auto v = store::read(key);
      return v && v->is_string() ? v->get<std::string>() : std::string();
    };
    scripts::highScoresStorage::writeHighScore({.userId = text(store::Keys.id),
                                                .username = text(store::Keys.user),
                                                .score = score,
                                                .level = static_cast<int>(level),
                                                .gold = coins});
    scripts::achievements::checkAfterLevelComplete(static_cast<int>(level), score, coins, hornets);
  } else if (cmd == "push") {
    // A push message arriving now, as the platform hands it over: its custom data.
    auto j = nlohmann::json::parse(rest, nullptr, false);
    if (!j.is_object()) return bad("push needs a JSON object (the message's custom data)");
    h_.engine().push().deliver({.type = "remote", .custom = std::move(j), .token = {}});
    h_.frame();
  } else if (cmd == "open") {
    // A screen (scenes/...) or a popup over the current one, by path, with the params its usual opener
    // passes (a popup without its texts would show empty).
    auto* scenes = h_.engine().scenes();
    bool ok = false;
    if (rest.rfind("scenes/", 0) == 0) {
      engine::GotoOptions o;
      o.params = scenes::openParams(rest);
      ok = scenes->gotoScene(rest, std::move(o));
    } else {
      engine::OverlayOptions o;
      o.params = scenes::openParams(rest);
      ok = scenes->showOverlay(rest, std::move(o));
    }
    if (!ok) return bad("no scene or popup '" + rest + "'");
    h_.frame();
  } else if (cmd == "shot") {
    // Names only: a script never writes outside its shots directory.
    if (!safeShotName(rest)) return bad("shot needs a NAME of letters, digits, '-', '_' or '.'");
    if (!h_.shot(dir_ / (rest + ".png"))) return bad("could not save " + rest + ".png");
  } else {
    return bad("unknown command '" + cmd + "'");
  }
  return {};
}

ScriptResult ScriptRunner::run(const std::string& script) {
  // Before the first command: a script that runs to its end and cannot save a thing has wasted the run.
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec || !std::filesystem::is_directory(dir_, ec)) {
    return {false, 0, "cannot create the shots directory " + dir_.string() + (ec ? ": " + ec.message() : "")};
  }
  std::istringstream in(script);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    ScriptResult r = command(line);
    if (!r.ok) {
      r.line = n;
      return r;
    }
  }
  if (!h_.shot(dir_ / "final.png")) return {false, n, "could not save final.png"};
  std::ofstream tree(dir_ / "tree.json");
  tree << h_.tree().dump(2) << '\n';
  if (!tree) return {false, n, "could not write tree.json"};
  std::ofstream state(dir_ / "state.json");
  state << h_.state().dump(2) << '\n';
  if (!state) return {false, n, "could not write state.json"};
  return {};
}

ScriptResult ScriptRunner::runFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {false, 0, "cannot read script " + file.string()};
  std::stringstream ss;
  ss << in.rdbuf();
  return run(ss.str());
}

}  // namespace harness
