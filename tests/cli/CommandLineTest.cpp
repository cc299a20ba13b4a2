// SPDX-License-Identifier: GPL-3.0-or-later
// The command line every program reads: what it answers for each kind of
// argument, and a help whose lines stay within the width.

#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace stiromat::cli {
namespace {

// A command line with an option of each kind, a variable and a note.
struct Example {
    // The name given here is what the tests expect at the start of a mistake ("example: ") and of
    // the usage ("Usage: example ").
    CommandLine line{QStringLiteral("example"),
                     QStringLiteral("Does what an example does, at some length, so that the "
                                    "summary takes more than one line of the help.")};
    Example() {
        // The third argument names a value, which makes the option demand one: "--course" alone is
        // a mistake. The description is long enough to need wrapping in the help.
        line.addOption(QCommandLineOption(QStringLiteral("course"),
                                          QStringLiteral("The course, drawn in PATH.png and "
                                                         "PATH.txt, or a sample course by its "
                                                         "name from the installed data."),
                                          QStringLiteral("PATH")));
        // Without a value name the option is a plain switch, so "--quiet=yes" is refused.
        line.addOption(QCommandLineOption(QStringLiteral("quiet"), QStringLiteral("Say less.")));
        line.addOption(QCommandLineOption(QStringLiteral("a-rather-long-option-name"),
                                          QStringLiteral("Stands on a line of its own."),
                                          QStringLiteral("VALUE")));
        line.addVariable(QStringLiteral("EXAMPLE_PORT"), QStringLiteral("Where to go."));
        line.addNote(QStringLiteral("A closing word."));
    }
};

struct Case {
    // Without the program's name, which the test puts in front before parsing.
    QStringList arguments;
    std::optional<int> status; // nothing: the program goes on
    QString output;            // a text the output holds
};

void PrintTo(const Case& given, std::ostream* out) {
    *out << given.arguments.join(QLatin1Char(' ')).toStdString();
}

class Answers : public testing::TestWithParam<Case> {};

TEST_P(Answers, AsUsual) {
    Example example;
    // An empty result means the program goes on; otherwise it carries the text to show and the
    // status to exit with.
    const auto exit =
        example.line.parse(QStringList{QStringLiteral("example")} + GetParam().arguments);
    // Has to be an ASSERT: past the early return below, the expected status is dereferenced, which
    // is valid only if both sides agree on having one.
    ASSERT_EQ(exit.has_value(), GetParam().status.has_value())
        << (exit ? exit->text.toStdString() : "goes on");
    if (!exit)
        return;
    EXPECT_EQ(exit->status, *GetParam().status);
    EXPECT_TRUE(exit->text.contains(GetParam().output)) << exit->text.toStdString();
    if (exit->status == CommandLine::Mistake) {
        // One line says what was wrong; the usage follows.
        const QStringList lines = exit->text.split(QLatin1Char('\n'));
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("example: "))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Usage: example ")))
            << lines[1].toStdString();
    }
}

// Unknown options are named without their dashes, while a missing or unexpected value is reported
// with them. After "--" everything counts as a plain argument, so "--course" there is an
// unexpected argument and not an option lacking its value. The version macro is joined to "example
// " as adjacent string literals, so it has to be a string literal itself.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Answers,
    testing::Values(Case{{}, std::nullopt, {}}, Case{{"--course", "x"}, std::nullopt, {}},
                    Case{{"--course=x", "--quiet"}, std::nullopt, {}},
                    Case{{"--help"}, 0, "Usage: example"}, Case{{"-h"}, 0, "EXAMPLE_PORT"},
                    Case{{"--version"}, 0, "example " STIROMAT_TEST_VERSION},
                    Case{{"-v"}, 0, "example " STIROMAT_TEST_VERSION},
                    // Help wins over what else is given, but not over a mistake.
                    Case{{"--quiet", "--help"}, 0, "Usage: example"},
                    Case{{"--help", "--frobnicate"}, 2, "Unknown option 'frobnicate'."},
                    Case{{"--frobnicate"}, 2, "Unknown option 'frobnicate'."},
                    Case{{"-x"}, 2, "Unknown option 'x'."},
                    Case{{"--course"}, 2, "Missing value after '--course'."},
                    Case{{"--quiet=yes"}, 2, "Unexpected value after '--quiet'."},
                    Case{{"stray"}, 2, "Unexpected argument 'stray'."},
                    Case{{"--", "--course"}, 2, "Unexpected argument '--course'."}));

TEST(CommandLine, KeepsTheLastValueAndAnEmptyOne) {
    Example last;
    // The two spellings, with a blank and with "=", count as the same option, and the later one
    // replaces "first" by "second".
    ASSERT_FALSE(last.line.parse({"example", "--course", "first", "--course=second"}));
    EXPECT_EQ(last.line.value(QStringLiteral("course")), QStringLiteral("second"));
    Example empty;
    // The "=" with nothing after it gives an empty value, unlike a bare "--course", which is a
    // mistake for lack of one.
    ASSERT_FALSE(empty.line.parse({"example", "--course="}));
    // An unset option could give an empty value as well, and a QString compares equal whether null
    // or empty, so isSet is what shows that the option was given.
    EXPECT_TRUE(empty.line.isSet(QStringLiteral("course")));
    EXPECT_EQ(empty.line.value(QStringLiteral("course")), QString());
}

TEST(CommandLine, HelpListsEverythingWithinTheWidth) {
    // Asked without parsing anything first: the help depends on what was added to the line, not on
    // arguments.
    const QString help = Example().line.help();
    for (const char* expected : {"--course <PATH>", "--quiet", "-h, --help", "-v, --version",
                                 "Environment:", "EXAMPLE_PORT", "A closing word."})
        EXPECT_TRUE(help.contains(QLatin1String(expected))) << expected;
    // Splitting at the line ends measures wrapped descriptions, the summary and the note line by
    // line, not just the first line of an entry.
    for (const QString& line : help.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), CommandLine::Width) << line.toStdString();
    // A name too long for the column stands above its description.
    EXPECT_TRUE(help.contains(QStringLiteral("  --a-rather-long-option-name <VALUE>\n")));
}

} // namespace
} // namespace stiromat::cli
