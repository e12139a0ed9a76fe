#pragma once
// How providers answer: on a later frame, through the engine timers, and only while their owner lives.
// A platform's answers never come back inside the call that asked for them, and game code relies on that.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Owner.h"

namespace engine {

// Runs fn on a frame after the one running now (or, between frames, on the next one), unless owner is
// released first (a provider holds a ScopedOwner: its answers die with it).
void deliverLater(OwnerId owner, std::function<void()> fn);

// One call a provider received, for tests and for the desktop providers' own records.
struct ServiceCall {
  std::string name;
  nlohmann::json args = nlohmann::json::object();
  bool operator==(const ServiceCall&) const = default;
};

// 2n hexadecimal digits from the cryptographic source; empty when it gives nothing.
std::string secureHex(std::size_t bytes);

}  // namespace engine
