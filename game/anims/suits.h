#pragma once
// The four suits the hero can wear. A suit key becomes part of the part images' folder names, so only these four are
// ever used: anything else is taken as the plain suit.
#include <array>
#include <string_view>

namespace anims {

inline constexpr std::string_view kSuitNormal = "suitNormal";
inline constexpr std::string_view kSuitZaradGi = "suitZaradGi";
inline constexpr std::array<std::string_view, 4> kSuits = {kSuitNormal, "suitBrowneShadow", kSuitZaradGi,
                                                           "suitTreeSpirit"};

// The suit itself when it is one of the four, else the plain suit (logged).
std::string_view checkedSuit(std::string_view suit);

}  // namespace anims
