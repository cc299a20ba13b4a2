// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/FirmataBrick.h"

#include "BrickPins.h"
#include "SensorCodes.h"
#include "firmata/CommandText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace stiromat::firmata {

namespace {

using namespace SensorCodes;
// Carries out text commands as Firmata bytes for the caller to send, and keeps what the board
// reports for later polls. open() and reconnect() give the queries; receive() decodes the replies
// and gives the pin set-up when a version with the supported major arrives. command() parses a
// text and finds its handler in a table; a handler checks its numbers, then updates told_, drives_
// or sound_ as needed and gives the bytes that follow from them. Digital levels go through the one
// pins_, shared by motors, lamp, buzzer and touch pull-ups.
constexpr int LightInput = 1;
// note() cuts light readings off at this value, so the percentage in poll() cannot pass 100.
constexpr int MaxReading = 1023;
constexpr int FullPwm = 255;
constexpr int SupportedMajor = 2;
// Bits 0, 1 and 2, one for each output; also the largest mask a command may give.
constexpr int AllOutputs = 7;
constexpr std::int32_t MaxInt = std::numeric_limits<std::int32_t>::max();

// The pins of one motor: drive() raises at most one of the two direction pins, and the enable
// decides between braking and running free when both are low.
struct Motor {
    int enable;
    int forward;
    int backward;
};

// Outputs A and B; output C is the lamp.
constexpr std::array<Motor, 2> Motors{{
    {BrickPins::RightEnable, BrickPins::RightForward, BrickPins::RightBackward},
    {BrickPins::LeftEnable, BrickPins::LeftForward, BrickPins::LeftBackward},
}};
constexpr int LampOutput = 2;

// The touch switch of each input; input 1 is the light sensor.
constexpr std::array<int, 3> TouchPins{BrickPins::SpareTouch, -1, BrickPins::FinishTouch};

void append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The touch pins high: read by the board, a released switch on a pull-up.
std::array<int, PortWriter::Ports> releasedPorts() {
    // poll() takes a 0 bit for a pressed switch, so ports starting at zero would show both
    // switches pressed until the first report.
    std::array<int, PortWriter::Ports> ports{};
    for (const int pin : {BrickPins::SpareTouch, BrickPins::FinishTouch})
        ports[PortWriter::portOf(pin)] |= PortWriter::maskOf(pin);
    return ports;
}

} // namespace

Bytes FirmataBrick::open() {
    // Cleared first, because reconnect() carries told_ over.
    told_ = {};
    return reconnect();
}

Bytes FirmataBrick::reconnect() {
    // The assignment below resets every member, the decoder and a running sound included, so told_
    // has to be saved around it. With identified_ gone too, answering() stays false until the
    // board tells its version again.
    Told told = told_;
    *this = FirmataBrick{};
    told_ = told;
    reportedPorts_ = releasedPorts();
    Bytes bytes = versionQuery();
    append(bytes, firmwareQuery());
    return bytes;
}

Bytes FirmataBrick::receive(std::span<const std::uint8_t> bytes, Milliseconds now) {
    Bytes answer;
    for (const std::uint8_t byte : bytes) {
        const auto message = decoder_.push(byte);
        if (!message)
            continue;
        // Any complete message counts as a sign of life, whatever its kind; bytes that complete
        // none do not.
        lastHeard_ = now;
        note(*message);
        if (const auto* version = std::get_if<ProtocolVersion>(&*message)) {
            // Another major version takes back an earlier identification. The set-up replaces the
            // answer instead of adding to it, so two versions in one batch of bytes still give one
            // set-up.
            identified_ = version->major == SupportedMajor;
            if (identified_)
                answer = setUp();
        }
    }
    return answer;
}

void FirmataBrick::note(const Message& message) {
    std::visit(
        [this](const auto& m) {
            using Type = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<Type, ProtocolVersion>) {
                version_ = m;
            } else if constexpr (std::is_same_v<Type, FirmwareName>) {
                firmwareName_ = m.name;
            } else if constexpr (std::is_same_v<Type, AnalogReading>) {
                // Reports of other analog channels are dropped, and so are ports beyond the array
                // below.
                if (m.channel == BrickPins::LightSensorChannel) {
                    lightReading_ = std::min(m.value, MaxReading);
                    lightReported_ = true;
                }
            } else if constexpr (std::is_same_v<Type, DigitalPort>) {
                if (m.port < PortWriter::Ports)
                    reportedPorts_[m.port] = m.bits;
            }
        },
        message);
}

