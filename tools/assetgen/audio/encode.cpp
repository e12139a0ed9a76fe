#include "tools/assetgen/audio/encode.h"

#include <spawn.h>
#include <sys/wait.h>

#include <map>

extern char** environ;

namespace assetgen::audio {
namespace {

pid_t start(const EncodeJob& j, std::string& error) {
  // Joint stereo at 160 kb/s for music, 96 kb/s mono for effects. The encoder's info tag records its
  // delay and padding, which the game's decoder uses to give back exactly the samples of the master,
  // so loops stay gapless.
  std::vector<std::string> args = {"lame", "--quiet", "--noreplaygain", "-q", "2"};
  if (j.channels == 2) {
    args.insert(args.end(), {"-m", "j", "-b", "160"});
  } else {
    args.insert(args.end(), {"-m", "m", "-b", "96"});
  }
  args.push_back(j.wav.string());
  args.push_back(j.mp3.string());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (int rc = posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ); rc != 0) {
    error = "cannot start lame (is it installed?) for " + j.mp3.string();
    return -1;
  }
  return pid;
}

}  // namespace

std::vector<std::string> encodeAll(const std::vector<EncodeJob>& work, unsigned jobs) {
  std::vector<std::string> errors;
  std::map<pid_t, const EncodeJob*> running;
  std::size_t next = 0;
  auto reapOne = [&] {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {  // nothing left to wait for: whatever is still listed never reported back
      for (const auto& [p, job] : running) errors.push_back("lost track of lame on " + job->wav.string());
      running.clear();
      return;
    }
    auto it = running.find(pid);
    if (it == running.end()) return;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) errors.push_back("lame failed on " + it->second->wav.string());
    running.erase(it);
  };
  while (next < work.size() || !running.empty()) {
    while (next < work.size() && running.size() < std::max(1u, jobs)) {
      std::string error;
      const pid_t pid = start(work[next], error);
      if (pid < 0) {
        errors.push_back(error);
      } else {
        running[pid] = &work[next];
      }
      ++next;
    }
    if (!running.empty()) reapOne();
  }
  return errors;
}

}  // namespace assetgen::audio
