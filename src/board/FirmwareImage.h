// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace stiromat::board {

// Thrown for an image that cannot be loaded; what() is one line that names
// the file and the cause, in English ("PATH: line N: CAUSE"). The cause is
// also kept as its words, marked for the catalogue under "FirmwareImage",
// with %1, %2 … in the place of its values, for a program that says it in
// another language; line is 0 for a fault of the whole file.
class FirmwareImageError : public std::runtime_error {
public:
    FirmwareImageError(std::string file, std::size_t at, const char* cause,
                       std::vector<std::string> filled = {});

    std::string path;
    std::size_t line;
    const char* words;
    std::vector<std::string> values;
};

// A firmware image for the Uno's flash, read from an Intel HEX file: the
// bytes from address 0 up to the last one the file fills, erased flash
// (0xff) in the gaps. It checks every record and its checksum, wants the
// end-of-file record, and refuses an image that does not fit the chip's
// flash. Running it is the Board's.
class FirmwareImage {
public:
    static FirmwareImage load(const std::string& path);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    const std::string& path() const { return path_; }
    // Where the image's bootloader begins, when it holds one: code that
    // starts right at one of the chip's boot section starts, with erased
    // flash below it. A board with such a bootloader has its fuses set to
    // start it at every reset.
    std::optional<std::uint32_t> bootStart() const;

private:
    FirmwareImage(std::string path, std::vector<std::uint8_t> bytes)
        : path_(std::move(path)), bytes_(std::move(bytes)) {}

    std::string path_;
    std::vector<std::uint8_t> bytes_;
};

} // namespace stiromat::board
