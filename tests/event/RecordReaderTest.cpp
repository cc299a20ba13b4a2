// SPDX-License-Identifier: GPL-3.0-or-later
// A scoreboard's view of a record while a game writes it: a cheap answer
// to "anything new?", every run once committed, never held up by a write
// in progress, and never a write of its own.

#include "event/RecordReader.h"
#include "Runs.h"
#include "event/Connection.h"
#include "event/RecordWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace stiromat::test {
namespace {

using event::RecordReader;
using event::RecordWriter;

TEST(RecordReaderTest, SaysWhenTheRecordChangedAndReadsTheNewRuns) {
    TempFolder folder;
    const std::string path = folder.file("event.stiromat");
    RecordWriter writer(path);
    writer.append(sampleRun(1));

    RecordReader reader(path);
    // A new reader's first question is answered with true, and asking settles it: the second call
    // is false until another commit.
    EXPECT_TRUE(reader.changed());
    EXPECT_FALSE(reader.changed());
    EXPECT_EQ(reader.runs().size(), 1u);
    EXPECT_FALSE(reader.changed()) << "reading is no change";

    // Kept in a variable because sampleRun gives a new run id on each call, so a second
    // sampleRun(2) would not compare equal.
    const auto run = sampleRun(2);
    writer.append(run);
    EXPECT_TRUE(reader.changed());
    EXPECT_FALSE(reader.changed());
    const auto runs = reader.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], run);
}

TEST(RecordReaderTest, ReadsWhileAWriteIsInProgressAndSeesItOnlyOnceCommitted) {
    TempFolder folder;
    const std::string path = folder.file("event.stiromat");
    {
        // The block closes the writer, leaving the raw connection below as the only one writing.
        RecordWriter writer(path);
        writer.append(sampleRun(1));
    }
    RecordReader reader(path);
    event::Connection game(path, event::Connection::Access::ReadWrite);
    game.execute("BEGIN IMMEDIATE");
    // Changes the stored run but stays uncommitted, so the reader must go on seeing "Speler 1"
    // until the COMMIT.
    game.execute("UPDATE runs SET name = 'half-written'");

    const auto started = std::chrono::steady_clock::now();
    const auto runs = reader.runs();
    // The bound tells a read that goes straight through from one that waits for the writer's lock.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].name, "Speler 1");
    // The first call may say true, as this reader has not asked before, but two in a row may not.
    // Either way the reader is settled afterwards, so the true after COMMIT comes from the commit.
    EXPECT_FALSE(reader.changed() && reader.changed());

    game.execute("COMMIT");
    EXPECT_TRUE(reader.changed());
    EXPECT_EQ(reader.runs()[0].name, "half-written");
}

TEST(RecordReaderTest, NeverWritesTheRecord) {
    TempFolder folder;
    const std::string path = folder.file("event.stiromat");
    {
        RecordWriter writer(path);
        // Five rounds, n = 0, 10, 20, 30 and 40, of two runs each make the 10 runs expected below.
        for (int n = 0; n < 50; n += 10)
            writer.append(std::vector<event::Run>{sampleRun(n), sampleRun(n + 1)});
    }
    const std::string before = fileBytes(path);
    {
        // The reader is gone before the bytes are compared, so a write made while closing would be
        // caught too.
        RecordReader reader(path);
        EXPECT_EQ(reader.runs().size(), 10u);
        reader.changed();
    }
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace
} // namespace stiromat::test
