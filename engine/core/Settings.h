#pragma once
// Settings: a JSON object read from a file in the resource directory; every key can be overridden by the
// environment as QUORVEL_ + the key in upper snake case (backendUrl -> QUORVEL_BACKEND_URL).
// Values may be secrets: nothing here ever logs a value.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
 public:
  // A missing or corrupt file leaves the settings empty (a diagnostic line names the file, never a value).
  bool loadFile(const std::filesystem::path& file);
  void set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }

  std::optional<std::string> text(const std::string& key) const;
  std::string text(const std::string& key, const std::string& fallback) const;
  double number(const std::string& key, double fallback) const;
  bool flag(const std::string& key, bool fallback) const;

  static std::string envName(const std::string& key);

 private:
  nlohmann::json values_ = nlohmann::json::object();
  std::optional<nlohmann::json> lookup(const std::string& key) const;
};

}  // namespace engine
