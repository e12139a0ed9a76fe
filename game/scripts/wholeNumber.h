#pragma once
// Reading counts, balances and ids out of stored values and replies. A JSON library turns true into 1 when
// asked for a number; here a flag, a text or a fraction is never a number.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace scripts {

inline std::optional<std::int64_t> wholeNumber(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // 2^63 and beyond do not fit; 1e3 written by another encoder is still the whole number 1000.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// A stored counter or balance: absent, or anything but a whole number, counts as 0.
inline std::int64_t countOf(const std::optional<nlohmann::json>& stored) {
  return stored ? wholeNumber(*stored).value_or(0) : 0;
}

}  // namespace scripts
