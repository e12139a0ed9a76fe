#include "engine/core/Engine.h"

#include <cassert>

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
  if (options_.manualClock) {
    auto m = std::make_unique<ManualClock>();
    manual_ = m.get();
    clock_ = std::move(m);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  assert(g_current == nullptr && "one engine at a time");
  g_current = this;
}

Engine::~Engine() {
  if (g_current == this) g_current = nullptr;
}

Engine& current() {
  assert(g_current);
  return *g_current;
}

bool hasCurrent() { return g_current != nullptr; }

}  // namespace engine
