/*
 * Registers the desktop as a push device and turns files dropped into a folder into remote
 * messages. Registration queues the token and starts a timer that polls the folder and then sets
 * itself again. All timers run under owner_, so they end with the provider.
 */
#include "engine/services/Push.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/data/Json.h"
#include "engine/services/AtomicFile.h"

namespace engine {

void DesktopPush::registerForNotifications(const std::vector<std::string>& types) {
  registeredTypes = types;
  unsigned char bytes[16];
  std::string token = "desktop-";
  if (secure::randomBytes(bytes, sizeof bytes)) {
    // Two digits and the terminator; the 16 bytes add 32 digits to the prefix.
    char hex[3];
    for (unsigned char b : bytes) {
      std::snprintf(hex, sizeof hex, "%02x", b);
      token += hex;
    }
  }
  if (!later_) return;
  later_(owner_, 0, [this, token] { deliver({"remoteRegistration", nullptr, token}); });
  // Registering again sends a new token but must not start a second chain of polls beside the
  // first.
  if (!dropFolder_.empty() && !watching_) {
    watching_ = true;
    if (!ensurePrivateDirectory(dropFolder_)) log::error("push: cannot make the folder %s", dropFolder_.c_str());
    schedulePoll();
  }
}

void DesktopPush::schedulePoll() {
  later_(owner_, kPollMs, [this] {
    pollDropFolder();
    schedulePoll();
  });
}

int DesktopPush::pollDropFolder() {
  std::error_code ec;
  if (dropFolder_.empty() || !std::filesystem::is_directory(dropFolder_, ec)) return 0;
  // Collected before any is handled, because the loop below renames and removes files in the
  // folder being listed.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dropFolder_, ec)) {
    if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Listing order is unspecified. Names compare as text, so "10.json" comes before "9.json".
  std::sort(files.begin(), files.end());
  int delivered = 0;
  for (const auto& file : files) {
    auto text = readWholeFile(file);
    if (!text) continue;  // still being written, or gone: the next poll sees it again
    auto doc = json::parse(*text);
    if (!doc || !doc->is_object()) {
      log::error("push: %s is not a JSON object; renamed to .bad", file.filename().c_str());
      auto bad = file;
      // "a.json" becomes "a.bad", which the extension test above passes over, so the error is
      // logged once and not at each poll.
      bad.replace_extension(".bad");
      std::filesystem::rename(file, bad, ec);
      continue;
    }
    // Removed before delivery: a listener that fails must not make the message come again.
    if (!std::filesystem::remove(file, ec)) {
      log::error("push: could not remove %s; not delivered", file.filename().c_str());
      continue;
    }
    deliver({"remote", *doc, ""});
    ++delivered;
  }
  return delivered;
}

}  // namespace engine
