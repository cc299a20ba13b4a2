// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fault.h"

// Turns a fault into the two parts of an err reply, a number from faultCode and a flash-resident
// text from faultText. Both are pure look-ups without shared state, and LinkSession::answer calls
// them only when the fault is not None. Several faults share one code, so the text is what tells a
// bad mask from a bad slope. The default also catches None and any enumerator added without a
// case, which would go out as OutOfRange.
int32_t faultCode(Fault fault) {
    switch (fault) {
    case Fault::UnknownVerb:
        return FaultCode::UnknownVerb;
    case Fault::BadNumber:
    case Fault::BadCommandNumber:
        return FaultCode::BadNumber;
    case Fault::ArgumentCount:
    case Fault::CommandNumberCount:
        return FaultCode::WrongCount;
    case Fault::UnknownCommand:
        return FaultCode::UnknownCommand;
    default:
        return FaultCode::OutOfRange;
    }
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// fault that has no text yet.
const __FlashStringHelper* faultText(Fault fault) {
    switch (fault) {
    case Fault::None:
        break;
    case Fault::UnknownVerb:
        return F("unknown verb");
    case Fault::BadNumber:
        return F("argument not a 32-bit decimal number");
    case Fault::ArgumentCount:
        return F("wrong number of arguments");
    case Fault::UnknownItem:
        return F("unknown item");
    case Fault::UnknownKind:
        return F("brick kind not 5, 6 or 7");
    case Fault::UnknownCommand:
        return F("unknown command word");
    case Fault::BadCommandNumber:
        return F("command number not a 32-bit decimal number");
    case Fault::CommandNumberCount:
        return F("wrong number of command numbers");
    case Fault::BadMask:
        return F("output mask not 0..7");
    case Fault::BadOutputMode:
        return F("output mode not 0, 1 or 2");
    case Fault::BadDirection:
        return F("direction not 0 or 2");
    case Fault::BadInput:
        return F("sensor input not 0..2");
    case Fault::BadSensorType:
        return F("sensor type not 1 or 3");
    case Fault::BadSensorMode:
        return F("sensor mode not 1 or 4");
    case Fault::BadSlope:
        return F("slope not 0..31");
    case Fault::BadPollSource:
        return F("poll source not 9");
    case Fault::BadVariable:
        return F("variable not 0..31");
    case Fault::BadValueSource:
        return F("setv source not 2");
    case Fault::BadSound:
        return F("sound number negative");
    }
    // Reached by None, and by a value outside the enumerators; the caller gets an empty flash
    // string, not a null pointer.
    return F("");
}
