#pragma once
// Push notifications. The desktop provider hands out a local device token at registration and delivers
// notifications injected by the command line or by tests, and those dropped into a folder: every file
// "*.json" there holding a JSON object (the message's custom data, e.g. {"title": ..., "message": ...}) is
// delivered as a remote message, oldest name first, and removed; a file that is not such an object is
// renamed to "*.bad" and said on stderr.
#include <filesystem>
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
  // later(owner, ms, fn) runs fn on the event thread after ms unless owner is released first.
  using Later = std::function<void(OwnerId, double, std::function<void()>)>;
  static constexpr double kPollMs = 1000;

  // An empty folder: no folder is watched.
  explicit DesktopPush(Later later, std::filesystem::path dropFolder = {})
      : later_(std::move(later)), dropFolder_(std::move(dropFolder)) {}
  // The token arrives on a later frame, as on a phone; the folder is watched from then on.
  void registerForNotifications(const std::vector<std::string>& types) override;
  // Delivers what lies in the folder now; the number of messages delivered.
  int pollDropFolder();
  const std::filesystem::path& dropFolder() const { return dropFolder_; }
  std::vector<std::string> registeredTypes;

 private:
  void schedulePoll();
  Later later_;
  std::filesystem::path dropFolder_;
  bool watching_ = false;
  ScopedOwner owner_;  // a provider replaced meanwhile hears nothing
};

}  // namespace engine
