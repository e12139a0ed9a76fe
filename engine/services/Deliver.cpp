#include "engine/services/Deliver.h"

#include <cstdio>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/crypto/SecureRandom.h"

namespace engine {

void deliverLater(OwnerId owner, std::function<void()> fn) {
  Engine& e = current();
  const std::int64_t frame = e.frameCount();
  // A zero delay set during a frame's input phase would fire in that frame's timer phase: check the frame
  // and wait one more when it has not moved on.
  e.timers().performWithDelay(
      0,
      [owner, frame, fn = std::move(fn)]() mutable {
        if (current().frameCount() == frame) {
          deliverLater(owner, std::move(fn));
          return;
        }
        fn();
      },
      1, owner);
}

std::string secureHex(std::size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (bytes == 0 || !secure::randomBytes(buf.data(), buf.size())) return {};
  std::string out;
  out.reserve(bytes * 2);
  char hex[3];
  for (unsigned char b : buf) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    out += hex;
  }
  return out;
}

}  // namespace engine
