/*
 * Plain-text helpers for HTTP: header names in case-blind order, percent-encoding, and a URL cut
 * down to its path, all byte by byte and without the locale.
 */
#include "engine/net/Http.h"

#include <algorithm>

namespace engine::net {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

bool HeaderNameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return lower(x) < lower(y); });
}

std::string escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // char may be signed, so a byte such as 0xE9 could turn negative and index before kHex; as
    // unsigned it gives %E9.
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string urlPath(std::string_view url) {
  std::size_t start = 0;
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
    start = url.find_first_of("/?#", scheme + 3);
    if (start == std::string_view::npos) return "/";
  }
  const auto end = url.find_first_of("?#", start);
  std::string path(url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
  return path.empty() || path[0] != '/' ? "/" + path : path;
}

}  // namespace engine::net
