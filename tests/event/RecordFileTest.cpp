// SPDX-License-Identifier: GPL-3.0-or-later
// Which files are records: a new one made whole with its owner's modes and
// marked as ours; every file that is not a record, is damaged or is newer
// refused by the reader and by a game's writer alike, with the file named,
// and left exactly as it was.

#include "Runs.h"
#include "event/Connection.h"
#include "event/RecordReader.h"
#include "event/RecordWriter.h"
#include "event/Schema.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>

namespace stiromat::test {
namespace {

using event::Connection;
using event::RecordReader;
using event::RecordWriter;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Permission bits with the set-id and sticky bits, the file type masked off. A path that can't be
// looked up gives 0, as info starts zeroed.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Reads four bytes with the highest first, as SQLite stores numbers in its header: 00 00 00 63
// gives 99. Bytes past the end throw, through at().
std::uint32_t headerWord(const std::string& bytes, std::size_t offset) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word = word << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    return word;
}

// Another program's SQLite database, closed.
void makeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A closed record of the given number of runs, its log moved into it.
void makeRecord(const std::string& path, int count) {
    std::vector<event::Run> runs;
    for (int n = 0; n < count; ++n)
        runs.push_back(sampleRun(n));
    // The writer is a temporary, gone at the end of this statement, so callers can read or spoil
    // the file with no connection of ours open on it.
    RecordWriter(path).append(runs);
}

TEST(RecordFileTest, ANewRecordIsMadeWholeForItsOwnerAndMarkedAsOurs) {
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    // Neither folder exists yet, so the writer has to make both. The space, '#' and '?' are there
    // because the last two would cut a file name short if it were passed to SQLite as an unescaped
    // URI.
    const std::string path = folder.file("event/day 1/record#1?.stiromat");
    makeRecord(path, 1);

    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(folder.file("event/day 1")), 0700u);
    EXPECT_EQ(modeOf(folder.file("event")), 0700u);
    const std::string header = fileBytes(path);
    // An SQLite header is 100 bytes long. Stopping here on a shorter file keeps the offsets below
    // within the string.
    ASSERT_GE(header.size(), 100u);
    // The length is given because the signature ends in a zero byte, which a plain C string would
    // drop.
    EXPECT_EQ(header.substr(0, 16), std::string("SQLite format 3\0", 16));
    // SQLite keeps the application id at offset 68 and the user version at offset 60, so both
    // marks are checked in the bytes themselves and not through a connection.
    EXPECT_EQ(headerWord(header, 68), static_cast<std::uint32_t>(event::Schema::ApplicationId));
    EXPECT_EQ(headerWord(header, 60), static_cast<std::uint32_t>(event::Schema::currentVersion()));
    // Write-ahead log mode, set in the file itself (bytes 18 and 19).
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
    // Nothing half-made is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("event/day 1")))
        EXPECT_THAT(entry.path().filename().string(), StartsWith("record#1?.stiromat"))
            << entry.path();
    EXPECT_EQ(RecordReader(path).runs().size(), 1u);
}

TEST(RecordFileTest, AnEmptyFileBecomesARecord) {
    TempFolder folder;
    const std::string path = folder.file("touched.stiromat");
    // SQLite takes a file of no bytes for an empty database, so this one is filled in, unlike a
    // text file, which is refused below.
    writeFile(path, "");
    makeRecord(path, 2);
    EXPECT_EQ(RecordReader(path).runs().size(), 2u);
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(RecordFileTest, ARecordReadableByOthersIsNarrowedToItsOwnerWhenWrittenTo) {
    TempFolder folder;
    const std::string path = folder.file("copied.stiromat");
    makeRecord(path, 1);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // Kept open through the checks, because SQLite normally removes the "-wal" file when the last
    // connection closes.
    RecordWriter writer(path);
    writer.append(sampleRun(1));
    EXPECT_EQ(modeOf(path), 0600u);
    // The log holds the same players' data as the record, so it may give no rights to group or
    // others either.
    EXPECT_EQ(modeOf(path + "-wal") & 077, 0u);
}

// One kind of file to refuse. The name becomes the end of the test's name, so it may hold only
// letters, digits and underscores; the cause is a part of the message that must appear.
struct Refusal {
    const char* name;
    // Turns a fresh record at the path into the file to refuse.
    std::function<void(const std::string&)> make;
    const char* cause;
};

// Replaces bytes in place. The file keeps its length as long as the new bytes end within it; an
// offset past the end throws.
void overwrite(const std::string& path, std::size_t offset, const std::string& bytes) {
    std::string all = fileBytes(path);
    all.replace(offset, bytes.size(), bytes);
    writeFile(path, all);
}

class RefusedFileTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedFileTest, IsRefusedByReaderAndWriterWithItsNameAndLeftAsItWas) {
    TempFolder folder;
    const std::string path = folder.file("file.stiromat");
    GetParam().make(path);
    // Taken after the damage is done and before anything opens the file, so a repair, an upgrade
    // or a change of journal mode during a refusal would show up in the comparison below.
    const std::string before = fileBytes(path);

