// SPDX-License-Identifier: GPL-3.0-or-later
#include "Brick.h"

#include <avr/pgmspace.h>

namespace {

// The values double as indexes into CommandWords, so a new command needs its row at the same place
// in that table. Unknown must stay last: it has no row, and its value ends the search in
// commandNamed.
enum class Command : uint8_t { Out, Dir, Sent, Senm, Poll, Setv, Sound, Unknown };

// The word is a flash address, because the texts below are PROGMEM, so it can't be read through as
// an ordinary pointer.
struct CommandWord {
    const char* word;
    uint8_t numbers;
};

const char OutWord[] PROGMEM = "out";
const char DirWord[] PROGMEM = "dir";
const char SentWord[] PROGMEM = "sent";
const char SenmWord[] PROGMEM = "senm";
const char PollWord[] PROGMEM = "poll";
const char SetvWord[] PROGMEM = "setv";
const char SoundWord[] PROGMEM = "sound";

// In the order of Command, each with the count of numbers it takes.
const CommandWord CommandWords[] = {
    {OutWord, 2},  {DirWord, 2},  {SentWord, 2},  {SenmWord, 3},
    {PollWord, 2}, {SetvWord, 3}, {SoundWord, 1},
};

constexpr int32_t ItemStatus = 3;
constexpr int32_t ItemKind = 6;
constexpr int32_t StatusReady = 1;
constexpr int32_t PollSource = 9;
constexpr int32_t ConstantSource = 2;

Command commandNamed(Field word) {
    for (uint8_t at = 0; at < static_cast<uint8_t>(Command::Unknown); ++at) {
        if (word.is(CommandWords[at].word))
            return static_cast<Command>(at);
    }
    return Command::Unknown;
}

// Tests the full 32-bit number before the callers narrow it to uint8_t; unchecked, 256 would
// become 0. An empty mask passes.
bool isMask(int32_t mask) {
    return mask >= 0 && mask <= Outputs::AllMask;
}

bool isInput(int32_t input) {
    return input >= 0 && input < Sensors::Count;
}

} // namespace

void Brick::begin() {
    outputs_.begin();
    sensors_.begin();
}

// The unsigned subtraction stays right when the clock wraps: with lastRequest_ at 0xFFFFFF00 and
// now at 744, it gives 1000 and the brake falls due. Only heard() moves lastRequest_, so carrying
// out a command doesn't by itself hold the watchdog off.
void Brick::update(uint32_t now) {
    if (outputs_.anyOn() && now - lastRequest_ >= WatchdogMs) {
        // Braking stops a wheel sooner than letting it run down.
        outputs_.set(Outputs::State::Brake, Outputs::AllMask);
    }
    sound_.update(now);
}

// An unknown item leaves result as the caller had it.
Fault Brick::value(int32_t item, int32_t& result) const {
    if (item == ItemStatus)
        result = StatusReady;
    else if (item == ItemKind)
        result = kind_;
    else
        return Fault::UnknownItem;
    return Fault::None;
}

// A refused kind leaves the earlier one in place. The range is tested before the cast, which would
// turn 262 into 6.
Fault Brick::selectKind(int32_t kind) {
    if (kind < 5 || kind > 7)
        return Fault::UnknownKind;
    kind_ = static_cast<int8_t>(kind);
    return Fault::None;
}

