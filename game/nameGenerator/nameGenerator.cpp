/*
 * Draws name parts from weighted tables in a SQLite file. The part generators all end in pick,
 * which turns one random number into a threshold and lets a query find the row; generateName joins
 * what they return. The open database and the generator override are module state shared by these
 * functions, so open has to succeed before a pick can give anything.
 */
#include "nameGenerator/nameGenerator.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/data/Sql.h"

namespace nameGenerator {

namespace {

std::optional<engine::sql::Database> db;
// Borrowed, not owned: it must outlive its use here or be reset with null.
engine::Random* testRandom = nullptr;

engine::Random& rng() { return testRandom ? *testRandom : engine::current().random(); }

// Table names cannot be bound as parameters, so only these four are ever put into the statement text.
bool isNameTable(std::string_view t) {
  return t == "maleFirstName" || t == "femaleFirstName" || t == "kirvoMiddleName" || t == "lastName";
}

std::optional<double> largestMax(std::string_view table) {
  if (!db || !isNameTable(table)) return std::nullopt;
  auto r = db->exec("SELECT MAX(\"max\") FROM " + std::string(table));
  // MAX over an empty table still returns one row, holding NULL, hence the check of the cell
  // itself.
  if (!r.ok() || r.rows.empty() || r.rows[0].empty() || !r.rows[0][0]) return std::nullopt;
  return std::strtod(r.rows[0][0]->c_str(), nullptr);
}

}  // namespace

void open() { open(engine::current().device().resourceDirectory / "names.db"); }

void open(const std::filesystem::path& file) {
  // Closing first means a failed open leaves no database, not the previous one.
  close();
  auto d = engine::sql::Database::open(file, engine::sql::OpenMode::ReadOnly);
  if (!d.isOpen()) {
    std::fprintf(stderr, "nameGenerator: cannot open %s: %s\n", file.c_str(), d.lastError().c_str());
    return;
  }
  db = std::move(d);
}

void close() { db.reset(); }

bool isOpen() { return db.has_value(); }

void useRandom(engine::Random* random) { testRandom = random; }

std::optional<std::string> pick(std::string_view table, int bound) {
  if (!db || !isNameTable(table)) return std::nullopt;
  // With max values 1.0, 2.0 and 3.5, a k of 1500 becomes 1.5 and picks the second row; 2000
  // becomes 2.0, which 2.0 does not exceed, and picks the third.
  const int k = rng().random(0, bound);
  // Rows in the order they were stored, so the cumulative weights are walked from the first.
  auto r = db->exec("SELECT NAME FROM " + std::string(table) + " WHERE \"max\" > ?1 ORDER BY rowid LIMIT 1",
                    {static_cast<double>(k) / 1000.0});
  if (!r.ok()) {
    std::fprintf(stderr, "nameGenerator: %.*s: %s\n", static_cast<int>(table.size()), table.data(), r.error.c_str());
    return std::nullopt;
  }
  if (r.rows.empty() || r.rows[0].empty() || !r.rows[0][0]) return std::nullopt;
  return *r.rows[0][0];
}

std::optional<std::string> generateFirstName(bool isFemale) {
  return isFemale ? pick("femaleFirstName", kFemaleFirstNameBound) : pick("maleFirstName", kMaleFirstNameBound);
}

std::optional<std::string> generateKIRVOName() {
  // A top of 12.345 gives a bound of 12344; the tiny addition keeps a product such as
  // 12344.9999999 from being floored one too low.
  const auto top = largestMax("kirvoMiddleName");
  if (!top) return std::nullopt;
  // The whole part of max x 1000, less one: the largest draw stays just under the last row's max.
  return pick("kirvoMiddleName", static_cast<int>(std::floor(*top * 1000.0 + 1e-6)) - 1);
}

std::optional<std::string> generateLastName() { return pick("lastName", kLastNameBound); }

std::string generateName(bool isFemale) {
  // A braced list is evaluated left to right, which fixes the order of the draws for a given seed.
  const std::optional<std::string> parts[] = {generateFirstName(isFemale), generateKIRVOName(), generateLastName()};
  std::string name;
  for (const auto& p : parts) {
    if (!p) {
      std::fprintf(stderr, "nameGenerator: a name table gave no row; the name has a part less\n");
      continue;
    }
    if (!name.empty()) name += ' ';
    name += *p;
  }
  return name;
}

}  // namespace nameGenerator
