// Wall time from process start to the first frame saved (the headless game renders its first screen to PNG
// and exits), over several runs.
//   startup_bench [runs]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  char docs[] = "/tmp/quorvel-bench-XXXXXX";
  char shots[] = "/tmp/quorvel-shots-XXXXXX";
  if (!mkdtemp(docs) || !mkdtemp(shots)) return 1;
  setenv("QUORVEL_RES_DIR", QV_RES_DIR, 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      execl(QV_GAME_EXE, QV_GAME_EXE, "--headless", "--documents", docs, "--shots", shots, static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "the game failed (status %d)\n", status);
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("start to first frame saved and exit, %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n", runs,
              ms[ms.size() / 2], ms.front(), ms.back());
  return 0;
}
