#pragma once
// The app's review page in the platform's store, opened when the player agrees to rate the game. One link
// per platform, set before use; the desktop's is a web page opened in the browser.
#include <cstdint>
#include <optional>
#include <string>

namespace scripts::rateit {

// itms-apps://<store host>/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=<id>
void setiTunesURL(std::int64_t storeAppId);
void setiTunesURL(const std::string& storeAppId);
// market://details?id=<package>
void setAndroidURL(const std::string& packageIdentifier);
// A web page, for platforms that are neither phone.
void setDesktopURL(const std::string& url);

// Sends the analytics design event "quorvel:pressedRATEIT", then opens the link of this platform (nothing
// when that link was not set).
void openURL();

// The links as set; absent until then.
const std::optional<std::string>& iTunesURL();
const std::optional<std::string>& androidURL();
const std::optional<std::string>& desktopURL();

}  // namespace scripts::rateit
