#pragma once
// One prepared statement with bound parameters, finalised on scope exit. Values only ever
// reach SQLite as bound parameters, never inside the statement text.
#include <sqlite3.h>

#include <string>
#include <string_view>

namespace engine::storage_detail {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    Statement& Bind(int index, std::string_view text) {
        if (Ok()) rc_ = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Ready to step again with new bindings.
    void Reset() {
        if (Ok()) sqlite3_reset(stmt_);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() {
        if (!Ok()) return rc_ == SQLITE_OK ? SQLITE_MISUSE : rc_;
        return sqlite3_step(stmt_);
    }
    int ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }
    std::string ColumnText(int column) const {
        const auto* text = sqlite3_column_text(stmt_, column);
        int size = sqlite3_column_bytes(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
    }
    std::string Error() const { return sqlite3_errmsg(db_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Runs a statement that takes no parameters and returns no rows.
inline bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error != nullptr) *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// BEGIN IMMEDIATE ... COMMIT, rolled back when not committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { begun_ = Exec(db, "BEGIN IMMEDIATE", &error_); }
    ~Transaction() {
        if (begun_ && !committed_) Exec(db_, "ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Begun() const { return begun_; }
    bool Commit() {
        committed_ = Exec(db_, "COMMIT", &error_);
        return committed_;
    }
    const std::string& Error() const { return error_; }

private:
    sqlite3* db_;
    bool begun_ = false;
    bool committed_ = false;
    std::string error_;
};

}  // namespace engine::storage_detail
