// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace stiromat::event {

class Connection;

// One prepared statement: bind by position from 1, step through the rows,
// read columns by position from 0. Failures are the record's failures.
class Statement {
public:
    Statement(Connection& connection, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t number);
    // True while there is a row to read; false once the statement is done.
    bool step();
    void reset();

    std::string text(int column) const;
    std::int64_t number(int column) const;
    bool isNull(int column) const;

private:
    Connection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

// One SQLite connection to a file, closed with the object. It never opens
// the file by other means: a second descriptor on the file, once closed,
// would drop the locks SQLite holds on it.
class Connection {
public:
    enum class Access { ReadOnly, ReadWrite, Inspect };

    // Inspect reads the main file as it lies, without locks and without the
    // write-ahead log or its index: for looking at a file that may not be
    // ours without leaving anything beside it.
    Connection(const std::string& path, Access access);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void execute(const char* sql);
    // The integer that a pragma or a one-value query gives.
    std::int64_t number(const char* sql);
    void setBusyWait(std::chrono::milliseconds wait);
    // Ends an open transaction without its changes; none open is fine.
    void rollback() noexcept;
    // Closes, when the time comes, without moving the write-ahead log into
    // the file or removing it: for a file no longer at its path, whose log
    // by that name may be the new file's now.
    void keepLogOnClose() noexcept;
    [[noreturn]] void fail(int result);

    sqlite3* handle() { return db_; }
    Access access() const { return access_; }

private:
    sqlite3* db_ = nullptr;
    Access access_;
};

} // namespace stiromat::event
