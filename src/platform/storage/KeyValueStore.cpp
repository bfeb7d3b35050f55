/*
 * Keeps text values in table kv through prepared statements on the connection of a shared
 * SaveDatabase. Set and Copy run their one statement inside a Transaction and report success only
 * after Commit; the other methods run a statement without one.
 */
#include "platform/storage/KeyValueStore.h"

#include <sqlite3.h>

#include "platform/storage/SqliteStatement.h"

namespace engine {

using storage_detail::Statement;
using storage_detail::Transaction;

KeyValueStore::KeyValueStore(std::shared_ptr<SaveDatabase> database) : db_(std::move(database)) {
    // Refused here, so the methods can use db_ unchecked.
    if (!db_) throw ArgumentNullException("database");
}

ReadResult KeyValueStore::Get(const std::string& key) {
    Statement st(db_->Handle(), "SELECT value FROM kv WHERE key = ?1");
    st.Bind(1, key);
    int rc = st.Step();
    ReadResult result;
    // Done on the first step means no row matched. Other codes are kept apart as Unreadable, so a
    // failed read is not taken for a missing save.
    if (rc == SQLITE_DONE) {
        result.status = ReadStatus::Absent;
    } else if (rc != SQLITE_ROW) {
        result.status = ReadStatus::Unreadable;
        result.error = st.Error();
    } else if (st.ColumnType(0) != SQLITE_TEXT) {
        // The TEXT column type does not turn a blob into text, so a row can still hold one.
        result.status = ReadStatus::Unreadable;
        result.error = "the stored value is not text";
    } else {
        result.status = ReadStatus::Found;
        result.value = st.ColumnText(0);
    }
    return result;
}

WriteResult KeyValueStore::Set(const std::string& key, const std::string& value) {
    Transaction tx(db_->Handle());
    if (!tx.Begun()) return {false, tx.Error()};
    // An existing key takes the update branch and keeps its rowid, hence its place in Keys.
    Statement st(db_->Handle(),
                 "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    st.Bind(1, key).Bind(2, value);
    if (st.Step() != SQLITE_DONE) return {false, st.Error()};
    if (!tx.Commit()) return {false, tx.Error()};
    return {true, {}};
}

WriteResult KeyValueStore::Copy(const std::string& from, const std::string& to) {
    Transaction tx(db_->Handle());
    if (!tx.Begun()) return {false, tx.Error()};
    // There is no conflict clause, so a taken target key breaks the primary key and Step fails.
    Statement st(db_->Handle(), "INSERT INTO kv(key, value) SELECT ?2, value FROM kv WHERE key = ?1");
    st.Bind(1, from).Bind(2, to);
    if (st.Step() != SQLITE_DONE) return {false, st.Error()};
    // A missing source selects no rows and the insert still succeeds, so only the change count
    // shows it.
    if (sqlite3_changes(db_->Handle()) != 1) return {false, "nothing stored under '" + from + "'"};
    if (!tx.Commit()) return {false, tx.Error()};
    return {true, {}};
}

bool KeyValueStore::Contains(const std::string& key) {
    Statement st(db_->Handle(), "SELECT 1 FROM kv WHERE key = ?1");
    st.Bind(1, key);
    // A failed read also gives false; Get tells the two apart.
    return st.Step() == SQLITE_ROW;
}

WriteResult KeyValueStore::Remove(const std::string& key) {
    Statement st(db_->Handle(), "DELETE FROM kv WHERE key = ?1");
    st.Bind(1, key);
    // Deleting an absent key also ends in SQLITE_DONE and counts as success.
    if (st.Step() != SQLITE_DONE) return {false, st.Error()};
    return {true, {}};
}

std::vector<std::string> KeyValueStore::Keys() {
    // A new row normally gets the highest rowid plus one, so this order is the order of insertion.
    Statement st(db_->Handle(), "SELECT key FROM kv ORDER BY rowid");
    std::vector<std::string> keys;
    while (st.Step() == SQLITE_ROW) keys.push_back(st.ColumnText(0));
    return keys;
}

}  // namespace engine
