// quorvel [OPTIONS]: plays in a window; --headless replays a script and saves screenshots. --help lists the
// options.
#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app.h"
#include "harness/Harness.h"
#include "harness/ScriptRunner.h"
#include "scenes/open.h"

namespace {

// Options as typed, before either mode gives them meaning. An empty string or an empty optional
// stands for an option that was not given, so each mode can put its own default in place.
struct Args {
  bool headless = false;
  std::optional<std::uint64_t> seed;
  std::string script, shots, documents, locale;
  int width = 1024, height = 768;
  std::optional<engine::Notification> notification;
  std::string open;  // a scene or overlay module to open at once
  std::optional<int> runLevel;
};

// A whole decimal number filling the text, inside [lo, hi].
template <class T>
std::optional<T> wholeNumber(std::string_view text, T lo, T hi) {
  // from_chars stops at the first character that is no digit, so the end pointer must reach the
  // end of the text: "12x" parses as 12 but is refused for the leftover x. A number too large for
  // T comes back as an error code rather than wrapped, and a minus sign is an error for an
  // unsigned T.
  T n{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < lo || n > hi) return std::nullopt;
  return n;
}

// Each option: its name, the placeholder of its value (null for a flag) and what it does with the value. An
// empty reason means accepted.
struct Option {
  const char* name;
  // Also decides how parse reads the command line: null leaves the next argument alone, anything
  // else consumes it.
  const char* value;
  const char* help;
  std::string (*apply)(Args&, std::string_view);
};

// Both parse and printUsage walk this table, so a new row is enough to add an option to the
// command line and to the help. Only --help and -h are handled outside it.
const Option kOptions[] = {
    {"--headless", nullptr, "no window: replay a script with the manual clock",
     [](Args& a, std::string_view) -> std::string {
       a.headless = true;
       return {};
     }},
    {"--seed", "N", "the gameplay random seed, 0 to 18446744073709551615",
     [](Args& a, std::string_view v) -> std::string {
       a.seed = wholeNumber<std::uint64_t>(v, 0, UINT64_MAX);
       // Tests whether a number was stored, not its value, so seed 0 is accepted.
       return a.seed ? "" : "--seed needs a whole number from 0 to 18446744073709551615";
     }},
    {"--script", "FILE", "the script to replay (headless)",
     [](Args& a, std::string_view v) -> std::string {
       a.script = v;
       return {};
     }},
    {"--shots", "DIR", "where the script's screenshots go (headless)",
     [](Args& a, std::string_view v) -> std::string {
       a.shots = v;
       return {};
     }},
    {"--documents", "DIR", "the player's data directory in place of the usual one",
     [](Args& a, std::string_view v) -> std::string {
       a.documents = v;
       return {};
     }},
    {"--window", "WxH", "the window size, 16 to 8192 each way (default 1024x768)",
     [](Args& a, std::string_view v) -> std::string {
       const auto x = v.find('x');
       // The split is at the first x: "800x600" gives 800 and 600, while "800x600x2" fails because
       // "600x2" is not a whole number. Nothing is stored until both halves are good.
       auto w = x == std::string_view::npos ? std::nullopt : wholeNumber(v.substr(0, x), 16, 8192);
       auto h = x == std::string_view::npos ? std::nullopt : wholeNumber(v.substr(x + 1), 16, 8192);
       if (!w || !h) return "--window needs WIDTHxHEIGHT, each from 16 to 8192";
       a.width = *w;
       a.height = *h;
       return {};
     }},
    {"--locale", "LANG", "the language in place of the system's (en, ru, zh-hans, zh-hant, ...)",
     [](Args& a, std::string_view v) -> std::string {
       a.locale = v;
       return {};
     }},
    {"--run", "LEVEL", "enter the run of level 1 to 5 at once, with the stored loadout",
     [](Args& a, std::string_view v) -> std::string {
       a.runLevel = wholeNumber(v, 1, 5);
       return a.runLevel ? "" : "--run needs a level from 1 to 5";
     }},
    {"--notification", "JSON", "start as if opened from a push message with this custom data",
     [](Args& a, std::string_view v) -> std::string {
       // With exceptions turned off, malformed text yields a discarded value instead of a throw,
       // and the next line turns that into an ordinary usage error.
       auto j = nlohmann::json::parse(v, nullptr, false);
       if (j.is_discarded() || !j.is_object()) return "--notification needs a JSON object";
       a.notification = engine::Notification{"remote", j, ""};
       return {};
     }},
    {"--open", "MODULE", "open a screen or popup at once (scenes/4_shop/scene, UI/kirvoLevelPopup, ...)",
     [](Args& a, std::string_view v) -> std::string {
       a.open = v;
       return {};
     }},
};

void printUsage(std::FILE* to) {
  std::fprintf(to, "usage: quorvel [OPTIONS]\n");
  for (const Option& o : kOptions) {
    std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
    // The left column is padded to 22 characters; a longer entry would push its help text to the
    // right, not be cut.
    std::fprintf(to, "  %-22s %s\n", left.c_str(), o.help);
  }
  std::fprintf(to, "  %-22s %s\n", "-h, --help", "this list");
}

// Returns 2, which tells a wrong command line apart from the 1 of a run that failed.
int usageError(const std::string& why) {
  std::fprintf(stderr, "quorvel: %s\n", why.c_str());
  printUsage(stderr);
  return 2;
}

// The parsed options, or the exit status when the program should stop here.
std::optional<Args> parse(int argc, char** argv, int& status) {
  // Arguments are applied from left to right, so a repeated option keeps its last value, and a bad
  // argument ahead of --help is reported before the help is reached. The status is written only on
  // the paths that return nullopt.
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printUsage(stdout);
      status = 0;
      return std::nullopt;
    }
    const Option* option = nullptr;
    for (const Option& o : kOptions) {
      if (arg == o.name) option = &o;
    }
    if (!option) {
      status = usageError(arg.rfind('-', 0) == 0 ? "unknown option " + std::string(arg)
                                                 : "unexpected argument " + std::string(arg));
      return std::nullopt;
    }
    std::string_view value;
    if (option->value) {
      if (i + 1 >= argc) {
        status = usageError("missing value for " + std::string(arg));
        return std::nullopt;
      }
      // Takes the next argument whatever it looks like, even one with a leading dash, and moves
      // the loop past it.
      value = argv[++i];
    }
    if (std::string why = option->apply(a, value); !why.empty()) {
      status = usageError(why);
      return std::nullopt;
    }
  }
  return a;
}

