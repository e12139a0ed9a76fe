/*
 * Follows a text from a line of CSV to the table the game reads. ParseCSVLine splits a line into
 * fields, applyTextEscapes then turns the escapes in a field into characters, and
 * columnForLanguage picks the column. LoadTextsFrom does all this for a given file and language,
 * while LoadTexts takes the directory and language from the engine's device. Rows are numbered
 * from 1 by their line in the file, so an empty line must still use up its number.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "scripts/readcsv.h"
#include "support/TempDir.h"

using scripts::ParseCSVLine;
using Fields = std::vector<std::string>;

namespace {


// Seven columns per line, "r<line>c<column>", with an empty line 3.
std::string sevenColumnFile(int lines) {
  std::string out;
  for (int l = 1; l <= lines; ++l) {
    if (l != 3) {
      for (int c = 1; c <= 7; ++c) out += (c > 1 ? "," : "") + std::string("r") + std::to_string(l) + "c" + std::to_string(c);
    }
    out += "\n";
  }
  return out;
}

}  // namespace

TEST(ParseCSVLine, Grammar) {
  // A separator closes the field before it and opens none at the end of the line: "a,b," gives two
  // fields, a lone comma gives one empty field and an empty line gives none. A backslash stays in
  // the field, since escapes are a later step.
  const struct {
    std::string line;
    Fields want;
  } cases[] = {
      {R"("He said ""hi"", ok")", {R"(He said "hi", ok)"}},
      {"a,b,c", {"a", "b", "c"}},
      {"a,,c", {"a", "", "c"}},
      {",a", {"", "a"}},
      {"a,b,", {"a", "b"}},
      {",", {""}},
      {"", {}},
      {R"("x,y",z)", {"x,y", "z"}},
      {R"("x\,y")", {R"(x\,y)"}},
      {R"("",b)", {"", "b"}},
      {R"("""")", {"\""}},
      {R"(ab"c,d")", {"ab\"c", "d\""}},       // quotes inside an unquoted field are plain characters
      {R"("a"x,b)", {"a", "", "b"}},           // whatever follows the closing quote is eaten as the separator
      {R"("a"xb)", {"a", "b"}},
      {R"("a",)", {"a"}},
      {R"("abc,def)", {"abc,def"}},            // a quote never closed runs to the end of the line
      {R"(a,"b""c)", {"a", "b\"c"}},
      {"a\r", {"a\r"}},                        // the parser itself keeps a CR
      {"\"a\"\r", {"a"}},
      {" a , b ", {" a ", " b "}},
      {"\xD0\xA0,\xE5\xBF\x8D", {"\xD0\xA0", "\xE5\xBF\x8D"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCSVLine(c.line), c.want) << c.line;

  // With another separator the comma loses its meaning and is an ordinary character, as the second
  // check shows.
  EXPECT_EQ(ParseCSVLine(R"(a;"b;c";d)", ';'), (Fields{"a", "b;c", "d"}));
  EXPECT_EQ(ParseCSVLine("a,b", ';'), (Fields{"a,b"}));
}

TEST(ParseCSVLine, Escapes) {
  // Just two escapes are known, for a line feed and for a comma; a backslash before anything else
  // stays. There is no escape for the backslash itself, so two of them before an n give one
  // backslash and a line feed.
  const std::pair<std::string, std::string> cases[] = {
      {R"(a\nb)", "a\nb"},
      {R"(x\,y)", "x,y"},
      {R"(\n\,)", "\n,"},
      {R"(\\n)", "\\\n"},
      {R"(a\)", "a\\"},
      {R"(\t\")", R"(\t\")"},
      {"plain", "plain"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(scripts::applyTextEscapes(in), want) << in;
  // The order is split first, unescape second. The quotes keep the comma inside the field during
  // the split, and the second step then removes the backslash before it.
  EXPECT_EQ(scripts::applyTextEscapes(ParseCSVLine(R"("x\,y",a\nb)")[0]), "x,y");
  EXPECT_EQ(scripts::applyTextEscapes(ParseCSVLine(R"("x\,y",a\nb)")[1]), "a\nb");
}

TEST(TextsTable, ColumnFromTheLocale) {
  // Normalising drops the encoding and settles the Chinese script from the region: zh_CN reads
  // column 6 and zh_TW column 7. Languages without a column, such as de_DE, fall back to column 1,
  // the English one.
  const std::pair<const char*, int> locales[] = {
      {"sv_SE.UTF-8", 2}, {"es", 3}, {"ru_RU", 4}, {"pt_BR", 5}, {"zh_CN", 6}, {"zh_TW", 7},
      {"zh-Hant", 7},     {"zh-Hans", 6}, {"de_DE", 1}, {"", 1}, {"C", 1},
  };
  for (const auto& [raw, col] : locales) {
    EXPECT_EQ(scripts::columnForLanguage(engine::normaliseLocale(raw)), col) << raw;
  }
  // The raw values as the matcher sees them: ASCII letters only are lower-cased, and the match is exact.
  const std::pair<const char*, int> raw[] = {
      {"svenska", 2}, {"SV", 2},     {"Español", 3}, {"Русский", 4},      {"русский", 1},
      {"PORTUGUÊS", 1}, {"português", 5}, {"zh", 6},   {"zh_hans", 6},       {"ZH-HANT", 7},
      {"zh_Hant", 7}, {"zh-hant-tw", 1}, {"en", 1},  {"sv_se.utf-8", 1},
  };
  // The capital in "Русский" is not ASCII, so it matches only in that spelling and "русский" falls
  // back to 1. Likewise "PORTUGUÊS" keeps its capital Ê and misses. Values with a region or
  // encoding left on miss too, so device locales have to be normalised first.
  for (const auto& [lang, col] : raw) EXPECT_EQ(scripts::columnForLanguage(lang), col) << lang;
}

TEST(TextsTable, EveryRowReadsTheChosenColumnAndEmptyLinesKeepTheirNumber) {
  qvtest::TempDir dir("csv");
  auto file = dir.write("texts.csv", sevenColumnFile(6));
  const std::pair<const char*, int> languages[] = {{"en", 1}, {"sv", 2}, {"es", 3}, {"ru", 4},
                                                   {"pt", 5}, {"zh-hans", 6}, {"zh-hant", 7}};
  for (const auto& [lang, col] : languages) {
    auto t = scripts::LoadTextsFrom(file, lang);
    ASSERT_EQ(t.size(), 6u) << lang;
    for (int l = 1; l <= 6; ++l) {
      if (l == 3) {
        // row() tells a missing text from an empty one, whereas the index operator gives an empty
        // string for both.
        EXPECT_FALSE(t.row(3).has_value());
        EXPECT_EQ(t[3], "");
        continue;
      }
      EXPECT_EQ(t.row(l), "r" + std::to_string(l) + "c" + std::to_string(col)) << lang << " line " << l;
    }
  }
  auto t = scripts::LoadTextsFrom(file, "en");
  // 0 is outside because rows start at 1, and 7 is one past the last line.
  for (int n : {0, -1, 7, 1000}) {
    EXPECT_FALSE(t.row(n).has_value()) << n;
    EXPECT_EQ(t[n], "") << n;
  }
}

TEST(TextsTable, LoadTextsReadsTheResourceDirectoryInTheDeviceLanguage) {
  qvtest::TempDir dir("csv");
  dir.write("data/texts.csv",
            "title,titel,título,заголовок,título,标题,標題\n"
            "\"He said \"\"hi\"\", ok\",\"Han sa \"\"hej\"\"\",c,d,e,f,g\n"
            "one\\ntwo,ett\\ntvå,c,d,e,f,g\n"
            "\"x\\,y\",\"x\\,y sv\",c,d,e,f,g\n");
  // LoadTexts gets only a relative path; it finds the resource directory and the language through
  // this engine's device.
  engine::Engine eng(qvtest::headlessOptions());
  eng.device().resourceDirectory = dir.path();

  eng.device().localeLanguage = engine::normaliseLocale("sv_SE.UTF-8");
  auto sv = scripts::LoadTexts("data/texts.csv");
  ASSERT_EQ(sv.size(), 4u);
  EXPECT_EQ(sv[1], "titel");
  EXPECT_EQ(sv[2], "Han sa \"hej\"");
  EXPECT_EQ(sv[3], "ett\ntvå");
  EXPECT_EQ(sv[4], "x,y sv");

  // The language is read at each load. The same file gives Swedish above, English now and Chinese
  // below, with no engine restart between.
  eng.device().localeLanguage = "";
  auto en = scripts::LoadTexts("data/texts.csv");
  EXPECT_EQ(en[2], "He said \"hi\", ok");
  EXPECT_EQ(en[3], "one\ntwo");
  EXPECT_EQ(en[4], "x,y");

  eng.device().localeLanguage = "zh-hant";
  EXPECT_EQ(scripts::LoadTexts("data/texts.csv")[1], "標題");

  // A missing file gives an empty table rather than an error, and lookups in it behave like any
  // row out of range.
  auto none = scripts::LoadTexts("data/absent.csv");
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none[1], "");
  EXPECT_FALSE(none.row(1).has_value());
}

TEST(TextsTable, FaultyFilesLoadWithoutCrashing) {
  qvtest::TempDir dir("csv");
  std::vector<std::string> log;
  // The sink holds a reference to the local vector, so it has to be taken out again before the
  // test returns.
  engine::log::setSink([&](const std::string& l) { log.push_back(l); });
  engine::log::setEnabled(true);  // non-debug builds start silent

  // CRLF: the CR would otherwise end every last-column text.
  auto crlf = scripts::LoadTextsFrom(dir.write("crlf.csv", "a1,a2,a3,a4,a5,a6,a7\r\n\r\n\"b1\",b2,b3,b4,b5,b6,\"b7\"\r\n"),
                                     "zh-hant");
  ASSERT_EQ(crlf.size(), 3u);
  EXPECT_EQ(crlf[1], "a7");
  EXPECT_FALSE(crlf.row(2).has_value());
  EXPECT_EQ(crlf[3], "b7");

  // A line short of the chosen column shows its English text.
  auto shortLine = scripts::LoadTextsFrom(dir.write("short.csv", "e1,s1,p1\nfull1,2,3,4,5,6,full7\n"), "zh-hant");
  // The line has three fields and Chinese needs the seventh, so column 1 stands in. The log must
  // also name the column that was lacking, which is checked below.
  EXPECT_EQ(shortLine[1], "e1");
  EXPECT_EQ(shortLine[2], "full7");
  bool warned = false;
  for (const auto& l : log) warned |= l.find("column 7") != std::string::npos;
  EXPECT_TRUE(warned);

  // An unclosed quote swallows the rest of its own line only.
  auto unclosed = scripts::LoadTextsFrom(dir.write("unclosed.csv", "\"never closed,sv\nnext,sv2\n"), "sv");
  ASSERT_EQ(unclosed.size(), 2u);
  // The open quote makes the whole line a single field. Swedish column 2 is therefore absent and
  // the fallback to column 1 shows the text, comma included.
  EXPECT_EQ(unclosed[1], "never closed,sv");
  EXPECT_EQ(unclosed[2], "sv2");

  // No final line feed, a lone comma, a NUL byte and a directory in place of a file.
  auto odd = scripts::LoadTextsFrom(dir.write("odd.csv", std::string("x,y\n,\na\0b,c", 12)), "en");
  ASSERT_EQ(odd.size(), 3u);
  // A lone comma yields one empty field, so this row exists with an empty text, unlike an empty
  // line, which has none.
  EXPECT_EQ(odd[2], "");
  EXPECT_TRUE(odd.row(2).has_value());
  EXPECT_EQ(odd[3], std::string("a\0b", 3));
  EXPECT_TRUE(scripts::LoadTextsFrom(dir.path(), "en").empty());
  EXPECT_TRUE(scripts::LoadTextsFrom(dir.write("empty.csv", ""), "en").empty());
  engine::log::setSink(nullptr);
  engine::log::setEnabled(false);
}

TEST(TextsTable, ShippedFile) {
  const std::filesystem::path file = QV_SOURCE_DIR "/assets/data/texts.csv";
  if (!std::filesystem::exists(file)) {
    GTEST_SKIP() << "no " << file;
  }
  // Opened as binary so that no platform turns CR LF into a plain line feed before the check
  // below.
  std::ifstream in(file, std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(all.find('\r'), std::string::npos) << "line feeds only";
  std::size_t lines = 0, start = 0;
  // A last line without a line feed still counts, and a final line feed adds no extra line: "a\nb"
  // and "a\nb\n" both count two.
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    ++lines;
    std::string_view line(all.data() + start, end - start);
    if (!line.empty()) {
      // A trailing separator adds no field, so a line whose last translation was left blank would
      // count six here and fail.
      EXPECT_EQ(ParseCSVLine(line).size(), 7u) << "line " << lines << ": " << line;
    }
    start = end + 1;
  }
  EXPECT_GE(lines, 165u);
  auto table = scripts::LoadTextsFrom(file, "en");
  // The loader must count lines as this loop does, empty ones included, or the text numbers used
  // in the code would shift.
  EXPECT_EQ(table.size(), lines);
}
