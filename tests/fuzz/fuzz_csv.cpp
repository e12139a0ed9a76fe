// Any line, any separator: the line parser and the escapes must neither crash nor invent text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scripts/readcsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the separator half of the time, so the comma stays the common case.
  const char separator = (data[0] & 1) ? static_cast<char>(data[0] >> 1) : ',';
  std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);

  auto fields = scripts::ParseCSVLine(line, separator);
  std::size_t total = 0;
  for (const auto& f : fields) {
    total += f.size();
    const std::string text = scripts::applyTextEscapes(f);
    if (text.size() > f.size()) std::abort();  // escapes only ever shorten a text
  }
  // Fields are cut from the line: together they never hold more characters than it.
  if (total > line.size()) std::abort();
  if (line.empty() != fields.empty()) std::abort();
  return 0;
}
