#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace qvtest {

// Clears an environment variable for one test and puts back what it held: the suite may run under
// backend/run, which sets QUORVEL_BACKEND_URL for the integration tests.
class ClearedEnv {
 public:
  explicit ClearedEnv(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) saved_ = v;
    ::unsetenv(name);
  }
  ~ClearedEnv() {
    if (saved_) ::setenv(name_, saved_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ClearedEnv(const ClearedEnv&) = delete;
  ClearedEnv& operator=(const ClearedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

}  // namespace qvtest
