// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/FirmwareImage.h"

#include "base/Words.h"
#include "board/Mega328p.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace stiromat::board {

namespace {

// The longest record holds 255 data bytes: 11 characters of frame around
// 510 of data. Anything longer is not a record, and reading stops there so
// that a large file of another kind is not read whole.
constexpr std::size_t LongestRecord = 521;

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

// Reads an Intel HEX image line by line into the flash's bytes; names the
// first fault it finds by its line.
class Reader {
public:
    Reader(std::string path, std::istream& in) : path_(std::move(path)), in_(in) {}

    // Stops at the end-of-file record, so whatever follows it is neither read nor checked. Running
    // out of lines first is an error, which is how a truncated file is noticed.
    std::vector<std::uint8_t> read() {
        std::string line;
        while (nextLine(line)) {
            if (line.empty())
                continue;
            if (record(decode(line)))
                return finish();
        }
        fail(STIROMAT_WORDS("FirmwareImage",
                            "ends without an end-of-file record; it may be cut short"));
    }

private:
    [[noreturn]] void fail(const char* words) const { throw FirmwareImageError(path_, 0, words); }

    [[noreturn]] void failAtLine(const char* words, std::vector<std::string> values = {}) const {
        throw FirmwareImageError(path_, lineNumber_, words, std::move(values));
    }

    // Returns false only when not one character was left; a blank line, or a last line without a
    // newline, still counts, which keeps the line numbers in messages right.
    bool nextLine(std::string& line) {
        line.clear();
        char c = 0;
        bool any = false;
        while (in_.get(c)) {
            any = true;
            if (c == '\n')
                break;
            // Tested before the append, so a line may grow to 522 characters: the longest record
            // plus the carriage return that is stripped below.
            if (line.size() > LongestRecord) {
                // The line is given up before the normal count further down, so it is counted here
                // for the message to name it.
                ++lineNumber_;
                failAtLine(STIROMAT_WORDS("FirmwareImage", "not an Intel HEX record"));
            }
            line += c;
        }
        if (!any)
            return false;
        ++lineNumber_;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        return true;
    }

    std::vector<std::uint8_t> decode(const std::string& line) const {
        // A colon followed by pairs of digits has an odd length. The least is 11 characters: the
        // colon and five bytes for count, two of address, type and checksum.
        if (line.front() != ':' || line.size() % 2 == 0 || line.size() < 11)
            failAtLine(STIROMAT_WORDS("FirmwareImage", "not an Intel HEX record"));
        std::vector<std::uint8_t> fields;
        for (std::size_t i = 1; i < line.size(); i += 2) {
            const auto high = hexDigit(line[i]);
            const auto low = hexDigit(line[i + 1]);
            if (!high || !low)
                failAtLine(STIROMAT_WORDS("FirmwareImage", "not an Intel HEX record"));
            fields.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
        }
        // Later code relies on this: it reads fields[0] data bytes starting at fields[4] without
        // checking again. For ":00000001FF" there are five fields and a count of 0, so 0 + 5
        // matches.
        if (fields.size() != fields[0] + 5u)
            failAtLine(STIROMAT_WORDS("FirmwareImage", "record length does not match its data"));
        // The checksum byte is part of the sum and brings it to a multiple of 256: in
        // ":00000001FF", 1 + 255 = 256.
        unsigned sum = 0;
        for (std::uint8_t byte : fields)
            sum += byte;
        if (sum % 256 != 0)
            failAtLine(STIROMAT_WORDS("FirmwareImage", "bad checksum"));
        return fields;
    }

    // Takes one record; true at the end-of-file record.
    bool record(const std::vector<std::uint8_t>& fields) {
        const std::size_t count = fields[0];
        const unsigned offset = static_cast<unsigned>(fields[1] << 8 | fields[2]);
        // A lambda, so that fields[5] is touched only after wantCount has made sure of two data
        // bytes; a record without data has no such field.
        const auto value = [&] { return static_cast<std::uint32_t>(fields[4] << 8 | fields[5]); };
        switch (fields[3]) {
        case 0x00:
            // Added in 64 bits, since a high base plus offset and count could pass 32 bits and
            // wrap round to an address that seems to fit the flash.
            data(std::uint64_t{base_} + offset, fields.data() + 4, count);
            return false;
        case 0x01:
            return true;
        case 0x02:
            wantCount(count, 2);
            // The value counts units of 16 bytes: 0x0100 gives base 0x1000. It replaces the former
            // base, whichever address record type set that, and holds until the next one.
            base_ = value() << 4;
            return false;
        case 0x04:
            wantCount(count, 2);
            // The value is the upper half of the address: 1 gives base 65536, past the 32768 bytes
            // of flash, so a data record after it is refused.
            base_ = value() << 16;
            return false;
        case 0x03:
        case 0x05:
            // A start address means nothing to a chip that starts at 0.
            return false;
        default:
            failAtLine(STIROMAT_WORDS("FirmwareImage", "unknown record type %1"),
                       {std::to_string(fields[3])});
        }
    }

