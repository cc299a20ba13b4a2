// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace stiromat {

// The one failure type of the system: whatever goes wrong, in the library, in
// arithmetic or in a conversion, travels as a Failure up to the routine whose
// handler takes it. It only carries what the error line and the help notice
// show; deciding where it is caught is left to the routines.
class Failure : public std::runtime_error {
public:
    Failure(std::int32_t code, std::string description, std::string helpFile = {});

    std::int32_t code() const { return code_; }
    const std::string& description() const { return description_; }
    const std::string& helpFile() const { return helpFile_; }

private:
    std::int32_t code_;
    std::string description_;
    std::string helpFile_;
};

// Codes of the failures the system raises itself, numbered as the platform's
// own run-time errors so that the error line reads familiar.
namespace FailureCode {
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t InvalidArgument = 5;
} // namespace FailureCode

} // namespace stiromat
