// The hero names: the weighted pick over cumulative weights, our shipped names.db against the fixed bounds,
// and the account screen's random-name button with its alternation and its seed of the second.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "engine/data/Sql.h"
#include "engine/widget/TextField.h"
#include "nameGenerator/nameGenerator.h"
#include "screens_rig.h"
#include "support/TempDir.h"

namespace {

using qvtest::ScreensRig;
namespace sql = engine::sql;

std::vector<std::pair<std::string, double>> rows(sql::Database& db, const std::string& table) {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& r : db.exec("SELECT NAME, \"max\" FROM " + table + " ORDER BY rowid").rows) {
    out.push_back({r[0].value_or(""), std::strtod(r[1].value_or("0").c_str(), nullptr)});
  }
  return out;
}

struct Shipped {
  sql::Database db = sql::Database::open(std::filesystem::path(QV_TEST_RES_DIR) / "names.db", sql::OpenMode::ReadOnly);
};

TEST(NamesDb, EveryFixedBoundFindsARowAndEveryNameFitsTheAccountLimit) {
  Shipped s;
  ASSERT_TRUE(s.db.isOpen()) << s.db.lastError();
  struct Case {
    const char* table;
    int bound;  // 0: from the table
  };
  const Case cases[] = {{"maleFirstName", nameGenerator::kMaleFirstNameBound},
                        {"femaleFirstName", nameGenerator::kFemaleFirstNameBound},
                        {"kirvoMiddleName", 0},
                        {"lastName", nameGenerator::kLastNameBound}};
  std::map<std::string, std::size_t> widest;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const auto r = rows(s.db, c.table);
    ASSERT_GT(r.size(), 10u);
    EXPECT_GT(r.front().second, 0);  // a draw of 0 picks the first row
    for (std::size_t i = 1; i < r.size(); ++i) EXPECT_GT(r[i].second, r[i - 1].second) << r[i].first;
    const int bound = c.bound ? c.bound : static_cast<int>(std::floor(r.back().second * 1000 + 1e-6)) - 1;
    EXPECT_GT(r.back().second, bound / 1000.0);
    if (!c.bound) {
      // The largest middle-name draw still falls on the last row.
      EXPECT_LE(r[r.size() - 2].second, bound / 1000.0);
    }
    for (const auto& [name, max] : r) widest[c.table] = std::max(widest[c.table], name.size());
  }
  // A drawn name (first, middle, last and two blanks) can always be sent as it is.
  const auto first = std::max(widest["maleFirstName"], widest["femaleFirstName"]);
  EXPECT_LE(first + widest["kirvoMiddleName"] + widest["lastName"] + 2, 30u);
}

