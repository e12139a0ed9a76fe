#pragma once
// Base of every test that talks to the live backend: without one there is nothing to test, and passing
// would be a lie, so the test fails and says how to run it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/Economy.h"
#include "client/Installation.h"
#include "support/TempDir.h"

namespace online {

class LiveBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    url_ = backendUrlFromEnvironment();
    ASSERT_FALSE(url_.empty()) << kNeedsBackend;
  }

  // The documents directory of the test's n-th installation.
  std::filesystem::path documents(int n = 0) const { return dir_.path() / ("device" + std::to_string(n)); }
  // The test's n-th installation, started (again) on its documents, talking to the backend.
  std::unique_ptr<Installation> start(int n = 0) const {
    return std::make_unique<Installation>(documents(n), url_, QV_TEST_RES_DIR);
  }

  std::string url_;
  qvtest::TempDir dir_{"online"};
};

}  // namespace online
