// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkSession.h"

#include <avr/pgmspace.h>

namespace {

constexpr int32_t MaxSeq = 65535;

// The arguments of a request that takes one number and nothing else.
Fault singleNumber(bool present, Field arguments, int32_t& value) {
    Field number;
    Field rest;
    if (!present || arguments.split(' ', number, rest))
        return Fault::ArgumentCount;
    return number.toNumber(value) ? Fault::None : Fault::BadNumber;
}

// The powers of ten a 32-bit number's digits stand for, the ones aside.
const uint32_t PowersOfTen[] PROGMEM = {
    1000000000UL, 100000000UL, 10000000UL, 1000000UL, 100000UL, 10000UL, 1000UL, 100UL, 10UL,
};

// Writes the number in decimal, as Print does. Print divides by ten for
// each digit, which the chip, without a divider, does slowly enough to
// hold up every reply; counting down powers of ten takes a small part of
// that.
void printNumber(Print& out, int32_t value) {
    char text[11];
    uint8_t length = 0;
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        text[length++] = '-';
        magnitude = 0UL - magnitude;
    }
    bool leading = true;
    for (const uint32_t& entry : PowersOfTen) {
        const uint32_t power = pgm_read_dword(&entry);
        char digit = '0';
        while (magnitude >= power) {
            magnitude -= power;
            ++digit;
        }
        leading = leading && digit == '0';
        if (!leading)
            text[length++] = digit;
    }
    text[length++] = static_cast<char>('0' + magnitude);
    out.write(reinterpret_cast<const uint8_t*>(text), length);
}

} // namespace

void LinkSession::greet(Print& out) {
    out.print(F("# stiromat brick, link protocol 1\n"));
}

void LinkSession::answer(Field line, Print& out, uint32_t now) {
    if (!line.empty() && line.front() == '#')
        return;
    Field seqField;
    Field request;
    line.split(' ', seqField, request);
    int32_t seq = 0;
    if (!seqField.toNumber(seq) || seq < 1 || seq > MaxSeq) {
        out.print(F("# bad request line dropped\n"));
        return;
    }
    // The reply begins with the sequence number whatever comes of the
    // request, so it goes out at once: the line carries it while the
    // request is carried out.
    printNumber(out, seq);
    out.write(' ');

    Field verb;
    Field arguments;
    const bool hasArguments = request.split(' ', verb, arguments);
    int32_t value = 0;
    const Fault fault = perform(verb, hasArguments, arguments, value, now);
    if (fault == Fault::None) {
        // Only a request carried out shows a host that still drives the
        // brick: lines spliced from a flood carry sequence numbers too.
        brick_.heard(now);
        out.print(F("ok "));
        printNumber(out, value);
    } else {
        out.print(F("err "));
        printNumber(out, faultCode(fault));
        out.print(' ');
        out.print(faultText(fault));
    }
    out.print('\n');
}

void LinkSession::overlong(Print& out) {
    out.print(F("# overlong line dropped\n"));
}

Fault LinkSession::perform(Field verb, bool hasArguments, Field arguments, int32_t& value,
                           uint32_t now) {
    int32_t number = 0;
    if (verb.is(PSTR("hello"))) {
        // The brick tells its own version; whether it suits is the host's
        // call.
        const Fault fault = singleNumber(hasArguments, arguments, number);
        value = ProtocolVersion;
        return fault;
    }
    if (verb.is(PSTR("value"))) {
        const Fault fault = singleNumber(hasArguments, arguments, number);
        return fault != Fault::None ? fault : brick_.value(number, value);
    }
    if (verb.is(PSTR("kind"))) {
        const Fault fault = singleNumber(hasArguments, arguments, number);
        return fault != Fault::None ? fault : brick_.selectKind(number);
    }
    if (verb.is(PSTR("cmd"))) {
        // "<a> <b> <text>": the text is everything after the blank behind b.
        Field a;
        Field b;
        Field text;
        Field rest;
        if (!hasArguments || !arguments.split(' ', a, rest) || !rest.split(' ', b, text))
            return Fault::ArgumentCount;
        if (!a.toNumber(number) || !b.toNumber(number))
            return Fault::BadNumber;
        return brick_.command(text, value, now);
    }
    return Fault::UnknownVerb;
}
