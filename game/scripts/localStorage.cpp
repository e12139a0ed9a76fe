/*
 * Keeps each value as JSON text in a key-value table. write encodes and puts; read fetches the
 * text and passes it to decode, which treats malformed text and a JSON null as absent. A failed
 * write or delete is logged, but only write also tells its caller.
 */
#include "scripts/localStorage.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "scripts/keyValueTable.h"

namespace scripts::localStorage {
namespace {

KeyValueTable table() {
  // Made anew for each call, so the path follows the current engine's documents directory.
  return KeyValueTable(engine::current().device().documentsDirectory / "localStorage.db");
}

// Logs name keys only: values include the session token.
int logLength(std::string_view key) { return static_cast<int>(key.size()); }

}  // namespace

std::optional<nlohmann::json> decode(std::string_view key, std::string_view data) {
  auto value = engine::json::parse(data);
  if (!value) {
    engine::log::print("localStorage: the value of \"%.*s\" is not JSON; read as absent", logLength(key), key.data());
    return std::nullopt;
  }
  // The text null parses successfully, so it needs its own test; a caller that gets a value never
  // has to handle null.
  if (value->is_null()) {
    engine::log::print("localStorage: the value of \"%.*s\" is null; read as absent", logLength(key), key.data());
    return std::nullopt;
  }
  return value;
}

std::optional<nlohmann::json> read(std::string_view key) {
  auto data = table().get(key);
  if (!data) return std::nullopt;
  return decode(key, *data);
}

bool write(std::string_view key, const nlohmann::json& value) {
  if (table().put(key, engine::json::encode(value))) return true;
  engine::log::print("localStorage: \"%.*s\" was not written; the old value stays", logLength(key), key.data());
  return false;
}

void delete_(std::string_view key) {
  if (!table().erase(key)) {
    engine::log::print("localStorage: \"%.*s\" was not deleted", logLength(key), key.data());
  }
}

}  // namespace scripts::localStorage
