#include "scripts/storeFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <list>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace scripts::storeFile {
namespace {

using engine::sql::Database;
using engine::sql::Result;

// The app has five stores; tests make many apps, each in a directory of its own.
constexpr std::size_t kMaxOpen = 8;

bool fileIsUnusable(int primaryCode) {
  return primaryCode == engine::sql::kNotADatabase || primaryCode == engine::sql::kCorrupt;
}

// The file as this connection last left it. Anything else (removed, replaced, rewritten by another
// program) means the connection's cached pages may no longer be what the file holds.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modifiedNs = 0;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

struct OpenStore {
  std::filesystem::path file;
  Identity identity;
  Database db;
};

// Most recently used first.
std::list<OpenStore>& stores() {
  static std::list<OpenStore> open;
  return open;
}

// Opens the store (checked, and moved aside when damaged, by the engine's one open path) and prepares it.
Database openPrepared(const std::filesystem::path& file, const Prepare& prepare, int busyTimeoutMs) {
  std::error_code ec;
  const bool empty = !std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0;
  Database db = engine::sql::openStore(file, busyTimeoutMs);
  if (!db.isOpen()) return {};
  // A new file's empty tables need not be synced to disk: should the power fail before the first write
  // that is, the damaged file is moved aside and made again with nothing lost. That write syncs them too.
  std::optional<std::string> synchronous;
  if (empty) {
    const Result mode = db.exec("PRAGMA synchronous");
    const bool known = mode.ok() && mode.rows.size() == 1 && mode.rows[0].size() == 1 && mode.rows[0][0] &&
                       mode.rows[0][0]->size() == 1 && std::isdigit(static_cast<unsigned char>((*mode.rows[0][0])[0]));
    if (known && db.exec("PRAGMA synchronous = OFF").ok()) synchronous = *mode.rows[0][0];
  }
  Result r = prepare ? prepare(db) : Result{};
  if (synchronous && !db.exec("PRAGMA synchronous = " + *synchronous).ok()) {
    engine::log::error("store %s: cannot restore its sync mode: %s", file.c_str(), db.lastError().c_str());
    return {};
  }
  if (!r.ok()) {
    engine::log::error("store %s: cannot prepare its tables: %s", file.c_str(), r.error.c_str());
    return {};
  }
  return db;
}

// The kept connection of the file, moved to the front, or a fresh one when there is none or the file changed.
OpenStore* connection(const std::filesystem::path& file, const Prepare& prepare, int busyTimeoutMs) {
  auto& open = stores();
  auto it = std::find_if(open.begin(), open.end(), [&](const OpenStore& s) { return s.file == file; });
  if (it != open.end()) {
    if (identityOf(file) == std::optional<Identity>(it->identity)) {
      open.splice(open.begin(), open, it);
      return &open.front();
    }
    open.erase(it);
  }
  Database db = openPrepared(file, prepare, busyTimeoutMs);
  if (!db.isOpen()) return nullptr;
  const auto identity = identityOf(file);
  if (!identity) return nullptr;
  open.push_front(OpenStore{file, *identity, std::move(db)});
  if (open.size() > kMaxOpen) open.pop_back();
  return &open.front();
}

}  // namespace

bool withConnection(const std::filesystem::path& file, const Prepare& prepare,
                    const std::function<bool(Database&)>& work, int busyTimeoutMs) {
  OpenStore* store = connection(file, prepare, busyTimeoutMs);
  if (!store) return false;
  const bool ok = work(store->db);
  // Our own writes change the file too; what the next call compares with is the file as we leave it.
  if (auto identity = identityOf(file)) {
    store->identity = *identity;
  } else {
    forget(file);
  }
  return ok;
}

std::optional<Result> run(const std::filesystem::path& file, const Prepare& prepare, std::string_view statement,
                          const std::vector<engine::sql::Param>& params, std::string_view label, int busyTimeoutMs) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    Result r;
    const bool opened = withConnection(file, prepare, [&](Database& db) {
      r = db.exec(statement, params);
      return r.ok();
    }, busyTimeoutMs);
    if (!opened && r.ok()) return std::nullopt;  // could not open; said already
    if (r.ok()) return r;
    if (attempt == 0 && fileIsUnusable(r.primaryCode())) {
      forget(file);
      continue;
    }
    engine::log::print("%.*s: statement failed: %s", static_cast<int>(label.size()), label.data(), r.error.c_str());
    return std::nullopt;
  }
  return std::nullopt;
}

void forget(const std::filesystem::path& file) {
  stores().remove_if([&](const OpenStore& s) { return s.file == file; });
}

void closeAll() { stores().clear(); }

}  // namespace scripts::storeFile
