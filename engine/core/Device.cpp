/*
 * Works out the user's language and the directories the game uses from environment variables and
 * the file system. Locale text goes from the first variable that is set through the normaliser,
 * while the path functions return locations without creating them. Nothing is kept between calls,
 * so each answer reflects the environment at that moment.
 */
#include "engine/core/Device.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace engine {

std::string normaliseLocale(std::string_view raw) {
  std::string s;
  for (char c : raw) {
    if (c == '.' || c == '@' || c == ':') break;  // codeset, modifier, or the rest of a LANGUAGE list
    s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == '_' || c == '-') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last piece has no separator after it, so it is added here. This also means front() is
  // valid for empty input, which then gives "en".
  parts.push_back(cur);
  const std::string& lang = parts.front();
  if (lang.empty() || lang == "c" || lang == "posix") return "en";
  if (lang == "zh") {
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const std::string& p = parts[i];
      if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return "zh-hant";
    }
    return "zh-hans";
  }
  return lang;
}

std::string systemLocaleLanguage() {
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The first variable with text wins; LANGUAGE="sv:en" gives "sv" because the normaliser stops
    // at the colon.
    if (v && *v) return normaliseLocale(v);
  }
  return "en";
}

bool ensurePrivateDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  if (dir.has_parent_path() && !std::filesystem::exists(dir.parent_path(), ec)) {
    std::filesystem::create_directories(dir.parent_path(), ec);
  }
  // A failed mkdir still succeeds if the directory exists by now, for instance made meanwhile by
  // another process.
  if (::mkdir(dir.c_str(), 0700) != 0 && !std::filesystem::is_directory(dir, ec)) return false;
  return true;
}

std::filesystem::path defaultDocumentsDirectory(const std::string& app) {
  // A relative or empty value is passed over in favour of HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / app;
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / app;
  }
  return std::filesystem::temp_directory_path() / app;
}

std::filesystem::path executableDirectory() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path();
  return p.parent_path();
}

}  // namespace engine