// Reset leaves every digital pin an output driven low and all reporting
// off. The touch pins then get their pull-ups the way protocol 2.4 knows,
// having no pull-up mode: input mode first, then written high.
Bytes FirmataBrick::setUp() {
    // The last reading itself stays, and poll() goes on using it until a new report comes; this
    // flag tells the two cases apart.
    lightReported_ = false;
    // The pins start off; the directions the brick was told stay.
    drives_.fill(Drive::Float);
    sound_.stop();
    reportedPorts_ = releasedPorts();
    pins_.clear();
    Bytes bytes = systemReset();
    for (const int pin : {BrickPins::RightForward, BrickPins::RightBackward, BrickPins::LeftForward,
                          BrickPins::LeftBackward, BrickPins::Lamp, BrickPins::Buzzer})
        append(bytes, setPinMode(pin, PinMode::Output));
    for (const Motor& motor : Motors) {
        append(bytes, setPinMode(motor.enable, PinMode::Pwm));
        append(bytes, analogWrite(motor.enable, 0));
    }
    const std::vector<int> touchPins{BrickPins::SpareTouch, BrickPins::FinishTouch};
    for (const int pin : touchPins)
        append(bytes, setPinMode(pin, PinMode::Input));
    append(bytes, pins_.write({}, touchPins));
    append(bytes, setPinMode(BrickPins::LightSensor, PinMode::Analog));
    append(bytes, samplingInterval(SamplingMilliseconds));
    append(bytes, reportAnalog(BrickPins::LightSensorChannel, true));
    append(bytes, reportDigital(PortWriter::portOf(BrickPins::FinishTouch), true));
    // Reporting is switched on per port, so touch pins on the same port need one request only.
    if (PortWriter::portOf(BrickPins::SpareTouch) != PortWriter::portOf(BrickPins::FinishTouch))
        append(bytes, reportDigital(PortWriter::portOf(BrickPins::SpareTouch), true));
    return bytes;
}

bool FirmataBrick::answering(Milliseconds now) const {
    // The end of the window still counts: after 250 ms the board is answering, after 251 ms it is
    // not. Before the first message lastHeard_ is empty and the result is false.
    return identified_ && lastHeard_ && now - *lastHeard_ <= AnswerWindow;
}

std::int32_t FirmataBrick::value(std::int32_t item, Milliseconds now) const {
    if (item == 3)
        return answering(now) ? 1 : 0;
    if (item == 6)
        return told_.kind;
    throw RefusedRequest("Unknown item " + std::to_string(item));
}

void FirmataBrick::selectKind(std::int16_t kind) {
    if (kind < 5 || kind > 7)
        throw RefusedRequest("Unknown brick kind " + std::to_string(kind));
    told_.kind = kind;
}

FirmataBrick::Answer FirmataBrick::command(std::string_view text, Milliseconds now) {
    // As the firmware has them, each with the count of numbers it takes.
    static constexpr std::array<CommandWord, 7> CommandWords{{
        {"out", 2, &FirmataBrick::switchOutputs},
        {"dir", 2, &FirmataBrick::turnOutputs},
        {"sent", 2, &FirmataBrick::setSensorType},
        {"senm", 3, &FirmataBrick::setSensorMode},
        {"poll", 2, &FirmataBrick::pollSensor},
        {"setv", 3, &FirmataBrick::setVariable},
        {"sound", 1, &FirmataBrick::playSound},
    }};
    const CommandText command(text);
    for (const CommandWord& known : CommandWords) {
        if (command.word() == known.word) {
            // Checked before the handler runs, so handlers can read their numbers by index.
            command.expectCount(known.numbers);
            return (this->*known.carryOut)(command, now);
        }
    }
    throw command.refusal("unknown command");
}

FirmataBrick::Answer FirmataBrick::switchOutputs(const CommandText& command, Milliseconds) {
    // Both numbers are checked before any drive changes, so a refused command alters nothing. With
    // the numbers 2 and 5, mode 2 is On and mask 5 is binary 101: outputs 0 and 2 go on, output 1
    // keeps its state.
    const int mask = command.number(1, 0, AllOutputs, "bad output mask");
    const int mode = command.number(0, 0, 2, "bad output mode");
    constexpr std::array<Drive, 3> Drives{Drive::Float, Drive::Brake, Drive::On};
    for (int output = 0; output < 3; ++output) {
        if (mask & (1 << output))
            drives_[output] = Drives[mode];
    }
    return {0, drive(mask)};
}

FirmataBrick::Answer FirmataBrick::turnOutputs(const CommandText& command, Milliseconds) {
    const int mask = command.number(1, 0, AllOutputs, "bad output mask");
    const int mode = command.number(0, 0, 2, "bad direction");
    // The range check lets 1 through, but only 0 (backward) and 2 (forward) are directions here.
    if (mode == 1)
        throw command.refusal("bad direction");
    for (int output = 0; output < 3; ++output) {
        if (mask & (1 << output))
            told_.forward[output] = mode == 2;
    }
    // A running motor turns round at once; for one that is off, the direction waits in told_ until
    // it is switched on. The lamp's entry has no effect on its pin.
    return {0, drive(mask)};
}

FirmataBrick::Answer FirmataBrick::setSensorType(const CommandText& command, Milliseconds) {
    const int input = command.number(0, 0, 2, "bad sensor input");
    const int type = command.number(1, TouchType, LightType, "bad sensor type");
    // The range check alone would also pass a number lying between the two types.
    if (type != TouchType && type != LightType)
        throw command.refusal("bad sensor type");
    told_.sensorTypes[input] = type;
    return {};
}

