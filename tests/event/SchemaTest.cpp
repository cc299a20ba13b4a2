// SPDX-License-Identifier: GPL-3.0-or-later
// A record of an older version brought up to date: all steps or none, the
// runs kept. Tried with a step beyond this build's, as the next version
// will add one.

#include "event/Schema.h"
#include "Runs.h"
#include "event/Connection.h"
#include "event/RecordWriter.h"
#include "event/RunTable.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

using event::Connection;
namespace Schema = event::Schema;

class SchemaTest : public ::testing::Test {
protected:
    // Leaves a closed record of three runs at this build's version, made by the real writer, so
    // each test starts from a file as a game leaves it.
    void SetUp() override {
        event::RecordWriter writer(path);
        for (int n = 0; n < 3; ++n) {
            runs.push_back(sampleRun(n));
            writer.append(runs.back());
        }
    }

    TempFolder folder;
    const std::string path = folder.file("event.stiromat");
    std::vector<event::Run> runs;
};

TEST_F(SchemaTest, ANextStepTakesTheRecordUpAndKeepsItsRuns) {
    std::vector<std::string> next = Schema::steps();
    // A longer list of steps plays the part of the next version. The record already has the
    // present steps, so only the added one is due.
    next.push_back("ALTER TABLE runs ADD COLUMN lane TEXT NOT NULL DEFAULT 'A'");
    Connection connection(path, Connection::Access::ReadWrite);
    Schema::upgrade(connection, next);
    EXPECT_EQ(connection.number("PRAGMA user_version"), Schema::currentVersion() + 1);
    EXPECT_EQ(connection.number("PRAGMA application_id"), Schema::ApplicationId);
    // The default has to reach the rows that were there before the column, all 3 of them.
    EXPECT_EQ(connection.number("SELECT count(*) FROM runs WHERE lane = 'A'"), 3);
    // Reading the runs must not depend on the table having exactly the columns this build knows.
    EXPECT_EQ(event::RunTable::all(connection), runs);
}

TEST_F(SchemaTest, AFailingStepLeavesTheRecordAsItWas) {
    std::vector<std::string> next = Schema::steps();
    // The first statement works and the second fails, all within one step. So the test shows that
    // work already done in a step is undone, not merely that a failing statement has no effect.
    next.push_back("ALTER TABLE runs ADD COLUMN lane TEXT; ALTER TABLE absent ADD COLUMN x");
    Connection connection(path, Connection::Access::ReadWrite);
    EXPECT_THAT(failureOf([&] { Schema::upgrade(connection, next); }),
                ::testing::HasSubstr("no such table"));
    // The version must stay behind along with the table. A raised version would have the step
    // skipped at the next opening.
    EXPECT_EQ(connection.number("PRAGMA user_version"), Schema::currentVersion());
    EXPECT_EQ(connection.number("SELECT count(*) FROM pragma_table_info('runs') "
                                "WHERE name = 'lane'"),
              0);
    EXPECT_EQ(event::RunTable::all(connection), runs);
}

} // namespace
} // namespace stiromat::test
