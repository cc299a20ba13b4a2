// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/Connection.h"

#include "event/RecordFailure.h"

#include <sqlite3.h>

namespace stiromat::event {

namespace {

// A file name as an SQLite URI: the characters a URI gives a meaning to
// are escaped, so that any name opens the file it names.
std::string fileUri(const std::string& path, const char* parameters) {
    std::string uri = "file:";
    for (const char c : path) {
        // Left bare, '?' would begin the parameters, '#' a fragment and '%' an escape. With
        // "?mode=ro" the name a?b.db becomes file:a%3Fb.db?mode=ro.
        if (c == '%' || c == '?' || c == '#') {
            static const char* const digits = "0123456789ABCDEF";
            uri += '%';
            uri += digits[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += digits[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + parameters;
}

} // namespace

Connection::Connection(const std::string& path, Access access) : access_(access) {
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not
    // use it at the same time.
    int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    std::string uri;
    switch (access) {
    case Access::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        uri = fileUri(path, "?mode=ro");
        break;
    case Access::ReadWrite:
        // Without SQLITE_OPEN_CREATE a missing file is a failure, not a new empty database.
        flags |= SQLITE_OPEN_READWRITE;
        uri = fileUri(path, "?mode=rw");
        break;
    case Access::Inspect:
        flags |= SQLITE_OPEN_READONLY;
        // immutable=1 makes SQLite read without locks or checks for changes, so it suits only a
        // file that nobody writes meanwhile.
        uri = fileUri(path, "?mode=ro&immutable=1");
        break;
    }
    const int result = sqlite3_open_v2(uri.c_str(), &db_, flags, nullptr);
    if (result != SQLITE_OK) {
        // The failure is built while the handle is still open. SQLite can hand out a handle even
        // when opening fails, and the destructor does not run after a throw here, so it is closed
        // by hand.
        const Failure failure = sqliteFailure(db_, result);
        sqlite3_close(db_);
        throw failure;
    }
    sqlite3_extended_result_codes(db_, 1);
}

Connection::~Connection() {
    // SQLite refuses to close while a prepared statement is left, so each Statement must be gone
    // before its Connection.
    sqlite3_close(db_);
}

void Connection::execute(const char* sql) {
    const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        fail(result);
}

// Gives the first column of the first row. No row and NULL both give 0 and cannot be told from a
// stored 0.
std::int64_t Connection::number(const char* sql) {
    Statement statement(*this, sql);
    return statement.step() ? statement.number(0) : 0;
}

void Connection::setBusyWait(std::chrono::milliseconds wait) {
    sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

// Has to be called before the destructor: the last connection to close would otherwise copy the
// write-ahead log into the database and delete it.
void Connection::keepLogOnClose() noexcept {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void Connection::rollback() noexcept {
    // SQLite rolls some failures back by itself; a second rollback would fail.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Call it straight after the failing call, before another one on this connection replaces the
// error.
void Connection::fail(int result) {
    throw sqliteFailure(db_, result);
}

Statement::Statement(Connection& connection, const char* sql) : connection_(connection) {
    const int result = sqlite3_prepare_v2(connection.handle(), sql, -1, &statement_, nullptr);
    if (result != SQLITE_OK)
        connection.fail(result);
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end before step. Indexes start
    // at 1 here, but at 0 for columns.
    const int result = sqlite3_bind_text64(statement_, index, text.data(), text.size(),
                                           SQLITE_TRANSIENT, SQLITE_UTF8);
    if (result != SQLITE_OK)
        connection_.fail(result);
    return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
    const int result = sqlite3_bind_int64(statement_, index, number);
    if (result != SQLITE_OK)
        connection_.fail(result);
    return *this;
}

bool Statement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Taken before the reset, which could change the connection's error.
    const Failure failure = sqliteFailure(connection_.handle(), result);
    sqlite3_reset(statement_);
    throw failure;
}

void Statement::reset() {
    sqlite3_reset(statement_);
    // A reset alone keeps the bound values; cleared, a parameter not bound again is NULL instead
    // of the last run's value.
    sqlite3_clear_bindings(statement_);
}

std::string Statement::text(int column) const {
    // The text is fetched before its size, so the size counts the UTF-8 bytes and zero bytes
    // inside are kept. NULL gives an empty string.
    const auto* bytes = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
}

std::int64_t Statement::number(int column) const {
    return sqlite3_column_int64(statement_, column);
}

// Ask before text or number, since a conversion they cause leaves the column's type undefined.
bool Statement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

} // namespace stiromat::event
