#pragma once
// JSON decoding that never throws, and encoding that never throws either.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::json {

// The value of the text, or nullopt when the text is not JSON. A JSON null comes back as a null value.
std::optional<nlohmann::json> parse(std::string_view text);

// As parse, but a JSON null also comes back as nullopt: for stores where null means "no value".
std::optional<nlohmann::json> parseValue(std::string_view text);

// Compact JSON text. Invalid UTF-8 in a string is replaced by U+FFFD rather than failing the whole value.
std::string encode(const nlohmann::json& value);

}  // namespace engine::json
