// SPDX-License-Identifier: GPL-3.0-or-later
// The prize-giving's CSV, read back by a real CSV reader (Python's csv
// module, strict): every typed text arrives as typed, one that a
// spreadsheet would run as a formula arrives as text behind a "'", and the
// file is UTF-8 with a byte-order mark, ';' and CRLF, best first. It is
// written whole or not at all, readable by its owner only, and never over
// the record.

#include "SampleRuns.h"
#include "event/RecordWriter.h"
#include "scoreboard/Export.h"
#include "scoreboard/PrivateFile.h"
#include "scoreboard/RunsCsv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace stiromat::scoreboard {
namespace {

using test::sampleRun;
using Rows = std::vector<std::vector<std::string>>;

// With newline='' Python leaves the CR and LF inside a quoted cell as they are, so typed line
// breaks can be compared exactly. The utf-8-sig codec drops a byte-order mark and also accepts a
// file without one, so the mark has to be checked on the raw bytes. json.dumps escapes everything
// beyond ASCII, so the output doesn't depend on the locale.
constexpr const char* Reader = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f, delimiter=';', strict=True))
print(json.dumps(rows))
)";

// The rows of a CSV file as Python's csv module reads them.
Rows readBack(const QString& path) {
    QProcess python;
    // After -c the next argument becomes sys.argv[1], so the path reaches the script without any
    // quoting.
    python.start("/usr/bin/python3", {"-c", Reader, path});
    // A python3 that cannot start ends up here too, as waitForFinished then returns false.
    // Malformed CSV makes the script end with a traceback and a nonzero exit code.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        throw std::runtime_error("the CSV reader failed: " +
                                 python.readAllStandardError().toStdString());
    Rows rows;
    // Python's csv module gives each cell as a string, numbers included, so the tests compare with
    // texts such as "1100".
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        rows.emplace_back();
        for (const QJsonValue& cell : row.toArray())
            rows.back().push_back(cell.toString().toStdString());
    }
    return rows;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One case: the text put into a run and what its cell must say when read back. The label becomes
// part of the test's name, so it has to be unique and made of letters and digits.
struct Typed {
    const char* label;
    std::string typed;
    std::string readBack;
};

class TypedText : public testing::TestWithParam<Typed> {};

// The same text goes into the four free-text fields at once, which come back in columns 1, 2, 3
// and 8.
TEST_P(TypedText, ArrivesAsTypedOrAsText) {
    event::Run run = sampleRun(GetParam().typed, 900);
    run.streetAndNumber = GetParam().typed;
    run.postcodeAndTown = GetParam().typed;
    run.station = GetParam().typed;
    QTemporaryDir folder;
    const QString path = folder.filePath("runs.csv");
    writePrivateFile(path.toStdString(), runsCsv({run}));
    const Rows rows = readBack(path);
    // The header and one run: a line break or ';' inside a cell must not make another row or
    // column. These are assertions because the indexing below needs both sizes.
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[1].size(), 10u);
    for (int column : {1, 2, 3, 8})
        EXPECT_EQ(rows[1][column], GetParam().readBack) << "column " << column;
    EXPECT_EQ(rows[1][9], run.runId);
}

