// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/Requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

namespace stiromat::firmata {
namespace {

// Checks the bytes of the messages a host sends to the board, and that values too large or
// negative are refused with std::out_of_range. Each case keeps its call in a function, so the
// request is built when the test runs and not when the table is made; an exception then fails that
// one case.
struct EncodeCase {
    const char* name;
    std::function<Bytes()> encode;
    Bytes bytes;
};

void PrintTo(const EncodeCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class EncodesRequest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodesRequest, ToTheByte) {
    EXPECT_EQ(GetParam().encode(), GetParam().bytes);
}

// Pin, channel and port numbers of the short messages sit in the low four bits of the command: pin
// 15 gives 0xEF. Values are split into seven bits each, lowest first: 0x90 becomes 0x10, 0x01, and
// 1000 = 7 * 128 + 104 becomes 0x68, 0x07.
INSTANTIATE_TEST_SUITE_P(
    HostMessages, EncodesRequest,
    testing::Values(
        EncodeCase{"versionQuery", [] { return versionQuery(); }, {0xF9}},
        EncodeCase{"firmwareQuery", [] { return firmwareQuery(); }, {0xF0, 0x79, 0xF7}},
        EncodeCase{"systemReset", [] { return systemReset(); }, {0xFF}},
        EncodeCase{"pinModePwm", [] { return setPinMode(5, PinMode::Pwm); }, {0xF4, 0x05, 0x03}},
        EncodeCase{
            "pinModeAnalog", [] { return setPinMode(14, PinMode::Analog); }, {0xF4, 0x0E, 0x02}},
        EncodeCase{"portLowBits", [] { return digitalPortMessage(0, 0x0C); }, {0x90, 0x0C, 0x00}},
        EncodeCase{"portTopBit", [] { return digitalPortMessage(1, 0x90); }, {0x91, 0x10, 0x01}},
        EncodeCase{"analogWriteFull", [] { return analogWrite(5, 255); }, {0xE5, 0x7F, 0x01}},
        EncodeCase{"analogWriteZero", [] { return analogWrite(6, 0); }, {0xE6, 0x00, 0x00}},
        EncodeCase{"analogWritePin15", [] { return analogWrite(15, 0x3FFF); }, {0xEF, 0x7F, 0x7F}},
        EncodeCase{"reportAnalogOn", [] { return reportAnalog(0, true); }, {0xC0, 0x01}},
        EncodeCase{"reportAnalogOff", [] { return reportAnalog(5, false); }, {0xC5, 0x00}},
        EncodeCase{"reportDigitalOn", [] { return reportDigital(2, true); }, {0xD2, 0x01}},
        EncodeCase{"samplingInterval19",
                   [] { return samplingInterval(19); },
                   {0xF0, 0x7A, 0x13, 0x00, 0xF7}},
        EncodeCase{"samplingIntervalWide",
                   [] { return samplingInterval(1000); },
                   {0xF0, 0x7A, 0x68, 0x07, 0xF7}}),
    [](const auto& testCase) { return testCase.param.name; });

// A value that does not fit its message would be cut into another pin's,
// or into a command byte.
TEST(Requests, RefuseWhatDoesNotFitTheMessage) {
    EXPECT_THROW(analogWrite(16, 0), std::out_of_range);
    // Two data bytes carry 14 bits, so 0x3FFF is the greatest value and this is one past it.
    EXPECT_THROW(analogWrite(5, 0x4000), std::out_of_range);
    EXPECT_THROW(analogWrite(5, -1), std::out_of_range);
    EXPECT_THROW(digitalPortMessage(16, 0), std::out_of_range);
    // A port has eight pins, so the limit is 0xFF although two data bytes could carry more.
    EXPECT_THROW(digitalPortMessage(0, 0x100), std::out_of_range);
    // 128 is 0x80, which has the command bit set; a data byte ends at 127.
    EXPECT_THROW(setPinMode(128, PinMode::Output), std::out_of_range);
    EXPECT_THROW(setPinMode(2, 0x80), std::out_of_range);
    EXPECT_THROW(reportAnalog(16, true), std::out_of_range);
    EXPECT_THROW(reportDigital(-1, true), std::out_of_range);
    EXPECT_THROW(samplingInterval(0x4000), std::out_of_range);
}

} // namespace
} // namespace stiromat::firmata