    void wantCount(std::size_t count, std::size_t wanted) const {
        if (count != wanted)
            failAtLine(STIROMAT_WORDS("FirmwareImage", "address record with %1 data bytes"),
                       {std::to_string(count)});
    }

    void data(std::uint64_t address, const std::uint8_t* bytes, std::size_t count) {
        const std::uint64_t end = address + count;
        if (end > mega328p::FlashBytes)
            failAtLine(
                STIROMAT_WORDS("FirmwareImage",
                               "the image does not fit the ATmega328P's %1 bytes of flash (this "
                               "record ends at byte %2)"),
                {std::to_string(mega328p::FlashBytes), std::to_string(end)});
        // Grows only, so records may come in any order, and a later one overwrites bytes it shares
        // with an earlier one. With 16 bytes held, a 16-byte record at 32 makes 48, and bytes 16
        // to 31 read as erased.
        if (image_.size() < end)
            image_.resize(end, 0xff);
        std::memcpy(image_.data() + address, bytes, count);
        // The size of image_ cannot tell this: an empty data record at address 100 still grows it
        // to 100 erased bytes.
        anyData_ = anyData_ || count > 0;
    }

    std::vector<std::uint8_t> finish() const {
        if (!anyData_)
            fail(STIROMAT_WORDS("FirmwareImage", "holds no program"));
        return image_;
    }

    std::string path_;
    std::istream& in_;
    std::size_t lineNumber_ = 0;
    std::uint32_t base_ = 0;
    std::vector<std::uint8_t> image_;
    bool anyData_ = false;
};

} // namespace

// Looks for the first byte that is not erased from 28672 up, where the largest boot section
// starts, and accepts it only if it lies exactly on a section start. First code at 32256 (32768 -
// 512) is returned; at 32000 it matches no size and gives nothing, as does an image ending below
// 28672.
std::optional<std::uint32_t> FirmwareImage::bootStart() const {
    constexpr std::uint32_t Lowest = mega328p::FlashBytes - 4096;
    std::uint32_t first = Lowest;
    while (first < bytes_.size() && bytes_[first] == 0xff)
        ++first;
    if (first >= bytes_.size())
        return std::nullopt;
    // A program that merely runs on past a boundary is no bootloader.
    if (bytes_[first - 1] != 0xff || bytes_[first - 2] != 0xff)
        return std::nullopt;
    for (std::uint32_t size : mega328p::BootSectionBytes)
        if (first == mega328p::FlashBytes - size)
            return first;
    return std::nullopt;
}

// The base class is initialised before the members, so file and filled are still whole when the
// message is built and are moved from only afterwards.
FirmwareImageError::FirmwareImageError(std::string file, std::size_t at, const char* cause,
                                       std::vector<std::string> filled)
    : std::runtime_error(file + ": " +
                         (at > 0 ? filledIn(STIROMAT_WORDS("FirmwareImage", "line %1: %2"),
                                            {std::to_string(at), ""})
                                 : std::string()) +
                         filledIn(cause, filled)),
      path(std::move(file)), line(at), words(cause), values(std::move(filled)) {}

// Asks about a directory first, because on some systems a directory opens as a stream and fails
// only on reading. The error code keeps that question from throwing, so a missing file goes on to
// the open below and is reported with the system's reason.
FirmwareImage FirmwareImage::load(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw FirmwareImageError(
            path, 0, STIROMAT_WORDS("FirmwareImage", "is a directory, not a firmware image"));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FirmwareImageError(path, 0, STIROMAT_WORDS("FirmwareImage", "cannot open: %1"),
                                 {std::strerror(errno)});
    Reader reader(path, in);
    std::vector<std::uint8_t> bytes = reader.read();
    return FirmwareImage(path, std::move(bytes));
}

} // namespace stiromat::board
