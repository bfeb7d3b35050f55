/*
 * Reads and writes string values in the prefs table, with one prepared statement per call on the
 * connection of the database it shares ownership of. Integers travel as decimal text through the
 * string calls. Reads report a database error as an absent key, while writes report it as false.
 */
#include "platform/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <charconv>

#include "platform/storage/SqliteStatement.h"

namespace engine {

using storage_detail::Statement;

PreferenceStore::PreferenceStore(std::shared_ptr<SaveDatabase> database) : db_(std::move(database)) {
    if (!db_) throw ArgumentNullException("database");
}

PreferenceStore PreferenceStore::Shared() { return PreferenceStore(SaveDatabase::Shared()); }

bool PreferenceStore::HasKey(const std::string& key) {
    Statement st(db_->Handle(), "SELECT 1 FROM prefs WHERE key = ?1");
    st.Bind(1, key);
    return st.Step() == SQLITE_ROW;
}

std::optional<std::string> PreferenceStore::GetString(const std::string& key) {
    Statement st(db_->Handle(), "SELECT value FROM prefs WHERE key = ?1");
    st.Bind(1, key);
    // A row whose value is not stored as text counts as absent here, although HasKey still finds
    // it.
    if (st.Step() != SQLITE_ROW || st.ColumnType(0) != SQLITE_TEXT) return std::nullopt;
    return st.ColumnText(0);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) {
    auto value = GetString(key);
    return value ? *value : fallback;
}

std::int64_t PreferenceStore::GetInt(const std::string& key, std::int64_t fallback) {
    auto text = GetString(key);
    if (!text) return fallback;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // The whole text must be a number: "12" gives 12, while "12x", " 12", an empty text or one too
    // large for 64 bits gives the fallback.
    return (ec == std::errc() && ptr == end) ? value : fallback;
}

namespace {
constexpr const char* SetSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
}  // namespace

bool PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Statement st(db_->Handle(), SetSql);
    st.Bind(1, key).Bind(2, value);
    return st.Step() == SQLITE_DONE;
}

bool PreferenceStore::SetStrings(const std::vector<std::pair<std::string, std::string>>& values) {
    storage_detail::Transaction transaction(db_->Handle());
    if (!transaction.Begun()) return false;
    // Declared after the transaction, so an early return finalises the statement before the
    // rollback runs.
    Statement st(db_->Handle(), SetSql);
    for (const auto& [key, value] : values) {
        st.Bind(1, key).Bind(2, value);
        if (st.Step() != SQLITE_DONE) return false;  // the transaction rolls back
        // SQLite refuses new bindings on a stepped statement until it is reset.
        st.Reset();
    }
    return transaction.Commit();
}

bool PreferenceStore::SetInt(const std::string& key, std::int64_t value) {
    return SetString(key, std::to_string(value));
}

bool PreferenceStore::DeleteKey(const std::string& key) {
    Statement st(db_->Handle(), "DELETE FROM prefs WHERE key = ?1");
    st.Bind(1, key);
    // True also when the key was absent, since deleting no row still ends in SQLITE_DONE.
    return st.Step() == SQLITE_DONE;
}

}  // namespace engine
