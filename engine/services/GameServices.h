#pragma once
// Platform game services (sign-in, leaderboards, achievements). The desktop provider keeps a local player.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameServices {
 public:
  using Listener = std::function<void(const std::string& type)>;
  virtual ~GameServices() = default;
  virtual void init(Listener l) {
    initialised = true;
    listener_ = std::move(l);
    if (listener_) listener_("init");
  }
  bool initialised = false;

 protected:
  Listener listener_;
};

}  // namespace engine
