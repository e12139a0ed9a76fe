#include "client/Installation.h"

#include <chrono>
#include <thread>
#include <utility>

#include "engine/core/Engine.h"
#include "scripts/localStorage.h"
#include "scripts/parse.h"
#include "scripts/secureText.h"

namespace online {

std::string backendUrlFromEnvironment() {
  const char* url = std::getenv("QUORVEL_BACKEND_URL");
  return url ? url : "";
}

Installation::Installation(std::filesystem::path documents, const std::string& backendUrl,
                           std::filesystem::path resources)
    : documents_(std::move(documents)) {
  std::filesystem::create_directories(documents_);
  // The settings give the environment the last word, so the address is set there before the app reads it.
  backend_ = std::make_unique<qvtest::ScopedEnv>("QUORVEL_BACKEND_URL", backendUrl);
  harness::HarnessOptions options;
  options.documents = documents_;
  options.resources = std::move(resources);
  harness_ = std::make_unique<harness::Harness>(std::move(options));
  harness_->frame();
  // Uploads carry the installation id; the splash makes it once, and so do we when it has not yet.
  if (!scripts::localStorage::read(scripts::localStorage::Keys.installID)) {
    scripts::localStorage::write(scripts::localStorage::Keys.installID, scripts::secureRandomText(16));
  }
}

Installation::~Installation() {
  harness_.reset();
  backend_.reset();
}

void Installation::useBackend(const std::string& url) {
  backend_.reset();
  backend_ = std::make_unique<qvtest::ScopedEnv>("QUORVEL_BACKEND_URL", url);
  scripts::parse::load();
}

std::size_t Installation::requestsInFlight() { return harness_->engine().http().pending(); }

bool Installation::pumpUntil(const std::function<bool()>& done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    harness_->frame();
    // The manual clock runs frames as fast as they come; the replies come at the network's pace.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

bool Installation::settle(int frames) {
  return pumpUntil([this] { return requestsInFlight() == 0; }, frames);
}

}  // namespace online
