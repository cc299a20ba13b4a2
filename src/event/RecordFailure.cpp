// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/RecordFailure.h"

#include "base/Words.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace stiromat::event {

Failure recordFailure(std::int32_t code, const std::string& cause) {
    return Failure(code, cause);
}

namespace {

// The system's error behind a failing file: SQLite keeps it with the file,
// the log's or the record's, and reports a full disk as such only when the
// system said ENOSPC (a file size limit says EFBIG).
int fileError(sqlite3* db) {
    int error = 0;
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
        log->pMethods &&
        log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK && error)
        return error;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK && error)
        return error;
    return sqlite3_system_errno(db);
}

} // namespace

Failure sqliteFailure(sqlite3* db, int result) {
    const int primary = result & 0xff;
    // The system's error number belongs to the last failing system call,
    // which is this one's only when SQLite reports a failing file.
    const bool fromFile = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ||
                          primary == SQLITE_FULL || primary == SQLITE_READONLY;
    const int systemError = db && fromFile ? fileError(db) : 0;
    // A file size limit shows as EFBIG and a quota as EDQUOT; to the
    // organiser both are a disk that takes no more.
    if (primary == SQLITE_FULL || systemError == ENOSPC || systemError == EFBIG ||
        systemError == EDQUOT)
        return recordFailure(RecordCode::DiskFull,
                             STIROMAT_WORDS("RecordFailure", "the disk is full"));
    if (primary == SQLITE_READONLY || systemError == EROFS || systemError == EACCES ||
        systemError == EPERM)
        return recordFailure(RecordCode::ReadOnly,
                             STIROMAT_WORDS("RecordFailure", "the record is read-only"));
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return recordFailure(
            RecordCode::Locked,
            STIROMAT_WORDS("RecordFailure", "another program holds the record locked"));
    if (primary == SQLITE_NOTADB)
        return recordFailure(RecordCode::NotARecord,
                             STIROMAT_WORDS("RecordFailure", "it is not an SQLite database"));
    if (primary == SQLITE_CORRUPT)
        return recordFailure(RecordCode::Damaged,
                             STIROMAT_WORDS("RecordFailure", "the record is damaged"));
    if (primary == SQLITE_CANTOPEN) {
        std::string cause = "the record cannot be opened";
        if (systemError)
            cause += std::string(" (") + std::strerror(systemError) + ")";
        return recordFailure(RecordCode::Gone, cause);
    }
    const std::string detail = systemError ? std::strerror(systemError)
                               : db        ? sqlite3_errmsg(db)
                                           : sqlite3_errstr(result);
    return recordFailure(RecordCode::Damaged, "the record cannot be used: " + detail);
}

Failure naming(const std::string& path, const Failure& failure) {
    if (failure.description().starts_with(path + ": "))
        return failure;
    return Failure(failure.code(), path + ": " + failure.description());
}

std::string causeOf(const Failure& failure, const std::string& path) {
    const std::string& description = failure.description();
    const std::string prefix = path + ": ";
    if (description.starts_with(prefix))
        return description.substr(prefix.size());
    return description;
}

} // namespace stiromat::event
