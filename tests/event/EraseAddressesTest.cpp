// SPDX-License-Identifier: GPL-3.0-or-later
// Erasing the addresses after an event: streets and postcodes blank, names
// and scores kept, and no byte of an address left in the record's file or
// its log; refused while a game holds the record.

#include "event/EraseAddresses.h"
#include "Runs.h"
#include "event/RecordReader.h"
#include "event/RecordWriter.h"
#include "event/StationLock.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stiromat::test {
namespace {

using event::RecordReader;
using event::RecordWriter;
using ::testing::HasSubstr;

class EraseAddressesTest : public ::testing::Test {
protected:
    // Runs whose addresses are easy to find among the bytes of a file.
    static std::vector<event::Run> addRuns(RecordWriter& writer, int from, int count) {
        std::vector<event::Run> runs;
        for (int n = from; n < from + count; ++n) {
            event::Run run = sampleRun(n);
            run.streetAndNumber = "Geheimstraat " + std::to_string(n);
            run.postcodeAndTown = "9999 ZZ Verborgen";
            runs.push_back(run);
        }
        writer.append(runs);
        return runs;
    }

    bool anyAddressIn(const std::string& file) {
        const std::string bytes = fileBytes(file);
        return bytes.find("Geheimstraat") != std::string::npos ||
               bytes.find("Verborgen") != std::string::npos;
    }

    TempFolder folder;
    const std::string path = folder.file("event.stiromat");
};

TEST_F(EraseAddressesTest, BlanksEveryAddressKeepsTheRestAndLeavesNoTraceInTheFiles) {
    std::vector<event::Run> runs;
    {
        RecordWriter writer(path);
        runs = addRuns(writer, 0, 200);
    }
    // More runs left in the log by a game that was killed.
    const pid_t child = ::fork();
    if (child == 0) {
        RecordWriter writer(path);
        addRuns(writer, 200, 20);
        ::kill(::getpid(), SIGKILL);
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_TRUE(anyAddressIn(path + "-wal"));
    ASSERT_EQ(RecordReader(path).runs().size(), 220u);

    EXPECT_EQ(event::eraseAddresses(path), 220u);

    const auto erased = RecordReader(path).runs();
    ASSERT_EQ(erased.size(), 220u);
    for (std::size_t i = 0; i < erased.size(); ++i) {
        EXPECT_EQ(erased[i].streetAndNumber, "");
        EXPECT_EQ(erased[i].postcodeAndTown, "");
        if (i < runs.size()) {
            event::Run expected = runs[i];
            expected.streetAndNumber.clear();
            expected.postcodeAndTown.clear();
            EXPECT_EQ(erased[i], expected);
        }
    }
    EXPECT_FALSE(anyAddressIn(path));
    EXPECT_FALSE(anyAddressIn(path + "-wal"));
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(event::eraseAddresses(path), 0u) << "a second erase finds nothing";
}

TEST_F(EraseAddressesTest, IsRefusedWhileAGameHoldsTheRecord) {
    {
        RecordWriter writer(path);
        addRuns(writer, 0, 3);
    }
    const event::StationLock game(path, "the game at station hal-1");
    const std::string failure = failureOf([&] { event::eraseAddresses(path); });
    EXPECT_THAT(failure, HasSubstr(path + ": it is in use by the game at station hal-1"));
    EXPECT_TRUE(anyAddressIn(path) || anyAddressIn(path + "-wal"));
    EXPECT_EQ(RecordReader(path).runs()[2].postcodeAndTown, "9999 ZZ Verborgen");
}

} // namespace
} // namespace stiromat::test
