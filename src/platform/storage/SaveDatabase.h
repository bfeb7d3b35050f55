#pragma once
// The player's database: one SQLite file, save.db, in the data folder. The save store and the
// preference store keep their own tables in it. Commits go through a write-ahead log (or a
// rollback journal where the file system cannot share memory), so a process killed in the middle
// of a write leaves the last committed state.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Exceptions.h"

struct sqlite3;

namespace engine {

class StorageError : public Exception {
public:
    using Exception::Exception;
};

// The file is there but is not a database SQLite can read (random bytes, a cut-off copy).
class UnreadableDatabaseError : public StorageError {
public:
    using StorageError::StorageError;
};

class SaveDatabase {
public:
    static constexpr const char* FileName = "save.db";
    // How long a write waits for another program's lock before it fails (the old save stays).
    static constexpr int BusyTimeoutMs = 1000;

    // Opens save.db in folder, creating folder and file when needed; a file that is not a usable
    // database is refused with a StorageError and left untouched.
    static std::shared_ptr<SaveDatabase> Open(const std::filesystem::path& folder);
    // The database of DataFolder::Path(), shared by the stores; reopened when the folder changed.
    // An unreadable save.db is moved aside with its -wal and -shm files (see SetAside) and a
    // new one started, with one error line naming where the old one went.
    static std::shared_ptr<SaveDatabase> Shared();
    // Renames folder/save.db, -wal and -shm to save.db.corrupt-<UTC time>(-wal, -shm); the new
    // name of save.db.
    static std::filesystem::path SetAside(const std::filesystem::path& folder);
    static void CloseShared();

    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    const std::filesystem::path& File() const { return file_; }
    // "wal" or "delete".
    const std::string& JournalMode() const { return journalMode_; }
    // "ok" for a sound file, else SQLite's findings.
    std::string IntegrityCheck();

    sqlite3* Handle() const { return db_; }
    std::string LastError() const;

private:
    SaveDatabase(sqlite3* db, std::filesystem::path file);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::string journalMode_;
};

}  // namespace engine
