// What the game cannot start without is said on stderr, naming what is missing, with a failing exit status,
// in the build the tests run (a release-type build, which prints no diagnostics otherwise).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "harness/Harness.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a temporary directory of its own, since gtest builds a new fixture for each one,
// and deletes it when the test ends.
struct StartupErrors : ::testing::Test {
  fs::path root = harness::makeTempDir();
  void TearDown() override {
    std::error_code ec;
    // Only one of the tests makes "locked", and not for every user, so the error_code overload
    // keeps a missing path from throwing. The owner's rights come back before remove_all, which
    // needs them to delete anything inside.
    fs::permissions(root / "locked", fs::perms::owner_all, ec);
    fs::remove_all(root);
  }
  // Makes a regular file and returns its path. No directory can be created below a regular file,
  // whoever asks, so file("plain") / "docs" fails for root too. The temporary stream closes at the
  // end of its statement, so the file is on disk before the path is used.
  fs::path file(const fs::path& rel) {
    std::ofstream(root / rel) << "not a directory";
    return root / rel;
  }
};

}  // namespace

TEST_F(StartupErrors, ADocumentsDirectoryThatCannotBeWrittenStopsTheStartNamingIt) {
  struct Case {
    fs::path documents;
    std::string message;
  };
  std::vector<Case> cases = {
      {file("plain") / "docs", "cannot create the documents directory " + (root / "plain" / "docs").string()},
      {file("other") / "a" / "b", "cannot create the documents directory " + (root / "other" / "a" / "b").string()},
      // A directory nobody may create files in, for root too.
      {"/proc/self", "cannot write in the documents directory /proc/self"},
  };
  // Root passes over permission bits and could write in the directory anyway, so this case is
  // added for other users only.
  if (::geteuid() != 0) {
    fs::create_directory(root / "locked");
    // Read and execute without write: the directory can be listed and entered, but no file can be
    // created in it.
    fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({root / "locked", "cannot write in the documents directory " + (root / "locked").string()});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.documents.string());
    for (bool headless : {true, false}) {
      SCOPED_TRACE(headless ? "headless" : "window");
      std::vector<std::string> args = {"--documents", c.documents.string()};
      if (headless) args.insert(args.begin(), "--headless");
      auto r = qvtest::runGame(args, {{"QUORVEL_RES_DIR", QV_TEST_RES_DIR}});
      EXPECT_EQ(r.status, 1);
      // Searching backwards from position 0 can match only at the very start, so nothing may be
      // printed before the message. After the closing ": " any text is accepted.
      EXPECT_EQ(r.err.rfind("quorvel: " + c.message + ": ", 0), 0u) << r.err;
    }
    // The harness, which tests and scripts use, gets the same refusal.
    harness::HarnessOptions o;
    o.resources = QV_TEST_RES_DIR;
    o.documents = c.documents;
    EXPECT_THROW(harness::Harness h(o), game::StartupError);
  }
}

TEST_F(StartupErrors, MissingResourcesFontsOrDisplayStopTheStartNamingThem) {
  fs::create_directory(root / "empty");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // A nullopt value marks a variable the run must do without, as in the display case, whose
    // message says that DISPLAY is unset.
    std::map<std::string, std::optional<std::string>> env;
    std::string message;
  };
  // Does not exist yet, but its parent is writable, so the documents directory is not what these
  // starts fail on.
  const std::string docs = (root / "docs").string();
  const Case cases[] = {
      {"no resource directory", {"--headless"}, {{"QUORVEL_RES_DIR", (root / "nowhere").string()}},
       "the resource directory " + (root / "nowhere").string() + " is missing"},
      {"an empty one", {"--headless"}, {{"QUORVEL_RES_DIR", (root / "empty").string()}},
       "the resource directory " + (root / "empty").string() + " has no settings.json"},
      {"no fonts", {"--headless"}, {{"QUORVEL_RES_DIR", QV_TEST_RES_DIR}, {"QUORVEL_FONT_DIR", (root / "empty").string()}},
       "cannot open the font " + (root / "empty" / "NotoSerifCJK-Regular.ttc").string()},
      {"no display",
       {},
       {{"QUORVEL_RES_DIR", QV_TEST_RES_DIR},
        {"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt}},
       "cannot open a window (is there a display? DISPLAY is unset)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--documents", docs});
    auto r = qvtest::runGame(args, c.env);
    // Tells a start that hangs from one that ends with the wrong status.
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 1);
    // Looks for the message anywhere in stderr, so other output may come before it here.
    EXPECT_NE(r.err.find("quorvel: " + c.message), std::string::npos) << r.err;
  }
}
