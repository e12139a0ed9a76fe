/*
 * Encrypted item counts are tested from both sides: secure::write and secure::read handle them by
 * key, while a separate SQLite connection reads or overwrites the json table underneath. ItemStore
 * adds that connection and a cipher built from the passPhrase setting, so stored cells can be
 * compared with their clear text. The store follows the engine's documents directory and phrase,
 * and some tests change one of them midway to see the next call obey it.
 */
#include <gtest/gtest.h>

#include "support/ScopedEnv.h"

#include <filesystem>
#include <string>
#include <vector>

#include "backend_rig.h"
#include "engine/crypto/Cipher.h"
#include "engine/data/Sql.h"
#include "scripts/localStorageSecure.h"

namespace secure = scripts::localStorageSecure;
using engine::sql::Database;
using engine::sql::OpenMode;

namespace {

class ItemStore : public qvtest::BackendRig {
 protected:
  std::filesystem::path db() const { return dir_.path() / "localStorageSecure.db"; }

  // Sorting by the enciphered name gives a fixed order, so two files with the same rows compare
  // equal whatever the order of the writes.
  std::vector<engine::sql::Row> rawRows(const std::filesystem::path& file) const {
    Database d = Database::open(file, OpenMode::ReadOnly);
    auto r = d.exec("SELECT name, data FROM json ORDER BY name");
    EXPECT_TRUE(r.ok()) << r.error;
    return r.rows;
  }
  // The UPDATE has no WHERE clause and hits every row, so it suits a store that holds a single
  // item.
  void setRawData(std::string data) const {
    Database d = Database::open(db(), OpenMode::ReadWrite);
    ASSERT_TRUE(d.exec("UPDATE json SET data = ?1", {std::move(data)}).ok());
  }
  engine::crypto::Cipher cipher() const { return engine::crypto::Cipher(*engine_->settings().text("passPhrase")); }
};

}  // namespace

TEST_F(ItemStore, AFreshInstallationOwnsOnlyTheDefaultSuit) {
  for (std::string_view key : secure::Keys.all()) {
    EXPECT_EQ(secure::read(key), key == secure::Keys.suitNormal ? 1 : 0) << key;
  }
  EXPECT_EQ(secure::read(""), 0);
  // The default suit is owned whatever is written for it.
  secure::write(secure::Keys.suitNormal, 0);
  EXPECT_EQ(secure::read(secure::Keys.suitNormal), 1);
}

TEST_F(ItemStore, CountsRoundTripAndNegativeOnesAreStoredAsZero) {
  struct Case {
    std::string_view key;
    int written, read;
  };
  // -3 comes back as 0, while a key outside the catalogue is stored like the others and returns
  // its 7.
  const Case cases[] = {{"shuriken", 20, 20}, {"bombs", -3, 0}, {"katana", 0, 0}, {"mitsutama", 1, 1},
                        {"notInTheCatalogue", 7, 7}};
  for (const auto& c : cases) secure::write(c.key, c.written);
  for (const auto& c : cases) EXPECT_EQ(secure::read(c.key), c.read) << c.key;
  secure::write("shuriken", 19);
  EXPECT_EQ(secure::read("shuriken"), 19);
  EXPECT_EQ(rawRows(db()).size(), std::size(cases));  // a second write replaces the row
}

TEST_F(ItemStore, TheFileShowsNeitherItemsNorCounts) {
  secure::write("shuriken", 20);
  const auto rows = rawRows(db());
  ASSERT_EQ(rows.size(), 1u);
  for (const auto& cell : rows.front()) {
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->find("shuriken"), std::string::npos) << *cell;
    EXPECT_NE(*cell, "20");
  }
  // What is stored is the cipher text of the key and of the count's JSON text, nothing else.
  EXPECT_EQ(cipher().decipher(*rows.front()[0]), "shuriken");
  EXPECT_EQ(cipher().decipher(*rows.front()[1]), "20");
}

TEST_F(ItemStore, TwoInstallationsWithTheSamePhraseWriteTheSameRows) {
  secure::write("katana", 1);
  secure::write("shuriken", 20);
  const auto first = rawRows(db());
  qvtest::TempDir other("backend-other");
  engine_->device().documentsDirectory = other.path();
  // The writes come in the reverse order here. Equal rows therefore need an encipherment that
  // depends on phrase and text alone, with no random part.
  secure::write("shuriken", 20);
  secure::write("katana", 1);
  EXPECT_EQ(rawRows(other.path() / "localStorageSecure.db"), first);
}

TEST_F(ItemStore, AnEditedOrForeignCellReadsAsZero) {
  secure::write("shuriken", 20);
  const std::string good = *rawRows(db()).front()[1];
  std::string flipped = good;
  // Choosing B where an A stands, and A otherwise, guarantees that the character really changes.
  flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
  // One changed character, clear text and an empty cell are followed by two properly enciphered
  // values that are not JSON numbers, and by a correct 20 under another phrase.
  const std::vector<std::string> bad = {flipped, "20", "", cipher().encipher("true"), cipher().encipher("\"20\""),
                                        engine::crypto::Cipher("otherphrase").encipher("20")};
  for (const auto& data : bad) {
    setRawData(data);
    EXPECT_EQ(secure::read("shuriken"), 0) << data;
  }
  // The row stays until the next write of that key replaces it.
  secure::write("shuriken", 5);
  EXPECT_EQ(secure::read("shuriken"), 5);
}

TEST_F(ItemStore, WithoutAPassPhraseNothingIsKeptInClear) {
  const qvtest::ScopedEnv fromTheSettings("QUORVEL_PASS_PHRASE");
  engine_->settings().set("passPhrase", nullptr);
  secure::write("shuriken", 20);
  EXPECT_EQ(secure::read("shuriken"), 0);
  // Neither the write nor the read may create the file, so the count is dropped rather than stored
  // unenciphered.
  EXPECT_FALSE(std::filesystem::exists(db()));
}

TEST_F(ItemStore, KeysDerivedAheadOnAnotherThreadServeTheFirstUseAndAChangedPhraseIsHonoured) {
  const qvtest::ScopedEnv fromTheSettings("QUORVEL_PASS_PHRASE");
  struct Case {
    const char* derivedAhead;  // the phrase when the derivation started
    const char* used;          // the phrase at the first read or write
  };
  // In the first pair the keys derived ahead fit the phrase in use. In the second the phrase
  // changes after the derivation started, so those keys must not be used.
  for (const Case c : {Case{"phrase one", "phrase one"}, Case{"phrase two", "phrase three"}}) {
    SCOPED_TRACE(c.used);
    // A key enciphered under another phrase is a different name, so a row left from the previous
    // round would add up to two and break the size check below.
    std::filesystem::remove(db());
    engine_->settings().set("passPhrase", c.derivedAhead);
    secure::prepareInBackground();
    secure::prepareInBackground();  // a second call while one runs starts nothing more
    engine_->settings().set("passPhrase", c.used);
    secure::write("shuriken", 20);
    EXPECT_EQ(secure::read("shuriken"), 20);
    const auto rows = rawRows(db());
    ASSERT_EQ(rows.size(), 1u);
    // Reading back 20 is not enough, as keys of the old phrase used for both write and read would
    // round-trip too. Deciphering with the current phrase tells them apart.
    EXPECT_EQ(engine::crypto::Cipher(c.used).decipher(*rows.front()[0]), "shuriken");
    EXPECT_EQ(engine::crypto::Cipher(c.used).decipher(*rows.front()[1]), "20");
  }
}
