#pragma once
// Opens a web page in the desktop's browser. Only http and https links are handed on: a link comes from
// settings that the environment can override, and other schemes could start any program. Headless, the
// links are only recorded. Every link asked for is kept in `asked`, opened or not.
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  explicit UrlOpener(bool launches) : launches_(launches) {}
  // True when the link was handed to the desktop (or, headless, would have been).
  bool open(const std::string& url);
  std::vector<std::string> asked;

 private:
  bool launches_;
};

// An http or https link without spaces or control characters.
bool isWebLink(const std::string& url);

}  // namespace engine
