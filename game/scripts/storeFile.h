#pragma once
// The one way the on-device stores reach their SQLite files. Each file has one connection, opened on first
// use and kept, so a call costs its statement and not an open and a table check; the store's `prepare`
// (make its tables, bring an old layout up to date) runs once per opening. A file removed, replaced or
// written by anyone else since this connection last left it is opened anew on the next call. No lock
// outlives a call. Opening goes through engine::sql::openStore, which checks the file and keeps a damaged
// one aside. Event thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/data/Sql.h"

namespace scripts::storeFile {

using Prepare = std::function<engine::sql::Result(engine::sql::Database&)>;

// Runs work on the file's connection, prepared; false when the store cannot be opened (said on stderr)
// or work gave false. A transaction that work leaves open on failure must be ended by it, or the
// connection forgotten.
bool withConnection(const std::filesystem::path& file, const Prepare& prepare,
                    const std::function<bool(engine::sql::Database&)>& work, int busyTimeoutMs = 2000);

// Runs one statement on the file's connection; nullopt when the store cannot be opened or the statement
// fails (both said on stderr, naming `label`). A statement that finds the file damaged drops the
// connection and runs once more on a fresh opening, which moves the damaged file aside.
std::optional<engine::sql::Result> run(const std::filesystem::path& file, const Prepare& prepare,
                                       std::string_view statement, const std::vector<engine::sql::Param>& params,
                                       std::string_view label, int busyTimeoutMs = 2000);

// Closes the file's connection (a transaction left open by a failure, say); the next call opens it again.
void forget(const std::filesystem::path& file);
// Closes every kept connection.
void closeAll();

}  // namespace scripts::storeFile
