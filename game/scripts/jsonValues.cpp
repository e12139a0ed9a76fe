/*
 * Converts decimal text to integers and JSON values to text, giving nullopt for text that is not
 * wholly a number.
 */
#include "scripts/jsonValues.h"

#include <charconv>

#include "scripts/wholeNumber.h"

namespace scripts {

std::optional<std::int64_t> wholeNumberIn(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character it cannot use: "12a" gives 12 with p before end and is
  // refused; overflow sets ec.
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

std::string textOf(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  if (auto n = wholeNumber(value)) return std::to_string(*n);
  return value.dump();
}

}  // namespace scripts
