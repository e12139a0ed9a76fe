/*
 * Runs the game through qvtest::runGame with chosen arguments and environment, then checks its
 * exit status, standard output and error text. Three outcomes are told apart: 0 for help and a
 * normal run, 2 with the usage for arguments it cannot use, and 1 when the shots directory cannot
 * be created. Error messages are matched at the start of the error text, so nothing may be printed
 * before them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/Harness.h"
#include "support/RunGame.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(CommandLine, HelpPrintsTheUsageAndSucceeds) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    auto r = qvtest::runGame({"--headless", flag});
    EXPECT_EQ(r.status, 0);
    // Requested help belongs on standard output, and the error stream must stay empty.
    EXPECT_TRUE(contains(r.out, "usage: quorvel")) << r.out;
    for (const char* option : {"--headless", "--seed N", "--script FILE", "--window WxH", "--locale LANG"}) {
      EXPECT_TRUE(contains(r.out, option)) << option;
    }
    EXPECT_EQ(r.err, "");
  }
}

TEST(CommandLine, RefusesWhatItCannotUseNamingIt) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The seed 18446744073709551616 is 2^64, one more than an unsigned 64-bit number holds, so it
  // must be refused and not wrap to 0.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus", "1"}, "unknown option --bogus"},
      {{"play"}, "unexpected argument play"},
      {{"--headless", "--seed"}, "missing value for --seed"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
      {{"--seed", "12abc"}, "--seed needs a whole number"},
      {{"--seed", ""}, "--seed needs a whole number"},
      {{"--window", "800x600junk"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", "800"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", "800x-600"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", "8x600"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", " 800x600"}, "--window needs WIDTHxHEIGHT"},
      {{"--notification", "[1]"}, "--notification needs a JSON object"},
  };
  for (const auto& c : cases) {
    // Quoting each argument keeps an empty one or a leading blank visible in a failure trace.
    std::string line;
    for (const auto& a : c.args) line += "'" + a + "' ";
    SCOPED_TRACE(line);
    auto r = qvtest::runGame(c.args);
    EXPECT_EQ(r.status, 2);
    // Searching backwards from position 0 can match only at 0, so this is a starts-with test.
    EXPECT_EQ(r.err.rfind(std::string("quorvel: ") + c.message, 0), 0u) << r.err;
    EXPECT_TRUE(contains(r.err, "usage: quorvel")) << r.err;
  }
}

// The accepting side of the limits above: 2^64 - 1 is still a valid seed.
TEST(CommandLine, TakesTheLargestSeedAndAnExactWindow) {
  auto r = qvtest::runGame({"--headless", "--seed", "18446744073709551615", "--window", "800x600"},
                           {{"QUORVEL_RES_DIR", QV_TEST_RES_DIR}, {"SDL_AUDIODRIVER", std::nullopt}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(CommandLine, ShotsThatCannotBeMadeAreAScriptErrorBeforeTheScriptRuns) {
  auto root = harness::makeTempDir();
  std::ofstream(root / "file") << "in the way";
  std::ofstream(root / "script") << "wait 100\n";
  // Neither directory can be made: the first path has a regular file as its parent, the second
  // lies in the proc file system.
  for (const std::string& shots : {(root / "file" / "shots").string(), std::string("/proc/self/shots")}) {
    SCOPED_TRACE(shots);
    auto r = qvtest::runGame({"--headless", "--documents", (root / "docs").string(), "--script",
                              (root / "script").string(), "--shots", shots},
                             {{"QUORVEL_RES_DIR", QV_TEST_RES_DIR}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("quorvel: cannot create the shots directory " + shots, 0), 0u) << r.err;
  }
  // Reached even after a failed check, since EXPECT does not end the test.
  std::filesystem::remove_all(root);
}
