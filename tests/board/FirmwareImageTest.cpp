// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/FirmwareImage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>

namespace stiromat::board {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A data record with the checksum worked out.
std::string record(unsigned type, unsigned address, const std::string& data) {
    // A header such as ":02000000" takes nine characters and the terminator, so 16 bytes are
    // enough while the data stays within 255 bytes and the address within 16 bits.
    char text[16];
    std::snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address,
                  type);
    std::string line = text;
    // The address goes into the sum as two separate bytes, because the checksum is taken over the
    // bytes of the record and not over its fields.
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xff) + type;
    // Taking each byte as unsigned matters from 0x80 up: a signed char holding 0x94 would print as
    // FFFFFF94 and lower the sum.
    for (unsigned char byte : data) {
        std::snprintf(text, sizeof text, "%02X", byte);
        line += text;
        sum += byte;
    }
    // The checksum brings the sum of all bytes to zero modulo 256. For "\x0c\x94" at address 0 the
    // sum is 2 + 12 + 148 = 162, so 256 - 162 = 94 is written as 5E. The outer modulo turns 256
    // into 00 when the sum is already a multiple of 256.
    std::snprintf(text, sizeof text, "%02X", (256 - sum % 256) % 256);
    return line + text + "\n";
}

const std::string EndOfFile = ":00000001FF\n";

class FirmwareImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side from writing into, or
        // removing, each other's files.
        directory_ = fs::temp_directory_path() / ("board-image-test-" + std::to_string(::getpid()));
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string file(const std::string& name, const std::string& contents) {
        const fs::path path = directory_ / name;
        // Binary mode keeps CRLF and zero bytes as given. The stream is a temporary, so it is
        // flushed and closed at the end of this statement, before a test loads the file.
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

    fs::path directory_;
};

TEST_F(FirmwareImageTest, LoadsRecordsAtTheirAddressesWithErasedFlashBetween) {
    const std::string path =
        file("good.hex", record(0, 0x0000, "\x0c\x94") + record(0, 0x0004, "\x01\x02\x03") +
                             // CRLF line ends and lower-case digits pass.
                             ":01000700ee0a\r\n" + EndOfFile);
    const FirmwareImage image = FirmwareImage::load(path);
    // Addresses 2 and 3 lie in no record and read as 0xff. The image ends with its last record's
    // byte at address 7, not at the end of the flash.
    const std::vector<std::uint8_t> expected = {0x0c, 0x94, 0xff, 0xff, 0x01, 0x02, 0x03, 0xee};
    EXPECT_EQ(image.bytes(), expected);
    EXPECT_EQ(image.path(), path);
}

TEST_F(FirmwareImageTest, ExtendedAddressesCountTowardsTheEnd) {
    // An extended segment address of 0x0100 puts offset 0x10 at 0x1010.
    const FirmwareImage image =
        FirmwareImage::load(file("segment.hex", record(2, 0, std::string("\x01\x00", 2)) +
                                                    record(0, 0x10, "\xaa") + EndOfFile));
    // Bytes count from address 0, so one byte at 0x1010 makes the image 0x1011 long.
    ASSERT_EQ(image.bytes().size(), 0x1011u);
    EXPECT_EQ(image.bytes()[0x1010], 0xaa);
}

// The name serves as the file's name and as the test's suffix, so it must be unique and made of
// letters and digits. The contents are a std::string because the "elf" case holds zero bytes.
struct BadImage {
    const char* name;
    std::string contents;
    const char* cause;
};

// FirmwareImageTest already derives from ::testing::Test, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class BadImageTest : public FirmwareImageTest, public ::testing::WithParamInterface<BadImage> {};

