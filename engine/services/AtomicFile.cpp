/*
 * Writes a file through a temporary sibling and a rename, and reads a file whole; both report
 * failure by their return value.
 */
#include "engine/services/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace engine {

bool writeFileAtomically(const std::filesystem::path& file, std::string_view content) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string tmpl = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  // mkstemp makes it 0600.
  bool ok = true;
  const char* p = content.data();
  std::size_t left = content.size();
  // A short write only advances p, an interrupted one is retried, and a result of zero counts as
  // failure.
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) p += n, left -= static_cast<std::size_t>(n);
  }
  // The flush must come before the rename, or the new name could reach the disk ahead of its
  // content.
  ok = ok && ::fsync(fd) == 0;
  // close stands left of && so that the descriptor is released after a failure too.
  ok = ::close(fd) == 0 && ok;
  if (ok) {
    std::filesystem::rename(tmpl, file, ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(tmpl, ec);
  return ok;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return s.str();
}

}  // namespace engine