TEST(NameGenerator, PicksTheFirstRowWhoseWeightExceedsTheDraw) {
  qvtest::TempDir dir;
  const auto file = dir.path() / "names.db";
  {
    auto db = sql::Database::open(file, sql::OpenMode::Create);
    for (const char* t : {"maleFirstName", "femaleFirstName", "kirvoMiddleName", "lastName"}) {
      db.exec(std::string("CREATE TABLE ") + t + " (NAME TEXT, \"max\" REAL)");
    }
    // Weights stop short of the fixed male bound: draws above 50.0 find no row.
    for (auto [n, m] : std::vector<std::pair<const char*, double>>{{"Aki", 0.5}, {"Bo", 20.25}, {"Cen", 50}}) {
      db.exec("INSERT INTO maleFirstName VALUES (?1, ?2)", {std::string(n), m});
      db.exec("INSERT INTO femaleFirstName VALUES (?1, ?2)", {std::string(n) + "a", m * 2});
    }
    db.exec("INSERT INTO kirvoMiddleName VALUES ('Vel', 1.5)");
    db.exec("INSERT INTO kirvoMiddleName VALUES ('Tor', 3.0)");
    db.exec("INSERT INTO lastName VALUES ('Mori', 100)");
  }
  nameGenerator::open(file);
  ASSERT_TRUE(nameGenerator::isOpen());
  const std::pair<const char*, double> male[] = {{"Aki", 0.5}, {"Bo", 20.25}, {"Cen", 50}};
  int none = 0;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    engine::Random draw(seed), twin(seed);
    nameGenerator::useRandom(&draw);
    const auto got = nameGenerator::generateFirstName(false);
    const double r = twin.random(0, nameGenerator::kMaleFirstNameBound) / 1000.0;
    const char* want = nullptr;
    for (const auto& [n, m] : male) {
      if (m > r) {
        want = n;
        break;
      }
    }
    SCOPED_TRACE(r);
    if (want) {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, want);
    } else {
      EXPECT_FALSE(got.has_value());
      ++none;
    }
  }
  EXPECT_GT(none, 0);  // the short table did run dry, without harm
  // The middle bound comes from the table: 2999 at most, so "Tor" (3.0) is reachable and nothing is missed.
  bool tor = false;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    engine::Random draw(seed);
    nameGenerator::useRandom(&draw);
    const auto m = nameGenerator::generateKIRVOName();
    ASSERT_TRUE(m.has_value());
    tor = tor || *m == "Tor";
  }
  EXPECT_TRUE(tor);
  // A missing part is left out; the others still join with single blanks.
  engine::Random draw(7);
  nameGenerator::useRandom(&draw);
  const std::string full = nameGenerator::generateName(true);
  EXPECT_TRUE(full.ends_with(" Mori")) << full;
  EXPECT_EQ(full.find("  "), std::string::npos);
  nameGenerator::useRandom(nullptr);
  nameGenerator::close();
}

TEST(AccountScreen, RandomNamesAlternateAndRepeatWithinTheSecond) {
  ScreensRig r;
  ASSERT_EQ(r.shown(), scenes::kCreateUser);
  Shipped s;
  auto firstNames = [&](const char* table) {
    std::set<std::string> out;
    for (const auto& [n, m] : rows(s.db, table)) out.insert(n);
    return out;
  };
  const auto female = firstNames("femaleFirstName"), male = firstNames("maleFirstName");
  auto* field = dynamic_cast<engine::widget::TextField*>(r.h.engine().nativeLayer().findByName("kirvoTextFieldInput"));
  ASSERT_NE(field, nullptr);
  // Three taps within one second of the scripted clock.
  r.h.wait(1000 - std::fmod(r.h.engine().frameTimeMs(), 1000) + 40);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(r.h.tapName("createUserRandom"));
    names.push_back(field->text());
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const auto first = names[i].substr(0, names[i].find(' '));
    EXPECT_EQ(std::count(names[i].begin(), names[i].end(), ' '), 2);
    EXPECT_EQ((i % 2 == 0 ? female : male).count(first), 1u);
    EXPECT_LE(names[i].size(), 30u);
  }
  EXPECT_EQ(names[0], names[2]);  // the same second seeds the same draws
}

TEST(AccountScreen, TheNameSentStaysWhileTheSignUpIsOut) {
  ScreensRig r;
  auto* field = dynamic_cast<engine::widget::TextField*>(r.h.engine().nativeLayer().findByName("kirvoTextFieldInput"));
  ASSERT_NE(field, nullptr);
  r.net->hold(true);  // the backend's answer waits
  r.h.tapName("kirvoTextFieldInput");
  r.h.type("Hanzo");
  r.h.tapName("createUserSubmit");
  // The player tries to change the name meanwhile.
  r.h.tapName("createUserRandom");
  field->focus();
  r.h.type("X");
  r.h.key("backspace");
  EXPECT_EQ(field->text(), "Hanzo");
  // Once the answer is in (none here: the connection popup), the field is the player's again.
  r.net->release();
  r.h.wait(300);
  field->setText("");
  field->focus();
  r.h.type("Jo");
  EXPECT_EQ(field->text(), "Jo");
}

}  // namespace
