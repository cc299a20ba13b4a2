// SPDX-License-Identifier: GPL-3.0-or-later
// The scoreboard's command line: what each way of starting it asks for,
// and one line saying what is wrong with a command line that cannot work.

#include "scoreboard/Options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace stiromat::scoreboard {
namespace {

// Puts the program's name in front, since ScoreboardCommandLine::read() is given a whole argument
// list. environment is the record's path as the environment would name it.
ScoreboardCommandLine read(const QStringList& arguments, const QString& environment = {}) {
    return ScoreboardCommandLine::read(QStringList{"stiromat-scoreboard"} + arguments, environment);
}

// The status the command line ends the program with; nothing when it runs.
std::optional<int> ending(const ScoreboardCommandLine& line) {
    // Turns the exit, which may be absent, into a plain status that can be compared with a number
    // or with std::nullopt.
    if (!line.exit)
        return std::nullopt;
    return line.exit->status;
}

TEST(Options, ReadsABoardWithItsPage) {
    // Values are given both as the next argument and after an equals sign, as in --screen=1.
    const ScoreboardCommandLine line = read(
        {"--event", "e.db", "--http", "0.0.0.0:8080", "--fullscreen", "--screen=1", "--top", "15"});
    // The message reads line.exit, which is set whenever this comparison fails; on success it is
    // not evaluated. Stopping here keeps the checks below from reading the options of a refused
    // command line.
    ASSERT_EQ(ending(line), std::nullopt) << line.exit->text.toStdString();
    const Options& options = line.options;
    EXPECT_EQ(options.event, "e.db");
    ASSERT_TRUE(options.http.has_value());
    EXPECT_EQ(options.http->host, QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_EQ(options.http->port, 8080);
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.screen, 1);
    EXPECT_EQ(options.top, 15);
    EXPECT_FALSE(options.batch());
}

TEST(Options, ServesLoopbackUnlessToldOtherwise) {
    // A bare port means loopback too. The IPv6 address stands in brackets, which set its own
    // colons apart from the one before the port.
    for (const char* where : {"8080", "localhost:8080", "127.0.0.1:8080", "[::1]:8080"}) {
        const ScoreboardCommandLine line = read({"--http", where});
        ASSERT_EQ(ending(line), std::nullopt) << where;
        EXPECT_TRUE(line.options.http->host.isLoopback()) << where;
        EXPECT_EQ(line.options.http->port, 8080) << where;
    }
    EXPECT_EQ(read({"--http", "[::]:0"}).options.http->host, QHostAddress(QHostAddress::AnyIPv6));
}

// Both command lines ask for the same page, so --no-qr alone makes the difference.
TEST(Options, PutsCodesOnTheBoardUnlessToldNotTo) {
    EXPECT_TRUE(read({"--http", "0.0.0.0:8080"}).options.codes);
    EXPECT_FALSE(read({"--http", "0.0.0.0:8080", "--no-qr"}).options.codes);
}

TEST(Options, TakesTheEventsNameFromTheTitleOrElseTheBroker) {
    EXPECT_EQ(read({}).options.title, "");
    // Spaces around the title are cut off; a title of nothing but a space is refused, as
    // EmptyTitle below shows.
    EXPECT_EQ(read({"--title", " Open dag De Wielen "}).options.title, "Open dag De Wielen");
    const QStringList broker{"--broker", "mqtt://127.0.0.1", "--event-name", "wielen-2026"};
    // --event-name serves as the title only where no --title is given; the next line gives both,
    // and the title wins.
    EXPECT_EQ(read(broker).options.title, "wielen-2026");
    EXPECT_EQ(read(broker + QStringList{"--title", "Open dag"}).options.title, "Open dag");
    // The broker's default event is no name of the organiser's.
    EXPECT_EQ(read({"--broker", "mqtt://127.0.0.1"}).options.title, "");
}

TEST(Options, TakesTheRecordFromTheEnvironmentUnlessNamed) {
    EXPECT_EQ(read({}, "env.db").options.event, "env.db");
    EXPECT_EQ(read({"--event", "own.db"}, "env.db").options.event, "own.db");
    // Export and erasure may be asked for together, and a record from the environment is enough
    // for them. ExportWithoutRecord below names none and is refused.
    const ScoreboardCommandLine batch =
        read({"--export-csv", "out.csv", "--erase-addresses"}, "env.db");
    ASSERT_EQ(ending(batch), std::nullopt);
    EXPECT_TRUE(batch.options.batch());
    EXPECT_TRUE(batch.options.eraseAddresses);
    EXPECT_EQ(batch.options.exportCsv, "out.csv");
}

TEST(Options, AnswersHelpAndVersionWhateverElseIsThere) {
    const ScoreboardCommandLine help = read({"--help"});
    EXPECT_EQ(ending(help), 0);
    // --top 0 by itself ends with status 2, as TopZero below shows; with -h beside it the help
    // wins and the status is 0.
    EXPECT_EQ(ending(read({"-h", "--top", "0"})), 0);
    EXPECT_EQ(ending(read({"--version"})), 0);
    EXPECT_TRUE(help.exit->text.contains("--erase-addresses"));
    EXPECT_TRUE(help.exit->text.contains("What is kept, and where"));
}

// One command line that must be refused. label becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores; says is a piece of text the problem line must
// hold, not the whole line.
struct Wrong {
    const char* label;
    QStringList arguments;
    const char* says;
};

class WrongCommandLine : public testing::TestWithParam<Wrong> {};

TEST_P(WrongCommandLine, SaysWhatIsWrongInOneLine) {
    const ScoreboardCommandLine line = read(GetParam().arguments);
    // This has to be an ASSERT: without an exit, the lines below would read through an empty one.
    ASSERT_EQ(ending(line), 2);
    // The first line says what is wrong; the usage follows.
    const QString problem = line.exit->text.section('\n', 0, 0);
    // Only the first line is searched, because the usage after it may name the same option and
    // would let a vague message pass.
    EXPECT_TRUE(problem.contains(GetParam().says)) << problem.toStdString();
}

// Where there is a limit, the bad value sits just past it: 0 and 101 for --top, 65536 for a port,
// 81 letters for a title of at most 80. Where two options clash, says names the one that does not
// fit the rest, such as --http beside --export-csv.
INSTANTIATE_TEST_SUITE_P(
    Lines, WrongCommandLine,
    testing::Values(Wrong{"UnknownOption", {"--projector"}, "projector"},
                    Wrong{"Stray", {"--event", "e.db", "extra"}, "'extra'"},
                    Wrong{"NoValue", {"--top"}, "--top"},
                    Wrong{"EmptyEvent", {"--event="}, "--event"},
                    Wrong{"TopZero", {"--top", "0"}, "--top"},
                    Wrong{"TopWord", {"--top", "ten"}, "\"ten\""},
                    Wrong{"TopTooMany", {"--top", "101"}, "--top"},
                    Wrong{"ScreenNegative", {"--screen", "-1"}, "--screen"},
                    Wrong{"PortTooBig", {"--http", "65536"}, "65535"},
                    Wrong{"PortMissing", {"--http", "127.0.0.1:"}, "port"},
                    Wrong{"HostName", {"--http", "example.org:80"}, "example.org"},
                    Wrong{"ExportWithBoard",
                          {"--event", "e.db", "--export-csv", "o.csv", "--http", "80"},
                          "--http"},
                    Wrong{"EraseWithWindow",
                          {"--event", "e.db", "--erase-addresses", "--fullscreen"},
                          "--fullscreen"},
                    Wrong{"ExportWithoutRecord", {"--export-csv", "o.csv"}, "--event"},
                    Wrong{"EmptyExport", {"--event", "e.db", "--export-csv="}, "--export-csv"},
                    Wrong{"HeadlessWithoutPage", {"--event", "e.db", "--headless"}, "--http"},
                    Wrong{"HeadlessFullscreen",
                          {"--event", "e.db", "--headless", "--http", "0", "--fullscreen"},
                          "--fullscreen"},
                    Wrong{"HeadlessWithoutRecord", {"--headless", "--http", "0"}, "--event"},
                    Wrong{"HeadlessWithoutCodes",
                          {"--event", "e.db", "--headless", "--http", "0", "--no-qr"},
                          "--no-qr"},
                    Wrong{"ExportWithTitle",
                          {"--event", "e.db", "--export-csv", "o.csv", "--title", "Fair"},
                          "--title"},
                    Wrong{"EmptyTitle", {"--title", " "}, "--title"},
                    Wrong{"TitleOfTwoLines", {"--title", "Open dag\nDe Wielen"}, "--title"},
                    Wrong{"TitleTooLong", {"--title", QString(81, 'W')}, "80"}),
    [](const auto& instance) { return std::string(instance.param.label); });

} // namespace
} // namespace stiromat::scoreboard
