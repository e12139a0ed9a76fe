#pragma once
// Push notifications. The desktop provider hands out a local device token at registration and delivers
// notifications injected by the command line or by tests.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Owner.h"

namespace engine {

// A notification as the platform reports it: type "remote", "local" or "remoteRegistration", custom data
// for remote messages, the device token for registrations.
struct Notification {
  std::string type;
  nlohmann::json custom = nullptr;
  std::string token;
};

class Push {
 public:
  using Listener = std::function<void(const Notification&)>;
  virtual ~Push() = default;
  virtual void registerForNotifications(const std::vector<std::string>& types) = 0;
  virtual void setListener(Listener l) { listener_ = std::move(l); }
  virtual void cancelAllNotifications() { ++cancelled; }
  // Delivers a notification to the app's listener (the platform's side).
  void deliver(const Notification& n) {
    if (listener_) listener_(n);
  }
  int cancelled = 0;

 protected:
  Listener listener_;
};

class DesktopPush final : public Push {
 public:
  // later(owner, fn) runs fn on a later frame unless owner is released first.
  using Later = std::function<void(OwnerId, std::function<void()>)>;
  explicit DesktopPush(Later later) : later_(std::move(later)) {}
  void registerForNotifications(const std::vector<std::string>& types) override;
  std::vector<std::string> registeredTypes;

 private:
  Later later_;  // the token arrives asynchronously, as on a phone
  ScopedOwner owner_;  // a provider replaced before the token came hears nothing
};

}  // namespace engine
