// SPDX-License-Identifier: GPL-3.0-or-later
// The scoreboard's command line: what each way of starting it asks for,
// and one line saying what is wrong with a command line that cannot work.

#include "scoreboard/Options.h"

#include <gtest/gtest.h>

#include <string>

namespace stiromat::scoreboard {
namespace {

using Outcome = CommandLine::Outcome;

CommandLine read(const QStringList& arguments, const QString& environment = {}) {
    return readCommandLine(arguments, environment);
}

TEST(Options, ReadsABoardWithItsPage) {
    const CommandLine line = read(
        {"--event", "e.db", "--http", "0.0.0.0:8080", "--fullscreen", "--screen=1", "--top", "15"});
    ASSERT_EQ(line.outcome, Outcome::Run) << line.problem.toStdString();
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
    for (const char* where : {"8080", "localhost:8080", "127.0.0.1:8080", "[::1]:8080"}) {
        const CommandLine line = read({"--http", where});
        ASSERT_EQ(line.outcome, Outcome::Run) << where;
        EXPECT_TRUE(line.options.http->host.isLoopback()) << where;
        EXPECT_EQ(line.options.http->port, 8080) << where;
    }
    EXPECT_EQ(read({"--http", "[::]:0"}).options.http->host, QHostAddress(QHostAddress::AnyIPv6));
}

TEST(Options, TakesTheRecordFromTheEnvironmentUnlessNamed) {
    EXPECT_EQ(read({}, "env.db").options.event, "env.db");
    EXPECT_EQ(read({"--event", "own.db"}, "env.db").options.event, "own.db");
    const CommandLine batch = read({"--export-csv", "out.csv", "--erase-addresses"}, "env.db");
    ASSERT_EQ(batch.outcome, Outcome::Run);
    EXPECT_TRUE(batch.options.batch());
    EXPECT_TRUE(batch.options.eraseAddresses);
    EXPECT_EQ(batch.options.exportCsv, "out.csv");
}

TEST(Options, AnswersHelpAndVersionWhateverElseIsThere) {
    EXPECT_EQ(read({"--help"}).outcome, Outcome::Help);
    EXPECT_EQ(read({"-h", "--top", "0"}).outcome, Outcome::Help);
    EXPECT_EQ(read({"--version"}).outcome, Outcome::Version);
    EXPECT_TRUE(helpText().contains("--erase-addresses"));
    EXPECT_TRUE(helpText().contains("What is kept, and where"));
}

struct Wrong {
    const char* label;
    QStringList arguments;
    const char* says;
};

class WrongCommandLine : public testing::TestWithParam<Wrong> {};

TEST_P(WrongCommandLine, SaysWhatIsWrongInOneLine) {
    const CommandLine line = read(GetParam().arguments);
    ASSERT_EQ(line.outcome, Outcome::Wrong);
    EXPECT_TRUE(line.problem.contains(GetParam().says)) << line.problem.toStdString();
    EXPECT_FALSE(line.problem.contains('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WrongCommandLine,
    testing::Values(Wrong{"UnknownOption", {"--projector"}, "projector"},
                    Wrong{"Stray", {"--event", "e.db", "extra"}, "\"extra\""},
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
                    Wrong{"HeadlessWithoutRecord", {"--headless", "--http", "0"}, "--event"}),
    [](const auto& instance) { return std::string(instance.param.label); });

} // namespace
} // namespace stiromat::scoreboard
