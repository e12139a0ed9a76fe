#pragma once
// Sets or clears an environment variable for one scope and puts back what it held: the suites may run under
// backend/run, which sets QUORVEL_BACKEND_URL for the live-backend tests.
#include <cstdlib>
#include <optional>
#include <string>

namespace qvtest {

class ScopedEnv {
 public:
  // Clears the variable.
  explicit ScopedEnv(std::string name) : name_(std::move(name)) {
    save();
    ::unsetenv(name_.c_str());
  }
  // Sets it to value.
  ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    save();
    ::setenv(name_.c_str(), value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (saved_) ::setenv(name_.c_str(), saved_->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void save() {
    if (const char* v = std::getenv(name_.c_str())) saved_ = v;
  }
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace qvtest
