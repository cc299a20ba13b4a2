// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/MessageDecoder.h"
#include "firmata/Requests.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace stiromat::firmata {
namespace {

// Characters as the board sends them: LSB, then MSB.
Bytes paired(const std::string& text) {
    Bytes bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0x7F));
        // ASCII leaves bit 7 clear, so the second byte is 0: 'S' (0x53) goes out as 0x53, 0x00.
        bytes.push_back(static_cast<std::uint8_t>((c >> 7) & 0x7F));
    }
    return bytes;
}

// The data must already be seven-bit, since nothing here masks it: a byte of 0x80 or more would
// reach the decoder as a command byte and not as data.
Bytes sysex(std::uint8_t id, const Bytes& data) {
    Bytes bytes{0xF0, id};
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(0xF7);
    return bytes;
}

Bytes join(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct DecodeCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits
    // and underscores only.
    const char* name;
    Bytes bytes;
    std::vector<Message> messages;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of DecodeCase;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const DecodeCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// Both tests below run over the same cases, so feeding a whole buffer and pushing single bytes
// must give equal messages.
class DecodesMessage : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesMessage, Whole) {
    MessageDecoder decoder;
    EXPECT_EQ(decoder.feed(GetParam().bytes), GetParam().messages);
}

TEST_P(DecodesMessage, OneByteAtATime) {
    MessageDecoder decoder;
    std::vector<Message> messages;
    for (const std::uint8_t byte : GetParam().bytes) {
        // A push gives a message only when its byte completes one; until then the decoder holds
        // the part it has.
        if (auto message = decoder.push(byte))
            messages.push_back(*message);
    }
    EXPECT_EQ(messages, GetParam().messages);
}

// Values come in groups of seven bits, lowest first: 0x7F, 0x07 is 127 + 7 * 128 = 1023, and port
// data 0x00, 0x01 is bit 7, hence 0x80. In nonPrintableName the pair 0x41, 0x01 makes 0xC1, which
// turns into a question mark just as the line feed does. A last byte without its partner is left
// out of the text.
INSTANTIATE_TEST_SUITE_P(
    BoardMessages, DecodesMessage,
    testing::Values(
        DecodeCase{"version", {0xF9, 0x02, 0x04}, {ProtocolVersion{2, 4}}},
        DecodeCase{"firmwareName",
                   sysex(0x79, join({{0x02, 0x04}, paired("StandardFirmata.ino")})),
                   {FirmwareName{2, 4, "StandardFirmata.ino"}}},
        DecodeCase{"analogFullScale", {0xE0, 0x7F, 0x07}, {AnalogReading{0, 1023}}},
        DecodeCase{"analogFourteenBits", {0xE3, 0x7F, 0x7F}, {AnalogReading{3, 16383}}},
        DecodeCase{"digitalPortLowBits", {0x90, 0x0C, 0x00}, {DigitalPort{0, 0x0C}}},
        DecodeCase{"digitalPortTopBit", {0x91, 0x00, 0x01}, {DigitalPort{1, 0x80}}},
        DecodeCase{
            "string", sysex(0x71, paired("Unknown pin mode")), {StringMessage{"Unknown pin mode"}}},
        DecodeCase{"pinState", sysex(0x6E, {0x02, 0x00, 0x01}), {PinState{2, 0, 1}}},
        DecodeCase{
            "pinStateTwoBytes", sysex(0x6E, {0x05, 0x03, 0x7F, 0x01}), {PinState{5, 3, 255}}},
        DecodeCase{"otherSysex", sysex(0x6C, {0x00, 0x01, 0x7F}), {UnknownMessage{0xF0, 0x6C}}},
        DecodeCase{"emptySysex", {0xF0, 0xF7}, {UnknownMessage{0xF0, 0x00}}},
        DecodeCase{"shortFirmwareSysex", sysex(0x79, {0x02}), {UnknownMessage{0xF0, 0x79}}},
        DecodeCase{"resetByte", {0xFF}, {UnknownMessage{0xFF, 0}}},
        // Host messages keep their length, so what follows them is framed.
        DecodeCase{"pinModeThenVersion",
                   {0xF4, 0x02, 0x01, 0xF9, 0x02, 0x04},
                   {UnknownMessage{0xF4, 0}, ProtocolVersion{2, 4}}},
        DecodeCase{"reportingThenPort",
                   {0xC0, 0x01, 0xD0, 0x01, 0x90, 0x04, 0x00},
                   {UnknownMessage{0xC0, 0}, UnknownMessage{0xD0, 0}, DigitalPort{0, 4}}},
        DecodeCase{"nonPrintableName",
                   sysex(0x79, {0x02, 0x04, 'A', 0x00, 0x0A, 0x00, 0x41, 0x01, 'B', 0x00}),
                   {FirmwareName{2, 4, "A??B"}}},
        DecodeCase{
            "oddTrailingByte", sysex(0x71, {'o', 0x00, 'k', 0x00, 'x'}), {StringMessage{"ok"}}}),
    [](const auto& testCase) { return testCase.param.name; });

struct ResyncCase {
    const char* name;
    Bytes bytes;
    std::vector<Message> messages;
};

