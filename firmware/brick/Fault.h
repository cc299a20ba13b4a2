// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <WString.h>
#include <stdint.h>

// Why the brick refuses a request, and how its err reply says so: each
// fault has a code and a short English description that names what was
// wrong. Finding the fault is the session's and the brick's.
enum class Fault : uint8_t {
    None,
    UnknownVerb,
    BadNumber,
    ArgumentCount,
    UnknownItem,
    UnknownKind,
    UnknownCommand,
    BadCommandNumber,
    CommandNumberCount,
    BadMask,
    BadOutputMode,
    BadDirection,
    BadInput,
    BadSensorType,
    BadSensorMode,
    BadSlope,
    BadPollSource,
    BadVariable,
    BadValueSource,
    BadSound,
};

// The codes of the err replies, one for each kind of fault.
namespace FaultCode {
constexpr int32_t UnknownVerb = static_cast<int32_t>(0x80040301UL);
constexpr int32_t BadNumber = static_cast<int32_t>(0x80040302UL);
constexpr int32_t WrongCount = static_cast<int32_t>(0x80040303UL);
constexpr int32_t UnknownCommand = static_cast<int32_t>(0x80040304UL);
constexpr int32_t OutOfRange = static_cast<int32_t>(0x80040305UL);
} // namespace FaultCode

int32_t faultCode(Fault fault);
const __FlashStringHelper* faultText(Fault fault);