// Only the first character decides about the "'": "-2+3" gets one, "A=1+1" does not. A text that
// already begins with "'" gets no second one.
INSTANTIATE_TEST_SUITE_P(
    Cells, TypedText,
    testing::Values(
        Typed{"Plain", "Anna de Vries", "Anna de Vries"}, Typed{"Empty", "", ""},
        Typed{"Accents", "Zoë Ğül 李", "Zoë Ğül 李"},
        Typed{"Separator", "Kerkstraat 1; bus 2", "Kerkstraat 1; bus 2"},
        Typed{"Comma", "Dijk, van", "Dijk, van"},
        Typed{"Quotes", "Jan \"de Snelle\"", "Jan \"de Snelle\""},
        Typed{"LineBreaks", "een\r\ntwee\ndrie", "een\r\ntwee\ndrie"},
        Typed{"Markup", "<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},
        Typed{"Equals", "=HYPERLINK(\"http://x\";\"y\")", "'=HYPERLINK(\"http://x\";\"y\")"},
        Typed{"Plus", "+31 6 1234", "'+31 6 1234"}, Typed{"Minus", "-2+3", "'-2+3"},
        Typed{"At", "@SUM(A1:A9)", "'@SUM(A1:A9)"}, Typed{"Tab", "\t=1+1", "'\t=1+1"},
        Typed{"CarriageReturn", "\r=1+1", "'\r=1+1"}, Typed{"LineFeed", "\n=1+1", "'\n=1+1"},
        Typed{"FullWidthEquals", "＝1+1", "'＝1+1"}, Typed{"FullWidthPlus", "＋1", "'＋1"},
        Typed{"FullWidthMinus", "－1", "'－1"}, Typed{"FullWidthAt", "＠SUM(A1)", "'＠SUM(A1)"},
        Typed{"FormulaLater", "A=1+1", "A=1+1"}, Typed{"QuoteFirst", "'quoted", "'quoted"}),
    [](const auto& instance) { return std::string(instance.param.label); });

TEST(RunsCsv, IsUtf8WithAByteOrderMarkSemicolonsAndCrlfBestFirst) {
    using namespace std::chrono_literals;
    const auto now = std::chrono::system_clock::now();
    // Given out of order, with Bram and Cor level on 850, so that both the sorting and the tie
    // show in the result.
    std::vector<event::Run> runs{sampleRun("Bram", 850, now - 3min), sampleRun("Ank", 910, now),
                                 sampleRun("Cor", 850, now - 5min),
                                 sampleRun("Slow", -120, now - 1min)};
    // Slow is the last element here; its seconds and points differ, so swapped columns would be
    // noticed.
    runs.back().seconds = 1100;
    runs.back().points = 20;
    const std::string csv = runsCsv(runs);
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
    // Every line ends with CRLF, and there are no other line ends here.
    std::size_t lines = 0;
    for (std::size_t i = 0; i < csv.size(); ++i)
        if (csv[i] == '\n') {
            // Stops the test before i - 1 could wrap around at index 0.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(csv[i - 1], '\r');
            ++lines;
        }
    // The header and four runs; none of these texts holds a line break of its own.
    EXPECT_EQ(lines, 5u);
    EXPECT_TRUE(csv.ends_with("\r\n"));

    QTemporaryDir folder;
    const QString path = folder.filePath("runs.csv");
    writePrivateFile(path.toStdString(), csv);
    const Rows rows = readBack(path);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"Rang", "Naam", "Straat en nummer", "Postcode en plaats",
                                        "Aantal seconden", "Strafpunten", "Score",
                                        "Finish (lokale tijd)", "Station", "Run-id"}));
    std::vector<std::string> order;
    for (std::size_t i = 1; i < rows.size(); ++i)
        order.push_back(rows[i][0] + " " + rows[i][1] + " " + rows[i][6]);
    // Cor finished two minutes before Bram, so comes first among equals. Both have rank 2, and the
    // next run has rank 4, not 3.
    EXPECT_EQ(order,
              (std::vector<std::string>{"1 Ank 910", "2 Cor 850", "2 Bram 850", "4 Slow -120"}));
    // A number stays a number, its sign too.
    EXPECT_EQ(rows[4][4], "1100");
    EXPECT_EQ(rows[4][5], "20");
    EXPECT_EQ(rows[1][2], "Kerkstraat 12");
    EXPECT_EQ(rows[1][3], "1234 AB Utrecht");
    EXPECT_EQ(rows[1][8], "zaal-1");
}

// The Netherlands' zone for one test, whatever the machine's.
class InAmsterdam : public testing::Test {
protected:
    void SetUp() override { qputenv("TZ", "Europe/Amsterdam"); }
    void TearDown() override {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
    }

    // Read while the fixture is constructed, before SetUp changes TZ, so it holds the machine's
    // own value. Null means TZ was not set, and TearDown then removes it.
    const QByteArray zone = qgetenv("TZ");
};

