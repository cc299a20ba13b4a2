// SPDX-License-Identifier: GPL-3.0-or-later
// The file of rescued runs in a temporary folder: every text a player can
// type comes back as typed; runs kept again are added once by run id; the
// folder is its owner's only and the file too; a write that fails leaves
// the file as it was and nothing beside it; a file cut short, damaged or
// of another record is refused, and set aside for a later rescue; the
// folder follows XDG_STATE_HOME.

#include "event/RescueFile.h"
#include "Runs.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace stiromat::test {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

class RescueFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.valid()); }

    std::vector<std::string> filesInFolder() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(rescueFolder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder folder;
    const std::string record = folder.file("fair/event.stiromat");
    const std::string rescueFolder = folder.file("state/stiromat/rescue");
    event::RescueFile file{rescueFolder, record};
};

TEST_F(RescueFileTest, KeepsEveryTextAsTypedAndEachRunOnce) {
    EXPECT_FALSE(file.exists());
    EXPECT_TRUE(file.runs().empty());
    event::Run awkward = sampleRun(1);
    awkward.name = "Zoë\t%41 \"de\" Vries\n";
    awkward.streetAndNumber = std::string("Straat\r\n1\x01\x7F", 12);
    awkward.postcodeAndTown = "%%% 1234 AB  ";
    const event::Run second = sampleRun(2);
    file.keep({awkward, second});
    // Kept again at a later end, with one more.
    const event::Run third = sampleRun(3);
    file.keep({second, third});

    EXPECT_EQ(file.runs(), (std::vector<event::Run>{awkward, second, third}));
    EXPECT_EQ(fs::status(file.path()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(rescueFolder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{fs::path(file.path()).filename()});
    EXPECT_THAT(file.path(), HasSubstr("event.stiromat-"));

    // Named alike however the record's path is written; another record has
    // a file of its own.
    EXPECT_EQ(event::RescueFile(rescueFolder, folder.file("fair/../fair/./event.stiromat")).path(),
              file.path());
    EXPECT_NE(event::RescueFile(rescueFolder, folder.file("other/event.stiromat")).path(),
              file.path());
    file.remove();
    EXPECT_FALSE(file.exists());
}

TEST_F(RescueFileTest, AFolderMadeWiderIsMadeTheOwnersOnly) {
    fs::create_directories(rescueFolder);
    fs::permissions(rescueFolder, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    file.keep({sampleRun(1)});
    EXPECT_EQ(fs::status(rescueFolder).permissions(), fs::perms::owner_all);
}

// A full disk, as a file size limit makes it.
TEST_F(RescueFileTest, AFailedWriteLeavesTheFileAsItWas) {
    file.keep({sampleRun(1)});
    const std::string before = fileBytes(file.path());
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    rlimit limit = unlimited;
    limit.rlim_cur = before.size();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string failure = failureOf([&] { file.keep({sampleRun(2)}); });
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_EQ(failure, file.path() + ": the disk is full");
    EXPECT_EQ(fileBytes(file.path()), before);
    EXPECT_EQ(filesInFolder().size(), 1u);
}

struct Damage {
    const char* name;
    std::function<std::string(std::string)> make;
    const char* cause;
};

class DamagedRescueFileTest : public RescueFileTest,
                              public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedRescueFileTest, IsRefusedAndSetAsideWholeForTheNextRescue) {
    file.keep({sampleRun(1), sampleRun(2)});
    const std::string damaged = GetParam().make(fileBytes(file.path()));
    writeFile(file.path(), damaged);
    EXPECT_EQ(failureOf([&] { file.runs(); }), file.path() + ": " + GetParam().cause);

    // A later game's rescue is not lost to it.
    const event::Run later = sampleRun(3);
    file.keep({later});
    ASSERT_EQ(file.runs().size(), 1u);
    EXPECT_EQ(file.runs().front().runId, later.runId);
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(rescueFolder))
        if (entry.path().string().starts_with(file.path() + ".unreadable-"))
            aside.push_back(entry.path().string());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fileBytes(aside.front()), damaged);
}

constexpr const char* NotOurs = "it is not a file of rescued runs, or it is damaged";

const Damage damages[] = {
    {"CutShort", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); }, NotOurs},
    {"LastLineGone", [](std::string bytes) { return bytes.substr(0, bytes.rfind("end\t")); },
     NotOurs},
    {"ARunMore",
     [](std::string bytes) {
         const std::size_t run = bytes.find("run\t");
         return bytes.insert(run, bytes.substr(run, bytes.find('\n', run) + 1 - run));
     },
     NotOurs},
    {"BadEscape", [](std::string bytes) { return bytes.replace(bytes.find("Speler"), 2, "%G"); },
     NotOurs},
    {"NumberNotANumber",
     [](std::string bytes) { return bytes.replace(bytes.find("\t41\t"), 4, "\t4x\t"); }, NotOurs},
    {"OtherHeading", [](std::string bytes) { return "x" + bytes; }, NotOurs},
    {"AnotherRecord",
     [](std::string bytes) { return bytes.replace(bytes.find("/fair/"), 6, "/farm/"); },
     "it holds the runs of another record"},
};

INSTANTIATE_TEST_SUITE_P(Damages, DamagedRescueFileTest, ::testing::ValuesIn(damages),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(RescueFolder, FollowsTheStateHomeElseTheHomeFolder) {
    EXPECT_EQ(event::RescueFile::folderOf("/var/st", "/home/anna"), "/var/st/stiromat/rescue");
    EXPECT_EQ(event::RescueFile::folderOf(nullptr, "/home/anna"),
              "/home/anna/.local/state/stiromat/rescue");
    // A relative state home is left out, as XDG's base directories have it.
    EXPECT_EQ(event::RescueFile::folderOf("state", "/home/anna"),
              "/home/anna/.local/state/stiromat/rescue");
    EXPECT_EQ(event::RescueFile::folderOf("", nullptr), "");
}

} // namespace
} // namespace stiromat::test
