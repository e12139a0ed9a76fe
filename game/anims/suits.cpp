#include "anims/suits.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace anims {

std::string_view checkedSuit(std::string_view suit) {
  // The whitelist's own view is returned, never the caller's text.
  auto it = std::find(kSuits.begin(), kSuits.end(), suit);
  if (it != kSuits.end()) return *it;
  engine::log::print("anims: unknown suit \"%.*s\"; the plain suit is worn", static_cast<int>(suit.size()),
                     suit.data());
  return kSuitNormal;
}

}  // namespace anims
