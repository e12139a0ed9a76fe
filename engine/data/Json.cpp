#include "engine/data/Json.h"

namespace engine::json {

std::optional<nlohmann::json> parse(std::string_view text) {
  // The parser stops at a NUL as if the text ended there; no JSON text holds a raw NUL, so it is garbage.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<nlohmann::json> parseValue(std::string_view text) {
  auto value = parse(text);
  if (!value || value->is_null()) return std::nullopt;
  return value;
}

std::string encode(const nlohmann::json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine::json