TEST_P(BadImageTest, IsRefusedWithOneLineNamingTheFileAndTheCause) {
    const BadImage& bad = GetParam();
    const std::string path = file(std::string(bad.name) + ".hex", bad.contents);
    try {
        FirmwareImage::load(path);
        FAIL() << "loaded " << bad.name;
    } catch (const FirmwareImageError& error) {
        const std::string message = error.what();
        EXPECT_THAT(message, StartsWith(path + ": "));
        EXPECT_THAT(message, HasSubstr(bad.cause));
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

const std::string GoodData = record(0, 0, "\x0c\x94\x5c\x00");

// Some cases also fix the order of the checks. In "length" the header promises five bytes, four
// follow, and the checksum does not match either, yet the length must be the reported cause.
// "toobig" starts below the limit but ends at 0x7ff8 + 16 = 0x8008, eight bytes past the flash.
// "faraway" puts its byte at 0xffffffff, where an end address kept in 32 bits would wrap to 0 and
// seem to fit.
INSTANTIATE_TEST_SUITE_P(
    Files, BadImageTest,
    ::testing::Values(
        BadImage{"elf",
                 std::string("\x7f"
                             "ELF\x01\x01\x01",
                             7) +
                     std::string(2000, '\0'),
                 "line 1: not an Intel HEX record"},
        BadImage{"text", "hello 1\n", "line 1: not an Intel HEX record"},
        BadImage{"odd", GoodData + ":0400000C0C945C0\n", "line 2: not an Intel HEX record"},
        BadImage{"digits", ":02000000GG0000\n", "line 1: not an Intel HEX record"},
        BadImage{"checksum", ":040000000C945C00AB\n" + EndOfFile, "line 1: bad checksum"},
        BadImage{"length", ":050000000C945C00A8\n" + EndOfFile,
                 "line 1: record length does not match"},
        BadImage{"type", GoodData + record(7, 0, "") + EndOfFile, "line 2: unknown record type 7"},
        BadImage{"cut", GoodData, "ends without an end-of-file record"},
        BadImage{"empty", EndOfFile, "holds no program"},
        BadImage{"toobig", record(0, 0x7ff8, std::string(16, '\x55')) + EndOfFile,
                 "does not fit the ATmega328P's 32768 bytes of flash"},
        BadImage{"faraway", record(4, 0, "\xff\xff") + record(0, 0xffff, "\x01") + EndOfFile,
                 "does not fit"}),
    [](const auto& test) { return std::string(test.param.name); });

struct BootCase {
    const char* name;
    std::string contents;
    std::optional<std::uint32_t> start;
};

void PrintTo(const BootCase& boot, std::ostream* out) {
    *out << boot.name;
}

class BootStartTest : public FirmwareImageTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(BootStartTest, ABootloaderIsCodeRightAtABootSectionStart) {
    const FirmwareImage image = FirmwareImage::load(file("boot.hex", GetParam().contents));
    EXPECT_EQ(image.bootStart(), GetParam().start);
}

const std::string Code = "\x0c\x94\x34\x3c";

// The accepted starts lie 512, 1024, 2048 and 4096 bytes below the flash's end at 0x8000. 0x7900
// is in the boot area but on none of them. "ProgramRunningOn" fills 0x6ff0 to 0x700f, so 0x7000
// holds code, but it runs on from below and must not count as a bootloader's start.
INSTANTIATE_TEST_SUITE_P(
    Images, BootStartTest,
    ::testing::Values(BootCase{"Application", record(0, 0, Code) + EndOfFile, std::nullopt},
                      BootCase{"Optiboot", record(0, 0x7e00, Code) + EndOfFile, 0x7e00},
                      BootCase{"TwoKilobytes", record(0, 0x7800, Code) + EndOfFile, 0x7800},
                      BootCase{"FourKilobytes", record(0, 0x7000, Code) + EndOfFile, 0x7000},
                      BootCase{"WithApplication",
                               record(0, 0, Code) + record(0, 0x7c00, Code) + EndOfFile, 0x7c00},
                      BootCase{"BetweenStarts", record(0, 0x7900, Code) + EndOfFile, std::nullopt},
                      BootCase{"ProgramRunningOn",
                               record(0, 0x6ff0, std::string(32, '\x11')) + EndOfFile,
                               std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FirmwareImageTest, MissingFileAndDirectoryAreRefusedByName) {
    const std::string missing = (directory_ / "none.hex").string();
    // The inner handler checks the message and throws the error on, since EXPECT_THROW sees only
    // what leaves its statement.
    EXPECT_THROW(
        try { FirmwareImage::load(missing); } catch (const FirmwareImageError& error) {
            EXPECT_EQ(std::string(error.what()),
                      missing + ": cannot open: No such file or directory");
            throw;
        },
        FirmwareImageError);
    EXPECT_THROW(
        try { FirmwareImage::load(directory_.string()); } catch (const FirmwareImageError& error) {
            EXPECT_THAT(error.what(), HasSubstr("is a directory"));
            throw;
        },
        FirmwareImageError);
}

} // namespace
} // namespace stiromat::board
