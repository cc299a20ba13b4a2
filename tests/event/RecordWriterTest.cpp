// SPDX-License-Identifier: GPL-3.0-or-later
// Adding runs to a real record: each run committed before append returns,
// kept across a killed process, added once for one run id; and every way a
// write can fail (the file gone, replaced, made read-only, locked by another
// program, a full disk) adds nothing, says why, and leaves the record able
// to take the run once the cause is gone.

#include "event/RecordWriter.h"
#include "LockHolder.h"
#include "Runs.h"
#include "event/Connection.h"
#include "event/RecordReader.h"
#include "support/FullDisk.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace stiromat::test {
namespace {

using event::RecordReader;
using event::RecordWriter;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

class RecordWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.valid()); }

    // Opens a new reader each time, so it shows what is committed in the file and not what a
    // writer under test remembers.
    std::vector<event::Run> stored() { return RecordReader(path).runs(); }

    TempFolder folder;
    // Must stay declared after folder, as members are initialised in that order and this one is
    // built from it.
    const std::string path = folder.file("event.stiromat");
};

TEST_F(RecordWriterTest, RunsComeBackAsAddedInTheirOrderOncePerRunId) {
    std::vector<event::Run> added = {sampleRun(1), sampleRun(2), sampleRun(3)};
    // Quotes, a semicolon and a non-ASCII letter would break or change a statement pasted together
    // from text; they must come back unaltered.
    added[1].name = "Zoë \"de snelle\" O'Brien; <b>";
    added[2].streetAndNumber = "";
    {
        RecordWriter writer(path);
        for (const event::Run& run : added)
            writer.append(run);
        // The same run id a second time is passed over without a failure, so a caller may repeat
        // an append when unsure of it.
        writer.append(added[0]);
        EXPECT_EQ(writer.runs(), added);
    }
    EXPECT_EQ(stored(), added);
    // Opening an existing record again must find the runs in their first order.
    RecordWriter again(path);
    EXPECT_EQ(again.runs(), added);
}

TEST_F(RecordWriterTest, ACommittedRunSurvivesTheProcessBeingKilled) {
    const event::Run run = sampleRun(7);
    // The child opens its own writer, and the parent has none open at this point, so no SQLite
    // connection crosses the fork.
    const pid_t child = ::fork();
    if (child == 0) {
        RecordWriter writer(path);
        // SIGKILL follows at once, so no destructor runs and nothing is closed in order. What the
        // parent finds was made lasting by append itself.
        writer.append(run);
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Proves the child got past append and died by the signal. A child that ended any other way
    // would make the next checks meaningless.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(stored(), std::vector<event::Run>{run});
    // The record left by the killed process must take new runs as well, not only be readable.
    RecordWriter writer(path);
    writer.append(sampleRun(8));
    EXPECT_EQ(writer.runs().size(), 2u);
}

// One way for a write to fail. An empty function returned by cause means this writer can't go on,
// and the test then ends after checking the message.
struct WriteFailure {
    const char* name;
    // Makes the next write fail; gives what puts things right again, when
    // this writer can go on afterwards.
    std::function<std::function<void()>(const std::string&, RecordWriter&)> cause;
    const char* says;
};

class FailingWriteTest : public RecordWriterTest,
                         public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(FailingWriteTest, AddsNothingSaysWhyAndTakesTheRunOnceMended) {
    RecordWriter writer(path);
    const event::Run first = sampleRun(1);
    writer.append(first);
    const event::Run second = sampleRun(2);

    const std::function<void()> mend = GetParam().cause(path, writer);
    // The writer was opened and used before the cause set in, so the failure has to be noticed at
    // the append and not at opening.
    const std::string failure = failureOf([&] { writer.append(second); });
    EXPECT_THAT(failure, HasSubstr(path + ": "));
    EXPECT_THAT(failure, HasSubstr(GetParam().says));
    if (!mend)
        return;
    mend();
    EXPECT_EQ(stored(), std::vector<event::Run>{first});
    // The same writer and the same run as in the failed append: the failure must leave no open
    // transaction behind and must not count the run id as already added.
    writer.append(second);
    EXPECT_EQ(stored(), (std::vector<event::Run>{first, second}));
}

const WriteFailure failures[] = {
    {"Removed",
     [](const std::string& path, RecordWriter&) {
         // On POSIX systems a removed file stays writable through an open descriptor, so without a
         // check of the path the run would go into a file nobody can find.
         std::filesystem::remove(path);
         return std::function<void()>();
     },
     "the record file is gone"},
    {"Replaced",
     [](const std::string& path, RecordWriter&) {
         // The copy has the same content under the same name, so only the file's identity tells it
         // from the one the writer opened.
         std::filesystem::copy_file(path, path + ".copy");
         std::filesystem::rename(path + ".copy", path);
         return std::function<void()>();
     },
     "the record file was replaced"},
    {"MadeReadOnly",
     [](const std::string& path, RecordWriter&) {
         // Permissions are checked when a file is opened, so the writer's open descriptor would
         // still let it write. The refusal has to come from looking at the mode again.
         std::filesystem::permissions(path, std::filesystem::perms::owner_read);
         return std::function<void()>([path] {
             std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);
         });
     },
     "the record is read-only"},
    {"LockedByAnotherProgram",
     [](const std::string& path, RecordWriter& writer) {
         // Keeps the test short, as the lock is not released while append waits for it.
         writer.setBusyWait(100ms);
         // Shared so that the lock outlives this function: the returned function holds it, and
         // std::function needs what it holds to be copyable, which a unique_ptr is not.
         auto holder = std::make_shared<LockHolder>(path);
         EXPECT_TRUE(holder->holding());
         return std::function<void()>([holder]() mutable { holder.reset(); });
     },
     "another program holds the record locked"},
    {"DiskFull",
     [](const std::string& path, RecordWriter&) {
         // In write-ahead mode a commit goes to the log first, so that is the file that must find
         // no room.
         auto full = std::make_shared<FullDisk>(path + "-wal");
         return std::function<void()>([full] { full->lift(); });
     },
     "the disk is full"},
};

INSTANTIATE_TEST_SUITE_P(Causes, FailingWriteTest, ::testing::ValuesIn(failures),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(RecordWriterTest, AReadOnlyRecordOpensForReadingOnly) {
    {
        RecordWriter writer(path);
        writer.append(sampleRun(1));
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    const std::string before = fileBytes(path);
    // A read-only file is no failure at opening: the stored runs can still be shown, and only
    // append refuses.
    RecordWriter writer(path);
    EXPECT_TRUE(writer.readOnly());
    EXPECT_EQ(writer.runs().size(), 1u);
    EXPECT_THAT(failureOf([&] { writer.append(sampleRun(2)); }), HasSubstr("read-only"));
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace
} // namespace stiromat::test
