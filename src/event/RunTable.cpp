// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/RunTable.h"

#include "event/Connection.h"
#include "event/Schema.h"

#include <string>

namespace stiromat::event::RunTable {

// Turns rows of the runs table into Run values and back. Both statements take their column list
// from Schema::RunColumns, so the fields read in all() and the values bound in add() must keep the
// order of that text; a column added there needs a change in both.
std::vector<Run> all(Connection& connection) {
    static const std::string sql =
        std::string("SELECT ") + Schema::RunColumns + " FROM runs ORDER BY seq";
    std::vector<Run> runs;
    Statement select(connection, sql.c_str());
    // Result columns count from 0 but parameters from 1: the score is column 7 here and parameter
    // 8 in add().
    while (select.step())
        runs.push_back({select.text(0), select.text(1), select.text(2), select.text(3),
                        select.text(4), select.number(5), select.number(6),
                        static_cast<int>(select.number(7)), select.text(8)});
    return runs;
}

void add(Connection& connection, const Run& run) {
    // seq and sent are not named, so SQLite numbers the row itself and sent starts as NULL.
    static const std::string sql = std::string("INSERT INTO runs (") + Schema::RunColumns +
                                   ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                   "ON CONFLICT (run_id) DO NOTHING";
    Statement insert(connection, sql.c_str());
    insert.bind(1, run.runId)
        .bind(2, run.station)
        .bind(3, run.name)
        .bind(4, run.streetAndNumber)
        .bind(5, run.postcodeAndTown)
        .bind(6, run.seconds)
        .bind(7, run.points)
        .bind(8, static_cast<std::int64_t>(run.score))
        .bind(9, run.finished);
    insert.step();
}

} // namespace stiromat::event::RunTable
