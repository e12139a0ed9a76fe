#pragma once
// Opening any screen or popup at once by its module path (`quorvel --open MODULE`), for screenshots and
// smoke tests: once the splash has done the start-up and routed, a scene is entered, and an overlay is
// shown over the level map, each with the params its usual opener would pass for the stored profile.
#include <any>
#include <functional>
#include <string>

namespace scenes {

// The params a module's usual opener passes, made when the module opens; modules not listed get none.
// Modules built later add their own.
void setOpenParams(const std::string& path, std::function<std::any()> make);

// Those params for a module path (empty when it has none); the replay script's `open` passes them too.
std::any openParams(const std::string& path);

// False, with a line on stderr, when no module has that path; otherwise the opening is under way.
bool openModule(const std::string& path);

}  // namespace scenes
