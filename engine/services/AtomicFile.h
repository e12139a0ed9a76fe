#pragma once
// Replaces a file's content all at once: a temporary file beside it, flushed to disk, then renamed over it,
// so a crash leaves either the old content or the new, never half of one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Creates the parent folders; the file is private to the user (0600). False when anything fails, in which
// case the old file is untouched.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view content);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

}  // namespace engine
