// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ErrorLine.h"
#include "base/Failure.h"

#include <gtest/gtest.h>

namespace stiromat {
namespace {

// Checks that errorLine() joins "Error", the failure's code in hexadecimal and its description,
// with one row of the table for each kind of code.
struct ErrorLineCase {
    std::int32_t code;
    const char* description;
    const char* line;
};

void PrintTo(const ErrorLineCase& c, std::ostream* os) {
    *os << c.code;
}

class ErrorLineTest : public ::testing::TestWithParam<ErrorLineCase> {};

TEST_P(ErrorLineTest, ShowsCodeAsItsThirtyTwoBitPatternInUpperCaseHex) {
    const ErrorLineCase& c = GetParam();
    EXPECT_EQ(errorLine(Failure(c.code, c.description)), c.line);
}

// No leading zeros: 91 is 5 times 16 plus 11, so "5B". Negative codes count from 2 to the 32nd:
// -2147467259 becomes 2147500037, which is 80004005. An empty description leaves the blank after
// the code in place.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorLineTest,
    ::testing::Values(ErrorLineCase{0, "Nothing", "Error 0 Nothing"},
                      ErrorLineCase{91, "Object variable not set",
                                    "Error 5B Object variable not set"},
                      ErrorLineCase{-2147467259, "Unspecified", "Error 80004005 Unspecified"},
                      ErrorLineCase{static_cast<std::int32_t>(0x80040201u), "Link not open",
                                    "Error 80040201 Link not open"},
                      ErrorLineCase{-1, "x", "Error FFFFFFFF x"},
                      ErrorLineCase{2147483647, "x", "Error 7FFFFFFF x"},
                      ErrorLineCase{13, "", "Error D "}));

} // namespace
} // namespace stiromat