FirmataBrick::Answer FirmataBrick::setSensorMode(const CommandText& command, Milliseconds) {
    const int input = command.number(0, 0, 2, "bad sensor input");
    const int mode = command.number(1, BooleanMode, PercentMode, "bad sensor mode");
    if (mode != BooleanMode && mode != PercentMode)
        throw command.refusal("bad sensor mode");
    // The slope is checked for its range and not kept; poll() works from the mode alone.
    command.number(2, 0, MaxSlope, "bad slope");
    told_.sensorModes[input] = mode;
    return {};
}

FirmataBrick::Answer FirmataBrick::pollSensor(const CommandText& command, Milliseconds) {
    command.number(0, 9, 9, "bad source");
    return {poll(command.number(1, 0, 2, "bad sensor input")), {}};
}

FirmataBrick::Answer FirmataBrick::setVariable(const CommandText& command, Milliseconds) {
    const int index = command.number(0, 0, 31, "bad variable");
    // With this source the third number is the value itself, stored as it comes without a range.
    command.number(1, 2, 2, "bad source");
    told_.variables[index] = command.numbers()[2];
    return {};
}

FirmataBrick::Answer FirmataBrick::playSound(const CommandText& command, Milliseconds now) {
    sound_.start(command.number(0, 0, MaxInt, "bad sound"), now);
    // Asked for right after the start, so a level already due goes out with this answer.
    return {0, due(now)};
}

// Restates the pins of the outputs in `mask`, with `lows` lowered too: the
// direction inputs first, lowered ones before raised ones, then the
// enables, so a motor starts in its new direction and a bridge never sees
// both its inputs high.
Bytes FirmataBrick::drive(int mask, std::vector<int> lows) {
    std::vector<int> highs;
    for (std::size_t output = 0; output < Motors.size(); ++output) {
        if ((mask & (1 << output)) == 0)
            continue;
        const Motor& motor = Motors[output];
        // Only On raises a direction pin, and the other one joins the lows. Brake and Float lower
        // both and differ in the enable alone.
        const bool on = drives_[output] == Drive::On;
        const bool forward = told_.forward[output];
        (on && forward ? highs : lows).push_back(motor.forward);
        (on && !forward ? highs : lows).push_back(motor.backward);
    }
    // The lamp has no enable, so Brake and Float both simply put it out.
    if (mask & (1 << LampOutput))
        (drives_[LampOutput] == Drive::On ? highs : lows).push_back(BrickPins::Lamp);
    Bytes bytes = pins_.write(lows, highs);
    for (std::size_t output = 0; output < Motors.size(); ++output) {
        if (mask & (1 << output)) {
            // Braking needs the enable at full while both direction pins are low; at 0 the motor
            // runs free.
            const bool enabled = drives_[output] != Drive::Float;
            append(bytes, analogWrite(Motors[output].enable, enabled ? FullPwm : 0));
        }
    }
    return bytes;
}

std::int32_t FirmataBrick::poll(int input) const {
    int percent = 0;
    if (input == LightInput) {
        // Rounded to the nearest percent: 512 gives 50.05 and so 50, 1018 gives 99.51 and so 100.
        percent = static_cast<int>(std::lround(lightReading_ * 100.0 / MaxReading));
    } else {
        // The -1 in TouchPins is never used as a pin, since the light input took the branch above;
        // the caller has limited input to 0..2.
        const int pin = TouchPins[input];
        const bool pressed =
            (reportedPorts_[PortWriter::portOf(pin)] & PortWriter::maskOf(pin)) == 0;
        percent = pressed ? 100 : 0;
    }
    // The stored sensor type plays no part: the reading follows from the wiring of the input and
    // its mode.
    return readingInMode(told_.sensorModes[input], percent);
}

Bytes FirmataBrick::due(Milliseconds now) {
    const auto level = sound_.levelDue(now);
    // An empty result means no change is due and writes nothing, unlike a level of false, which
    // lowers the buzzer pin.
    if (!level)
        return {};
    if (*level)
        return pins_.write({}, {BrickPins::Buzzer});
    return pins_.write({BrickPins::Buzzer}, {});
}

Bytes FirmataBrick::allOff() {
    // Whether or not the board has told its version since the brick last
    // heard it: one found again without a reset still drives what it was
    // told before. On a board not set up by this brick the pins it has not
    // set up are written low, which is safe whatever their mode.
    sound_.stop();
    // told_ is left alone, so directions, modes and variables outlast the stop. The motors end
    // with both direction pins low and the enable at full.
    drives_.fill(Drive::Brake);
    drives_[LampOutput] = Drive::Float;
    // The buzzer joins the lows, so it falls silent in the same write that lowers the motor and
    // lamp pins.
    return drive(AllOutputs, {BrickPins::Buzzer});
}

} // namespace stiromat::firmata