TEST_F(InAmsterdam, TheFinishIsInLocalTimeWithItsOffset) {
    // Summer time adds two hours, and the fraction of a second is dropped.
    EXPECT_EQ(localFinishTime("2024-05-18T12:03:07.250Z"), "2024-05-18 14:03:07 +02:00");
    // The offset can carry the date into the next day, here even the next year.
    EXPECT_EQ(localFinishTime("2024-12-31T23:30:00.000Z"), "2025-01-01 00:30:00 +01:00");
    // Clocks go forward: 02:00 CET is 03:00 CEST.
    EXPECT_EQ(localFinishTime("2026-03-29T00:59:59.000Z"), "2026-03-29 01:59:59 +01:00");
    EXPECT_EQ(localFinishTime("2026-03-29T01:00:00.000Z"), "2026-03-29 03:00:00 +02:00");
    // A text that is no time comes back unchanged.
    EXPECT_EQ(localFinishTime("not a time"), "not a time");
}

TEST_F(InAmsterdam, TwoRunsInTheHourThatComesTwiceAreTwiceApartInTheExport) {
    // Clocks go back at 03:00 CEST, 01:00 UTC: 02:30 comes twice.
    std::vector<event::Run> runs{sampleRun("First", 900), sampleRun("Second", 800)};
    // 00:30 UTC plus two hours and 01:30 UTC plus one are both 02:30, so only the offset tells the
    // runs apart. The scores 900 and 800 fix their rows.
    runs[0].finished = "2026-10-25T00:30:00.000Z";
    runs[1].finished = "2026-10-25T01:30:00.000Z";
    QTemporaryDir folder;
    const QString path = folder.filePath("runs.csv");
    writePrivateFile(path.toStdString(), runsCsv(runs));
    const Rows rows = readBack(path);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][7], "Finish (lokale tijd)");
    EXPECT_EQ(rows[1][7], "2026-10-25 02:30:00 +02:00");
    EXPECT_EQ(rows[2][7], "2026-10-25 02:30:00 +01:00");
}

TEST(PrivateFile, ReplacesTheOldFileWholeReadableByItsOwnerOnly) {
    QTemporaryDir folder;
    const QString path = folder.filePath("runs.csv");
    {
        // The block closes the old file before it is replaced. Its group and others may read it,
        // which the new file must not inherit.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                           QFile::ReadOther);
    }
    writePrivateFile(path.toStdString(), "new");
    EXPECT_EQ(contents(path), "new");
    struct stat status {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &status), 0);
    // The mask leaves out the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"runs.csv"});
}

TEST(PrivateFile, FailsWithTheReasonAndLeavesNoTemporaryFile) {
    QTemporaryDir folder;
    EXPECT_THROW(writePrivateFile(folder.filePath("missing/runs.csv").toStdString(), "x"),
                 std::runtime_error);
    // A folder where the file should go is not replaced, nor left a
    // temporary file.
    ASSERT_TRUE(QDir(folder.path()).mkdir("runs.csv"));
    EXPECT_THROW(writePrivateFile(folder.filePath("runs.csv").toStdString(), "x"),
                 std::runtime_error);
    // QDir::Files leaves out folders, so the runs.csv folder itself does not count.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST(Export, WritesEveryRunOfTheRecordButNeverOverTheRecord) {
    QTemporaryDir folder;
    const std::string record = folder.filePath("event.stiromat").toStdString();
    {
        // The writer is gone before the export opens the record and before its bytes are compared.
        event::RecordWriter writer(record);
        writer.append(sampleRun("Ank", 910));
        writer.append(sampleRun("Bram", 850));
    }
    const QString out = folder.filePath("runs.csv");
    // The count is of runs alone; the file read back has one row more, its header.
    EXPECT_EQ(exportRuns(record, out.toStdString()), 2u);
    EXPECT_EQ(readBack(out).size(), 3u);

    const QByteArray before = contents(QString::fromStdString(record));
    // The last path names the record in another spelling, so comparing the two paths as plain text
    // would not catch it.
    for (const std::string& over : {record, record + "-wal", record + ".lock",
                                    folder.filePath("./event.stiromat").toStdString()})
        EXPECT_THROW(exportRuns(record, over), std::runtime_error) << over;
    EXPECT_EQ(contents(QString::fromStdString(record)), before);
}

} // namespace
} // namespace stiromat::scoreboard
