#include "engine/services/Push.h"

#include <cstdio>

#include "engine/crypto/SecureRandom.h"

namespace engine {

void DesktopPush::registerForNotifications(const std::vector<std::string>& types) {
  registeredTypes = types;
  unsigned char bytes[16];
  std::string token = "desktop-";
  if (secure::randomBytes(bytes, sizeof bytes)) {
    char hex[3];
    for (unsigned char b : bytes) {
      std::snprintf(hex, sizeof hex, "%02x", b);
      token += hex;
    }
  }
  if (later_) {
    later_(owner_, [this, token] { deliver({"remoteRegistration", nullptr, token}); });
  }
}

}  // namespace engine
