/*
 * Records each requested link, checks its scheme and characters, and calls SDL_OpenURL only when
 * launches_ is set.
 */
#include "engine/services/UrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

bool isWebLink(const std::string& url) {
  const bool https = url.rfind("https://", 0) == 0, http = url.rfind("http://", 0) == 0;
  if (!https && !http) return false;
  if (url.size() <= (https ? 8u : 7u)) return false;
  // Unsigned, so UTF-8 bytes above 0x7f do not turn negative and count as control characters.
  for (unsigned char c : url) {
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

bool UrlOpener::open(const std::string& url) {
  asked.push_back(url);
  if (!isWebLink(url)) {
    log::error("url: not opening \"%s\": only http and https links are opened", url.c_str());
    return false;
  }
  if (!launches_) return true;
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::error("url: the desktop could not open %s (%s)", url.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
