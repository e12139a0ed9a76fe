#pragma once
// The one diagnostic log. Switched off, nothing reaches stdout or stderr (SDL's own messages included).
#include <functional>
#include <string>

namespace engine::log {

void setEnabled(bool on);
bool enabled();
// printf-style; costs nothing but the check when disabled.
void print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// For what the player must hear of whatever the build (a start that fails, data that was lost or could not
// be kept): printed even while the log is switched off.
void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Tests capture lines instead of printing them; pass nullptr to print to stderr again.
void setSink(std::function<void(const std::string&)> sink);
// Routes SDL's log through this one, so that switching off silences SDL too.
void captureSdlLog();

}  // namespace engine::log
