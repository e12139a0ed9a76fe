// Wall time from process start to the splash's first drawn frame, and to the first drawn frame of the scene
// it routes to, for a fresh installation (account creation) and for a stored session (the level map).
// Each run is a new process; the app runs headless on its manual clock, so the figures are the work the
// app does, not the 500 ms of the fade it waits through on a real clock. Also the longest single frame on
// the way there (a frame that stalls shows as a hitch in play) and the process's peak memory at that point.
//   splash_bench [runs]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "harness/Harness.h"
#include "scripts/localStorage.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(long long startNs) {
  const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  return static_cast<double>(now - startNs) / 1e6;
}

// Runs frames until `scene` is on screen, then draws one frame as a window would. Notes the longest frame.
bool frameOf(harness::Harness& h, const char* scene, double& longestMs) {
  auto timed = [&](auto&& step) {
    const auto t0 = Clock::now();
    step();
    longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  };
  for (int i = 0; i < 300 && h.engine().scenes()->shownSceneName() != scene; ++i) timed([&] { h.frame(); });
  if (h.engine().scenes()->shownSceneName() != scene) return false;
  timed([&] { h.engine().renderer()->render(h.engine().stage()); });
  return true;
}

// The child: one start of the app. Prints "splash-ms routed-ms longest-frame-ms peak-kB".
int child(long long startNs, const std::string& docs, bool session) {
  harness::HarnessOptions o;
  o.resources = QV_RES_DIR;
  o.documents = docs;
  harness::Harness h(o);
  double longest = 0;
  if (!frameOf(h, "scenes/0_splash/scene", longest)) return 3;
  const double splash = msSince(startNs);
  if (!frameOf(h, session ? "scenes/2_menu_main/scene" : "scenes/1_create_user/scene", longest)) return 4;
  const double routed = msSince(startNs);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%f %f %f %ld\n", splash, routed, longest, usage.ru_maxrss);
  return 0;
}

std::filesystem::path freshDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorvel-splash-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::exit(1);
  return tmpl;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--child") {
    return child(std::atoll(argv[2]), argv[3], std::string(argv[4]) == "session");
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Nothing answers here: the session's background calls fail at once, as with the backend down.
  setenv("QUORVEL_BACKEND_URL", "http://127.0.0.1:9", 1);

  for (const bool session : {false, true}) {
    std::vector<double> toSplash, toRouted, longest, peakMb;
    for (int i = 0; i < runs; ++i) {
      const auto docs = freshDir();
      if (session) {
        harness::HarnessOptions o;
        o.resources = QV_RES_DIR;
        o.documents = docs;
        harness::Harness before(o);
        scripts::localStorage::write(scripts::localStorage::Keys.token, "r:bench");
      }
      int fds[2];
      if (pipe(fds) != 0) return 1;
      const long long t0 = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
      const pid_t pid = fork();
      if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        const std::string start = std::to_string(t0);
        execl("/proc/self/exe", argv[0], "--child", start.c_str(), docs.c_str(), session ? "session" : "fresh",
              static_cast<char*>(nullptr));
        _exit(127);
      }
      close(fds[1]);
      char buf[128] = {};
      const ssize_t n = read(fds[0], buf, sizeof buf - 1);
      close(fds[0]);
      int status = 0;
      waitpid(pid, &status, 0);
      std::filesystem::remove_all(docs);
      double a = 0, b = 0, c = 0;
      long kb = 0;
      if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
          std::sscanf(buf, "%lf %lf %lf %ld", &a, &b, &c, &kb) != 4) {
        std::fprintf(stderr, "run %d failed (status %d)\n", i, status);
        return 1;
      }
      toSplash.push_back(a);
      toRouted.push_back(b);
      longest.push_back(c);
      peakMb.push_back(static_cast<double>(kb) / 1024.0);
    }
    std::printf("%s, %d runs: process start to the splash's first frame median %.1f ms; to the %s's first frame "
                "median %.1f ms; longest frame on the way median %.1f ms, worst %.1f ms; peak memory there median "
                "%.1f MB\n",
                session ? "stored session" : "fresh installation", runs, median(toSplash),
                session ? "level map" : "account screen", median(toRouted), median(longest),
                *std::max_element(longest.begin(), longest.end()), median(peakMb));
  }
  return 0;
}
