#pragma once
// A headless engine whose HTTP goes to a scripted table, with a recording analytics provider, stores in a
// fresh documents directory and the backend client loaded: for the account, purchase and sync tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/services/Analytics.h"
#include "scripts/parse.h"
#include "scripts/products.h"
#include "shared.h"
#include "support/TempDir.h"

namespace qvtest {

class BackendRig : public ::testing::Test {
 protected:
  void SetUp() override {
    auto options = headlessOptions();
    options.device.documentsDirectory = dir_.path();
    options.device.resourceDirectory = QV_TEST_RES_DIR;
    engine_ = std::make_unique<engine::Engine>(options);
    auto& settings = engine_->settings();
    settings.set("backendUrl", "https://backend.test/");
    settings.set("appId", "app-id-for-tests");
    settings.set("restKey", "rest-key-for-tests");
    settings.set("passPhrase", "testphrase");
    auto transport = std::make_unique<engine::net::ScriptedTransport>();
    transport_ = transport.get();
    engine_->http().setTransport(std::move(transport));
    auto analytics = std::make_unique<engine::RecordingAnalytics>();
    analytics_ = analytics.get();
    engine_->setAnalytics(std::move(analytics));
    shared() = SharedObject{};
    for (int n = 1; n <= 160; ++n) shared().texts.entries.push_back("text " + std::to_string(n));
    scripts::products::load();
    scripts::parse::load();
    engine::log::setSink([this](const std::string& line) { log_.push_back(line); });
    engine::log::setEnabled(true);
  }
  void TearDown() override {
    engine::log::setSink(nullptr);
    engine::log::setEnabled(false);
    shared() = SharedObject{};
    engine_.reset();
  }

  // Every call of the function gets this reply body.
  void replyTo(const std::string& function, const std::string& body, int status = 200) {
    engine::net::HttpResponse response;
    response.status = status;
    response.body = body;
    transport_->reply("POST", "/1/functions/" + function, response);
  }
  // Delivers the replies that have arrived to their listeners.
  void deliver() { engine_->http().poll(); }

  // The request records sent to the function, in order.
  std::vector<nlohmann::json> sentTo(const std::string& function) const {
    std::vector<nlohmann::json> bodies;
    for (const auto& r : transport_->requests()) {
      if (engine::net::urlPath(r.request.url) == "/1/functions/" + function) {
        bodies.push_back(nlohmann::json::parse(r.request.body));
      }
    }
    return bodies;
  }
  std::vector<nlohmann::json> analyticsRecords(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : analytics_->records) {
      if (r.value("type", "") == type) out.push_back(r);
    }
    return out;
  }
  bool logMentions(const std::string& text) const {
    for (const auto& line : log_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  TempDir dir_{"backend"};
  std::unique_ptr<engine::Engine> engine_;
  engine::net::ScriptedTransport* transport_ = nullptr;
  engine::RecordingAnalytics* analytics_ = nullptr;
  std::vector<std::string> log_;
};

}  // namespace qvtest
