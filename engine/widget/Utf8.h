#pragma once
// Just enough UTF-8 for editing a line of text by whole characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::widget::utf8 {

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Code points in s (continuation bytes are not counted).
inline int count(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += isContinuation(c) ? 0 : 1;
  return n;
}

// Where the last code point of s starts; 0 for an empty text. Continuation bytes without their lead
// byte go away together, as one step, and leave what precedes them.
inline std::size_t lastStart(std::string_view s) {
  if (s.empty()) return 0;
  std::size_t i = s.size();
  while (i > 0 && isContinuation(static_cast<unsigned char>(s[i - 1]))) --i;
  if (i == s.size()) return i - 1;  // a one-byte character (or a lone lead byte)
  if (i > 0 && static_cast<unsigned char>(s[i - 1]) >= 0xC0) return i - 1;
  return i;
}

// The byte offset of character `index` (code points counted from 0); the size of s past its end.
inline std::size_t offset(std::string_view s, int index) {
  int n = -1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!isContinuation(static_cast<unsigned char>(s[i])) && ++n == index) return i;
  }
  return s.size();
}

// s without control characters (line breaks, tabs, delete), which a one-line field does not hold.
inline std::string withoutControls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) out.push_back(ch);
  }
  return out;
}

}  // namespace engine::widget::utf8
