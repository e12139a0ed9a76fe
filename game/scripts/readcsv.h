#pragma once
// The localized texts table: one record per line, one column per language, read once at start.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scripts {

// The fields of one line. A field that starts with a double quote runs to its closing quote ("" inside
// stands for one "), and the character after the closing quote is skipped as the separator, whatever it is;
// a quote that is never closed runs to the end of the line. Any other field runs to the next separator.
// Empty fields between separators count; a separator at the very end adds no field; an empty line has none.
std::vector<std::string> ParseCSVLine(std::string_view line, char separator = ',');

// The escapes of a text: backslash-n becomes a line break, then backslash-comma becomes a comma.
std::string applyTextEscapes(std::string_view field);

// The column (1 English ... 7 traditional Chinese) for a language preference; ASCII letters are
// lower-cased first, and anything without a column reads English.
int columnForLanguage(std::string_view language);

struct TextsTable {
  // One entry per line of the file, line 1 first; a line without fields has no text.
  std::vector<std::optional<std::string>> entries;

  // The text of line n (from 1), or nullopt for a line without fields or past the table.
  std::optional<std::string> row(int n) const;
  // The text of line n, or an empty text when it has none.
  const std::string& operator[](int n) const;
  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
};

// Reads the named file of the resource directory in the device's language. A file that cannot be opened
// gives an empty table.
TextsTable LoadTexts(const std::string& fileName);
// The same for an explicit file and language.
TextsTable LoadTextsFrom(const std::filesystem::path& file, std::string_view language);

}  // namespace scripts
