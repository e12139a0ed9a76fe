/*
 * Builds one review link per platform and opens the one that fits the running device. The setters
 * only fill three optionals that openURL reads later, so they must run first.
 */
#include "scripts/rateit.h"

#include "engine/core/Engine.h"

namespace scripts::rateit {
namespace {

std::optional<std::string> g_ios, g_android, g_desktop;

}  // namespace

void setiTunesURL(std::int64_t storeAppId) { setiTunesURL(std::to_string(storeAppId)); }

void setiTunesURL(const std::string& storeAppId) {
  // The host is read while the link is built, so a changed setting takes effect only when this is
  // called again.
  const std::string host = engine::current().settings().text("storeReviewHost", "itunes.apple.com");
  g_ios = "itms-apps://" + host + "/WebObjects/MZStore.woa" + "/wa/viewContentsUserReviews?" +
          "type=Purple+Software&id=" + storeAppId;
}

void setAndroidURL(const std::string& packageIdentifier) { g_android = "market://details?id=" + packageIdentifier; }

void setDesktopURL(const std::string& url) { g_desktop = url; }

void openURL() {
  auto& engine = engine::current();
  engine.analytics().designEvent("quorvel:pressedRATEIT");
  const std::string& platform = engine.device().platformName;
  // Any platform other than the two phones falls through to the desktop link.
  const std::optional<std::string>& link = platform == "iPhone OS" ? g_ios : platform == "Android" ? g_android : g_desktop;
  if (link) engine.urlOpener().open(*link);
}

const std::optional<std::string>& iTunesURL() { return g_ios; }
const std::optional<std::string>& androidURL() { return g_android; }
const std::optional<std::string>& desktopURL() { return g_desktop; }

}  // namespace scripts::rateit
