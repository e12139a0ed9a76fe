#include <gtest/gtest.h>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Device.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/crypto/SecureRandom.h"

TEST(Device, NormalisesLocales) {
  const std::pair<const char*, const char*> cases[] = {
      {"sv_SE.UTF-8", "sv"}, {"sv", "sv"},           {"es_ES", "es"},      {"ru_RU.UTF-8", "ru"},
      {"pt-BR", "pt"},       {"zh_CN", "zh-hans"},   {"zh-Hans", "zh-hans"}, {"zh_TW", "zh-hant"},
      {"zh-Hant-HK", "zh-hant"}, {"zh_HK.UTF-8", "zh-hant"}, {"de_DE@euro", "de"}, {"C", "en"},
      {"POSIX", "en"},       {"", "en"},             {"fr:en", "fr"},
  };
  for (const auto& [raw, want] : cases) EXPECT_EQ(engine::normaliseLocale(raw), want) << raw;
}

TEST(Random, InclusiveDrawsCoverBothEndsAndRepeatFromASeed) {
  engine::Random a(42), b(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = a.random(1, 6);
    EXPECT_EQ(v, b.random(1, 6));
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(a.random(5, 5), 5);
  EXPECT_GE(a.random(3, -3), -3);  // reversed bounds are swapped
  engine::Random c(43);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += (c.random(1, 1000000) == a.random(1, 1000000));
  EXPECT_LT(same, 5);  // another seed gives another sequence
}

TEST(SecureRandom, UniformStaysInRangeAndVaries) {
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 500; ++i) {
    auto v = engine::secure::uniform(1, 36);
    ASSERT_GE(v, 1u);
    ASSERT_LE(v, 36u);
    seen.insert(v);
  }
  EXPECT_GT(seen.size(), 30u);
}

TEST(Settings, FileValuesAndEnvironmentOverrides) {
  const qvtest::ScopedEnv url("QUORVEL_BACKEND_URL");
  const qvtest::ScopedEnv retries("QUORVEL_RETRIES");
  EXPECT_EQ(engine::Settings::envName("backendUrl"), "QUORVEL_BACKEND_URL");
  EXPECT_EQ(engine::Settings::envName("passPhrase"), "QUORVEL_PASS_PHRASE");
  engine::Settings s;
  s.set("backendUrl", "http://a/");
  s.set("retries", 3);
  EXPECT_EQ(s.text("backendUrl", ""), "http://a/");
  EXPECT_EQ(s.number("retries", 0), 3);
  ::setenv("QUORVEL_BACKEND_URL", "http://127.0.0.1:1337/", 1);
  ::setenv("QUORVEL_RETRIES", "5", 1);
  EXPECT_EQ(s.text("backendUrl", ""), "http://127.0.0.1:1337/");
  EXPECT_EQ(s.number("retries", 0), 5);
  ::unsetenv("QUORVEL_BACKEND_URL");
  ::unsetenv("QUORVEL_RETRIES");
  EXPECT_FALSE(s.text("missing").has_value());
  EXPECT_FALSE(s.loadFile("/nonexistent/settings.json"));
}

TEST(Settings, AFileOfTheWrongShapeOrTypesNeverThrows) {
  qvtest::TempDir dir{"settings"};
  struct Case {
    const char* text;
    bool loads;
  };
  const Case cases[] = {
      {"", false}, {"[1, 2]", false}, {"\"text\"", false}, {"{\"fontDir\": ", false}, {"null", false},
      {R"({"fontDir": 3, "volume": "loud", "debug": [1], "ratio": {"a": 1}, "name": null})", true},
      {R"({"fontDir": ["a"], "volume": true, "debug": "yes", "ratio": 1e308})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    dir.write("settings.json", c.text);
    engine::Settings s;
    EXPECT_EQ(s.loadFile(dir.path() / "settings.json"), c.loads);
    // Whatever the file holds, a typed read gives a value of its type or the fallback.
    EXPECT_NO_THROW({
      (void)s.text("fontDir", "fallback");
      EXPECT_EQ(s.number("volume", 0.5), 0.5);
      EXPECT_FALSE(s.flag("debug", false));
      (void)s.number("ratio", 1);
      EXPECT_EQ(s.text("name", "none"), "none");
    });
  }
}
