// Whatever a stored row holds, decoding it must not crash, and what decodes must encode to stable text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "scripts/localStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setEnabled(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = scripts::localStorage::decode("fuzz", text);
  if (!value) return 0;
  if (value->is_null()) std::abort();  // null reads as absent
  const std::string once = engine::json::encode(*value);
  auto again = engine::json::parse(once);
  if (!again) std::abort();
  if (engine::json::encode(*again) != once) std::abort();
  return 0;
}
