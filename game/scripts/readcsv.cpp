/*
 * Loads a table of translated texts and keeps just one language of it in memory. LoadTexts takes
 * the folder and language from the device and hands them to LoadTextsFrom, which splits each line,
 * picks the language's column and resolves its escapes. Texts are addressed by line number from 1,
 * so the order of lines in the file is part of the contract with callers.
 */
#include "scripts/readcsv.h"

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace scripts {
namespace {

// One pass from left to right that does not look again at what it wrote. The searched text must
// not be empty: an empty one would match without moving i, and the loop would not end.
std::string replaceAll(std::string_view text, std::string_view from, char to) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Works on bytes, so UTF-8 letters beyond ASCII keep their case and must match the names in
// columnForLanguage exactly.
std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::vector<std::string> ParseCSVLine(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  const std::size_t n = line.size();
  // The line a,"b,""c""",d gives three fields: a, then b,"c" and then d.
  while (pos < n) {
    if (line[pos] == '"') {
      std::string field;
      ++pos;
      while (pos < n) {
        char c = line[pos];
        if (c != '"') {
          field += c;
          ++pos;
        } else if (pos + 1 < n && line[pos + 1] == '"') {
          field += '"';
          pos += 2;
        } else {
          pos += 2;  // the closing quote and the separator after it, whatever that is
          break;
        }
      }
      fields.push_back(std::move(field));
    } else {
      std::size_t end = line.find(separator, pos);
      if (end == std::string_view::npos) end = n;
      fields.emplace_back(line.substr(pos, end - pos));
      // With no separator left this becomes n + 1, which still ends the loop.
      pos = end + 1;
    }
  }
  return fields;
}

std::string applyTextEscapes(std::string_view field) {
  return replaceAll(replaceAll(field, "\\n", '\n'), "\\,", ',');
}

// Whole names are compared: "ES" gives 3, but "pt-br" matches nothing and gives 1.
int columnForLanguage(std::string_view language) {
  std::string lang = lowerAscii(language);
  if (lang.empty()) lang = "en";
  if (lang == "sv" || lang == "svenska") return 2;
  if (lang == "es" || lang == "español") return 3;
  if (lang == "ru" || lang == "Русский") return 4;
  if (lang == "pt" || lang == "português") return 5;
  if (lang == "zh" || lang == "zh-hans" || lang == "zh_hans") return 6;
  if (lang == "zh-hant" || lang == "zh_hant") return 7;
  return 1;
}

std::optional<std::string> TextsTable::row(int n) const {
  if (n < 1 || static_cast<std::size_t>(n) > entries.size()) return std::nullopt;
  return entries[static_cast<std::size_t>(n) - 1];
}

const std::string& TextsTable::operator[](int n) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNone;
  if (n < 1 || static_cast<std::size_t>(n) > entries.size()) return kNone;
  const auto& e = entries[static_cast<std::size_t>(n) - 1];
  return e ? *e : kNone;
}

TextsTable LoadTextsFrom(const std::filesystem::path& file, std::string_view language) {
  TextsTable table;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::log::print("texts: cannot open %s; every text is empty", file.c_str());
    return table;
  }
  const int column = columnForLanguage(language);
  int lacking = 0;
  std::string line;
  while (std::getline(in, line)) {
    // A file saved with CRLF would otherwise leave a CR at the end of every last column's text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fields = ParseCSVLine(line);
    if (fields.empty()) {
      // The empty entry keeps later texts at their own line numbers.
      table.entries.emplace_back(std::nullopt);
      continue;
    }
    // Column 5 is index 4; a line with three fields has no such index and falls back to index 0.
    std::size_t index = static_cast<std::size_t>(column) - 1;
    if (index >= fields.size()) {
      ++lacking;
      index = 0;  // the English text rather than nothing
    }
    table.entries.emplace_back(applyTextEscapes(fields[index]));
  }
  if (lacking > 0) {
    engine::log::print("texts: %d lines of %s lack column %d; their English text is used", lacking, file.c_str(),
                       column);
  }
  return table;
}

TextsTable LoadTexts(const std::string& fileName) {
  const auto& device = engine::current().device();
  return LoadTextsFrom(device.resourceDirectory / fileName, device.localeLanguage);
}

}  // namespace scripts
