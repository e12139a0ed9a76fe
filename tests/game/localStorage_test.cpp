/*
 * Values pass through ls::write, ls::read and ls::delete_ as JSON text in a real SQLite file,
 * while separate connections inspect, lock or damage that file behind the store's back. The
 * fixture gives each test a temporary directory, makes it the engine's documents directory, and
 * collects log lines for later checks. Some tests go a layer down, to storeFile and KeyValueTable,
 * to settle when a file is made unsynced, when a statement just fails, and when a file is moved
 * aside as corrupt.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Sql.h"
#include "scripts/keyValueTable.h"
#include "scripts/localStorage.h"
#include "scripts/storeFile.h"
#include "support/TempDir.h"

namespace ls = scripts::localStorage;
using engine::sql::Database;
using engine::sql::OpenMode;
using nlohmann::json;

namespace {


// Binary mode keeps the bytes exact for comparing damaged files. A file that can't be opened gives
// an empty string.
std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// How many descriptors this process holds on the file.
int descriptorsOn(const std::filesystem::path& file) {
  std::error_code ec;
  // The links under /proc/self/fd show resolved paths, so the target is resolved as well;
  // otherwise a symlinked temporary directory would never match.
  const auto target = std::filesystem::weakly_canonical(file, ec);
  int n = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code lec;
    auto link = std::filesystem::read_symlink(fd.path(), lec);
    // A link that can't be read is skipped. A descriptor on a deleted file isn't counted either,
    // because Linux adds a suffix to its link text.
    if (!lec && link == target) ++n;
  }
  return n;
}

class LocalStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-ls-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable buffer and not the temporary
    // path itself.
    dir_ = ::mkdtemp(tmpl.data());
    engine_ = std::make_unique<engine::Engine>(qvtest::headlessOptions());
    engine_->device().documentsDirectory = dir_;
    // The sink captures this fixture, so it must be taken out again before the fixture is
    // destroyed.
    engine::log::setSink([this](const std::string& line) { log_.push_back(line); });
    engine::log::setEnabled(true);  // non-debug builds start silent
  }
  // The sink goes first, so nothing logged while the engine shuts down reaches log_. The engine is
  // destroyed before its directory is deleted.
  void TearDown() override {
    engine::log::setSink(nullptr);
    engine::log::setEnabled(false);
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path db() const { return dir_ / "localStorage.db"; }

  // Reads the raw rows with a connection of the test's own.
  std::vector<engine::sql::Row> rows(const std::string& key) const {
    Database d = Database::open(db(), OpenMode::ReadOnly);
    auto r = d.exec("SELECT data FROM json WHERE name = ?1", {key});
    EXPECT_TRUE(r.ok()) << r.error;
    return r.rows;
  }
  // Stores the cell as given, without JSON encoding, which lets a test plant text that doesn't
  // parse or a real SQL NULL. The warm-up row stays in the table as a side effect.
  void putRaw(const std::string& key, engine::sql::Param data) const {
    ls::write("warm-up", true);  // makes the file and the table
    Database d = Database::open(db(), OpenMode::ReadWrite);
    ASSERT_TRUE(d.exec("INSERT OR REPLACE INTO json (name, data) VALUES (?1, ?2)", {key, std::move(data)}).ok());
  }
  // The log is never cleared during a test, so a match may come from any earlier step; callers
  // look for texts that are specific to one step.
  bool logMentions(const std::string& text) const {
    for (const auto& l : log_) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::string> log_;
};

}  // namespace

TEST_F(LocalStorage, ValuesRoundTripAsJsonText) {
  const struct {
    const char* key;
    json value;
    const char* stored;
  } cases[] = {
      {"username", "O'Neil \"Q\" \\", R"("O'Neil \"Q\" \\")"},
      {"volumeMusic", false, "false"},
      {"appRated", true, "true"},
      {"gold", 0, "0"},
      {"freeRevives", 20, "20"},
      {"odd", -3.5, "-3.5"},
      {"installID", "", R"("")"},
      {"lastUsedSuit", "Åsa 忍者", R"("Åsa 忍者")"},
      {"pendingNotification", json{{"title", "T"}, {"message", "M"}}, R"({"message":"M","title":"T"})"},
  };
  // All values are written before the first is read, so a write that disturbed another key's row
  // would show up.
  for (const auto& c : cases) ls::write(c.key, c.value);
  for (const auto& c : cases) {
    EXPECT_EQ(ls::read(c.key), c.value) << c.key;
    auto raw = rows(c.key);
    ASSERT_EQ(raw.size(), 1u) << c.key;
    EXPECT_EQ(raw[0][0], c.stored) << c.key;
  }
  auto note = ls::read("pendingNotification");
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(note->at("title"), "T");
  EXPECT_EQ(note->at("message"), "M");
}

TEST_F(LocalStorage, AbsentMeansNoRowOrNothingToDecode) {
  EXPECT_FALSE(ls::read("never").has_value());
  ls::write("flag", false);
  // A stored false must stay distinct from a missing key, so presence is checked before the value.
  ASSERT_TRUE(ls::read("flag").has_value());
  EXPECT_EQ(*ls::read("flag"), json(false));

  // JSON null counts as no value on reading, but unlike a key that was never written it leaves a
  // line in the log naming the key.
  ls::write("nulled", nullptr);
  EXPECT_FALSE(ls::read("nulled").has_value());
  EXPECT_TRUE(logMentions("nulled"));

  putRaw("garbled", std::string("{not json"));
  EXPECT_FALSE(ls::read("garbled").has_value());
  EXPECT_TRUE(logMentions("garbled"));

  // Here the row exists but its cell is SQL NULL, so there is no text to decode at all.
  putRaw("sqlNull", nullptr);
  EXPECT_FALSE(ls::read("sqlNull").has_value());
}

TEST_F(LocalStorage, RewriteKeepsOneRowAndDeleteRemovesIt) {
  ls::write("gold", 10);
  ls::write("gold", 25);
  auto raw = rows("gold");
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0][0], "25");
  EXPECT_EQ(ls::read("gold"), json(25));

  ls::write("pendingNotification", json{{"title", "T"}, {"message", "M"}});
  ls::delete_("pendingNotification");
  EXPECT_FALSE(ls::read("pendingNotification").has_value());
  EXPECT_TRUE(rows("pendingNotification").empty());
  ls::delete_("neverWritten");  // nothing happens, nothing else goes
  EXPECT_EQ(ls::read("gold"), json(25));
}

TEST_F(LocalStorage, KeysThatLookLikeSqlAreJustKeys) {
  // Pasted into a statement, the quote would end the text and the rest could drop the table,
  // taking "other" with it. The key must also work for reading and deleting.
  const std::string key = "x'); DROP TABLE json; --";
  ls::write(key, "v");
  ls::write("other", 1);
  EXPECT_EQ(ls::read(key), json("v"));
  EXPECT_EQ(ls::read("other"), json(1));
  ls::delete_(key);
  EXPECT_FALSE(ls::read(key).has_value());
  EXPECT_EQ(ls::read("other"), json(1));
}

TEST_F(LocalStorage, FreshFileHoldsOnlyTheJsonTable) {
  EXPECT_FALSE(ls::read("anything").has_value());  // a read alone makes the store
  ASSERT_TRUE(std::filesystem::exists(db()));
  Database d = Database::open(db(), OpenMode::ReadOnly);
  auto tables = d.exec("SELECT name FROM sqlite_schema WHERE type = 'table'");
  ASSERT_TRUE(tables.ok());
  ASSERT_EQ(tables.rows.size(), 1u);
  EXPECT_EQ(tables.rows[0][0], "json");
  // pk is the column's position in the primary key, so "1" marks name as the whole key and "0"
  // marks data as outside it. That key is what lets a rewrite replace a row.
  auto cols = d.exec("SELECT name, type, pk FROM pragma_table_info('json') ORDER BY cid");
  ASSERT_TRUE(cols.ok()) << cols.error;
  ASSERT_EQ(cols.rows.size(), 2u);
  EXPECT_EQ(cols.rows[0], (engine::sql::Row{"name", "TEXT", "1"}));
  EXPECT_EQ(cols.rows[1], (engine::sql::Row{"data", "TEXT", "0"}));
}

TEST_F(LocalStorage, OneConnectionServesEveryOperationAndNoLockOutlivesOne) {
  // The order matters: gold exists for the first read and the first delete, while the two
  // "missing" operations cover statements that find no row.
  const std::function<void()> ops[] = {
      [] { ls::write("gold", 5); },
      [] { (void)ls::read("gold"); },
      [] { (void)ls::read("missing"); },
      [] { ls::delete_("gold"); },
      [] { ls::delete_("missing"); },
  };
  for (std::size_t i = 0; i < std::size(ops); ++i) {
    ops[i]();
    // Counted before the second connection opens, which would add a descriptor of its own. Exactly
    // one means that the store keeps its connection between operations and doesn't open another.
    EXPECT_EQ(descriptorsOn(db()), 1) << "operation " << i;
    Database other = Database::open(db(), OpenMode::ReadWrite, 0);
    // SQLite grants an exclusive transaction only when no other connection holds even a shared
    // lock, so an unfinished read would be caught as well as an open write.
    EXPECT_TRUE(other.exec("BEGIN EXCLUSIVE").ok()) << "operation " << i << ": " << other.lastError();
    EXPECT_TRUE(other.exec("COMMIT").ok());
  }
}

TEST_F(LocalStorage, WhatAnotherConnectionWroteIsReadAndARemovedFileStartsAfresh) {
  ls::write("gold", 5);
  {
    Database other = Database::open(db(), OpenMode::ReadWrite);
    ASSERT_TRUE(other.exec("INSERT OR REPLACE INTO json (name, data) VALUES ('gold', '6')").ok());
  }
  EXPECT_EQ(ls::read("gold"), json(6));
  // On Linux an open connection goes on working on an unlinked file. The store has to notice that
  // the path is gone, or gold would still read as 6 and later writes would vanish with the old
  // file.
  std::filesystem::remove(db());
  EXPECT_FALSE(ls::read("gold").has_value());
  ls::write("gold", 7);
  EXPECT_TRUE(std::filesystem::exists(db())) << "a write went to the removed file";
  EXPECT_EQ(ls::read("gold"), json(7));
  EXPECT_EQ(descriptorsOn(db()), 1);
}

// A new file's empty tables are made without syncing (nothing to lose); every statement after that, and
// the preparing of a file that holds something, runs with the connection's usual sync.
TEST_F(LocalStorage, OnlyTheTablesOfANewFileAreMadeUnsynced) {
  const auto file = dir_ / "store.db";
  // Called on the spot to learn the default from an untouched in-memory database, so the test
  // doesn't depend on how SQLite was built.
  const auto usual = [] {
    Database d = Database::open(":memory:", OpenMode::Create);
    return d.exec("PRAGMA synchronous").rows.at(0).at(0).value_or("?");
  }();
  // The setting belongs to the connection, so it has to be asked on the very one that
  // withConnection hands over.
  const auto mode = [](Database& d) { return d.exec("PRAGMA synchronous").rows.at(0).at(0).value_or("?"); };
  std::vector<std::string> preparing, working;
  const scripts::storeFile::Prepare prepare = [&](Database& d) {
    preparing.push_back(mode(d));
    return d.exec("CREATE TABLE IF NOT EXISTS t (x)");
  };
  const auto work = [&](Database& d) {
    working.push_back(mode(d));
    return d.exec("INSERT INTO t VALUES (1)").ok();
  };
  ASSERT_TRUE(scripts::storeFile::withConnection(file, prepare, work));
  // Forgetting the file makes the second call prepare it again, this time with a table already in
  // it. The expected modes while preparing are therefore "0" for the new file, then the usual one.
  scripts::storeFile::forget(file);
  ASSERT_TRUE(scripts::storeFile::withConnection(file, prepare, work));
  EXPECT_EQ(preparing, (std::vector<std::string>{"0", usual}));
  EXPECT_EQ(working, (std::vector<std::string>{usual, usual}));
  // If the default were itself "0", the comparisons above would pass without showing any
  // difference.
  EXPECT_NE(usual, "0");
  scripts::storeFile::forget(file);
}

TEST_F(LocalStorage, MissingDirectoryAndEmptyFileWork) {
  // Two directory levels are absent, so creating only the last one wouldn't be enough.
  engine_->device().documentsDirectory = dir_ / "not" / "yet";
  ls::write("gold", 3);
  EXPECT_EQ(ls::read("gold"), json(3));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "not" / "yet" / "localStorage.db"));

  engine_->device().documentsDirectory = dir_;
  // SQLite takes a file of zero bytes for an empty database, so the store must fill it with its
  // table and not set it aside as damaged.
  std::ofstream(db()).close();
  ASSERT_EQ(std::filesystem::file_size(db()), 0u);
  EXPECT_FALSE(ls::read("gold").has_value());
  ls::write("gold", 4);
  EXPECT_EQ(ls::read("gold"), json(4));
}

TEST_F(LocalStorage, ACorruptFileIsKeptAsideAndAFreshStoreStarts) {
  // Three kinds of non-database: longer than SQLite's 100-byte header, shorter than it, and 604
  // bytes that begin with zeros and so might pass for blank.
  const std::string garbage[] = {std::string(3000, 'x'), "short", std::string(600, '\0') + "tail"};
  for (std::size_t i = 0; i < std::size(garbage); ++i) {
    {
      std::ofstream out(db(), std::ios::binary);
      out << garbage[i];
    }
    // The read alone already meets the damage; it must report an absent value and not fail.
    EXPECT_FALSE(ls::read("gold").has_value());
    ls::write("gold", 7);
    EXPECT_EQ(ls::read("gold"), json(7)) << i;
    // Files kept in earlier rounds stay in the directory, so the number climbs: round 0 expects
    // corrupt-1, round 1 corrupt-2. Reusing a number would overwrite an earlier file.
    auto kept = dir_ / ("localStorage.db.corrupt-" + std::to_string(i + 1));
    ASSERT_TRUE(std::filesystem::exists(kept)) << kept;
    EXPECT_EQ(slurp(kept), garbage[i]) << "the damaged file keeps its bytes";
    EXPECT_TRUE(logMentions("corrupt-" + std::to_string(i + 1)));
    // With the fresh store gone, the next garbage is a new file at the same path, not bytes
    // written beneath the connection that is still open.
    std::filesystem::remove(db());
  }
}

TEST_F(LocalStorage, ADamagedSchemaPageIsKeptAsideWhole) {
  // About 8000 bytes of values need more than one page, so there is real data beyond the page that
  // gets damaged.
  for (int i = 0; i < 40; ++i) ls::write("k" + std::to_string(i), std::string(200, 'a' + i % 26));
  std::string bytes = slurp(db());
  ASSERT_GT(bytes.size(), 1000u);
  // The first 100 bytes stay intact, so the file still identifies itself as a database and the
  // fault only shows when the table definitions are read.
  for (std::size_t p = 100; p < 1000; ++p) bytes[p] = static_cast<char>(0xA5);  // page 1 after the header
  {
    std::ofstream out(db(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  (void)ls::read("k1");
  ls::write("gold", 1);
  // A damaged schema makes the file unusable; it is kept aside whole and the store starts afresh.
  const auto kept = dir_ / "localStorage.db.corrupt-1";
  ASSERT_TRUE(std::filesystem::exists(kept));
  EXPECT_EQ(slurp(kept), bytes);
  EXPECT_EQ(ls::read("gold"), json(1));
  EXPECT_FALSE(ls::read("k1").has_value());
}

TEST_F(LocalStorage, ADamagedDataPageIsFoundAtOpenAndKeptAsideWhole) {
  // The header and the schema stay intact, so the file opens and its table is there; only reading the
  // damaged page fails, as it would for ever after.
  for (int i = 0; i < 60; ++i) ls::write("k" + std::to_string(i), std::string(300, 'a' + i % 26));
  std::string bytes = slurp(db());
  // SQLite's default page size, which the store's file is expected to have.
  const std::size_t page = 4096;
  ASSERT_GE(bytes.size(), 4 * page);
  // Only the last page is hit, and its first 8 bytes, the length of a leaf page's header, are
  // spared. In a file of 24576 bytes, that overwrites 20488 to 24575.
  for (std::size_t p = bytes.size() - page + 8; p < bytes.size(); ++p) bytes[p] = static_cast<char>(0xA5);
  {
    std::ofstream out(db(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  {
    // Confirms the premise: opening and creating the table succeed on this file, and only an
    // integrity check reveals the damage. The block closes this connection before the store is
    // used again.
    Database raw = Database::open(db(), OpenMode::ReadWrite);
    ASSERT_TRUE(raw.exec("CREATE TABLE IF NOT EXISTS json (name TEXT PRIMARY KEY, data TEXT)").ok());
    ASSERT_EQ(raw.checkIntegrity(), Database::Integrity::damaged);
  }
  // The first operation is a write, so the damage must be found before the row goes in; otherwise
  // the kept file would differ from the bytes planted above.
  ls::write("gold", 5);
  const auto kept = dir_ / "localStorage.db.corrupt-1";
  ASSERT_TRUE(std::filesystem::exists(kept));
  EXPECT_EQ(slurp(kept), bytes);
  EXPECT_TRUE(logMentions("corrupt-1"));
  // The fresh store works, and keeps working: the write is there on the next open too.
  EXPECT_EQ(ls::read("gold"), json(5));
  EXPECT_FALSE(ls::read("k1").has_value());
  Database reopened = Database::open(db(), OpenMode::ReadOnly);
  EXPECT_EQ(reopened.checkIntegrity(), Database::Integrity::sound);
  // A second kept file would mean that the fresh store had been taken for damaged as well.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "localStorage.db.corrupt-2"));
}

// Rows are found by these exact texts, so changing one would leave values already stored on a
// device unreachable.
TEST_F(LocalStorage, KeyTexts) {
  EXPECT_EQ(ls::Keys.id, "objectId");
  EXPECT_EQ(ls::Keys.user, "username");
  EXPECT_EQ(ls::Keys.token, "sessionToken");
  const std::string_view levels[] = {ls::Keys.level1Locked, ls::Keys.level2Locked, ls::Keys.level3Locked,
                                     ls::Keys.level4Locked, ls::Keys.level5Locked, ls::Keys.level6Locked,
                                     ls::Keys.level7Locked};
  // levelLocked counts from 1 and the array from 0, so n = 1 is compared with levels[0].
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(ls::KeyTable::levelLocked(n), levels[n - 1]);
}

// The shared table layout, with a short busy timeout so that a held lock fails fast.
TEST_F(LocalStorage, AFailedWriteLeavesTheOldValue) {
  scripts::KeyValueTable t(dir_ / "kv.db", 50);
  ASSERT_TRUE(t.put("gold", "10"));
  Database holder = Database::open(t.file(), OpenMode::ReadWrite);
  ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE").ok());
  // The other connection holds the exclusive lock, so all three calls must report failure without
  // touching the row; the 10 is back once the lock is released.
  EXPECT_FALSE(t.put("gold", "99"));
  EXPECT_FALSE(t.erase("gold"));
  EXPECT_FALSE(t.get("gold").has_value());  // a failed read is absent
  ASSERT_TRUE(holder.exec("ROLLBACK").ok());
  EXPECT_EQ(t.get("gold"), "10");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "kv.db.corrupt-1"));  // a lock is not damage

  // A store of another shape is not damage either: writes fail, nothing moves, nothing crashes.
  scripts::KeyValueTable odd(dir_ / "odd.db");
  {
    Database d = Database::open(odd.file(), OpenMode::Create);
    ASSERT_TRUE(d.exec("CREATE TABLE json (name TEXT PRIMARY KEY)").ok());
  }
  EXPECT_FALSE(odd.put("a", "1"));
  EXPECT_FALSE(odd.get("a").has_value());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "odd.db.corrupt-1"));
}

TEST_F(LocalStorage, AWriteWaitsForAShortLockInsteadOfFailing) {
  ls::write("gold", 1);
  Database holder = Database::open(db(), OpenMode::ReadWrite);
  ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE").ok());
  // The thread uses holder by reference, so it must be joined before holder goes out of scope. Its
  // 150 ms have to stay shorter than the time the store is willing to wait.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    holder.exec("COMMIT");
  });
  ls::write("gold", 2);
  release.join();
  EXPECT_EQ(ls::read("gold"), json(2));
}

TEST_F(LocalStorage, TextWithBadUtf8IsStoredNotDropped) {
  // The byte 0xFF never occurs in valid UTF-8, and the JSON library's default dump throws on it.
  // Here it turns into U+FFFD, the bytes EF BF BD, and the rest of the text survives.
  ls::write("username", std::string("ab\xff"));
  auto v = ls::read("username");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->get<std::string>(), "ab\xEF\xBF\xBD");
}