void PrintTo(const ResyncCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// Command bytes have bit 7 set and data bytes do not, so the decoder can find its place again at
// the next command byte, whatever was lost before it.
class Resynchronises : public testing::TestWithParam<ResyncCase> {};

TEST_P(Resynchronises, OnTheNextCommandByte) {
    MessageDecoder decoder;
    EXPECT_EQ(decoder.feed(GetParam().bytes), GetParam().messages);
}

// In cutAnalogReading the reading still lacks its second data byte when 0x90 arrives, so it is
// dropped without a message and the port report is read in full. In sysexCutBySysex the second
// 0xF0 ends the old sysex and starts a new one, so the 'x' does not leak into "ok". An unknown
// command is reported once and its data skipped.
INSTANTIATE_TEST_SUITE_P(
    JunkAndCuts, Resynchronises,
    testing::Values(
        ResyncCase{
            "dataBeforeAnyCommand", {0x12, 0x7F, 0x00, 0xF9, 0x02, 0x04}, {ProtocolVersion{2, 4}}},
        ResyncCase{"strayEndOfSysex", {0xF7, 0xF9, 0x02, 0x04}, {ProtocolVersion{2, 4}}},
        ResyncCase{"extraDataAfterMessage",
                   {0xE0, 0x01, 0x00, 0x05, 0x06, 0xE0, 0x02, 0x00},
                   {AnalogReading{0, 1}, AnalogReading{0, 2}}},
        ResyncCase{"cutAnalogReading", {0xE0, 0x05, 0x90, 0x0C, 0x00}, {DigitalPort{0, 0x0C}}},
        ResyncCase{"cutSysex", {0xF0, 0x79, 0x02, 0xF9, 0x02, 0x05}, {ProtocolVersion{2, 5}}},
        ResyncCase{"sysexCutBySysex",
                   join({{0xF0, 0x71, 'x'}, sysex(0x71, paired("ok"))}),
                   {StringMessage{"ok"}}},
        ResyncCase{"unknownCommandData",
                   {0x85, 0x10, 0x20, 0xF9, 0x02, 0x04},
                   {UnknownMessage{0x85, 0}, ProtocolVersion{2, 4}}}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(MessageDecoder, GivesTheSameMessagesWhereverTheStreamIsCut) {
    const Bytes stream = join({{0xF9, 0x02, 0x04},
                               sysex(0x79, join({{0x02, 0x04}, paired("Firmata")})),
                               {0xE0, 0x33, 0x04, 0x90, 0x08, 0x00},
                               sysex(0x71, paired("hi")),
                               {0xE0, 0x7F, 0x07}});
    MessageDecoder whole;
    const std::vector<Message> expected = whole.feed(stream);
    // Stops here if the uncut stream is misread, as comparing the cuts with it would then prove
    // nothing.
    ASSERT_EQ(expected.size(), 6u);
    for (std::size_t first = 0; first <= stream.size(); ++first) {
        // Starting at first keeps the middle piece's length from going below zero, and allows
        // empty pieces. The 38 bytes give 39 * 40 / 2 = 780 pairs of cuts.
        for (std::size_t second = first; second <= stream.size(); ++second) {
            // A new decoder for each pair of cuts, but the same one for its three pieces: it must
            // carry a half message from one feed to the next.
            MessageDecoder decoder;
            const std::span<const std::uint8_t> all(stream);
            std::vector<Message> messages = decoder.feed(all.subspan(0, first));
            for (Message& m : decoder.feed(all.subspan(first, second - first)))
                messages.push_back(std::move(m));
            for (Message& m : decoder.feed(all.subspan(second)))
                messages.push_back(std::move(m));
            EXPECT_EQ(messages, expected) << "cut at " << first << " and " << second;
        }
    }
}

TEST(MessageDecoder, DropsAnOversizeSysexWholeAndGoesOn) {
    MessageDecoder decoder;
    // With its id this sysex holds exactly MaxSysexLength bytes, the most that still gives a
    // message.
    Bytes longest(MessageDecoder::MaxSysexLength - 1, 'a');
    EXPECT_EQ(decoder.feed(sysex(0x71, longest)).size(), 1u);

    // One byte more and the whole sysex vanishes, with no shortened text in its place; its 0xF7
    // still ends it, so the version behind it is read.
    longest.push_back('a');
    const Bytes oversize = join({sysex(0x71, longest), {0xF9, 0x02, 0x04}});
    const std::vector<Message> version{ProtocolVersion{2, 4}};
    EXPECT_EQ(decoder.feed(oversize), version);
}

TEST(MessageDecoder, StaysBoundedOnAnEndlessSysex) {
    MessageDecoder decoder;
    decoder.push(0xF0);
    const Bytes junk(100000, 0x41);
    EXPECT_TRUE(decoder.feed(junk).empty());
    const std::vector<Message> reading{AnalogReading{0, 1}};
    // The 0xF7 closes the overlong sysex silently, and the reading after it comes through as
    // usual.
    EXPECT_EQ(decoder.feed(Bytes{0xF7, 0xE0, 0x01, 0x00}), reading);
}

TEST(MessageDecoder, ResetForgetsAHalfMessage) {
    MessageDecoder decoder;
    decoder.feed(Bytes{0xE0, 0x05});
    decoder.reset();
    // Without the reset, 0x01 would complete the reading as 5 + 1 * 128 = 133. Now it is stray
    // data and is skipped, while 0xF9, 0x02 waits for its last byte.
    EXPECT_TRUE(decoder.feed(Bytes{0x01, 0xF9, 0x02}).empty());
    const std::vector<Message> version{ProtocolVersion{2, 4}};
    EXPECT_EQ(decoder.feed(Bytes{0x04}), version);
}

} // namespace
} // namespace stiromat::firmata
