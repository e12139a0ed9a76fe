#pragma once
// A child process of ours with its standard input and output on pipes: the sync driver run by the tests
// (which kill it in the middle of a pass) and by the synchronisation bench (which runs many at once).
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace online {

class ChildProcess {
 public:
  // Starts args[0] with the arguments and this process's environment, with `env` set on top of it.
  // started() is false when the program could not be started.
  explicit ChildProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});
  // A child still running is killed and reaped.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool writeLine(const std::string& line);
  // The next line the child writes, without its end; nullopt once it closed its output.
  std::optional<std::string> readLine();
  // Waits for the end; the status as waitpid gives it.
  int wait();

 private:
  pid_t pid_ = -1;
  int in_ = -1;   // the child's standard input
  int out_ = -1;  // the child's standard output
  std::string buffered_;
  std::optional<int> status_;
};

// The path of the sync driver, as the build gives it.
std::string syncClientPath();

}  // namespace online
