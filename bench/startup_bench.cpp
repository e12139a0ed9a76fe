// Wall time from process start to the first frame that shows the splash, saved (the headless game runs one
// frame's worth of its clock, saves what it shows as a PNG and exits), over several runs. Each run checks
// that the saved frame is the splash's: a frame saved before any frame ran would be black.
//   startup_bench [runs]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  char docs[] = "/tmp/quorvel-bench-XXXXXX";
  char shots[] = "/tmp/quorvel-shots-XXXXXX";
  if (!mkdtemp(docs) || !mkdtemp(shots)) return 1;
  // One frame at 30 frames a second is 33.3 ms of the game's clock.
  const std::string script = std::string(shots) + "/first-frame.script";
  std::ofstream(script) << "wait 34\n";
  const std::string tree = std::string(shots) + "/tree.json";
  setenv("QUORVEL_RES_DIR", QV_RES_DIR, 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    std::remove(tree.c_str());
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      execl(QV_GAME_EXE, QV_GAME_EXE, "--headless", "--documents", docs, "--shots", shots, "--script",
            script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "the game failed (status %d)\n", status);
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (slurp(tree).find("\"scenes/0_splash/scene\"") == std::string::npos) {
      std::fprintf(stderr, "run %d: the saved frame does not show the splash\n", i);
      return 1;
    }
  }
  std::sort(ms.begin(), ms.end());
  std::printf("start to the splash's first frame saved and exit, %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
              runs, ms[ms.size() / 2], ms.front(), ms.back());
  return 0;
}