int runHeadless(const Args& a) {
  harness::HarnessOptions ho;
  // An unset seed becomes 1 here, whereas runWindow hands the empty optional on to the app.
  ho.seed = a.seed.value_or(1);
  ho.width = a.width;
  ho.height = a.height;
  ho.locale = a.locale;
  if (!a.documents.empty()) ho.documents = a.documents;
  ho.launch.notification = a.notification;
  ho.launch.runLevel = a.runLevel;
  // Has to exist before openModule, which receives only a module path and no app to open it in.
  harness::Harness h(ho);
  if (!a.open.empty() && !scenes::openModule(a.open)) return 1;
  // With nothing to replay and nowhere to save, the app just runs one second of game time and no
  // file is written. Given --shots alone, the empty script below still leaves the final
  // screenshot, tree and state.
  if (a.script.empty() && a.shots.empty()) {
    h.wait(1000);
    return 0;
  }
  harness::ScriptRunner runner(h, a.shots.empty() ? "." : a.shots);
  harness::ScriptResult r = a.script.empty() ? runner.run("") : runner.runFile(a.script);
  if (!r.ok) {
    if (r.line > 0) {
      std::fprintf(stderr, "quorvel: %s:%d: %s\n", a.script.c_str(), r.line, r.error.c_str());
    } else {
      std::fprintf(stderr, "quorvel: %s\n", r.error.c_str());
    }
    return 1;
  }
  return 0;
}

int runWindow(const Args& a) {
  game::AppOptions o;
  o.seed = a.seed;
  o.windowWidth = a.width;
  o.windowHeight = a.height;
  o.locale = a.locale;
  o.documentsDirectory = a.documents;
  o.launch.notification = a.notification;
  o.launch.runLevel = a.runLevel;
  game::App app(std::move(o));
  // Opened before the engine's loop starts, so a module that fails to open ends the program
  // without running it.
  if (!a.open.empty() && !scenes::openModule(a.open)) return 1;
  app.engine().run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  auto args = parse(argc, argv, status);
  if (!args) return status;
  // Both modes build the app inside this block, so a StartupError from either one lands in the
  // handler below.
  try {
    return args->headless ? runHeadless(*args) : runWindow(*args);
  } catch (const game::StartupError& e) {
    // Printed whatever the build: a game that cannot start must say why, on the terminal and, for a player
    // who started it from a desktop, in a message box (which fails quietly where there is no display).
    std::fprintf(stderr, "quorvel: %s\n", e.what());
    // A message box waits for someone to dismiss it, which would hold up a headless replay.
    if (!args->headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quorvel cannot start", e.what(), nullptr);
    return 1;
  }
}
