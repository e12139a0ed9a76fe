/*
 * Answers typed questions about keys from two layers: the process environment first, then the
 * values merged from files or set in code. The typed getters go through one lookup, which reads
 * the environment afresh on each call. A value of the wrong type yields the caller's fallback from
 * number and flag, while text turns it into its JSON form.
 */
#include "engine/core/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

bool Settings::loadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::print("settings: cannot open %s", file.string().c_str());
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test catches.
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::print("settings: %s is not a JSON object", file.string().c_str());
    return false;
  }
  // Merges key by key: a later file replaces equal keys and leaves the others standing.
  for (auto& [k, v] : j.items()) values_[k] = v;
  return true;
}

std::string Settings::envName(const std::string& key) {
  std::string out = "QUORVEL_";
  for (std::size_t i = 0; i < key.size(); ++i) {
    auto c = static_cast<unsigned char>(key[i]);
    // Only a step from lower to upper case starts a new word, so "httpPort" gives HTTP_PORT but
    // "HTTPPort" gives HTTPPORT.
    if (std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(key[i - 1]))) out += '_';
    out += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
  }
  return out;
}

std::optional<nlohmann::json> Settings::lookup(const std::string& key) const {
  if (const char* env = std::getenv(envName(key).c_str())) {
    auto parsed = nlohmann::json::parse(env, nullptr, false);
    // A value that is not JSON is taken as text: QUORVEL_BACKEND_URL=http://... needs no quotes.
    if (parsed.is_discarded() || parsed.is_object() || parsed.is_array()) return nlohmann::json(std::string(env));
    return parsed;
  }
  auto it = values_.find(key);
  // A null in the file counts as not set, so callers get their fallback.
  if (it == values_.end() || it->is_null()) return std::nullopt;
  return *it;
}

std::optional<std::string> Settings::text(const std::string& key) const {
  auto v = lookup(key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

std::string Settings::text(const std::string& key, const std::string& fallback) const {
  return text(key).value_or(fallback);
}

double Settings::number(const std::string& key, double fallback) const {
  auto v = lookup(key);
  if (v && v->is_number()) return v->get<double>();
  return fallback;
}

bool Settings::flag(const std::string& key, bool fallback) const {
  auto v = lookup(key);
  if (v && v->is_boolean()) return v->get<bool>();
  if (v && v->is_number()) return v->get<double>() != 0;
  return fallback;
}

}  // namespace engine
