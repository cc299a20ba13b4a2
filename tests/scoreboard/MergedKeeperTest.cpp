// SPDX-License-Identifier: GPL-3.0-or-later
// The board's own record of the broker's runs, on a real record in a
// temporary folder: every way a write can fail (a full disk, the file made
// read-only, moved away, removed with an older copy put back, replaced by
// another record) keeps the runs waiting and says so while it lasts; once
// mended, every run is in the record once, and in its export once, and the
// status says it is in order again; a record put back from a copy gets the
// runs it lacks. No player's name is in what it says.

#include "scoreboard/MergedKeeper.h"
#include "Fetch.h"
#include "SampleRuns.h"
#include "event/RecordReader.h"
#include "event/RecordWriter.h"
#include "scoreboard/Export.h"
#include "scoreboard/MergedRecord.h"
#include "support/FullDisk.h"
#include "support/RecordTrouble.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace stiromat::scoreboard {
namespace {

using test::sampleRun;
using test::waitFor;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

struct Trouble {
    const char* name;
    // Makes the record refuse the next runs; gives what mends it. before is
    // a copy of the record as it was when it was still empty.
    std::function<std::function<void()>(const std::string& path, const std::string& before)> cause;
    // What the status line says while the runs wait; nothing where a record
    // is taken up again at once.
    const char* says;
    // What it says once they are in, and the line the organiser reads.
    const char* mended;
    const char* mendedLine;
};

const QString Replaced = "The board's record was replaced: every run of the event is in it";

class MergedKeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.valid());
        keeper = std::make_unique<MergedKeeper>(std::make_unique<MergedRecord>(path));
        fs::copy_file(path, before);
        QObject::connect(keeper.get(), &MergedKeeper::said,
                         [this](const QString& line) { lines << line; });
        QObject::connect(keeper.get(), &MergedKeeper::statusChanged,
                         [this] { statuses << keeper->status(); });
        keeper->start();
    }

    // How often each run id is in the record.
    std::map<std::string, int> inRecord() {
        std::map<std::string, int> count;
        for (const event::Run& run : event::RecordReader(path).runs())
            ++count[run.runId];
        return count;
    }

    stiromat::test::TempFolder folder;
    const std::string path = folder.file("board.event");
    const std::string before = folder.file("before.event");
    std::unique_ptr<MergedKeeper> keeper;
    QStringList lines;
    QStringList statuses;
};

TEST_F(MergedKeeperTest, ARecordReplacedByAnOlderCopyGetsEveryRunWithoutWaitingForANewOne) {
    const std::vector<event::Run> runs{sampleRun("Anna", 900), sampleRun("Bram", 880)};
    keeper->keep(runs);
    fs::copy_file(before, path + ".copy");
    fs::rename(path + ".copy", path);
    EXPECT_TRUE(waitFor([&] { return keeper->status() == Replaced; }))
        << keeper->status().toStdString();
    EXPECT_EQ(inRecord(), (std::map<std::string, int>{{runs[0].runId, 1}, {runs[1].runId, 1}}));
    EXPECT_EQ(lines, QStringList{QString::fromStdString(path) +
                                 ": replaced by another file; every run of the event is in it"});
}

class TroubleTest : public MergedKeeperTest, public ::testing::WithParamInterface<Trouble> {};

TEST_P(TroubleTest, KeepsTheRunsWaitingSaysSoAndKeepsEachOnceWhenMended) {
    const std::vector<event::Run> runs{sampleRun("Anna", 900), sampleRun("Bram", 880),
                                       sampleRun("Cor", 870), sampleRun("Dirk", 860)};
    keeper->keep({runs[0]});
    ASSERT_EQ(inRecord().count(runs[0].runId), 1u);

    const std::function<void()> mend = GetParam().cause(path, before);
    keeper->keep({runs[1]});
    // A broker hands a run on again after a reconnect.
    keeper->keep({runs[2], runs[1]});
    if (GetParam().says) {
        EXPECT_EQ(keeper->waiting(), 2u);
        EXPECT_EQ(keeper->status(),
                  QString("2 runs wait for the board's record: ") + GetParam().says);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_THAT(lines[0].toStdString(), HasSubstr(path + ": " + GetParam().says));
    }

    // Mended, the runs go in without waiting for another.
    mend();
    EXPECT_TRUE(waitFor([&] {
        return keeper->waiting() == 0 && keeper->status() == GetParam().mended;
    })) << keeper->status().toStdString();
    keeper->keep({runs[3]});
    const std::map<std::string, int> kept = inRecord();
    for (const event::Run& run : runs)
        EXPECT_EQ(kept.count(run.runId) ? kept.at(run.runId) : 0, 1) << run.name;
    for (const event::Run& run : event::RecordReader(path).runs())
        EXPECT_TRUE(run.streetAndNumber.empty() && run.postcodeAndTown.empty()) << run.name;

    const std::string csv = folder.file("all.csv");
    exportRuns(path, csv);
    const std::string text = stiromat::test::fileBytes(csv);
    for (const event::Run& run : runs) {
        std::size_t times = 0;
        for (std::size_t at = text.find(run.runId); at != std::string::npos;
             at = text.find(run.runId, at + 1))
            ++times;
        EXPECT_EQ(times, 1u) << run.name;
    }

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().toStdString(), path + ": " + GetParam().mendedLine);
    for (const QString& said : lines + statuses)
        for (const event::Run& run : runs)
            EXPECT_FALSE(said.contains(QString::fromStdString(run.name))) << said.toStdString();
}

constexpr const char* InOrder = "The board's record is in order again: every run is in it";
constexpr const char* InOrderLine = "in order again; every run is in it";

const Trouble troubles[] = {
    {"DiskFull",
     [](const std::string& path, const std::string&) {
         auto full = std::make_shared<stiromat::test::FullDisk>(path + "-wal");
         return std::function<void()>([full] { full->lift(); });
     },
     "the disk is full", InOrder, InOrderLine},
    {"MadeReadOnly",
     [](const std::string& path, const std::string&) { return stiromat::test::makeReadOnly(path); },
     "the record is read-only", InOrder, InOrderLine},
    {"MovedAwayAndBack",
     [](const std::string& path, const std::string&) { return stiromat::test::moveAway(path); },
     "the record file is gone", InOrder, InOrderLine},
    {"RemovedAndAnOlderCopyPutBack",
     [](const std::string& path, const std::string& before) {
         fs::remove(path);
         return std::function<void()>([path, before] { fs::copy_file(before, path); });
     },
     "the record file is gone", InOrder, InOrderLine},
    {"ReplacedByAnotherRecord",
     [](const std::string& path, const std::string&) {
         // Another board's record, of names and scores only.
         const std::string other = path + ".other";
         event::Run yesterday = sampleRun("Yesterday", 990);
         yesterday.streetAndNumber.clear();
         yesterday.postcodeAndTown.clear();
         event::RecordWriter(other).append(yesterday);
         fs::rename(other, path);
         return std::function<void()>([] {});
     },
     nullptr, "The board's record was replaced: every run of the event is in it",
     "replaced by another file; every run of the event is in it"},
};

INSTANTIATE_TEST_SUITE_P(Causes, TroubleTest, ::testing::ValuesIn(troubles),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace stiromat::scoreboard
