#pragma once
// Application life-cycle events: "applicationStart", "applicationSuspend", "applicationResume",
// "applicationExit".
#include <functional>
#include <string>
#include <vector>

namespace engine {

class SystemEvents {
 public:
  using Listener = std::function<void(const std::string& type)>;
  void addListener(Listener l) { listeners_.push_back(std::move(l)); }
  void dispatch(const std::string& type) {
    auto copy = listeners_;  // a listener may add another
    for (auto& l : copy) l(type);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
