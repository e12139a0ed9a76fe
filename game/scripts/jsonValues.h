#pragma once
// Texts out of replies and stored cells: a score, level or id stored as text whatever JSON type it came as.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace scripts {

// The whole number the text spells in decimal (an optional minus and digits, nothing else).
std::optional<std::int64_t> wholeNumberIn(std::string_view text);
// A text as it is, a whole number in decimal (3.0 gives "3"), null as "", anything else as its JSON text.
std::string textOf(const nlohmann::json& value);

}  // namespace scripts
