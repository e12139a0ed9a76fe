// assetgen_names: writes "names.db", the read-only tables the random-name button draws hero names from.
//   assetgen_names --out <resdir>
//
// Four tables (maleFirstName, femaleFirstName, kirvoMiddleName, lastName), each with NAME and max: max is
// the cumulative weight up to and including the row, rows in ascending max. Every name is invented here
// from syllables, deterministically. Weights fall off with the row (common names first) and each table's
// weights add up to exactly 100, so the game's fixed pick bounds (below 100) always find a row, and the
// middle-name bound, taken from the largest max, is the same under either reading of it.
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

struct Table {
  const char* name;
  int rows;
  std::vector<std::string> starts, middles, ends;
};

// A generated full name (first, middle, last and two blanks) must fit the account's 30-byte limit.
constexpr std::size_t kMaxPart = 9;
constexpr std::int64_t kTotalThousandths = 100000;  // weights add up to 100.000

std::uint64_t splitmix(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t seedOf(const std::string& text) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  return h;
}

const std::string& pick(const std::vector<std::string>& from, std::uint64_t& s) {
  return from[splitmix(s) % from.size()];
}

// Distinct names of start + optional middle + end, at most kMaxPart letters.
std::vector<std::string> invent(const Table& t, std::string& error) {
  std::uint64_t s = seedOf(t.name);
  std::set<std::string> seen;
  std::vector<std::string> out;
  for (int attempt = 0; attempt < 100000 && static_cast<int>(out.size()) < t.rows; ++attempt) {
    std::string n = pick(t.starts, s);
    if (!t.middles.empty() && splitmix(s) % 3 == 0) n += pick(t.middles, s);
    n += pick(t.ends, s);
    if (n.size() > kMaxPart || !seen.insert(n).second) continue;
    out.push_back(n);
  }
  if (static_cast<int>(out.size()) < t.rows) error = std::string(t.name) + ": too few distinct names";
  return out;
}

// Weights in thousandths, falling with the row like 1 / (row + 8), at least 0.050 each, adding up exactly.
std::vector<std::int64_t> weights(int rows) {
  std::vector<double> raw(static_cast<std::size_t>(rows));
  double sum = 0;
  for (int i = 0; i < rows; ++i) sum += raw[static_cast<std::size_t>(i)] = 1.0 / (i + 8);
  std::vector<std::int64_t> w(raw.size());
  std::int64_t total = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    w[i] = std::max<std::int64_t>(50, static_cast<std::int64_t>(raw[i] / sum * kTotalThousandths));
    total += w[i];
  }
  w[0] += kTotalThousandths - total;  // the rounding goes to the commonest name
  return w;
}

bool exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return true;
  std::fprintf(stderr, "assetgen_names: %s: %s\n", sql.c_str(), err ? err : "?");
  sqlite3_free(err);
  return false;
}

bool writeTable(sqlite3* db, const std::string& table, const std::vector<std::string>& names) {
  if (!exec(db, "CREATE TABLE " + table + " (NAME TEXT NOT NULL, \"max\" REAL NOT NULL)")) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, ("INSERT INTO " + table + " (NAME, \"max\") VALUES (?1, ?2)").c_str(), -1, &st,
                         nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "assetgen_names: %s\n", sqlite3_errmsg(db));
    return false;
  }
  const auto w = weights(static_cast<int>(names.size()));
  std::int64_t cumulative = 0;
  bool ok = true;
  for (std::size_t i = 0; i < names.size() && ok; ++i) {
    cumulative += w[i];
    sqlite3_bind_text(st, 1, names[i].c_str(), -1, SQLITE_TRANSIENT);
    // Thousandths divided once, as the game divides its draw, so equal values compare equal.
    sqlite3_bind_double(st, 2, static_cast<double>(cumulative) / 1000.0);
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
  }
  if (!ok) std::fprintf(stderr, "assetgen_names: %s: %s\n", table.c_str(), sqlite3_errmsg(db));
  sqlite3_finalize(st);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: assetgen_names --out <resdir>\n");
    return 2;
  }
  const std::vector<Table> tables = {
      {"femaleFirstName",
       90,
       {"A", "E", "I", "O", "Ka", "Ki", "Ko", "Sa", "Shi", "Su", "Ta", "Chi", "Na", "No", "Ha", "Hi", "Ma", "Mi",
        "Ya", "Yu", "Ri", "Wa", "Fu", "Me"},
       {"ka", "mi", "na", "ra", "sa", "yo", "ha", "e", "ri"},
       {"ko", "mi", "na", "e", "ka", "ra", "ya", "ne", "ri", "yo", "ha", "sa", "mei", "rin"}},
      {"maleFirstName",
       90,
       {"Da", "Go", "Ha", "Ike", "Ju", "Ka", "Ke", "Ko", "Ma", "Mu", "No", "Ra", "Ro", "Sa", "Se", "Shi", "Ta",
        "Te", "To", "Yo", "Ze", "Ryu", "Tsu", "Bu"},
       {"ke", "ki", "su", "ta", "no", "ra", "mi"},
       {"o", "ro", "ta", "ji", "ki", "zo", "to", "ma", "shi", "go", "hei", "suke", "nori", "hiko"}},
      {"kirvoMiddleName",
       60,
       {"Kir", "Vor", "Zan", "Tal", "Rho", "Dru", "Fen", "Gal", "Ish", "Mor", "Quo", "Sev", "Thal", "Ulv", "Wyn",
        "Xan", "Bex", "Cor"},
       {},
       {"vo", "rin", "dal", "mek", "sha", "tor", "vel", "zu", "ran", "keth", "ix", "ond"}},
      {"lastName",
       110,
       {"Kuro", "Shira", "Yama", "Kawa", "Mori", "Taka", "Hoshi", "Kaze", "Ishi", "Nami", "Hara", "Sora", "Aka",
        "Ao", "Mizu", "Hi", "Kiri", "Tora", "Uma", "Fuji"},
       {},
       {"mura", "kawa", "da", "moto", "zaki", "hashi", "no", "ta", "be", "oka", "mine", "saki", "gawa", "ya"}},
  };

  const std::filesystem::path dir = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const auto final = dir / "names.db", temp = dir / "names.db.tmp";
  std::filesystem::remove(temp, ec);

  sqlite3* db = nullptr;
  if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
    std::fprintf(stderr, "assetgen_names: cannot create %s\n", temp.c_str());
    sqlite3_close(db);
    return 1;
  }
  bool ok = exec(db, "BEGIN");
  for (const auto& t : tables) {
    std::string error;
    const auto names = invent(t, error);
    if (!error.empty()) {
      std::fprintf(stderr, "assetgen_names: %s\n", error.c_str());
      ok = false;
    }
    ok = ok && writeTable(db, t.name, names);
  }
  ok = ok && exec(db, "COMMIT");
  sqlite3_close(db);
  if (!ok) {
    std::filesystem::remove(temp, ec);
    return 1;
  }
  std::filesystem::rename(temp, final, ec);
  if (ec) {
    std::fprintf(stderr, "assetgen_names: cannot write %s: %s\n", final.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
