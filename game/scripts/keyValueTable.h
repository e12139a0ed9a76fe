#pragma once
// The table layout of the on-device stores: table `json` with `name` (TEXT PRIMARY KEY) and `data` (TEXT),
// one row per name, in its own SQLite file, reached through the file's one kept connection (storeFile.h):
// the table is made when the file is opened, and no lock outlives a call.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace scripts {

class KeyValueTable {
 public:
  // busyTimeoutMs: how long an operation waits for another connection's lock before it fails.
  explicit KeyValueTable(std::filesystem::path file, int busyTimeoutMs = 2000)
      : file_(std::move(file)), busyTimeoutMs_(busyTimeoutMs) {}

  const std::filesystem::path& file() const { return file_; }

  // The data of the row, or nullopt when there is no row, the row holds NULL, or the file cannot be read.
  std::optional<std::string> get(std::string_view name) const;
  // Inserts or replaces the row. False when the store could not be written; the old row is then untouched.
  bool put(std::string_view name, std::string_view data) const;
  // Removes the row; a missing row is not an error. False when the store could not be written.
  bool erase(std::string_view name) const;

 private:
  std::filesystem::path file_;
  int busyTimeoutMs_;
};

}  // namespace scripts
