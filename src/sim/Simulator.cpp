// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/Simulator.h"

#include "SensorCodes.h"
#include "protocol/CommandWords.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace stiromat::sim {

namespace {

using namespace SensorCodes;

// "word a,b,c" into its word and numbers; the brick reads nothing else.
protocol::CommandWords parse(std::string_view text) {
    protocol::CommandWords words = protocol::splitCommand(text);
    if (words.fault != protocol::CommandWords::Fault::None)
        throw std::invalid_argument("malformed command");
    return words;
}

void expect(bool condition, const char* reason) {
    if (!condition)
        throw std::invalid_argument(reason);
}

} // namespace

Simulator::Simulator(BrickModel& model) : model_(model) {
    // The model may have been driven by an earlier brick: it starts still.
    applyOutputs();
}

std::int32_t Simulator::value(std::int32_t item, std::chrono::milliseconds now) {
    // Time passes up to the request first, so that one that comes too late
    // finds the outputs stopped; it counts for the watchdog only once it is
    // carried out, as with every request.
    advanceTo(now);
    if (item != 3 && item != 6)
        throw std::invalid_argument("unknown item " + std::to_string(item));
    lastRequest_ = now;
    // Item 3 is answered with a constant 1, item 6 with the kind last selected.
    return item == 3 ? 1 : kind_;
}

void Simulator::selectKind(std::int16_t kind, std::chrono::milliseconds now) {
    advanceTo(now);
    expect(kind >= 5 && kind <= 7, "unknown brick kind");
    kind_ = kind;
    lastRequest_ = now;
}

std::int32_t Simulator::command(const std::string& text, std::chrono::milliseconds now) {
    advanceTo(now);
    // Throws on a refused text, so lastRequest_ stays as it was although time has moved on.
    const std::int32_t result = carryOut(text);
    lastRequest_ = now;
    return result;
}

// Each branch checks its numbers before it changes anything, so a refused command leaves the state
// alone. The size test comes first because the tests after it index the numbers.
std::int32_t Simulator::carryOut(const std::string& text) {
    const protocol::CommandWords command = parse(text);
    const auto& n = command.numbers;
    if (command.word == "out" || command.word == "dir") {
        expect(n.size() == 2 && n[1] >= 0 && n[1] <= 7, "bad output mask");
        const bool direction = command.word == "dir";
        // dir takes 0 for backward and 2 for forward; out takes 0 to 2, of which only 2 switches
        // on.
        expect(direction ? (n[0] == 0 || n[0] == 2) : (n[0] >= 0 && n[0] <= 2), "bad mode");
        // Bit i of the mask picks output i: "out 2,5" switches on outputs 0 and 2 and leaves
        // output 1 alone.
        for (int i = 0; i < 3; ++i) {
            if ((n[1] & (1 << i)) == 0)
                continue;
            if (direction)
                outputs_[i].forward = n[0] == 2;
            else
                outputs_[i].on = n[0] == 2;
        }
        // Only switching something on clears the flag; "out 2,0" picks no output and does not.
        if (!direction && n[0] == 2 && n[1] != 0)
            watchdogStopped_ = false;
        applyOutputs();
        return 0;
    }
    if (command.word == "sent") {
        expect(n.size() == 2 && n[0] >= 0 && n[0] <= 2, "bad sensor input");
        expect(n[1] == TouchType || n[1] == LightType, "bad sensor type");
        sensorTypes_[n[0]] = n[1];
        return 0;
    }
    if (command.word == "senm") {
        expect(n.size() == 3 && n[0] >= 0 && n[0] <= 2, "bad sensor input");
        expect(n[1] == BooleanMode || n[1] == PercentMode, "bad sensor mode");
        expect(n[2] >= 0 && n[2] <= MaxSlope, "bad slope");
        sensorModes_[n[0]] = n[1];
        return 0;
    }
    if (command.word == "poll") {
        expect(n.size() == 2 && n[0] == 9 && n[1] >= 0 && n[1] <= 2, "bad poll");
        // World draws new noise for each reading, so the value is taken once and lastPoll()
        // matches what the host was told.
        lastPolls_[n[1]] = poll(n[1]);
        return lastPolls_[n[1]];
    }
    if (command.word == "setv") {
        expect(n.size() == 3 && n[0] >= 0 && n[0] <= 31 && n[1] == 2, "bad variable");
        variables_[n[0]] = n[2];
        return 0;
    }
    if (command.word == "sound") {
        expect(n.size() == 1 && n[0] >= 0, "bad sound");
        model_.playSound(n[0]);
        return 0;
    }
    throw std::invalid_argument("unknown command");
}

void Simulator::advanceTo(std::chrono::milliseconds now) {
    // With the last request at 5000 ms and now at 7500, the model drives up to the deadline at
    // 6000, is stopped there and stands for the other 1500 ms. Going straight to now would let it
    // drive on too long. With no output on, a long silence does not set the flag.
    const auto deadline = lastRequest_ + WatchdogTimeout;
    if (now >= deadline && (outputs_[0].on || outputs_[1].on || outputs_[2].on)) {
        model_.advanceTo(deadline);
        stopAll();
        watchdogStopped_ = true;
    }
    model_.advanceTo(now);
}

// Directions are kept for the next time an output is switched on.
void Simulator::stopAll() {
    for (Output& output : outputs_)
        output.on = false;
    applyOutputs();
}

void Simulator::heard(std::chrono::milliseconds now) {
    // Must come before lastRequest_ moves, or a late request would hide a stop that was already
    // due.
    advanceTo(now);
    lastRequest_ = now;
}

void Simulator::applyOutputs() {
    model_.setOutputs(outputs_);
}

std::int32_t Simulator::poll(int input) const {
    return readingInMode(sensorModes_[input], model_.sensorPercent(input));
}

} // namespace stiromat::sim
