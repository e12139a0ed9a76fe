// quorvel                      play in a window
// quorvel --headless [--seed N] [--script FILE] [--shots DIR] [--documents DIR] [--window WxH]
//         [--locale LANG] [--notification JSON]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app.h"
#include "harness/Harness.h"
#include "harness/ScriptRunner.h"

namespace {

struct Args {
  bool headless = false;
  std::optional<std::uint64_t> seed;
  std::string script, shots, documents, locale;
  int width = 1024, height = 768;
  std::optional<engine::Notification> notification;
};

int usage(const char* why) {
  std::fprintf(stderr,
               "quorvel: %s\nusage: quorvel [--headless] [--seed N] [--script FILE] [--shots DIR] "
               "[--documents DIR] [--window WxH] [--locale LANG] [--notification JSON]\n",
               why);
  return 2;
}

std::optional<Args> parse(int argc, char** argv, int& status) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (opt == "--headless") {
      a.headless = true;
      continue;
    }
    const char* v = value();
    if (!v) {
      status = usage(("missing value for " + opt).c_str());
      return std::nullopt;
    }
    if (opt == "--seed") {
      char* end = nullptr;
      a.seed = std::strtoull(v, &end, 10);
      if (*end) {
        status = usage("--seed needs a whole number");
        return std::nullopt;
      }
    } else if (opt == "--script") {
      a.script = v;
    } else if (opt == "--shots") {
      a.shots = v;
    } else if (opt == "--documents") {
      a.documents = v;
    } else if (opt == "--locale") {
      a.locale = v;
    } else if (opt == "--window") {
      if (std::sscanf(v, "%dx%d", &a.width, &a.height) != 2 || a.width < 16 || a.height < 16 || a.width > 8192 ||
          a.height > 8192) {
        status = usage("--window needs WIDTHxHEIGHT");
        return std::nullopt;
      }
    } else if (opt == "--notification") {
      // A push message that opened the app: its custom data as JSON.
      auto j = nlohmann::json::parse(v, nullptr, false);
      if (j.is_discarded() || !j.is_object()) {
        status = usage("--notification needs a JSON object");
        return std::nullopt;
      }
      a.notification = engine::Notification{"remote", j, ""};
    } else {
      status = usage(("unknown option " + opt).c_str());
      return std::nullopt;
    }
  }
  return a;
}

int runHeadless(const Args& a) {
  harness::HarnessOptions ho;
  ho.seed = a.seed.value_or(1);
  ho.width = a.width;
  ho.height = a.height;
  ho.locale = a.locale;
  if (!a.documents.empty()) ho.documents = a.documents;
  ho.launch.notification = a.notification;
  harness::Harness h(ho);
  if (a.script.empty() && a.shots.empty()) {
    h.wait(1000);
    return 0;
  }
  harness::ScriptRunner runner(h, a.shots.empty() ? "." : a.shots);
  harness::ScriptResult r = a.script.empty() ? runner.run("") : runner.runFile(a.script);
  if (!r.ok) {
    std::fprintf(stderr, "quorvel: %s:%d: %s\n", a.script.c_str(), r.line, r.error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  auto args = parse(argc, argv, status);
  if (!args) return status;
  if (args->headless) return runHeadless(*args);

  game::AppOptions o;
  o.seed = args->seed;
  o.windowWidth = args->width;
  o.windowHeight = args->height;
  o.locale = args->locale;
  o.documentsDirectory = args->documents;
  o.launch.notification = args->notification;
  game::App app(std::move(o));
  app.engine().run();
  return 0;
}
