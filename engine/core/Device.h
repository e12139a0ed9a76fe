#pragma once
// Facts about the device the game runs on.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct DeviceInfo {
  std::string platformName = "Linux";
  std::string model = "Desktop";
  int screenPixelWidth = 1024;   // the window's size in pixels, landscape
  int screenPixelHeight = 768;
  std::string localeLanguage = "en";  // normalised, see normaliseLocale
  std::filesystem::path documentsDirectory;  // private and writable
  std::filesystem::path resourceDirectory;   // read-only game data
};

// Turns a POSIX or BCP 47 locale into the short language form the game matches on:
// "sv_SE.UTF-8" -> "sv", "pt-BR" -> "pt", "zh_TW" / "zh-Hant-HK" -> "zh-hant", "zh_CN" -> "zh-hans",
// "C", "POSIX" or nothing -> "en". Other languages keep their lower-case primary tag.
std::string normaliseLocale(std::string_view raw);

// The user's locale from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, normalised.
std::string systemLocaleLanguage();

// $XDG_DATA_HOME/<app> or ~/.local/share/<app>, made private (0700) when created.
std::filesystem::path defaultDocumentsDirectory(const std::string& app);
// Creates the directory (and parents) with mode 0700; false when it cannot be made.
bool ensurePrivateDirectory(const std::filesystem::path& dir);

// The directory of the running executable.
std::filesystem::path executableDirectory();

}  // namespace engine
