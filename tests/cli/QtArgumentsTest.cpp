// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own options told apart from a program's, values and all.

#include "cli/QtArguments.h"

#include <gtest/gtest.h>

#include <ostream>

namespace stiromat::cli {
namespace {

struct Case {
    QStringList arguments;
    QStringList program;
    QStringList qt;
};

void PrintTo(const Case& given, std::ostream* out) {
    *out << given.arguments.join(QLatin1Char(' ')).toStdString();
}

class Split : public testing::TestWithParam<Case> {};

TEST_P(Split, KeepsQtsOwnOptionsForQt) {
    const SplitArguments split = splitQtArguments(QStringList{"game"} + GetParam().arguments);
    EXPECT_EQ(split.program, QStringList{"game"} + GetParam().program);
    EXPECT_EQ(split.qt, GetParam().qt);
}

INSTANTIATE_TEST_SUITE_P(
    QtArguments, Split,
    testing::Values(
        Case{{"--course", "x"}, {"--course", "x"}, {}},
        Case{{"-platform", "offscreen", "--course=x"}, {"--course=x"}, {"-platform", "offscreen"}},
        Case{{"--display", ":1", "-style=fusion", "-reverse"},
             {},
             {"--display", ":1", "-style=fusion", "-reverse"}},
        Case{{"-geometry", "640x480", "--course", "x", "-qwindowtitle", "t"},
             {"--course", "x"},
             {"-geometry", "640x480", "-qwindowtitle", "t"}},
        // Forms that Qt does not take stay the program's, to be refused.
        Case{{"-platform=offscreen", "--frobnicate"}, {"-platform=offscreen", "--frobnicate"}, {}},
        // A value of the program's that looks like Qt's option is not Qt's.
        Case{{"--course", "x", "--", "-reverse"}, {"--course", "x", "--", "-reverse"}, {}},
        // Qt's option without its value is none of Qt's.
        Case{{"-style"}, {"-style"}, {}}));

} // namespace
} // namespace stiromat::cli