    const std::string byReader = failureOf([&] { RecordReader reader(path); });
    EXPECT_THAT(byReader, StartsWith(path + ": "));
    EXPECT_THAT(byReader, HasSubstr(GetParam().cause));
    const std::string byWriter = failureOf([&] { RecordWriter writer(path); });
    // The whole message must match, not only the cause, so a file is explained in the same words
    // whichever side opens it.
    EXPECT_EQ(byWriter, byReader);

    EXPECT_EQ(fileBytes(path), before);
    // A refused file must not be made read-only for its owner either.
    EXPECT_EQ(modeOf(path) & 0200, 0200u);
}

const Refusal refusals[] = {
    {"TextFile", [](const std::string& path) { writeFile(path, "naam;score\nAnna;950\n"); },
     "it is not an event record (not an SQLite database)"},
    {"AnotherProgramsDatabase",
     [](const std::string& path) {
         // A sound SQLite file, so the signature alone can't tell it from a record.
         makeDatabase(path, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')");
     },
     "an SQLite database of another program"},
    {"NewerVersion",
     [](const std::string& path) {
         makeRecord(path, 3);
         Connection raw(path, Connection::Access::ReadWrite);
         // Version 99 is set past our own classes, on a record that is otherwise in order, so the
         // version is the only ground for refusal.
         raw.execute("PRAGMA user_version = 99");
         // In write-ahead mode the new version lands in the log first. The checkpoint moves it
         // into the main file and empties the log, so the file itself says 99.
         raw.execute("PRAGMA wal_checkpoint(TRUNCATE)");
     },
     "made by a newer version of Stiromat (record version 99"},
    {"FirstPageOverwritten",
     [](const std::string& path) {
         makeRecord(path, 3);
         // Covers exactly the 16 bytes of the signature, so the file no longer passes as SQLite at
         // all, though the runs after it are untouched.
         overwrite(path, 0, std::string(16, '\xff'));
     },
     "it is not an event record (not an SQLite database)"},
    {"PagesOverwritten",
     [](const std::string& path) {
         makeRecord(path, 300);
         // Offset 4096 lies well past the header, so the signature, application id and version
         // still read as a good record. The refusal has to come from looking at the content. 300
         // runs make the file long enough to have content there.
         overwrite(path, 4096, std::string(200, '\x5a'));
     },
     "the record is damaged"},
    {"CutShort",
     [](const std::string& path) {
         makeRecord(path, 300);
         // The first half keeps the header intact, so again the marks are right and only the
         // missing rest gives the damage away.
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
     },
     "the record is damaged"},
    {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); },
     "it is a folder"},
};

// Each case runs as a test of its own, named after its entry, such as "CutShort", so a failure
// shows which file was at fault.
INSTANTIATE_TEST_SUITE_P(Files, RefusedFileTest, ::testing::ValuesIn(refusals),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(RecordFileTest, AFileOfAnotherProgramGetsNothingBesideIt) {
    TempFolder folder;
    const std::string path = folder.file("notes.db");
    // Write-ahead mode matters here: merely reading such a database normally makes "-wal" and
    // "-shm" files beside it, which is what neither the writer nor the reader may cause.
    makeDatabase(path, "PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT)");
    EXPECT_THAT(failureOf([&] { RecordWriter writer(path); }), HasSubstr("another program"));
    EXPECT_THAT(failureOf([&] { RecordReader reader(path); }), HasSubstr("another program"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"notes.db"});
}

TEST(RecordFileTest, AMissingFileIsNamedAndNeverMadeByTheReader) {
    TempFolder folder;
    // The folder is missing as well as the file, so the check below also catches a reader that
    // makes folders on its way.
    const std::string path = folder.file("absent/record.stiromat");
    EXPECT_EQ(failureOf([&] { RecordReader reader(path); }), path + ": there is no such file");
    EXPECT_FALSE(std::filesystem::exists(folder.file("absent")));
    // With Creation::Never the writer must refuse a missing file too, where by default it would
    // make one.
    EXPECT_THAT(failureOf([&] { RecordWriter writer(path, RecordWriter::Creation::Never); }),
                HasSubstr("gone"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace stiromat::test
