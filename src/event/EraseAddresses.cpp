// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/EraseAddresses.h"

#include "base/Words.h"

#include "event/Connection.h"
#include "event/RecordFailure.h"
#include "event/RecordFile.h"
#include "event/Schema.h"
#include "event/StationLock.h"

#include <chrono>

namespace stiromat::event {

namespace {

// Moves the whole log into the file and empties it; fails while a reader
// still needs older pages of the log.
void emptyLog(Connection& connection) {
    Statement checkpoint(connection, "PRAGMA wal_checkpoint(TRUNCATE)");
    if (checkpoint.step() && checkpoint.number(0) != 0)
        throw recordFailure(
            RecordCode::Locked,
            STIROMAT_WORDS("RecordFailure",
                           "another program is reading the record; close it and try again"));
}

} // namespace

std::size_t eraseAddresses(const std::string& path) {
    RecordFile::inspect(path);
    // Declared outside the try block, so the connection is closed before the lock is let go.
    const StationLock lock(path, "a program erasing its addresses");
    try {
        Connection connection(path, Connection::Access::ReadWrite);
        connection.setBusyWait(std::chrono::seconds(5));
        if (RecordFile::verify(connection, path, true) < Schema::currentVersion())
            Schema::upgrade(connection);
        connection.execute("PRAGMA synchronous = FULL");
        // Freed space is overwritten with zeros, not left for VACUUM alone.
        connection.execute("PRAGMA secure_delete = ON");
        // A reader in the way is found here, before any row is changed.
        emptyLog(connection);
        connection.execute("BEGIN IMMEDIATE");
        std::size_t erased = 0;
        try {
            // Counted inside the write transaction, so no other writer can come between count and
            // update; a run with both fields filled counts once.
            erased = static_cast<std::size_t>(
                connection.number("SELECT count(*) FROM runs "
                                  "WHERE street_and_number <> '' OR postcode_and_town <> ''"));
            connection.execute("UPDATE runs SET street_and_number = '', postcode_and_town = '' "
                               "WHERE street_and_number <> '' OR postcode_and_town <> ''");
            connection.execute("COMMIT");
        } catch (...) {
            connection.rollback();
            throw;
        }
        // VACUUM cannot run inside a transaction, hence after the commit. If it fails, the rows
        // are already blanked: another call counts 0 but still rewrites the file.
        connection.execute("VACUUM");
        // With a write-ahead log, VACUUM writes the rebuilt pages there first.
        emptyLog(connection);
        return erased;
    } catch (const Failure& failure) {
        throw naming(path, failure);
    }
}

} // namespace stiromat::event