// Splits the word from its numbers, parses these into n and hands them to one handler. For example
// "poll 9,1" gives n = {9, 1, 0} and a count of 2, which matches the table, so pollSensor(9, 1)
// fills result.
Fault Brick::command(Field text, int32_t& result, uint32_t now) {
    Field word;
    Field list;
    // Without a space the loop below is skipped and the count stays 0, which the count check
    // refuses, as each command takes at least one number.
    const bool hasNumbers = text.split(' ', word, list);
    const Command command = commandNamed(word);
    if (command == Command::Unknown)
        return Fault::UnknownCommand;

    int32_t n[MaxNumbers] = {};
    uint8_t count = 0;
    bool more = hasNumbers;
    while (more) {
        Field number;
        more = list.split(',', number, list);
        int32_t parsed = 0;
        if (!number.toNumber(parsed))
            return Fault::BadCommandNumber;
        // Tested before the store, so a fourth number can't be written past the end of n. It has
        // been parsed by then, so a malformed one is reported as BadCommandNumber instead.
        if (count == MaxNumbers)
            return Fault::CommandNumberCount;
        n[count++] = parsed;
    }
    if (count != CommandWords[static_cast<uint8_t>(command)].numbers)
        return Fault::CommandNumberCount;

    // Only a poll puts another value here; the other commands answer 0. A text refused before this
    // point leaves result untouched.
    result = 0;
    switch (command) {
    case Command::Out:
        return switchOutputs(n[0], n[1]);
    case Command::Dir:
        return turnOutputs(n[0], n[1]);
    case Command::Sent:
        return setSensorType(n[0], n[1]);
    case Command::Senm:
        return setSensorMode(n[0], n[1], n[2]);
    case Command::Poll:
        return pollSensor(n[0], n[1], result);
    case Command::Setv:
        return setVariable(n[0], n[1], n[2]);
    case Command::Sound:
        return playSound(n[0], now);
    case Command::Unknown:
        break;
    }
    return Fault::UnknownCommand;
}

// Both numbers are checked before the outputs are touched, so a refused command changes nothing.
// When both are wrong, the mask's fault is the one reported.
Fault Brick::switchOutputs(int32_t state, int32_t mask) {
    if (!isMask(mask))
        return Fault::BadMask;
    if (state < 0 || state > 2)
        return Fault::BadOutputMode;
    // The numbers of the command are those of Outputs::State.
    outputs_.set(static_cast<Outputs::State>(state), static_cast<uint8_t>(mask));
    return Fault::None;
}

Fault Brick::turnOutputs(int32_t direction, int32_t mask) {
    if (!isMask(mask))
        return Fault::BadMask;
    // Only 0 and 2 are directions; 2 is passed on as true, 0 as false, and 1 is refused.
    if (direction != 0 && direction != 2)
        return Fault::BadDirection;
    outputs_.setDirection(direction == 2, static_cast<uint8_t>(mask));
    return Fault::None;
}

Fault Brick::setSensorType(int32_t input, int32_t type) {
    if (!isInput(input))
        return Fault::BadInput;
    if (type != SensorCodes::TouchType && type != SensorCodes::LightType)
        return Fault::BadSensorType;
    sensors_.setType(static_cast<uint8_t>(input), static_cast<uint8_t>(type));
    return Fault::None;
}

Fault Brick::setSensorMode(int32_t input, int32_t mode, int32_t slope) {
    if (!isInput(input))
        return Fault::BadInput;
    if (mode != SensorCodes::BooleanMode && mode != SensorCodes::PercentMode)
        return Fault::BadSensorMode;
    if (slope < 0 || slope > SensorCodes::MaxSlope)
        return Fault::BadSlope;
    sensors_.setMode(static_cast<uint8_t>(input), static_cast<uint8_t>(mode));
    return Fault::None;
}

Fault Brick::pollSensor(int32_t source, int32_t input, int32_t& result) const {
    if (source != PollSource)
        return Fault::BadPollSource;
    if (!isInput(input))
        return Fault::BadInput;
    result = sensors_.poll(static_cast<uint8_t>(input));
    return Fault::None;
}

// The bounds check keeps the write inside variables_, whose indexes run from 0 to 31: "setv
// 31,2,5" stores 5 in the last one.
Fault Brick::setVariable(int32_t variable, int32_t source, int32_t value) {
    if (variable < 0 || variable >= VariableCount)
        return Fault::BadVariable;
    if (source != ConstantSource)
        return Fault::BadValueSource;
    variables_[variable] = value;
    return Fault::None;
}

Fault Brick::playSound(int32_t sound, uint32_t now) {
    if (sound < 0)
        return Fault::BadSound;
    sound_.start(sound, now);
    return Fault::None;
}
