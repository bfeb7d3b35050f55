/*
 * Opens the player's SQLite file, checks it, makes its tables and keeps one process-wide
 * connection in g_shared. Open works in a fixed order: folder, connection, journal mode, page
 * check, sync level, tables. Shared calls it for the current data folder and, on
 * UnreadableDatabaseError, has SetAside move the files away and opens again; the names from
 * HeldName carry the logs across those steps. Nothing here locks g_shared, so callers must keep
 * Shared and CloseShared from overlapping.
 */
#include "platform/storage/SaveDatabase.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "platform/loop/Console.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SqliteStatement.h"

namespace engine {

using storage_detail::Exec;
using storage_detail::Statement;

namespace {
std::shared_ptr<SaveDatabase> g_shared;

std::filesystem::path HeldName(const std::filesystem::path& log) { return log.string() + ".held"; }

// Gives the first column of the first row only. When no row comes the result is empty and error is
// filled, which is how Open notices a failure.
std::string PragmaText(sqlite3* db, const char* sql, std::string& error) {
    Statement st(db, sql);
    int rc = st.Step();
    if (rc == SQLITE_ROW) return st.ColumnText(0);
    error = st.Error();
    return {};
}
}  // namespace

SaveDatabase::SaveDatabase(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}

// Accepts a null handle, and puts off the real close while statements on the connection are
// unfinished.
SaveDatabase::~SaveDatabase() { sqlite3_close_v2(db_); }

std::shared_ptr<SaveDatabase> SaveDatabase::Open(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw StorageError("Cannot create the data folder '" + folder.string() + "': " + ec.message());
    std::filesystem::path file = folder / FileName;

    sqlite3* raw = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Wrapped before rc is looked at, because a failed open usually still yields a handle, and the
    // destructor then closes it when the throw unwinds.
    std::shared_ptr<SaveDatabase> db(new SaveDatabase(raw, file));
    if (rc != SQLITE_OK)
        throw StorageError("Cannot open '" + file.string() + "': " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, BusyTimeoutMs);

    // The first statement reads the header: a file that is not a database fails here, untouched.
    std::string error;
    std::string mode = PragmaText(raw, "PRAGMA journal_mode=WAL", error);
    auto unreadable = [&] {
        // Extended codes are on, so the low byte is taken to get the primary code: 267, a kind of
        // corruption, becomes 11, SQLITE_CORRUPT.
        const int code = sqlite3_errcode(raw) & 0xff;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    };
    if (mode.empty() && unreadable()) throw UnreadableDatabaseError("Cannot read '" + file.string() + "': " + error);
    if (mode.empty()) throw StorageError("Cannot use '" + file.string() + "': " + error);
    // A file cut short keeps a good header: the quick check reads every page.
    std::string check = PragmaText(raw, "PRAGMA quick_check", error);
    if (check != "ok")
        throw UnreadableDatabaseError("Cannot read '" + file.string() + "': " + (check.empty() ? error : check));
    if (mode != "wal") {
        // No shared memory for a write-ahead log here; a rollback journal is just as safe, only slower.
        mode = PragmaText(raw, "PRAGMA journal_mode=DELETE", error);
        if (mode.empty()) throw StorageError("Cannot use '" + file.string() + "': " + error);
    }
    db->journalMode_ = mode;
    // A commit is on the disk before the write returns: saves are rare, progress is precious.
    if (!Exec(raw, "PRAGMA synchronous=FULL", &error) ||
        !Exec(raw,
              "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
              &error))
        throw StorageError("Cannot use '" + file.string() + "': " + error);
    return db;
}

std::shared_ptr<SaveDatabase> SaveDatabase::Shared() {
    std::filesystem::path folder = DataFolder::Path();
    if (!g_shared || g_shared->File() != folder / FileName) {
        // Dropped before opening, so if Open throws, g_shared stays empty and the next call tries
        // again.
        g_shared.reset();
        // SQLite may drop a log it cannot use while it finds the file unreadable: a second name
        // keeps the log's bytes for the copy set aside.
        std::error_code ec;
        for (const char* suffix : {"-wal", "-shm"}) {
            const auto log = folder / (std::string(FileName) + suffix);
            // A name left from an earlier run has to go first, since a hard link cannot be made
            // over an existing file.
            std::filesystem::remove(HeldName(log), ec);
            // A failure, as on a file system without hard links, is ignored; SetAside then uses
            // the log under its own name.
            if (std::filesystem::exists(log, ec)) std::filesystem::create_hard_link(log, HeldName(log), ec);
        }
        try {
            g_shared = Open(folder);
        } catch (const UnreadableDatabaseError& e) {
            // The connection of the failed Open was closed during unwinding, so the files are no
            // longer open through it when they are renamed.
            const std::filesystem::path aside = SetAside(folder);
            Console::LogError(std::string(e.what()) + "; it is kept as '" + aside.string() +
                              "' and a new save is started");
            // With the old file moved away this creates a fresh one. A second failure is not
            // caught and reaches the caller.
            g_shared = Open(folder);
        }
        // Removing the extra link leaves the live log in place. After SetAside there may be
        // nothing to remove, which is no error.
        for (const char* suffix : {"-wal", "-shm"})
            std::filesystem::remove(HeldName(folder / (std::string(FileName) + suffix)), ec);
    }
    return g_shared;
}

std::filesystem::path SaveDatabase::SetAside(const std::filesystem::path& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string base = std::string(FileName) + ".corrupt-" + stamp;
    std::error_code ec;
    // A second file set aside within the same second gets .1 after the stamp, the next one .2.
    for (int n = 1; std::filesystem::exists(folder / base, ec); ++n)
        base = std::string(FileName) + ".corrupt-" + stamp + "." + std::to_string(n);
    // The suffix goes after the whole base, counter included, because SQLite looks for a log under
    // the database's name plus -wal.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        auto from = folder / (std::string(FileName) + suffix);
        if (*suffix != '\0' && std::filesystem::exists(HeldName(from), ec)) {
            // The held name wins over whatever SQLite left under the log's own name.
            std::filesystem::remove(from, ec);
            from = HeldName(from);
        }
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, folder / (base + suffix), ec);
        // A file that does not exist leaves ec clear, so a missing log is skipped without a throw.
        if (ec) throw StorageError("Cannot move '" + from.string() + "' aside: " + ec.message());
    }
    return folder / base;
}

// Drops only this reference; the connection closes when the last store holding it is gone.
void SaveDatabase::CloseShared() { g_shared.reset(); }

std::string SaveDatabase::IntegrityCheck() {
    Statement st(db_, "PRAGMA integrity_check");
    std::string result;
    int rc;
    // A damaged file can give several rows, joined here with semicolons. If a step fails, the
    // findings so far are replaced by the error.
    while ((rc = st.Step()) == SQLITE_ROW) {
        if (!result.empty()) result += "; ";
        result += st.ColumnText(0);
    }
    if (rc != SQLITE_DONE) return "integrity check failed: " + st.Error();
    return result;
}

std::string SaveDatabase::LastError() const { return sqlite3_errmsg(db_); }

}  // namespace engine
