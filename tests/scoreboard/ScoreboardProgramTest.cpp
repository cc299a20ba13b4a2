// SPDX-License-Identifier: GPL-3.0-or-later
// The stiromat-scoreboard program, started as a child process against a
// real event record in a temporary folder: its command line answered
// without a display, a finish on its page within a second with names and
// scores only, a record that is not there yet waited for, one made anew
// read as the other record it is, no more held of a request that never
// ends, a warning for a page that every network reaches, and the export
// and the erasing of the addresses as an organiser runs them.

#include "Fetch.h"
#include "SampleRuns.h"
#include "ScoreboardProcess.h"
#include "support/ChildProcess.h"
#include "support/ResidentMemory.h"

#include "event/RecordReader.h"
#include "event/RecordWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace stiromat::scoreboard {
namespace {

using namespace std::chrono_literals;
using stiromat::test::ChildProcess;
using test::fetch;
using test::sampleRun;
using test::ScoreboardProcess;
using test::waitFor;

// No display of any kind: what must work without one must work here.
const std::vector<std::string> NoDisplay{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

struct Ended {
    // Stays -1 when the program is ended by a signal or does not end in time; no exit status can
    // be -1, so such an end never passes for a real one.
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs the program with both its streams captured and gives back what it wrote and how it ended.
// Without an environment of its own, a call runs with no display.
Ended runToEnd(const std::vector<std::string>& arguments,
               std::vector<std::string> environment = NoDisplay) {
    ChildProcess program(SCOREBOARD_PROGRAM, arguments, environment,
                         ChildProcess::Errors::Captured);
    Ended ended;
    // Output is read before the wait for the end, since a child whose pipe is full blocks on
    // writing and would not end. Each line gets its newline back, so tests can look for text
    // across lines.
    while (const auto line = program.readLine(30s))
        ended.output += *line + "\n";
    ended.errors = program.readErrors(30s);
    const auto status = program.waitForEnd(30s);
    // The exit status means something only after a normal exit.
    if (status && WIFEXITED(*status))
        ended.status = WEXITSTATUS(*status);
    return ended;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names on the board as /scores.json gives them, best first.
QStringList boardNames(const QString& url) {
    // A failed fetch and a board without runs both give an empty list, so the waits in these tests
    // compare with the names or the number they expect.
    QStringList names;
    if (const auto json = fetch(QUrl(url + "/scores.json")))
        for (const QJsonValue& row : QJsonDocument::fromJson(*json)["top"].toArray())
            names.append(row["name"].toString());
    return names;
}

TEST(ScoreboardCommandLine, AnswersHelpAndVersionWithoutADisplay) {
    const Ended help = runToEnd({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--export-csv"), std::string::npos);
    EXPECT_NE(help.output.find("--erase-addresses"), std::string::npos);
    EXPECT_NE(help.output.find("What is kept, and where"), std::string::npos);
    // A complaint about the missing display would show up here.
    EXPECT_EQ(help.errors, "");
    const Ended version = runToEnd({"--version"});
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the output begins with the name. The version after it is left open.
    EXPECT_EQ(version.output.rfind("stiromat-scoreboard ", 0), 0u) << version.output;
}

TEST(ScoreboardCommandLine, RefusesABadCommandLineInOneLineWithTheUsage) {
    // In turn: a value that is no number, an unknown option after a known one, a port above 65535,
    // and a bare 0 for --http together with --headless, although an address ending in :0 is
    // accepted.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--top", "zero"},
                                                      {"--fullscreen", "--bogus"},
                                                      {"--http", "99999"},
                                                      {"--headless", "--http", "0"}}) {
        const Ended ended = runToEnd(arguments);
        // Status 2 is for a command line that cannot be understood; failures met while carrying
        // out a good one give 1, as the tests further down check.
        EXPECT_EQ(ended.status, 2) << arguments.front();
        EXPECT_EQ(ended.output, "");
        const std::string first = ended.errors.substr(0, ended.errors.find('\n'));
        EXPECT_EQ(first.rfind("stiromat-scoreboard: ", 0), 0u) << ended.errors;
        // The newline in front requires the usage to start on a line of its own, after the
        // one-line complaint.
        EXPECT_NE(ended.errors.find("\nUsage: stiromat-scoreboard"), std::string::npos)
            << ended.errors;
    }
}

TEST(ScoreboardCommandLine, SaysWhenThereIsNoDisplayForTheWindow) {
    QTemporaryDir folder;
    const Ended ended = runToEnd({"--event", folder.filePath("e.stiromat").toStdString()});
    // The command line itself is fine, so the status is 1 and not 2, and the message names the
    // option that does without a window.
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.errors.find("--headless"), std::string::npos) << ended.errors;
}

TEST(ScoreboardPage, ShowsAFinishWithinASecondWithNamesAndScoresOnly) {
    QTemporaryDir folder;
    const std::string record = folder.filePath("event.stiromat").toStdString();
    // Kept open through the whole test, so the program reads the record while its writer still has
    // it, as during an event.
    event::RecordWriter writer(record);
    writer.append(sampleRun("Ank", 910));
    ScoreboardProcess board(record, {"--headless"}, NoDisplay);
    ASSERT_FALSE(board.url.isEmpty());
    // Waits until the first run shows, so that the time the program takes to start is not counted
    // in the second measured below.
    ASSERT_TRUE(waitFor([&] { return boardNames(board.url) == QStringList{"Ank"}; }));

    // Taken before the append, so the time covers writing, noticing and serving, and the polling
    // of this test as well.
    const auto finished = std::chrono::steady_clock::now();
    writer.append(sampleRun("Bram", 950));
    ASSERT_TRUE(waitFor([&] { return boardNames(board.url).size() == 2; }));
    const auto shown = std::chrono::steady_clock::now() - finished;
    EXPECT_LT(shown, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(shown).count()
                         << " ms";
    // Bram came later but has 950 against 910, so he must stand first: the order is by score and
    // not by arrival.
    EXPECT_EQ(boardNames(board.url), (QStringList{"Bram", "Ank"}));

    for (const char* path : {"/scores.json", "/", "/board.js"}) {
        const auto body = fetch(QUrl(board.url + path));
        ASSERT_TRUE(body.has_value()) << path;
        EXPECT_FALSE(body->contains("Kerkstraat")) << path;
        EXPECT_FALSE(body->contains("1234 AB")) << path;
        // The station that sampleRun gives each run.
        EXPECT_FALSE(body->contains("zaal-1")) << path;
    }
}

TEST(ScoreboardPage, WaitsForARecordThatIsNotThereYet) {
    QTemporaryDir folder;
    const std::string record = folder.filePath("later.stiromat").toStdString();
    // The errors are captured because the message about the missing record is read from them.
    ScoreboardProcess board(record, {"--headless"}, NoDisplay, 0, ChildProcess::Errors::Captured);
    ASSERT_FALSE(board.url.isEmpty());
    const std::string said = board.process->readErrors(2s);
    EXPECT_NE(said.find("looking again"), std::string::npos) << said;
    // The page is already served while there is no record, with nobody on it.
    EXPECT_TRUE(boardNames(board.url).isEmpty());

    event::RecordWriter writer(record);
    writer.append(sampleRun("Cor", 800));
    EXPECT_TRUE(waitFor([&] { return boardNames(board.url) == QStringList{"Cor"}; }));
    // Finding no record at the start must not have ended the program.
    EXPECT_TRUE(board.process->running());
}

TEST(ScoreboardPage, StartsAnewOnARecordMadeAgainAtItsPath) {
    QTemporaryDir folder;
    const std::string record = folder.filePath("event.stiromat").toStdString();
    // The writer is a temporary and is gone at the end of this statement, so the record is closed
    // before its files are removed.
    event::RecordWriter(record).append(sampleRun("Morning test", 990));
    ScoreboardProcess board(record, {"--headless"}, NoDisplay);
    ASSERT_TRUE(waitFor([&] { return boardNames(board.url) == QStringList{"Morning test"}; }));

    // The organiser deletes the test's record and the game makes the real one.
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(folder.filePath(name)));
    // Every file in the folder went, not just the one at the record's path, so nothing of the old
    // record can carry over into this one.
    event::RecordWriter writer(record);
    writer.append(sampleRun("Ank", 910));
    EXPECT_TRUE(waitFor([&] { return boardNames(board.url) == QStringList{"Ank"}; }))
        << boardNames(board.url).join(", ").toStdString();
    // A second append shows that the board goes on following the new record. "Morning test" with
    // 990 would stand at the top if it were still held.
    writer.append(sampleRun("Bram", 850));
    EXPECT_TRUE(waitFor([&] { return boardNames(board.url) == QStringList{"Ank", "Bram"}; }));
}

TEST(ScoreboardPage, HoldsNoMoreOfARequestThatNeverEnds) {
    QTemporaryDir folder;
    const std::string record = folder.filePath("event.stiromat").toStdString();
    event::RecordWriter(record).append(sampleRun("Ank", 910));
    ScoreboardProcess board(record, {"--headless"}, NoDisplay);
    ASSERT_TRUE(waitFor([&] { return boardNames(board.url) == QStringList{"Ank"}; }));
    // Measured once the board has shown its run, so that the memory taken by starting up is
    // already in the figure.
    const long before = stiromat::test::residentKiB(board.process->pid());

    // A header that goes on and on, 64 MiB of it, sent for as long as the
    // program takes it.
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(QUrl(board.url).port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Once the program stops reading, the socket's buffers fill and send would block for good.
    // With this limit it fails after two seconds and the loop below ends.
    const timeval wait{2, 0};
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    // No empty line follows, so for the program the headers are never complete.
    const std::string start = "GET / HTTP/1.1\r\nHost: x\r\nX-Long: ";
    ::send(client, start.data(), start.size(), MSG_NOSIGNAL);
    // 1 << 16 is 65536 bytes, and 1024 of these make the 64 MiB. MSG_NOSIGNAL turns a connection
    // closed by the program into an error from send; otherwise SIGPIPE would end the test.
    const std::string chunk(1 << 16, 'a');
    for (int i = 0; i < 1024; ++i)
        if (::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0)
            break;

    // Allows 16 MiB of growth, a quarter of what is offered. The connection is still open here, so
    // whatever is held for it counts.
    EXPECT_LT(stiromat::test::residentKiB(board.process->pid()) - before, 16 * 1024);
    // Others still get their answer while the endless request stays open.
    EXPECT_EQ(boardNames(board.url), QStringList{"Ank"});
    ::close(client);
}

TEST(ScoreboardPage, WarnsWhenEveryNetworkCanReachThePage) {
    QTemporaryDir folder;
    // The board's key for run pages goes here, not to the tester's home.
    std::vector<std::string> environment = NoDisplay;
    // Added to a copy, so the shared list without a display stays as it is.
    environment.push_back("XDG_STATE_HOME=" + folder.path().toStdString());
    ChildProcess program(SCOREBOARD_PROGRAM,
                         {"--event", folder.filePath("e.stiromat").toStdString(), "--headless",
                          "--http", "0.0.0.0:0"},
                         environment, ChildProcess::Errors::Captured);
    const auto serving = program.readLine(30s);
    ASSERT_TRUE(serving.has_value());
    // Port 0 lets the system choose, so the check stops just before the number.
    EXPECT_EQ(serving->rfind("Serving the board on http://0.0.0.0:", 0), 0u) << *serving;
    const std::string warning = program.readErrors(2s);
    EXPECT_NE(warning.find("warning: serving the page on 0.0.0.0"), std::string::npos) << warning;
    EXPECT_NE(warning.find("not loopback"), std::string::npos) << warning;
}

TEST(ScoreboardRecord, ExportsForThePrizeGivingAndThenErasesTheAddresses) {
    QTemporaryDir folder;
    const std::string record = folder.filePath("event.stiromat").toStdString();
    {
        // The block closes the writer before the program opens the record to export and erase.
        event::RecordWriter writer(record);
        event::Run run = sampleRun("Ank", 910);
        run.finished = "2024-05-18T12:03:07.250Z";
        writer.append(run);
        writer.append(sampleRun("Bram", 850));
    }
    const QString out = folder.filePath("prizes.csv");
    // Both options in one run: the rows checked below still have their addresses, so the export
    // has to come before the erasing. The time zone is set because the export writes local time.
    const Ended exported =
        runToEnd({"--event", record, "--export-csv", out.toStdString(), "--erase-addresses"},
                 {"TZ=Europe/Amsterdam", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    ASSERT_EQ(exported.status, 0) << exported.errors;
    EXPECT_NE(exported.output.find("Wrote 2 runs"), std::string::npos) << exported.output;
    EXPECT_NE(exported.output.find("Erased the addresses of 2 runs"), std::string::npos)
        << exported.output;
    // Nothing personal on the terminal.
    EXPECT_EQ(exported.output.find("Ank"), std::string::npos);
    EXPECT_EQ(exported.errors, "");

    const QByteArray csv = contents(out);
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // The row starts a line of its own with place 1. sampleRun gives 60 seconds and 1000 - 60 -
    // 910 = 30 points. 12:03:07 UTC is 14:03:07 in Amsterdam's summer time, and the milliseconds
    // are dropped.
    EXPECT_TRUE(csv.contains("\r\n1;Ank;Kerkstraat 12;1234 AB Utrecht;60;30;910;"
                             "2024-05-18 14:03:07 +02:00;zaal-1;"));
    struct stat status {};
    ASSERT_EQ(::stat(out.toLocal8Bit().constData(), &status), 0);
    // The export holds names and addresses, so only its owner may read it.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Gone from the record's pages, and from every file beside it.
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
        // The one file that is meant to keep the addresses.
        if (name == "prizes.csv")
            continue;
        // Looks at the raw bytes, since text left behind in a file would not show through the
        // reader.
        const QByteArray bytes = contents(folder.filePath(name));
        EXPECT_FALSE(bytes.contains("Kerkstraat")) << name.toStdString();
        EXPECT_FALSE(bytes.contains("1234 AB")) << name.toStdString();
    }
    event::RecordReader reader(record);
    const auto runs = reader.runs();
    // Erasing empties the two address fields; the runs stay, with their names and scores.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].name, "Ank");
    EXPECT_EQ(runs[0].score, 910);
    EXPECT_EQ(runs[0].streetAndNumber, "");
    EXPECT_EQ(runs[0].postcodeAndTown, "");
}

TEST(ScoreboardRecord, SaysWhyItCannotExportAndWritesNothing) {
    QTemporaryDir folder;
    const QString out = folder.filePath("prizes.csv");
    const Ended missing = runToEnd({"--event", folder.filePath("none.stiromat").toStdString(),
                                    "--export-csv", out.toStdString()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("none.stiromat"), std::string::npos) << missing.errors;
    // Not even an empty file may be left, which could be taken for an export without runs.
    EXPECT_FALSE(QFile::exists(out));

    const std::string record = folder.filePath("event.stiromat").toStdString();
    event::RecordWriter(record).append(sampleRun("Ank", 910));
    // The export is pointed at the record itself, which writing would destroy.
    const Ended over = runToEnd({"--event", record, "--export-csv", record});
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.errors.find("will not write the export over the event record"),
              std::string::npos)
        << over.errors;
    // The record can still be read and has its one run.
    EXPECT_EQ(event::RecordReader(record).runs().size(), 1u);
}

} // namespace
} // namespace stiromat::scoreboard
