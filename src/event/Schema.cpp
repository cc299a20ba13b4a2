// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/Schema.h"

#include "base/Words.h"

#include "event/Connection.h"
#include "event/RecordFailure.h"

#include <string>

namespace stiromat::event::Schema {

const std::vector<std::string>& steps() {
    // Runs are kept in the order they were finished at this record (seq);
    // sent stays empty until the run is known to have reached the other
    // stations, so that a run can be passed on at least once.
    static const std::vector<std::string> list = {
        "CREATE TABLE runs ("
        " seq INTEGER PRIMARY KEY,"
        " run_id TEXT NOT NULL UNIQUE,"
        " station TEXT NOT NULL,"
        " name TEXT NOT NULL,"
        " street_and_number TEXT NOT NULL,"
        " postcode_and_town TEXT NOT NULL,"
        " seconds INTEGER NOT NULL,"
        " points INTEGER NOT NULL,"
        " score INTEGER NOT NULL,"
        " finished TEXT NOT NULL,"
        " sent TEXT"
        ");",
    };
    return list;
}

int currentVersion() {
    return static_cast<int>(steps().size());
}

void upgrade(Connection& connection, const std::vector<std::string>& steps) {
    connection.execute("BEGIN IMMEDIATE");
    try {
        const auto version = connection.number("PRAGMA user_version");
        if (version > static_cast<std::int64_t>(steps.size()))
            throw recordFailure(
                RecordCode::NotARecord,
                STIROMAT_WORDS("RecordFailure",
                               "the record was made by a newer version of the game"));
        for (auto step = static_cast<std::size_t>(version); step < steps.size(); ++step)
            connection.execute(steps[step].c_str());
        connection.execute(("PRAGMA application_id = " + std::to_string(ApplicationId)).c_str());
        connection.execute(("PRAGMA user_version = " + std::to_string(steps.size())).c_str());
        connection.execute("COMMIT");
    } catch (...) {
        connection.rollback();
        throw;
    }
}

} // namespace stiromat::event::Schema
