#pragma once
// Random three-part hero names (first, middle, last) for the account screen's random-name button, each
// part a weighted pick from a table of the read-only "names.db" in the resource directory. The caller
// opens the database before a name, closes it after, and seeds the random generator itself.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Random;
}

namespace nameGenerator {

// The fixed bounds of the picks in thousandths of weight; the middle-name bound comes from its table.
inline constexpr int kMaleFirstNameBound = 90051;
inline constexpr int kFemaleFirstNameBound = 89939;
inline constexpr int kLastNameBound = 63256;

// Opens "names.db" read-only and keeps it; a missing file is said on stderr and leaves it closed.
void open();
// The same with another file (tests).
void open(const std::filesystem::path& file);
void close();
bool isOpen();

// First, middle and last name joined by single blanks, drawn in that order. A part that no row gives
// (closed database, a table whose weights stop short of the bound) is left out, and said on stderr.
std::string generateName(bool isFemale);
std::optional<std::string> generateFirstName(bool isFemale);
std::optional<std::string> generateKIRVOName();
std::optional<std::string> generateLastName();

// The draws come from the engine's generator; tests may hand another one (null: the engine's again).
void useRandom(engine::Random* random);

// The pick itself: the first row, in stored order, of `table` whose max exceeds k / 1000 for a k drawn
// from 0 to bound inclusive.
std::optional<std::string> pick(std::string_view table, int bound);

}  // namespace nameGenerator
