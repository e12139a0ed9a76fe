#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/data/Sql.h"
#include "support/TempDir.h"

namespace {

using engine::sql::Database;
using engine::sql::OpenMode;


Database table(const std::filesystem::path& file) {
  Database db = Database::open(file, OpenMode::Create);
  EXPECT_TRUE(db.isOpen()) << db.lastError();
  EXPECT_TRUE(db.exec("CREATE TABLE t (k TEXT PRIMARY KEY, v)").ok());
  return db;
}

}  // namespace

TEST(Sql, BoundValuesComeBackAsTheyWentIn) {
  qvtest::TempDir dir("sql");
  Database db = table(dir.path() / "a.db");
  const std::string nasty = "O'Neil \"Q\" \\ '); DROP TABLE t; --";
  const std::string withNul("a\0b", 3);
  struct Case {
    std::string key;
    engine::sql::Param value;
    engine::sql::Cell want;
  };
  const Case cases[] = {
      {"text", nasty, nasty},
      {"nul", withNul, withNul},
      {"int", std::int64_t{-9007199254740993}, "-9007199254740993"},
      {"real", 2.5, "2.5"},
      {"null", nullptr, std::nullopt},
      {"empty", std::string(), std::string()},
  };
  for (const auto& c : cases) {
    auto w = db.exec("INSERT INTO t (k, v) VALUES (?1, ?2)", {c.key, c.value});
    ASSERT_TRUE(w.ok()) << c.key << ": " << w.error;
    EXPECT_EQ(w.changes, 1);
  }
  for (const auto& c : cases) {
    auto r = db.exec("SELECT v FROM t WHERE k = ?1", {c.key});
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.rows.size(), 1u) << c.key;
    ASSERT_EQ(r.rows[0].size(), 1u);
    EXPECT_EQ(r.rows[0][0], c.want) << c.key;
  }
  // The text that looked like SQL stayed a value: the table is whole.
  auto count = db.exec("SELECT count(*) FROM t");
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(count.rows.at(0).at(0), std::to_string(std::size(cases)));
}

TEST(Sql, RefusesAnythingButOneStatementWithMatchingParameters) {
  qvtest::TempDir dir("sql");
  Database db = table(dir.path() / "a.db");
  ASSERT_TRUE(db.exec("INSERT INTO t (k, v) VALUES ('keep', 1)").ok());

  // A second statement is refused before the first one runs.
  auto two = db.exec("INSERT INTO t (k, v) VALUES ('x', 1); DROP TABLE t");
  EXPECT_FALSE(two.ok());
  EXPECT_FALSE(db.exec("SELECT 1; SELECT 2").ok());
  EXPECT_FALSE(db.exec("").ok());
  EXPECT_FALSE(db.exec("SELEKT 1").ok());
  EXPECT_FALSE(db.exec("SELECT ?1, ?2", {std::string("only one")}).ok());
  EXPECT_FALSE(db.exec("SELECT 1", {std::string("extra")}).ok());
  EXPECT_FALSE(db.lastError().empty());

  EXPECT_TRUE(db.exec("SELECT 1;  ;\n").ok());  // trailing separators are not a second statement
  auto rows = db.exec("SELECT k FROM t ORDER BY k");
  ASSERT_TRUE(rows.ok()) << rows.error;
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0][0], "keep");
}

TEST(Sql, OpenModes) {
  qvtest::TempDir dir("sql");
  const auto missing = dir.path() / "missing.db";
  EXPECT_FALSE(Database::open(missing, OpenMode::ReadWrite).isOpen());
  EXPECT_FALSE(Database::open(missing, OpenMode::ReadOnly).isOpen());
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(Database::open(missing, OpenMode::ReadWrite).lastCode() & 0xff, engine::sql::kCantOpen);

  {
    Database db = table(dir.path() / "a.db");
    ASSERT_TRUE(db.exec("INSERT INTO t (k, v) VALUES ('a', 1)").ok());
  }
  Database ro = Database::open(dir.path() / "a.db", OpenMode::ReadOnly);
  ASSERT_TRUE(ro.isOpen());
  EXPECT_FALSE(ro.exec("INSERT INTO t (k, v) VALUES ('b', 2)").ok());
  auto r = ro.exec("SELECT count(*) FROM t");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.rows[0][0], "1");

  // Closed, moved-from and never-opened handles answer with errors, not crashes.
  ro.close();
  ro.close();
  EXPECT_FALSE(ro.exec("SELECT 1").ok());
  Database rw = Database::open(dir.path() / "a.db", OpenMode::ReadWrite);
  Database moved = std::move(rw);
  EXPECT_TRUE(moved.exec("SELECT 1").ok());
  EXPECT_FALSE(rw.exec("SELECT 1").ok());  // NOLINT(bugprone-use-after-move): the moved-from state is the test
  EXPECT_FALSE(Database().exec("SELECT 1").ok());
}

TEST(Sql, NotADatabaseIsReportedAsSuch) {
  qvtest::TempDir dir("sql");
  const auto file = dir.path() / "garbage.db";
  std::ofstream(file) << std::string(3000, 'x');
  Database db = Database::open(file, OpenMode::Create);
  ASSERT_TRUE(db.isOpen());  // SQLite only looks at the file on the first statement
  auto r = db.exec("SELECT count(*) FROM sqlite_schema");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.primaryCode(), engine::sql::kNotADatabase);
}

TEST(Sql, ABusyTimeoutWaitsForAnotherConnectionsLock) {
  qvtest::TempDir dir("sql");
  const auto file = dir.path() / "a.db";
  table(file);
  Database holder = Database::open(file, OpenMode::ReadWrite);
  ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE").ok());

  // Without a timeout a write fails at once while the lock is held...
  Database impatient = Database::open(file, OpenMode::ReadWrite, 0);
  auto refused = impatient.exec("INSERT INTO t (k, v) VALUES ('a', 1)");
  EXPECT_EQ(refused.primaryCode(), engine::sql::kBusy);

  // ...with one, it waits for the holder to let go and then succeeds.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    holder.exec("COMMIT");
  });
  Database patient = Database::open(file, OpenMode::ReadWrite, 5000);
  auto waited = patient.exec("INSERT INTO t (k, v) VALUES ('b', 2)");
  release.join();
  EXPECT_TRUE(waited.ok()) << waited.error;
}
